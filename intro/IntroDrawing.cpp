/*
 * Draws the intro's shapes in immediate mode, placing the logo, streak and shine from `reveal`,
 * the x of the uncovering edge. Adding 0.5 turns that x into a logo texture coordinate, so -0.5 to
 * 0.5 becomes 0 to 1. Soft borders come from vertex alpha running down to 0, which needs smooth
 * shading and blending to show. The current colour is left changed.
 */
#include "intro/IntroDrawing.h"

#include <GL/gl.h>

#include "gfx/GLV.h"

namespace {

// Both texture units' coordinates, then the position, for one streak corner.
void StreakCorner(float s0, float t0, float s1, float t1, float x, float y, float z) {
    gfx::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s0, t0);
    gfx::glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s1, t1);
    glVertex3f(x, y, z);
}

// `side` is -1 or +1 and picks which way the strip fades out from its bright inner line. At reveal
// 0 the inner line is at x = 0.02 and the outer one at -0.08 or 0.12.
void ShineStrip(float reveal, float fade, int side) {
    const float s = static_cast<float>(0.5 * reveal + 0.5);
    const float inner = static_cast<float>(reveal + 0.02);
    const float outer = static_cast<float>(reveal + 0.02 + 0.1 * side);
    glBegin(GL_QUAD_STRIP);
    // Seven rows counted, not summed, so the last row lands on y = 0.3.
    for (int row = 0; row < 7; ++row) {
        const float y = static_cast<float>(-0.3 + 0.1 * row);
        // Maps the logo's height to the whole texture: y = -0.2 gives 0.25 and y = 0.2 gives 0.75,
        // so the strip's ends at -0.3 and 0.3 reach 0.125 and 0.875.
        gfx::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s, static_cast<float>(1.25 * y + 0.5));
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        glVertex3f(outer, y, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, fade);
        glVertex3f(inner, y, 0.0f);
    }
    glEnd();
}

}  // namespace

void DrawStreak(float reveal, float fade) {
    const double p = reveal;
    const float column = static_cast<float>(p + 0.5);
    const float smokeLeft = static_cast<float>(p - 0.5);
    glBegin(GL_QUADS);
    for (int quad = 0; quad < 5; ++quad) {
        const float s = static_cast<float>(0.2 * quad);
        // Spreads the quads into a narrow fan: the near end moves right by d and the far end left.
        // Quad 0 has d = 0 and quad 4 has d = 0.024, so their near ends lie at p + 0.01 and p +
        // 0.034.
        const double d = static_cast<float>(0.03 * s);
        const float nearX = static_cast<float>(p + d + 0.01);
        const float farX = static_cast<float>(p - d + 0.01);
        glColor4f(0.8f, 0.8f, 1.0f, static_cast<float>(0.4 * fade));
        StreakCorner(column, 0.0f, smokeLeft, 0.0f, nearX, -0.2f, 0.0f);
        StreakCorner(column, 0.0f, column, 1.0f, farX, -0.2f, 1.5f);
        StreakCorner(column, 1.0f, smokeLeft, 1.0f, farX, 0.2f, 1.5f);
        StreakCorner(column, 1.0f, column, 0.0f, nearX, 0.2f, 0.0f);
    }
    glEnd();
}

void DrawLogoLayer(float reveal, float logoAlpha) {
    const double p = reveal;
    const float edgeS = static_cast<float>(p + 0.5);
    const float softX = static_cast<float>(p + 0.05);
    // Held at 1 once p passes 0.45, so the soft edge does not sample beyond the logo's right
    // border.
    const float softS = p + 0.55 > 1.0 ? 1.0f : static_cast<float>(p + 0.55);
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, logoAlpha);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-0.5f, -0.2f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-0.5f, 0.2f, 0.0f);
    glTexCoord2f(edgeS, 1.0f);
    glVertex3f(reveal, 0.2f, 0.0f);
    glTexCoord2f(edgeS, 0.0f);
    glVertex3f(reveal, -0.2f, 0.0f);

    glTexCoord2f(edgeS, 0.0f);
    glVertex3f(reveal, -0.2f, 0.0f);
    glTexCoord2f(edgeS, 1.0f);
    glVertex3f(reveal, 0.2f, 0.0f);
    // Only the two outer corners get alpha 0; the inner pair keeps logoAlpha, so the soft edge
    // joins the solid part without a seam.
    glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
    glTexCoord2f(softS, 1.0f);
    glVertex3f(softX, 0.2f, 0.0f);
    glTexCoord2f(softS, 0.0f);
    glVertex3f(softX, -0.2f, 0.0f);
    glEnd();
}

void DrawShine(float reveal, float fade) {
    for (int pass = 0; pass < 2; ++pass) {
        ShineStrip(reveal, fade, -1);
        ShineStrip(reveal, fade, +1);
    }
}

void DrawSmokePuff(const Vector3& pos, float life) {
    glPushMatrix();
    glTranslatef(pos.x, pos.y, 0.0f);
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(0.2 * life));
    glTexCoord2f(0.5f, 0.5f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.5f);
    glVertex3f(0.2f, 0.0f, 0.0f);
    glTexCoord2f(0.5f, 1.0f);
    glVertex3f(0.0f, 0.2f, 0.0f);
    glTexCoord2f(0.0f, 0.5f);
    glVertex3f(-0.2f, 0.0f, 0.0f);
    glTexCoord2f(0.5f, 0.0f);
    glVertex3f(0.0f, -0.2f, 0.0f);
    // Repeats the first rim corner to close the fan.
    glTexCoord2f(1.0f, 0.5f);
    glVertex3f(0.2f, 0.0f, 0.0f);
    glEnd();
    glPopMatrix();
}

// The velocity sets the spark's length as well as its direction, so a faster spark is drawn
// longer. The tip is two points 0.018 apart in x, and the tail is given twice to close the fan
// around the bright centre.
void DrawSpark(const Vector3& pos, const Vector3& vel, float life) {
    const Vector3 tail = pos - vel * 0.7f;
    const Vector3 tip = pos + vel * 0.4f;
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(1.0f, 1.0f, 1.0f, life);
    glVertex3f(pos.x, pos.y, pos.z);
    glColor4f(1.0f, 0.4f, 0.3f, 0.0f);
    glVertex3f(tail.x, tail.y, tail.z);
    glVertex3f(static_cast<float>(tip.x - 0.009), tip.y, tip.z);
    glVertex3f(static_cast<float>(tip.x + 0.009), tip.y, tip.z);
    glVertex3f(tail.x, tail.y, tail.z);
    glEnd();
}
