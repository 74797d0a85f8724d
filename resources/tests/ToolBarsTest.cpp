/*
 * Checks the tool bar tables and the button pictures that go with them. One test looks bars up by
 * id and compares their button ids with expected sets and sequences, setting the id 0 apart from
 * real buttons. The other collects each button's picture once and compares it with those before
 * it, using a count of opaque pixels to catch nearly blank or solid images.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <set>
#include <vector>

#include "resources/ToolBars.h"

namespace {

// Adds 1 for each pixel whose alpha is above 128, so one at exactly 128 does not count.
int OpaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    }
    return count;
}

}  // namespace

TEST(ToolBarResources, BarsHoldTheirButtonsOnce) {
    const ToolBarResource* main = FindToolBarResource(100);
    const ToolBarResource* draw = FindToolBarResource(558);
    const ToolBarResource* history = FindToolBarResource(201);
    const ToolBarResource* layers = FindToolBarResource(219);
    const ToolBarResource* mask = FindToolBarResource(220);
    const ToolBarResource* plugIns = FindToolBarResource(2493);
    // Fatal checks, since the code below dereferences these pointers.
    ASSERT_NE(main, nullptr);
    ASSERT_NE(plugIns, nullptr);
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(history, nullptr);
    ASSERT_NE(layers, nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(FindToolBarResource(101), nullptr);
    for (const ToolBarResource* bar : {main, history, layers, mask, draw, plugIns}) {
        std::set<UINT> seen;
        for (UINT id : bar->buttons) {
            // An entry of 0 may occur more than once on a bar, though not at either end.
            if (id != 0) {
                EXPECT_TRUE(seen.insert(id).second) << bar->id << " repeats " << id;
            }
        }
        EXPECT_NE(bar->buttons.front(), 0u) << bar->id;
        EXPECT_NE(bar->buttons.back(), 0u) << bar->id;
    }
    // Every tool except the second Line and Shape commands, which other views' bars carry.
    const std::set<UINT> tools = {2547, 351, 352, 353, 300, 301, 302, 670, 357, 303, 304,
                                  305,  306, 307, 308, 354, 309, 310, 350, 311, 312, 313};
    // A set ignores order and repeats, so this compares only which ids the bar holds; the first
    // four are compared in sequence below.
    std::set<UINT> onDraw(draw->buttons.begin(), draw->buttons.end());
    onDraw.erase(0);
    EXPECT_EQ(onDraw, tools);
    const std::vector<UINT> pointers(draw->buttons.begin(), draw->buttons.begin() + 4);
    EXPECT_EQ(pointers, (std::vector<UINT>{2547, 351, 352, 353}));
    const ToolBarResource* page = FindToolBarResource(108);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->buttons, (std::vector<UINT>{2547, 300, 301, 302, 311, 355, 356}));
    const std::set<UINT> mainWanted = {57600, 57601, 57603, 57607, 57635, 57634,
                                       57637, 57643, 57644, 603,   600};
    // The bar may hold further ids; only a missing one fails.
    for (UINT id : mainWanted)
        EXPECT_NE(std::find(main->buttons.begin(), main->buttons.end(), id), main->buttons.end()) << id;
}

TEST(ToolBarResources, EveryButtonHasItsOwnPicture) {
    std::vector<std::pair<UINT, QImage>> pictures;
    for (UINT bar : {100u, 108u, 201u, 202u, 219u, 220u, 558u, 2493u}) {
        for (UINT id : FindToolBarResource(bar)->buttons) {
            // An id on several bars is examined once; a second look would compare the picture with
            // itself and fail the difference check.
            const bool drawn = std::any_of(pictures.begin(), pictures.end(),
                                           [id](const auto& picture) { return picture.first == id; });
            if (id == 0 || drawn)
                continue;
            const QImage picture = ToolBarButtonImage(id);
            ASSERT_EQ(picture.size(), QSize(16, 16)) << id;
            EXPECT_TRUE(picture.hasAlphaChannel()) << id;
            const int opaque = OpaquePixels(picture);
            EXPECT_GT(opaque, 12) << id << " is nearly empty";
            EXPECT_LT(opaque, 16 * 16) << id << " covers the whole button";
            for (const auto& [other, seen] : pictures)
                EXPECT_NE(picture, seen) << id << " looks like " << other;
            pictures.emplace_back(id, picture);
        }
    }
    EXPECT_TRUE(ToolBarButtonImage(0).isNull());
    EXPECT_TRUE(ToolBarButtonImage(57665).isNull());
}
