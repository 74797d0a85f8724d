// The pattern dialogs driven by real events under the offscreen platform:
// Seamless Pattern's tile sizes, its selection and its OK and Cancel choices;
// Symmetric Pattern's scaled tiles, handle drags, the spin-sliders that leave
// the tile alone and "Send to editor".

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/SeamlessPatternDlg.h"
#include "effects/ui/SymmetricPatternDlg.h"
#include "effects/ui/tests/EffectWorld.h"
#include "image/BlendTables.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "resources/Resource.h"

namespace pattern_dlg_test {

using effecttest::EffectWorld;
using effecttest::SameBits;

namespace {

constexpr COLORREF kBackground = RGB(10, 200, 30);

class PatternDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        // Masked fills blend through the tables.
        BuildLookupTables();
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxResponder({}); }

    // The mask selects a triangle under the diagonal of the rectangle.
    static void SelectTriangle(EffectWorld& w, RECT r) {
        w.mask.FillIndex(0);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((x - r.left) * (r.bottom - r.top) >= (y - r.top) * (r.right - r.left))
                    *w.mask.GetPixelAddress(x, y) = 255;
    }
    static int Int(CDialog& d, int id) { return GetWindowInt(d.GetDlgItem(id)); }
    static void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    TestEnv env;
    std::vector<UINT> boxes;
};

// The seamless tile made the independent way: the region scaled to the
// given size, then blended.
void SeamlessTile(C_Image& tile, const C_Image& from, RECT region, int width, int height, int hBlend,
                  int vBlend) {
    EXPECT_TRUE(tile.Resample(0, region.left, region.top, region.right - region.left,
                              region.bottom - region.top, &from, width, height, FALSE));
    EXPECT_TRUE(tile.SeamlessPattern(hBlend, vBlend));
}

}  // namespace

TEST_F(PatternDlgTest, SeamlessTileIsTheScaledRegionRoundedHalfUpAndAtLeastOnePixel) {
    const struct {
        int width, height;
        const char* scale;
        int tileWidth, tileHeight;
    } cases[] = {
        {10, 40, "5", 1, 2},      // (5 x 10 + 49) / 100 = 0, raised to 1
        {120, 80, "20", 24, 16},  // the default scale
        {120, 80, "33", 40, 26},  // 39.6 up to 40, 26.4 down to 26
        {7, 9, "100", 7, 9},      // the whole region
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EffectWorld w(c.width, c.height);
        C_SeamlessPatternDlg dlg;
        w.Give(dlg);
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            // Nothing is computed on opening or by the edits.
            EXPECT_FALSE(dlg.GetTile().IsValid());
            EXPECT_EQ(d.GetDlgItem(1328), nullptr);
            EXPECT_EQ(d.GetDlgItem(1249), nullptr);
            dialogtest::Type(d, 1264, c.scale);
            dialogtest::Type(d, 1265, "20");
            EXPECT_FALSE(dlg.GetTile().IsValid());
            dialogtest::Click(d, 1591);
            dialogtest::Click(d, IDOK);
        });
        ASSERT_EQ(result, IDOK);
        EXPECT_TRUE(dlg.GetNewImageChoice());
        C_Image expected;
        SeamlessTile(expected, w.work, RECT{0, 0, c.width, c.height}, c.tileWidth, c.tileHeight, 20, 20);
        EXPECT_TRUE(SameBits(dlg.GetTile(), expected));
        EXPECT_EQ(dlg.GetTile().GetSizeRecord(), expected.GetSizeRecord());
        // A new image leaves the layer as it was.
        EXPECT_TRUE(SameBits(w.source, w.work));
    }
}

TEST_F(PatternDlgTest, SeamlessWithASelectionCutsItsBoundsAndFillsOnlySelectedPixels) {
    EffectWorld w(120, 80);
    SelectTriangle(w, RECT{20, 10, 100, 70});
    // The runner gives both images the frame's drawing colours.
    w.source.SetBackgroundColor(kBackground);
    w.work.SetBackgroundColor(kBackground);
    C_SeamlessPatternDlg dlg;
    w.Give(dlg);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        dialogtest::Type(d, 1264, "50");
        dialogtest::Type(d, 1265, "10");
        dialogtest::Type(d, 1266, "30");
        dialogtest::Click(d, 1320);
        // Preview fills the real image and repaints it.
        EXPECT_FALSE(SameBits(w.source, w.work));
        EXPECT_GE(w.view.refreshes, 1);
        dialogtest::Click(d, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(CRect(dlg.GetRegion()), CRect(20, 10, 100, 70));

    C_Image cut;
    ASSERT_TRUE(cut.Copy(&w.work));
    cut.SetBackgroundColor(kBackground);
    cut.FillRectMasked(0, &w.mask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    C_Image tile;
    SeamlessTile(tile, cut, RECT{20, 10, 100, 70}, 40, 30, 10, 30);
    EXPECT_TRUE(SameBits(dlg.GetTile(), tile));
    // The unselected part of the bounds shows as background in the tile.
    int backgroundPixels = 0;
    const CSize size = dlg.GetTile().GetSizeRecord();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const BYTE* p = dlg.GetTile().GetPixelAddress(x, y);
            // Scaling may round a channel by a step or two.
            backgroundPixels += std::abs(p[2] - GetRValue(kBackground)) <= 3 &&
                                std::abs(p[1] - GetGValue(kBackground)) <= 3 &&
                                std::abs(p[0] - GetBValue(kBackground)) <= 3;
        }
    EXPECT_GT(backgroundPixels, 50);

    C_Image filled;
    ASSERT_TRUE(filled.Copy(&w.work));
    filled.TileFill(0, 0, 0, 0, 120, 80, tile, &w.mask);
    EXPECT_TRUE(SameBits(w.source, filled));
    // An unselected pixel keeps its value.
    EXPECT_TRUE(std::memcmp(w.source.GetPixelAddress(25, 65), w.work.GetPixelAddress(25, 65), 3) == 0);

    SeamlessPatternEffectOptions saved;
    LoadSeamlessPatternEffectOptions(saved);
    EXPECT_EQ(saved.scalePercent, 50);
    EXPECT_EQ(saved.horizontalBlendPercent, 10);
    EXPECT_EQ(saved.verticalBlendPercent, 30);
    EXPECT_EQ(saved.okAction, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PatternDlgTest, SeamlessFillsAGreyLayerWithAGreyTile) {
    EffectWorld w(60, 40);
    ASSERT_TRUE(w.source.ConvertToGrey());
    ASSERT_TRUE(w.work.Copy(&w.source));
    C_SeamlessPatternDlg dlg;
    w.Give(dlg);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        dialogtest::Click(d, 1590);
        dialogtest::Click(d, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_TRUE(dlg.GetTile().IsGrey());
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&w.work));
    C_Image tile;
    SeamlessTile(tile, w.work, RECT{0, 0, 60, 40}, 12, 8, 20, 20);
    expected.TileFill(0, 0, 0, 0, 60, 40, tile, &w.mask);
    EXPECT_TRUE(SameBits(w.source, expected));
    EXPECT_FALSE(SameBits(w.source, w.work));
}

TEST_F(PatternDlgTest, SeamlessCancelAndAnEmptyRegionLeaveTheImageAndTheSettings) {
    // Cancel after Preview: the image as it was, nothing stored.
    {
        EffectWorld w;
        C_SeamlessPatternDlg dlg;
        w.Give(dlg);
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            dialogtest::Click(d, 1320);
            EXPECT_FALSE(SameBits(w.source, w.work));
            dialogtest::Click(d, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(SameBits(w.source, w.work));
        EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_SEAMLESSPATTERN, "none"), "none");
    }
    // A palette picture makes no tile: OK keeps the dialog open without a message.
    EffectWorld w;
    RGBQUAD table[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
    ASSERT_TRUE(w.source.Create(40, 30, false, table, 4));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            *w.source.GetPixelAddress(x, y) = BYTE((x + y) % 4);
    ASSERT_TRUE(w.work.Copy(&w.source));
    C_SeamlessPatternDlg dlg;
    dlg.SetPreviewContext(&w.view, &w.source, &w.work, nullptr, &w.thumb, &w.thumbOriginal, &w.thumbResult,
                          nullptr, 0, 1);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        dialogtest::Click(d, 1320);
        EXPECT_TRUE(SameBits(w.source, w.work));
        dialogtest::Click(d, IDOK);
        EXPECT_TRUE(d.isVisible());
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(SameBits(w.source, w.work));
    EXPECT_TRUE(boxes.empty());
}

namespace {

// 152 x 122 at 33 % gives a 102 x 82 tile (twice the turned rectangle).
constexpr int kSymW = 152, kSymH = 122;

// The tile the dialog should cut, made the independent way.
void SymmetricTile(C_Image& tile, const EffectWorld& w, double width, double height, double angle,
                   const RECT& area) {
    EXPECT_TRUE(tile.PasteTransformed(w.work, 50, 50, width, height, angle, &w.mask, &area));
}

// Mouse steps on the handle picker, in its own coordinates.
struct PickerDriver {
    CDialog& d;
    QWidget* picker() const { return d.GetDlgItem(1328); }
    QPoint At(POINT p) const { return picker()->mapTo(&d, QPoint(p.x, p.y)); }
    void Drag(POINT from, POINT to) const {
        QTest::mousePress(d.windowHandle(), Qt::LeftButton, {}, At(from));
        QTest::mouseMove(d.windowHandle(), At(to));
        QTest::mouseRelease(d.windowHandle(), Qt::LeftButton, {}, At(to));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(PatternDlgTest, SymmetricScalesTheTileUnlessBothSidesKeepTheirLength) {
    const struct {
        const char *width, *angle, *scale;
        int tileW, tileH, patternW, patternH;
    } cases[] = {
        {"33", "0", "100", 102, 82, 102, 82},  // unscaled: the tile itself
        {"33", "0", "25", 102, 82, 25, 20},
        {"33", "0", "400", 102, 82, 408, 328},
        // 140 % of 2 is still 2 while the height grows: scaled all the same.
        {"1", "180", "140", 2, 80, 2, 112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " " + c.scale);
        EffectWorld w(kSymW, kSymH);
        C_SymmetricPatternDlg dlg;
        w.Give(dlg);
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            // Every opening starts from the same values and cuts the tile.
            EXPECT_EQ(Int(d, 1266), 33);
            EXPECT_EQ(Int(d, 1269), 100);
            EXPECT_EQ(dlg.GetTile().GetSizeRecord(), CSize(102, 82));
            dialogtest::Type(d, 1266, c.width);
            dialogtest::Type(d, 1268, c.angle);
            dialogtest::Type(d, 1269, c.scale);
            dialogtest::Click(d, 1591);
            dialogtest::Click(d, IDOK);
        });
        ASSERT_EQ(result, IDOK);
        EXPECT_TRUE(dlg.GetNewImageChoice());
        // "Send to editor" leaves the layer as it was.
        EXPECT_TRUE(SameBits(w.source, w.work));
        C_Image tile;
        SymmetricTile(tile, w, std::atoi(c.width), 33, std::atoi(c.angle), RECT{0, 0, kSymW, kSymH});
        ASSERT_EQ(tile.GetSizeRecord(), CSize(c.tileW, c.tileH));
        EXPECT_TRUE(SameBits(dlg.GetTile(), tile));
        C_Image* pattern = dlg.GetPatternImage();
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->GetSizeRecord(), CSize(c.patternW, c.patternH));
        if (c.patternW == c.tileW && c.patternH == c.tileH) {
            EXPECT_EQ(pattern, &dlg.GetTile());
        } else {
            C_Image scaled;
            ASSERT_TRUE(scaled.ResampleNearest(0, 0, c.tileW, c.tileH, &tile, c.patternW, c.patternH, 0, 0));
            EXPECT_TRUE(SameBits(*pattern, scaled));
        }
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PatternDlgTest, SymmetricFillRepeatsTheScaledTileFromTheOffsetThroughTheMask) {
    EffectWorld w(kSymW, kSymH);
    SelectTriangle(w, RECT{10, 5, 140, 115});
    C_SymmetricPatternDlg dlg;
    w.Give(dlg);
    int refreshesAfterPreview = 0;
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        dialogtest::Type(d, 1269, "50");
        dialogtest::Type(d, 1270, "10");
        dialogtest::Type(d, 1271, "-20");
        dialogtest::Click(d, 1249);
        EXPECT_FALSE(SameBits(w.source, w.work));
        refreshesAfterPreview = w.view.refreshes;
        // Nothing changed since Preview: OK keeps its result.
        dialogtest::Click(d, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(dlg.GetNewImageChoice());
    EXPECT_EQ(w.view.refreshes, refreshesAfterPreview);

    const RECT area{10, 5, 140, 115};
    EXPECT_EQ(CRect(dlg.GetSourceRect()), CRect(area));
    C_Image tile;
    SymmetricTile(tile, w, 33, 33, 0, area);
    int tw = 0, th = 0;
    tile.GetSize(tw, th);
    C_Image scaled;
    ASSERT_TRUE(scaled.ResampleNearest(0, 0, tw, th, &tile, tw / 2, th / 2, 0, 0));
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&w.work));
    const int offX = 10 * tw / 100, offY = -20 * th / 100;
    ASSERT_TRUE(expected.SymmetricPattern(scaled, RECT{-offX, -offY, kSymW - offX, kSymH - offY}, &w.mask));
    EXPECT_TRUE(SameBits(w.source, expected));
    EXPECT_TRUE(std::memcmp(w.source.GetPixelAddress(12, 100), w.work.GetPixelAddress(12, 100), 3) == 0);
}

TEST_F(PatternDlgTest, SymmetricSpinStepsOfScaleAndOffsetLeaveTheTileAlone) {
    const struct {
        int editId;
        bool recomputes;
    } cases[] = {{1264, true}, {1267, true}, {1269, false}, {1270, false}, {1271, false}};
    EffectWorld w(kSymW, kSymH);
    C_SymmetricPatternDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.editId);
            // A recomputation resets the thumbnail from the untouched one.
            w.thumb.FillBits(0);
            const int before = Int(d, c.editId);
            auto* edit = d.GetDlgItem<C_IntEdit>(c.editId);
            ASSERT_NE(edit, nullptr);
            CSpinButtonCtrl* spin = edit->GetSpinSlider()->GetSpin();
            QTest::mouseClick(before < edit->GetMaximum() ? spin->UpButton() : spin->DownButton(),
                              Qt::LeftButton);
            EXPECT_NE(Int(d, c.editId), before);
            EXPECT_EQ(SameBits(w.thumb, w.thumbOriginal), c.recomputes);
        }
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_TRUE(SameBits(w.source, w.work));
}

TEST_F(PatternDlgTest, SymmetricHandleDragsSetCentreSidesAndAngle) {
    EffectWorld w(kSymW, kSymH);
    C_SymmetricPatternDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        const PickerDriver drag{d};
        const RECT fit = dlg.GetFittedImageRect();
        const int fitW = fit.right - fit.left, fitH = fit.bottom - fit.top;
        ASSERT_GT(fitW, 20);
        ASSERT_GT(fitH, 20);

        // The centre: three quarters across and down the drawn image.
        const POINT to{fit.left + fitW * 3 / 4, fit.top + fitH * 3 / 4};
        drag.Drag(dlg.GetHandle(0), to);
        EXPECT_EQ(Int(d, 1264), (to.x - fit.left) * 100 / fitW);
        EXPECT_EQ(Int(d, 1265), (to.y - fit.top) * 100 / fitH);
        POINT c = dlg.GetHandle(0);
        EXPECT_EQ(c.x, Int(d, 1264) * fitW / 100 + fit.left);

        // The height handle, moved up and sideways: only the part along the
        // handle's direction counts.
        const int up = fitH / 5;
        drag.Drag(dlg.GetHandle(1), POINT{c.x + 15, c.y - up});
        EXPECT_EQ(Int(d, 1267), up * 100 / fitH);
        EXPECT_EQ(dlg.GetHandle(1).x, c.x);

        // The width handle (left of the centre at angle 0), moved further out.
        const int out = fitW / 4;
        ASSERT_LT(dlg.GetHandle(2).x, c.x);
        drag.Drag(dlg.GetHandle(2), POINT{c.x - out, c.y + 6});
        EXPECT_EQ(Int(d, 1266), out * 100 / fitW);

        // A drag on no handle turns the area to face the pointer.
        const struct {
            int dx, dy;
            double angle;
        } turns[] = {{20, 0, 90.0}, {-20, 0, -90.0}, {0, 20, -180.0}, {0, -20, 0.0}};
        for (const auto& t : turns) {
            SCOPED_TRACE(t.angle);
            const POINT from{fit.left + 2, fit.top + 2};
            drag.Drag(from, POINT{c.x + t.dx, c.y + t.dy});
            EXPECT_NEAR(d.GetDlgItem<C_FloatEdit>(1268)->GetValue(), t.angle, 0.01);
            EXPECT_EQ(dlg.GetHandle(0).x, c.x);
            // The height handle points at the pointer again.
            const POINT h = dlg.GetHandle(1);
            EXPECT_LE(std::abs((h.x - c.x) * t.dy - (h.y - c.y) * t.dx), std::abs(t.dx + t.dy) * 2);
            EXPECT_GT((h.x - c.x) * t.dx + (h.y - c.y) * t.dy, 0);
        }
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
}

}  // namespace pattern_dlg_test
