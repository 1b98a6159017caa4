#include <gtest/gtest.h>

#include "intro/LogoLit.h"

namespace {

Bitmap Filled(int width, int height, uint8_t grey) {
    Bitmap image(width, height);
    std::fill(image.rgb.begin(), image.rgb.end(), grey);
    return image;
}

void Paint(Bitmap& image, int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* pixel = image.Pixel(x, y);
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
}

TEST(LogoLitTest, LitMeansAColourVectorLongerThanTwoTenths) {
    struct Case {
        uint8_t red, green, blue;
        bool lit;
    };
    const Case cases[] = {
        {0, 0, 0, false},   {25, 25, 25, false},  // length 0.17
        {40, 40, 40, true},                       // length 0.27
        {50, 0, 0, false},  {52, 0, 0, true},    {0, 0, 255, true},
    };
    for (const Case& c : cases) {
        Bitmap logo(512, 256);
        Paint(logo, 256, 128, c.red, c.green, c.blue);  // under the edge at p = 0, y = 0
        EXPECT_EQ(LogoLitAt(logo, 0.0f, 0.0f), c.lit)
            << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    }
}

TEST(LogoLitTest, ReadsTheColumnUnderTheEdgeAndTheRowAtThatHeight) {
    struct Case {
        float reveal;
        float y;
        int x;
        int row;  // 0 is the image's top row
    };
    const Case cases[] = {
        {0.0f, 0.0f, 256, 128},    {-0.5f, 0.2f, 0, 0},      // left end, top of the logo
        {-0.25f, 0.125f, 128, 48}, {0.3f, -0.1f, 409, 192},  // 256 * 0.6 + 256 = 409.6, truncated
        {0.0f, 0.25f, 256, 0},    // above the logo: clamps to the top row
        {0.0f, -0.2f, 256, 255},  // 128 + 128 = 256: clamps to the last row
        {0.0f, -0.25f, 256, 255},  {0.5f, 0.0f, 511, 128},  // 512 clamps to the last column
        {-0.6f, 0.0f, 0, 128},                              // left of the image clamps to column 0
    };
    for (const Case& c : cases) {
        Bitmap logo(512, 256);
        Paint(logo, c.x, c.row, 200, 200, 200);
        EXPECT_TRUE(LogoLitAt(logo, c.reveal, c.y)) << "p = " << c.reveal << ", y = " << c.y;
        Paint(logo, c.x, c.row, 0, 0, 0);
        EXPECT_FALSE(LogoLitAt(logo, c.reveal, c.y));
    }
}

TEST(LogoLitTest, TheBoundsAreFixedAt512By256WhateverTheImageSize) {
    // A larger image is still sampled inside its first 512 columns and 256 rows.
    Bitmap wide = Filled(1024, 512, 0);
    Paint(wide, 511, 255, 255, 255, 255);
    EXPECT_TRUE(LogoLitAt(wide, 0.3f, -0.2f));  // column 819 and row 512 clamp to (511, 255)
}

TEST(LogoLitTest, SamplesOutsideASmallerImageCountAsUnlit) {
    // 64 x 32: y = -0.25 asks for row 16 + 20 = 36, beyond the image; p = 0.5 for column 64.
    const Bitmap small = Filled(64, 32, 255);
    EXPECT_TRUE(LogoLitAt(small, 0.0f, 0.0f));
    EXPECT_FALSE(LogoLitAt(small, 0.0f, -0.25f));
    EXPECT_FALSE(LogoLitAt(small, 0.5f, 0.0f));
}

}  // namespace
