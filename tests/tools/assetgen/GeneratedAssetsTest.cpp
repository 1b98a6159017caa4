#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/DatFile.h"
#include "assets/pictures/EmbeddedPictures.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"
#include "tools/assetgen/Pictures.h"

namespace {

using testing_support::CommandResult;
using testing_support::RunCommand;
using testing_support::TempFolder;

const std::string kLogoDat = std::string(QUINDLE_DATA_DIR) + "/logo.dat";

bool PowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// The intro's test for where particles are born: the colour's length above 0.2.
bool Lit(const Bitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.Pixel(x, y);
    const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
    return std::sqrt(r * r + g * g + b * b) > 0.2;
}

int LitInRow(const Bitmap& bitmap, int y) {
    int count = 0;
    for (int x = 0; x < bitmap.width; ++x) {
        count += Lit(bitmap, x, y) ? 1 : 0;
    }
    return count;
}

TEST(GeneratedLogoDat, HoldsTheIntrosThreeImages) {
    const DatFile file(kLogoDat);
    EXPECT_EQ(file.names(), (StringList{"logo1.bmp", "smoke.bmp", "shine.bmp"}));

    const Bitmap* logo = file.GetBitmap("logo1.bmp");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width, 512);
    EXPECT_EQ(logo->height, 256);
    for (const char* name : {"smoke.bmp", "shine.bmp"}) {
        SCOPED_TRACE(name);
        const Bitmap* bitmap = file.GetBitmap(name);
        ASSERT_NE(bitmap, nullptr);
        // Drawn without mipmaps, so GL 1.1 needs power-of-two sides.
        EXPECT_TRUE(PowerOfTwo(bitmap->width));
        EXPECT_TRUE(PowerOfTwo(bitmap->height));
    }
}

TEST(GeneratedLogoDat, LogoIsLitAlongItsMiddleRowsAndDarkAround) {
    const DatFile file(kLogoDat);
    const Bitmap* logo = file.GetBitmap("logo1.bmp");
    ASSERT_NE(logo, nullptr);
    ASSERT_EQ(logo->height, 256);

    // The intro samples row 128 for y = 0; the letters cross every middle row.
    for (int y = 108; y <= 176; ++y) {
        EXPECT_GE(LitInRow(*logo, y), 40) << "row " << y;
    }
    // Black margins: nothing is born above or below the word, nor at its sides.
    for (int y : {0, 10, 40, 220, 245, 255}) {
        EXPECT_EQ(LitInRow(*logo, y), 0) << "row " << y;
    }
    int firstLit = logo->width;
    int lastLit = -1;
    for (int y = 0; y < logo->height; ++y) {
        for (int x = 0; x < logo->width; ++x) {
            if (Lit(*logo, x, y)) {
                firstLit = std::min(firstLit, x);
                lastLit = std::max(lastLit, x);
            }
        }
    }
    // Particles are born while the edge is left of 0.9 of the width: the word lies inside.
    EXPECT_GT(firstLit, 10);
    EXPECT_LT(lastLit, int(0.9 * logo->width));
    EXPECT_GT(lastLit - firstLit, logo->width / 2);
}

TEST(EmbeddedPictures, HaveTheirSizesAndTheGeneratorsPixels) {
    const Bitmap& preview = PreviewLogoPicture();
    EXPECT_EQ(preview.width, 140);
    EXPECT_EQ(preview.height, 70);
    EXPECT_EQ(preview.rgb, DrawPreviewPicture().rgb);
    EXPECT_GT(LitInRow(preview, 35), 10);
    EXPECT_EQ(LitInRow(preview, 0), 0);
    EXPECT_EQ(LitInRow(preview, 69), 0);
    // The same object every time: callers may keep the reference.
    EXPECT_EQ(&PreviewLogoPicture(), &preview);
}

TEST(AssetGenerator, IsDeterministic) {
    TempFolder first;
    TempFolder second;
    for (const TempFolder* folder : {&first, &second}) {
        const CommandResult result =
            RunCommand(std::string(QUINDLE_ASSETGEN) + " all " + folder->path());
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    for (const char* name : {"logo.dat", "EmbeddedPictures.cpp"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = FileBytes(first.File(name));
        EXPECT_GT(bytes.size(), 1000u);
        EXPECT_EQ(bytes, FileBytes(second.File(name)));
    }
    // The build made its own logo.dat with the same program.
    EXPECT_EQ(FileBytes(first.File("logo.dat")), FileBytes(kLogoDat));
}

}  // namespace
