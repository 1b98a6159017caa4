// GoogleTest goes first: the X headers define macros that clash with its names.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "gfx/GLV.h"
#include "gfx/GlDiagnostics.h"
#include "tests/support/GlView.h"
#include "x11/GlxView.h"

namespace {

TEST(GlDiagnostics, AnErrorIsPrintedOnceWithItsCodeAndCleared) {
    testing_support::TestWindow window(64, 64);
    GLV view(window, x11::MakeGlxContext(window, 1));
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportGlErrors(), 0);
    glEnable(0x7fff);  // no such capability
    EXPECT_EQ(ReportGlErrors(), 1);
    EXPECT_EQ(ReportGlErrors(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GL error 0x500\n");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
