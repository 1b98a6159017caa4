// The toolkit's windows live on the X layer's connection, so that its X error reports, its
// display-mode driver and the GLX contexts see them.

#include <gtest/gtest.h>

#include <FL/x.H>

#include <string>

#include "fltk/SharedDisplay.h"
#include "x11/XDisplay.h"

namespace {

TEST(SharedDisplay, TheToolkitIsHandedTheXLayersConnection) {
    std::string error;
    ASSERT_TRUE(fltk::OpenDisplay(error)) << error;
    ASSERT_NE(x11::XDisplay(), nullptr);
    EXPECT_EQ(fl_display, x11::XDisplay());
    // Opening again keeps the one connection.
    ASSERT_TRUE(fltk::OpenDisplay(error)) << error;
    EXPECT_EQ(fl_display, x11::XDisplay());
}

TEST(SharedDisplay, AConnectionTheXLayerOpenedAloneIsHandedOverLater) {
    std::string error;
    ASSERT_TRUE(x11::OpenDisplay(error)) << error;
    EXPECT_EQ(fl_display, nullptr);
    ASSERT_TRUE(fltk::OpenDisplay(error)) << error;
    EXPECT_EQ(fl_display, x11::XDisplay());
}

}  // namespace
