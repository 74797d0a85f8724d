/*
 * Tests the pictures that BitmapResourceImage gives out by id: the four marching-ants phases, the
 * button and pane icons, and ids without a picture. No reference images are kept. The tests count
 * pixels and compare pictures with one another, so a redrawn icon passes while it keeps its size,
 * has enough ink and looks like no other. The two id tables feed the icon tests, and an icon has
 * to be listed there to be checked.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "resources/Bitmaps.h"

namespace {

// The option-button pictures of the Draw Options bar and the dialogs.
constexpr UINT kOptionButtons[] = {943, 945, 949, 948, 946, 944, 947, 1038, 1025, 942, 941, 940, 1043, 1041,
                                   1042, 914, 916, 885, 911, 2521, 561, 560, 564, 559, 2574, 593, 848, 841,
                                   853, 852, 842, 843, 846, 850, 847, 825, 2509, 634, 767, 635, 1051, 1052,
                                   844, 1866, 502, 1045, 960, 874, 964, 636, 631, 514, 1048, 1047,
                                   // The layer list's cells.
                                   1030, 1031, 1049, 1064, 1222};
// The status-pane icons, kept in their own colours.
constexpr UINT kPaneIcons[] = {1050, 1070, 1071, 1072, 1073, 1074};

// A QRgb is laid out as 0xAARRGGBB, so the leading FF is full opacity and a grey pixel that is not
// opaque would count as ink.
constexpr QRgb kButtonFace = 0xFFC0C0C0;

// Adding 7 modulo 8 gives the left neighbour with wrap-around and no negative index: column 3
// reads column 2 of the previous phase, and column 0 reads column 7.
bool ShiftedRight(const QImage& next, const QImage& previous) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (next.pixelIndex(x, y) != previous.pixelIndex((x + 7) % 8, y))
                return false;
    return true;
}

}  // namespace

TEST(BitmapResources, MarchingAntsPhasesMarchOnePixelAPhase) {
    std::vector<QImage> phases;
    for (UINT i = 0; i < 4; ++i) {
        const QImage phase = BitmapResourceImage(kMarchingAntsFirst + i);
        // Asserted, not expected, because the loops below index a full 8 by 8 square.
        ASSERT_EQ(phase.size(), QSize(8, 8)) << i;
        ASSERT_EQ(phase.format(), QImage::Format_Mono) << i;
        // Pixel indices in a mono image are 0 or 1, so their sum is the number of set pixels.
        int set = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                set += phase.pixelIndex(x, y);
        EXPECT_EQ(set, 32) << i;  // stripes half on, half off
        for (const QImage& earlier : phases)
            EXPECT_NE(phase, earlier) << i;
        phases.push_back(phase);
    }
    // The modulo closes the circle: i = 3 checks phase 0 against phase 3, so the animation repeats
    // without a jump.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ShiftedRight(phases[(i + 1) % 4], phases[i])) << "phase " << (i + 1) % 4;
    // A single-colour tile equals its own shift and would slip through the loop above.
    EXPECT_FALSE(ShiftedRight(phases[0], phases[0]));  // the pattern is not flat
}

TEST(BitmapResources, OptionButtonsAndPaneIconsAreDistinctPictures) {
    std::vector<UINT> all(std::begin(kOptionButtons), std::end(kOptionButtons));
    all.insert(all.end(), std::begin(kPaneIcons), std::end(kPaneIcons));
    std::vector<QImage> pictures;
    for (const UINT id : all) {
        const QImage picture = BitmapResourceImage(id);
        ASSERT_EQ(picture.size(), QSize(16, 16)) << id;
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ink += picture.pixel(x, y) != kButtonFace;
        EXPECT_GT(ink, 10) << id;
        EXPECT_LT(ink, 256) << id;
        // The two vectors grow in the same order, so all[j] is the id that pictures[j] was made
        // from.
        for (size_t j = 0; j < pictures.size(); ++j)
            EXPECT_NE(picture, pictures[j]) << id << " looks like " << all[j];
        pictures.push_back(picture);
    }
}

TEST(BitmapResources, OptionButtonsStandOnButtonFaceGrey) {
    for (const UINT id : kOptionButtons) {
        EXPECT_TRUE(BitmapResourceUsesButtonFace(id)) << id;
        const QImage picture = BitmapResourceImage(id);
        int face = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                face += picture.pixel(x, y) == kButtonFace;
        EXPECT_GE(face, 32) << id;  // the background the system colours replace
    }
    for (const UINT id : kPaneIcons)
        EXPECT_FALSE(BitmapResourceUsesButtonFace(id)) << id;
}

TEST(BitmapResources, UnknownIdsHaveNoPicture) {
    for (const UINT id : {0u, 1033u, 1039u, 1046u, 1075u, 60000u}) {
        EXPECT_TRUE(BitmapResourceImage(id).isNull()) << id;
        EXPECT_FALSE(BitmapResourceUsesButtonFace(id)) << id;
    }
}
