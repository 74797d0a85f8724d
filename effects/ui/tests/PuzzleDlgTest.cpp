#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/DialogPlacement.h"
#include "effects/ui/PuzzleDlg.h"
#include "effects/ui/tests/EffectWorld.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

using effecttest::EffectWorld;
using effecttest::SameBits;

namespace {

class PuzzleDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxResponder({}); }

    static void Store(const std::string& text) {
        WriteSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_PUZZLE, text);
    }
    static bool Black(const C_Image& image, int x, int y) {
        const BYTE* p = image.GetPixelAddress(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
    static int BlackInRow(const C_Image& image, int y) {
        int w, h, n = 0;
        image.GetSize(w, h);
        for (int x = 0; x < w; ++x)
            n += Black(image, x, y);
        return n;
    }

    TestEnv env;
    std::vector<UINT> boxes;
};

}  // namespace

// Stored values are clamped on reading (pieces 2..15, thickness 1..5); the
// flags and the colour are taken as stored; OK writes the controls back.
TEST_F(PuzzleDlgTest, StoredValuesAreClampedOnReading) {
    struct Case {
        const char* stored;
        const char* pieces;
        bool connectors, edges;
        const char* thickness;
        COLORREF colour;
    } cases[] = {
        {"", "8", true, true, "3", RGB(0, 0, 0)},
        {"20,0,1,9,10,20,30,", "15", false, true, "5", RGB(10, 20, 30)},
        {"1,1,0,0,255,0,0,", "2", true, false, "1", RGB(255, 0, 0)},
        {"5,0,0,2,", "5", false, false, "2", RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(c.stored);
        EffectWorld w;
        C_PuzzleDlg dlg;
        w.Give(dlg);
        dialogtest::Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_PUZZLE_PIECES), c.pieces);
            EXPECT_EQ(d.GetDlgItemText(IDC_PUZZLE_THICKNESS), c.thickness);
            EXPECT_EQ(d.GetDlgItem<QCheckBox>(IDC_PUZZLE_CONNECTORS)->isChecked(), c.connectors);
            EXPECT_EQ(d.GetDlgItem<QCheckBox>(IDC_PUZZLE_EDGES)->isChecked(), c.edges);
            EXPECT_EQ(d.GetDlgItem<C_ColorSwatchCtrl>(IDC_PUZZLE_COLOR)->GetColor(), c.colour);
            dialogtest::Click(d, IDCANCEL);
        });
    }
    // OK stores what the controls hold, colour last.
    Store("");
    EffectWorld w;
    C_PuzzleDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [](CDialog& d) {
        dialogtest::Type(d, IDC_PUZZLE_PIECES, "4");
        dialogtest::Click(d, IDC_PUZZLE_EDGES);
        dialogtest::Type(d, IDC_PUZZLE_THICKNESS, "2");
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_SPECIALEFFECTS, "Puzzle effect", ""), "4,1,0,2,0,0,0,");
    EXPECT_TRUE(boxes.empty());
}

// The thumbnail's outlines are one pixel wide whatever the thickness; the
// Preview button strokes the image with the chosen thickness over the whole
// image, a selection notwithstanding, and OK keeps that result without a
// second run.
TEST_F(PuzzleDlgTest, ThumbnailOutlinesAreOnePixelAndPreviewIsFinal) {
    Store("4,0,0,3,");
    EffectWorld w(120, 80);
    // A selection over the left half only.
    for (int y = 0; y < 80; ++y)
        for (int x = 60; x < 120; ++x)
            *w.mask.GetPixelAddress(x, y) = 0;
    C_PuzzleDlg dlg;
    w.Give(dlg);
    C_Image afterPreview;
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        // The border row is drawn; the row below it only where cuts cross it.
        EXPECT_EQ(BlackInRow(w.thumb, 0), 120);
        EXPECT_LT(BlackInRow(w.thumb, 1), 10);
        dialogtest::Click(d, IDC_EFFECT_PREVIEW_BUTTON);
        EXPECT_EQ(w.view.refreshes, 1);
        EXPECT_EQ(BlackInRow(w.source, 1), 120);  // a 3-pixel pen covers the next row
        EXPECT_TRUE(Black(w.source, 110, 0));     // outside the selection too
        ASSERT_TRUE(afterPreview.Copy(&w.source));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(w.view.refreshes, 1);
    EXPECT_TRUE(SameBits(w.source, afterPreview));
    EXPECT_TRUE(boxes.empty());
}

// A target too small for the chosen count gets fewer pieces of at least 2
// pixels; one too small for a single piece is left as it is. Neither is a
// failure.
TEST_F(PuzzleDlgTest, SmallTargetsLowerTheCountOrStayUnchanged) {
    struct Case {
        int width, height;
        std::vector<int> cuts;  // x of the vertical cuts on row 1
        std::vector<int> clear;
    } cases[] = {
        // 15 pieces do not fit 20 pixels; 6 do, cells of 3 pixels.
        {20, 12, {0, 3, 6, 9, 12, 15, 19}, {1, 4, 7, 10, 13, 16}},
        {2, 2, {}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Store("15,0,0,1,");
        EffectWorld w(c.width, c.height);
        C_PuzzleDlg dlg;
        w.Give(dlg);
        const int result = dialogtest::Run(dlg, [](CDialog& d) { dialogtest::Click(d, IDOK); });
        EXPECT_EQ(result, IDOK);
        for (int x : c.cuts)
            EXPECT_TRUE(Black(w.source, x, 1)) << x;
        for (int x : c.clear)
            EXPECT_FALSE(Black(w.source, x, 1)) << x;
        if (c.cuts.empty()) {
            EXPECT_TRUE(SameBits(w.source, w.work));
            EXPECT_TRUE(SameBits(w.thumb, w.thumbOriginal));
        }
    }
    EXPECT_TRUE(boxes.empty());
}

// A click on the preview is accepted and changes nothing: no new layout.
TEST_F(PuzzleDlgTest, PreviewClickKeepsTheLayout) {
    EffectWorld w;
    C_PuzzleDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        C_Image before;
        ASSERT_TRUE(before.Copy(&w.thumb));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(d.GetDlgItem(IDC_EFFECT_PREVIEW), Qt::LeftButton, {}, QPoint(40 + i * 20, 60));
        EXPECT_TRUE(SameBits(w.thumb, before));
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_TRUE(SameBits(w.source, w.work));
}
