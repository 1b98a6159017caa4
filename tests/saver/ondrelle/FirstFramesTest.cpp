/*
 * Renders the first 200 frames in a GL window and checks which of them clear the buffers and which
 * build on the old picture. Before each of the first three frames MarkBuffers lays down grey and a
 * near depth; afterwards the pixels and DepthAtCentre show whether those marks survived. The
 * saver's own count and time are compared alongside. The remaining frames start from black and
 * must gather much more light than one frame gives.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "saver/ondrelle/Ondrelle.h"
#include "saver/ondrelle/QuadCloud.h"
#include "saver/ondrelle/Saver.h"
#include "tests/support/GlView.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::CurrentTempFolder;
using testing_support::GlWindow;
using testing_support::ReadBackBuffer;
using testing_support::ShareAtLeast;
using testing_support::SumOfChannels;

// Mid-grey colour and a near depth: an effect frame that clears wipes both out.
void MarkBuffers() {
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClearDepth(0.25);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // GL keeps clear values until they are set again. Putting them back keeps the grey and the
    // 0.25 out of later clears that set no values of their own, such as the one before frame 4.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
}

float DepthAtCentre() {
    // If the read fails, -1 stays, and that matches neither of the depths the test expects.
    GLfloat depth = -1.0f;
    glReadPixels(GlWindow::kWidth / 2, GlWindow::kHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                 &depth);
    return depth;
}

// Share of pixels with a clear hue: one channel well above another.
double ShareColoured(const std::vector<uint8_t>& pixels) {
    size_t count = 0;
    for (size_t n = 0; n + 2 < pixels.size(); n += 3) {
        // Given a list, minmax returns copies, so low and high stay valid once the list is gone.
        const auto [low, high] = std::minmax({pixels[n], pixels[n + 1], pixels[n + 2]});
        // Grey never counts, however bright: (120, 100, 100) has a spread of 20 and counts, (200,
        // 200, 200) has none.
        if (high - low >= 20) {
            ++count;
        }
    }
    return double(count) / double(pixels.size() / 3);
}

TEST(FirstFramesTest, OnlyTheFirstTwoFramesClearAndLaterFramesLeaveTrails) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
    CurrentTempFolder folder;  // holds no data file
    GlWindow gl;
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    ASSERT_GT(depthBits, 0);

    // The object is gone after this statement, so only what the call changes outside it can matter
    // to the saver.
    Ondrelle().AfterIntro();
    Saver saver(gl.view, nullptr, 0);
    ASSERT_EQ(saver.clearFramesLeft(), 2);
    ASSERT_EQ(saver.runningTime(), 0.0f);

    struct Frame {
        bool clears;
        float time;
        int clearsLeftAfter;
    };
    // The third time comes from NextRunningTime because the comparison is exact and float addition
    // need not land on the literal 1.2f.
    const Frame frames[] = {{true, 0.4f, 1}, {true, 0.8f, 0}, {false, NextRunningTime(0.8f), 0}};
    uint64_t singleFrameLight = 0;
    for (size_t n = 0; n < std::size(frames); ++n) {
        SCOPED_TRACE(testing::Message() << "frame " << n + 1);
        MarkBuffers();
        saver.RenderFrame();
        const std::vector<uint8_t> picture = ReadBackBuffer();
        EXPECT_EQ(saver.runningTime(), frames[n].time);
        EXPECT_EQ(saver.clearFramesLeft(), frames[n].clearsLeftAfter);
        if (frames[n].clears) {
            // The grey mark is about 128 per channel, and about 125 after one fade, so a threshold
            // of 100 tells a cleared frame from a faded one.
            EXPECT_LT(ShareAtLeast(picture, 100), 0.01);
            EXPECT_EQ(DepthAtCentre(), 1.0f);
        } else {
            // The fade keeps 98 % of the grey; the depth buffer is untouched.
            EXPECT_GT(ShareAtLeast(picture, 100), 0.95);
            EXPECT_NEAR(DepthAtCentre(), 0.25f, 0.001f);
        }
        if (n == 0) {
            singleFrameLight = SumOfChannels(picture);
        }
    }
    ASSERT_GT(singleFrameLight, 0u);

    // From a black screen, frames 4 to 200 add up on what the buffer still holds.
    glClear(GL_COLOR_BUFFER_BIT);
    for (int frame = 4; frame <= 200; ++frame) {
        saver.RenderFrame();
    }
    const std::vector<uint8_t> picture = ReadBackBuffer();
    EXPECT_GT(ShareColoured(picture), 0.05);
    EXPECT_GT(SumOfChannels(picture), 10 * singleFrameLight);
}

}  // namespace
