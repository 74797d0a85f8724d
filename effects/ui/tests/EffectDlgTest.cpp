// The effect dialog protocol through real events: a dialog of the tests' own
// with a counting engine for the protocol, and the Twirl dialog for the real
// engine, its keys, clicks and settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/EffectDlgBase.h"
#include "effects/ui/TwirlDlg.h"
#include "image/Image.h"
#include "image/tests/PixelTestUtil.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace effect_dlg_test {

namespace {

// Small enough for the thumbnail to be shown at its own size, which lets the tests compare pad
// pixels with image pixels one to one.
constexpr int kW = 80;
constexpr int kH = 60;
// Lies outside the twirl's range of -720 to 720, so reading it back proves that no angle is
// stored.
constexpr int kUnset = -99999;

// Takes the place of the editor's view and counts the two kinds of refresh, so a test can tell
// which one the dialog asked for and how often.
class FakeView : public C_EffectViewAccess {
public:
    void RedrawSelection(BOOL rebuildOutline) override {
        ++selectionRedraws;
        lastRebuild = rebuildOutline;
    }
    void RefreshActiveLayer() override { ++layerRefreshes; }
    COLORREF GetEffectBackgroundColor() const override { return background; }

    int selectionRedraws = 0;
    int layerRefreshes = 0;
    // Neither TRUE nor FALSE, so a test can tell that RedrawSelection really was called.
    BOOL lastRebuild = -1;
    // Pure red cannot be mistaken for the layer: Fill24 keeps its bytes below 200, and one engine
    // run adds just 10.
    COLORREF background = RGB(255, 0, 0);
};

// Neighbouring pixels and the three channels differ, so a shifted or swapped result shows up. The
// modulus keeps bytes at 199 or less, which leaves room for the engine's 10 without wrapping
// round. The function returns void because ASSERT_TRUE needs that.
void Fill24(C_Image& image) {
    ASSERT_TRUE(image.Create(kW, kH, true, nullptr, 0));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<BYTE>((x * 3 + y * 5 + c * 40) % 200);
        }
}

// Columns from selectedFromX on are fully selected and those before it not at all; 0 selects the
// whole image.
void FillMask(C_Image& mask, int selectedFromX) {
    ASSERT_TRUE(mask.CreateGrey(kW, kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            *mask.GetPixelAddress(x, y) = x >= selectedFromX ? 255 : 0;
}

// The sizes are compared first, so memcmp never reads past the shorter buffer. Palettes and
// dimensions are not looked at.
bool SameBits(const C_Image& a, const C_Image& b) {
    return a.GetBitsSize() == b.GetBitsSize() && std::memcmp(a.GetBits(), b.GetBits(), a.GetBitsSize()) == 0;
}

// The runner's images for one effect: a layer with a mask selecting from
// column maskFrom on; the thumbnail is the layer itself (it fits 150 x 150).
struct Road {
    // With withMask false both masks stay invalid, and Hand then passes null for them.
    explicit Road(int maskFrom = 0, bool withMask = true) {
        Fill24(source);
        work.Copy(&source);
        original.Copy(&source);
        thumb.Copy(&source);
        thumbOriginal.Copy(&source);
        thumbResult.Copy(&source);
        if (withMask) {
            FillMask(mask, maskFrom);
            thumbMask.Copy(&mask);
        }
    }
    // The dialog receives the addresses of the members, so the Road must outlive its use of them.
    // original is left out on purpose of this call: it is the reference copy that nothing but the
    // test touches.
    void Hand(C_EffectDlgBase& dialog, int hasSelection) {
        dialog.SetPreviewContext(&view, &source, &work, mask.IsValid() ? &mask : nullptr, &thumb,
                                 &thumbOriginal, &thumbResult, thumbMask.IsValid() ? &thumbMask : nullptr,
                                 hasSelection, 1);
    }

    FakeView view;
    C_Image source, work, original, mask, thumb, thumbOriginal, thumbResult, thumbMask;
};

// The rectangle is copied because the pointer given to the engine need not stay valid after the
// call, while the two image pointers are kept only to be compared.
struct EngineCall {
    const C_Image* target;
    const C_Image* mask;
    RECT rect;
    int fast;
};

// Adds 10 to every byte of its rectangle, so a second run on top of a first shows.
class CountingDlg : public C_EffectDlgBase {
public:
    explicit CountingDlg(EffectVariant variant) : C_EffectDlgBase(9901, variant) {}

    std::vector<EngineCall> calls;
    // Index of the call that is to fail, counted from 0; -1 matches no call.
    int failAtCall = -1;
    int saves = 0;
    bool shown = false;

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override {
        // Recorded before the failure check, so a failing call is counted too. The index of the
        // current call is the size less one.
        calls.push_back({target, mask, *rect, fast});
        if (static_cast<int>(calls.size()) - 1 == failAtCall)
            return 0;
        // Right and bottom are exclusive. A pixel has three bytes in a 24-bit image and one in a
        // palette image, where the 10 moves the index and not the colour.
        for (int y = rect->top; y < rect->bottom; ++y)
            for (int x = rect->left; x < rect->right; ++x)
                for (int c = 0; c < (target->Is24Bit() ? 3 : 1); ++c)
                    target->GetPixelAddress(x, y)[c] += 10;
        return 1;
    }
    void SaveSettings() override { ++saves; }
    // Tells whether the dialog reached the screen at all, which the failure on the first thumbnail
    // must prevent.
    void showEvent(QShowEvent* event) override {
        shown = true;
        C_EffectDlgBase::showEvent(event);
    }
};

// The source as one run of the counting engine over the whole of it leaves it.
std::unique_ptr<C_Image> AddedOnce(const C_Image& from) {
    auto out = std::make_unique<C_Image>();
    out->Copy(&from);
    // Adds to the whole buffer, so it agrees with the engine only if the rows have no filler
    // bytes; 80 pixels of 3 bytes make 240, already a multiple of 4.
    for (int i = 0; i < out->GetBitsSize(); ++i)
        out->GetBits()[i] += 10;
    return out;
}

class EffectDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InitImageTables();
        InstallDialogPlacement();
        // Keeps the whole call and not just its string id, because a test also checks the icon.
        // The lambda holds this, so TearDown has to remove it.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxResponder({}); }

    static C_EffectPreviewWnd* Pad(CDialog& d) {
        return d.GetDlgItem<C_EffectPreviewWnd>(IDC_EFFECT_PREVIEW);
    }

    TestEnv env;
    std::vector<MessageBoxCall> boxes;
};

// A second Preview must start from the restored source: the bytes end up 10 higher, not 20. The
// loop runs once for each kind of refresh, the layer's without a selection and the selection's
// with one.
TEST_F(EffectDlgTest, PreviewTwiceAppliesOnceAndCancelPutsTheSourceBack) {
    for (int hasSelection : {0, 1}) {
        SCOPED_TRACE(hasSelection);
        Road road;
        CountingDlg dlg(EffectVariant::A);
        road.Hand(dlg, hasSelection);
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            dialogtest::Click(d, IDC_EFFECT_PREVIEW_BUTTON);
            dialogtest::Click(d, IDC_EFFECT_PREVIEW_BUTTON);
            EXPECT_TRUE(SameBits(road.source, *AddedOnce(road.original)));
            // work is what the source is restored from, so the previews must leave it alone.
            EXPECT_TRUE(SameBits(road.work, road.original));
            dialogtest::Click(d, IDC_CANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(SameBits(road.source, road.original));
        EXPECT_EQ(dlg.saves, 0);
        // Two previews and the restores before the second and on Cancel.
        const int refreshes = hasSelection ? road.view.selectionRedraws : road.view.layerRefreshes;
        EXPECT_EQ(refreshes, 4);
        EXPECT_EQ(hasSelection ? road.view.layerRefreshes : road.view.selectionRedraws, 0);
        if (hasSelection)
            EXPECT_EQ(road.view.lastRebuild, FALSE);
    }
}

// Variant A runs the engine again on OK whatever happened before. Variant B accepts the previewed
// source as it is, unless a thumbnail was computed since the preview.
TEST_F(EffectDlgTest, OkAfterPreviewByVariant) {
    struct Case {
        EffectVariant variant;
        bool changeBetween;  // a thumbnail computation between Preview and OK
        bool okRuns;
    };
    const Case cases[] = {
        {EffectVariant::A, false, true},
        {EffectVariant::A, true, true},
        {EffectVariant::B, false, false},
        {EffectVariant::B, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.variant) << " change " << c.changeBetween);
        Road road(20);
        CountingDlg dlg(c.variant);
        road.Hand(dlg, 1);
        size_t afterPreview = 0;
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            dialogtest::Click(d, IDC_EFFECT_PREVIEW_BUTTON);
            if (c.changeBetween)
                QTest::mouseClick(Pad(d), Qt::LeftButton, {}, QPoint(80, 80));
            // Taken after the optional click, so the thumbnail run which that click causes is not
            // mistaken for the run on OK.
            afterPreview = dlg.calls.size();
            dialogtest::Click(d, IDC_OK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.saves, 1);
        ASSERT_EQ(dlg.calls.size(), afterPreview + (c.okRuns ? 1 : 0));
        // If OK did not run the engine, the last call is the one from the Preview button. That is
        // why target, mask and rectangle can be checked alike for both outcomes, and why fast is
        // then 1 and not 0.
        const EngineCall& last = dlg.calls.back();
        EXPECT_EQ(last.target, &road.source);
        EXPECT_EQ(last.mask, &road.mask);
        // The mask selects from column 20, so the engine is handed the rectangle from 20 to 80 and
        // not the whole layer.
        EXPECT_EQ(last.rect.left, 20);
        EXPECT_EQ(last.rect.right, kW);
        EXPECT_EQ(last.fast, c.okRuns ? 0 : 1);
        // Whatever ran, the effect is in the source once, inside the mask's bounds.
        EXPECT_EQ(road.source.GetPixelAddress(30, 5)[0], road.original.GetPixelAddress(30, 5)[0] + 10);
        EXPECT_EQ(road.source.GetPixelAddress(10, 5)[0], road.original.GetPixelAddress(10, 5)[0]);
    }
}

TEST_F(EffectDlgTest, EngineFailureShowsOutOfMemoryAndRestoresTheSource) {
    // Calls: 0 the first thumbnail, 1 the Preview button, 2 the OK run.
    Road road;
    CountingDlg dlg(EffectVariant::A);
    road.Hand(dlg, 0);
    // The preview has succeeded by the time call 2 fails, so the source has to be put back to the
    // state before the preview, not merely before OK.
    dlg.failAtCall = 2;
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        dialogtest::Click(d, IDC_EFFECT_PREVIEW_BUTTON);
        EXPECT_FALSE(SameBits(road.source, road.original));
        dialogtest::Click(d, IDC_OK);
    });
    // OK was clicked, but a failed run ends the dialog as a cancel and saves nothing.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(SameBits(road.source, road.original));
    EXPECT_EQ(dlg.saves, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, IDS_OUT_OF_MEMORY);
    // The type holds several flags together, so it is masked down to the icon before the
    // comparison.
    EXPECT_EQ(boxes[0].type & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(EffectDlgTest, FailureOnTheFirstThumbnailEndsTheDialogUnseen) {
    Road road;
    CountingDlg dlg(EffectVariant::A);
    road.Hand(dlg, 0);
    dlg.failAtCall = 0;
    // Should it show, close it so the test ends.
    QTimer::singleShot(2000, &dlg, [&dlg] { dlg.done(IDOK); });
    // DoModal is called directly because there should be no visible dialog to drive. If the timer
    // does have to close it, the result is IDOK and this line fails.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.shown);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(SameBits(road.source, road.original));
}

// The pad's pixel at a point of the thumbnail (x, y from the top).
QRgb PadPixel(CDialog& d, const C_EffectDlgBase& dlg, int x, int y) {
    int fx = 0, fy = 0, fw = 0, fh = 0;
    dlg.GetPreviewFit(fx, fy, fw, fh);
    // The pad is drawn into a picture and read there, so what counts is the painted result and not
    // the image behind it. Adding x and y to the fit's corner holds only while the thumbnail is
    // shown unscaled.
    const QImage shot = d.GetDlgItem(IDC_EFFECT_PREVIEW)->grab().toImage();
    return shot.pixel(fx + x, fy + y);
}

QRgb ImagePixel(const C_Image& image, int x, int y) {
    if (image.Is24Bit()) {
        // The bytes lie in the order blue, green, red, so red is p[2].
        const BYTE* p = image.GetPixelAddress(x, y);
        return qRgb(p[2], p[1], p[0]);
    }
    // In a palette image the byte is an index, and the colour comes from the table.
    const RGBQUAD q = image.GetPalette()[*image.GetPixelAddress(x, y)];
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

TEST_F(EffectDlgTest, PartialMaskShowsTheBackgroundAroundTheShape) {
    Road road(40);
    // A soft column between the unselected and the selected halves.
    for (int y = 0; y < kH; ++y)
        *road.thumbMask.GetPixelAddress(39, y) = 128;
    CountingDlg dlg(EffectVariant::A);
    road.Hand(dlg, 1);
    dialogtest::Run(dlg, [&](CDialog& d) {
        // The engine works only inside the thumbnail mask's bounds.
        ASSERT_FALSE(dlg.calls.empty());
        EXPECT_EQ(dlg.calls[0].mask, &road.thumbMask);
        // The bounds start at 39 and not at 40: the half-selected column belongs to them as well.
        EXPECT_EQ(dlg.calls[0].rect.left, 39);
        EXPECT_EQ(dlg.calls[0].rect.right, kW);
        // The second pass follows a click that computes the thumbnail again. Had the engine run on
        // top of its first result, or the background been painted into the thumbnail, the same
        // expectations would now fail.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            EXPECT_EQ(PadPixel(d, dlg, 5, 10), qRgb(255, 0, 0));
            EXPECT_EQ(PadPixel(d, dlg, 60, 10), ImagePixel(*AddedOnce(road.thumbOriginal), 60, 10));
            const QRgb soft = PadPixel(d, dlg, 39, 10);
            // A mask value of 128 mixes background and effect about half and half. The red byte
            // here is (117 + 50 + 80) % 200 = 47, the engine makes it 57, and (255 + 57) / 2 gives
            // 156, with 2 allowed for rounding.
            EXPECT_NEAR(qRed(soft), (255 + qRed(ImagePixel(road.thumbOriginal, 39, 10)) + 10) / 2, 2);
            // Painting leaves the thumbnail as the engine made it; a new
            // computation starts from the untouched one.
            EXPECT_EQ(ImagePixel(road.thumb, 5, 10), ImagePixel(road.thumbOriginal, 5, 10));
            QTest::mouseClick(Pad(d), Qt::LeftButton, {}, QPoint(80, 80));
        }
        dialogtest::Click(d, IDC_CANCEL);
    });
    EXPECT_TRUE(SameBits(road.thumbOriginal, road.original));
}

TEST_F(EffectDlgTest, PaletteImageWithoutThumbnailMaskPaintsNoBackground) {
    Road road(0, false);
    RGBQUAD colors[256];
    // The fields of RGBQUAD come as blue, green, red. The three ramps differ, so a mixed-up
    // channel would be noticed.
    for (int i = 0; i < 256; ++i)
        colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    for (C_Image* image :
         {&road.source, &road.work, &road.original, &road.thumb, &road.thumbOriginal, &road.thumbResult}) {
        // Replaces the 24-bit images that the constructor made. The indices reach at most 79 + 118
        // = 197, so the engine's 10 still leads to an entry of the palette.
        ASSERT_TRUE(image->Create(kW, kH, false, colors, 256));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                *image->GetPixelAddress(x, y) = static_cast<BYTE>((x + y * 2) % 200);
    }
    // The runner's full-size mask of a selection, but no thumbnail mask.
    FillMask(road.mask, 40);
    CountingDlg dlg(EffectVariant::A);
    road.Hand(dlg, 0);
    dialogtest::Run(dlg, [&](CDialog& d) {
        ASSERT_FALSE(dlg.calls.empty());
        // The full-size mask must not stand in for the thumbnail's own: the engine gets null and
        // the whole rectangle.
        EXPECT_EQ(dlg.calls[0].mask, nullptr);
        EXPECT_EQ(dlg.calls[0].rect.right, kW);
        EXPECT_EQ(dlg.calls[0].rect.bottom, kH);
        // One point on each side of the mask's edge at column 40; both must show the thumbnail and
        // neither the background.
        for (int x : {5, 60})
            EXPECT_EQ(PadPixel(d, dlg, x, 10), ImagePixel(road.thumb, x, 10));
        dialogtest::Click(d, IDC_CANCEL);
    });
}

// The Twirl dialog ---------------------------------------------------------

std::unique_ptr<C_Image> Twirled(const C_Image& from, int angle, const C_Image* mask, const RECT& rect,
                                 int fast) {
    auto out = std::make_unique<C_Image>();
    out->Copy(&from);
    // EXPECT_NE and not ASSERT_NE, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_NE(out->Twirl(angle, mask, &rect, fast, nullptr), 0);
    return out;
}

RECT WholeRect() {
    return RECT{0, 0, kW, kH};
}

TEST_F(EffectDlgTest, TwirlCancelKeepsTheLayerAndTheStoredAngle) {
    Road road;
    C_TwirlDlg dlg;
    road.Hand(dlg, 0);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_TWIRL_ANGLE), "90");
        EXPECT_TRUE(SameBits(road.thumb, *Twirled(road.thumbOriginal, 90, &road.thumbMask, WholeRect(), 1)));
        // A step of the spin-slider's arrow writes the edit and previews it.
        auto* spin = d.GetDlgItem<C_SpinSliderCtrl>(IDC_TWIRL_ANGLE_SPIN);
        ASSERT_NE(spin, nullptr);
        // One step of the arrow takes 90 to 91, and the thumbnail must follow without a Tab out of
        // the edit.
        QTest::mouseClick(spin->GetSpin()->UpButton(), Qt::LeftButton);
        EXPECT_EQ(d.GetDlgItemText(IDC_TWIRL_ANGLE), "91");
        EXPECT_TRUE(SameBits(road.thumb, *Twirled(road.thumbOriginal, 91, &road.thumbMask, WholeRect(), 1)));
        dialogtest::Type(d, IDC_TWIRL_ANGLE, "123");
        QTest::keyClick(d.GetDlgItem(IDC_TWIRL_ANGLE), Qt::Key_Tab);
        dialogtest::Click(d, IDC_EFFECT_PREVIEW_BUTTON);
        EXPECT_FALSE(SameBits(road.source, road.original));
        dialogtest::Click(d, IDC_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(SameBits(road.source, road.original));
    // Getting the fallback back shows that neither the arrow, the typing nor the Preview button
    // stored an angle.
    EXPECT_EQ(ReadSettingInt(IDS_SEC_DEFORMATIONS, IDS_TWIRL_DEFORMATION, kUnset), kUnset);
}

TEST_F(EffectDlgTest, TwirlKeysPreviewAndOkSavesTheAngle) {
    Road road(20);
    {
        C_TwirlDlg dlg;
        road.Hand(dlg, 1);
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            dialogtest::Type(d, IDC_TWIRL_ANGLE, "300");
            QTest::keyClick(d.GetDlgItem(IDC_TWIRL_ANGLE), Qt::Key_Tab);
            // Lets pending events run first, so that the thumbnail is compared after the preview
            // and not before it.
            QApplication::processEvents();
            const RECT thumbRect{20, 0, kW, kH};
            EXPECT_TRUE(
                SameBits(road.thumb, *Twirled(road.thumbOriginal, 300, &road.thumbMask, thumbRect, 1)));
            // Nothing is stored while the dialog is open.
            EXPECT_EQ(ReadSettingInt(IDS_SEC_DEFORMATIONS, IDS_TWIRL_DEFORMATION, kUnset), kUnset);
            dialogtest::Click(d, IDC_OK);
        });
        EXPECT_EQ(result, IDOK);
        // The full-quality run on the source, inside the mask.
        EXPECT_TRUE(SameBits(road.source, *Twirled(road.original, 300, &road.mask, RECT{20, 0, kW, kH}, 0)));
        EXPECT_EQ(ReadSettingInt(IDS_SEC_DEFORMATIONS, IDS_TWIRL_DEFORMATION, kUnset), 300);
        EXPECT_EQ(dlg.GetAngle(), 300);
    }
    // A value typed beyond the range is held to it before the preview and the save.
    Road again;
    // A second dialog opens on the 300 that the first one stored. The 5000 typed into it must come
    // out as 720 both in the thumbnail and in the setting.
    C_TwirlDlg dlg;
    again.Hand(dlg, 0);
    dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_TWIRL_ANGLE), "300");
        dialogtest::Type(d, IDC_TWIRL_ANGLE, "5000");
        QTest::keyClick(d.GetDlgItem(IDC_TWIRL_ANGLE), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(
            SameBits(again.thumb, *Twirled(again.thumbOriginal, 720, &again.thumbMask, WholeRect(), 1)));
        dialogtest::Click(d, IDC_OK);
    });
    EXPECT_EQ(ReadSettingInt(IDS_SEC_DEFORMATIONS, IDS_TWIRL_DEFORMATION, kUnset), 720);
}

TEST_F(EffectDlgTest, TwirlClickMapsTheHorizontalPositionToTheAngle) {
    Road road;
    C_TwirlDlg dlg;
    road.Hand(dlg, 0);
    dialogtest::Run(dlg, [&](CDialog& d) {
        int fx = 0, fy = 0, fw = 0, fh = 0;
        dlg.GetPreviewFit(fx, fy, fw, fh);
        // The angles below are worked out for a thumbnail 80 pixels wide; at another width the
        // steps of 5 pixels would give other values.
        ASSERT_EQ(fw, kW);
        ASSERT_EQ(fh, kH);
        struct Case {
            QPoint at;
            int angle;
        };
        // The angle is the horizontal fraction x 1440 - 720, held to -720 and 720 outside the
        // thumbnail. A quarter across is 20 / 80 x 1440 - 720 = -360. The full 720 needs x = fx +
        // fw, one past the last column, which itself gives 79 / 80 x 1440 - 720 = 702.
        const Case cases[] = {
            {{fx - 10, fy - 10}, -720},        // left of and above the thumbnail
            {{1, 1}, -720},                    // near the pad's corner
            {{fx, fy + fh / 2}, -720},         // the left edge
            {{fx + fw / 4, fy}, -360},         // a quarter across
            {{fx + fw / 2, fy + fh - 1}, 0},   // the middle, whatever the height
            {{fx + fw / 2 + 5, fy + 5}, 90},   // 45/80 x 1440 - 720
            {{fx + fw / 2 - 5, fy + 5}, -90},  // 35/80 x 1440 - 720
            {{fx + fw, fy}, 720},              // the right edge
            {{163, 163}, 720},                 // right of and below it
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
            QTest::mouseClick(Pad(d), Qt::LeftButton, {}, c.at);
            EXPECT_EQ(GetDlgItemInt(&d, IDC_TWIRL_ANGLE), c.angle);
        }
        // The last click's preview is the engine's thumbnail result.
        EXPECT_TRUE(SameBits(road.thumb, *Twirled(road.thumbOriginal, 720, &road.thumbMask, WholeRect(), 1)));
        dialogtest::Click(d, IDC_CANCEL);
    });
}

TEST_F(EffectDlgTest, TwirlHelpShowsTheDialogsTopic) {
    // The help file is looked for beside the running test program, whatever the working directory
    // is. The /proc link exists on Linux.
    const auto chm = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quorvist.chm";
    SetHelpFilePath(chm);
    C_HelpFile help;
    ASSERT_TRUE(help.Open(chm));
    // The expected topic is looked up in the help file by the dialog's resource id, so the test
    // need not name a page.
    const auto topic = help.FindContext(IDD_TWIRL);
    ASSERT_TRUE(topic.has_value());
    Road road;
    C_TwirlDlg dlg;
    road.Hand(dlg, 0);
    dialogtest::Run(dlg, [](CDialog& d) {
        dialogtest::Click(d, ID_HELP);
        dialogtest::Click(d, IDC_CANCEL);
    });
    // The viewer has to remain after the dialog is cancelled. It is closed at the end so that it
    // does not stay open for later tests.
    ASSERT_NE(GetHelpViewer(), nullptr);
    EXPECT_EQ(GetHelpViewer()->source().path().toStdString(), *topic);
    CloseHelpViewer();
}

}  // namespace

}  // namespace effect_dlg_test
