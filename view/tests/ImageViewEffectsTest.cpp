// The effect road: the context an effect dialog receives for each kind of
// selection, the undo step recorded on OK (layer, floating and palette
// steps, a failed push undoing the effect), Cancel recording nothing, the
// busy rules of a modeless session and its ends, the palette the
// transparency dialog applies, and the selection's drop shadow.

#include <sys/resource.h>
#include <unistd.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/OptionGroups.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "image/Gradient.h"
#include "platform/Pages.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "resources/StringTable.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_effects_test {

namespace {

using fw::Click;
using fw::WhenModal;

constexpr int kW = 300, kH = 120;
constexpr UINT kTwirl = 33316;
constexpr UINT kMotionBlur = 693;
constexpr UINT kRotatingMirrors = 33306;

struct EffectsHost : SessionViewHost {
    COLORREF GetDrawingColor(bool foreground) override { return foreground ? RGB(1, 2, 3) : RGB(4, 5, 6); }
    void NewPatternDocument(C_Image* image) override {
        patterns.push_back(std::make_unique<C_Image>());
        patterns.back()->Copy(image);
    }
    std::vector<std::unique_ptr<C_Image>> patterns;
};

// The inverse of every byte of the pixels the mask lets through.
void InvertInside(C_Image& image, const C_Image* mask) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int bytes = image.Is24Bit() ? 3 : 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!mask || *mask->GetPixelAddress(x, y) != 0)
                for (int i = 0; i < bytes; ++i)
                    image.GetPixelAddress(x, y)[i] ^= 0xFF;
}

// The tests' own effect dialog: Preview (3) applies the effect to the
// source, OK (1) applies it unless previewed, Cancel (2) puts the saved copy
// back, as every effect dialog does.
class InvertDlg : public QDialog {
public:
    explicit InvertDlg(const CKZRView::EffectContext& context) {
        const struct {
            int id;
            std::function<void()> action;
        } buttons[] = {
            {1,
             [this, context] {
                 if (!previewed)
                     InvertInside(*context.source, context.mask);
                 accept();
             }},
            {2,
             [this, context] {
                 context.source->CopyBits(*context.savedCopy);
                 reject();
             }},
            {3,
             [this, context] {
                 if (!previewed)
                     InvertInside(*context.source, context.mask);
                 previewed = true;
             }},
        };
        int x = 0;
        for (const auto& b : buttons) {
            auto* button = new QPushButton(QString::number(b.id), this);
            button->setObjectName(QString::number(b.id));
            button->move(x, 0);
            x += 90;
            connect(button, &QPushButton::clicked, this, b.action);
        }
    }
    bool previewed = false;
};

CKZRView::EffectDialogResult RunInvert(CKZRView&, const CKZRView::EffectContext& context,
                                       const CKZRView::ModalEffectRow&) {
    InvertDlg dialog(context);
    return {dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL, nullptr};
}

// Every byte of two images of one size.
bool SameBytes(const C_Image& a, const C_Image& b) {
    return a.IsSameSizeAndFormat(b) &&
           std::memcmp(a.GetBits(), b.GetBits(), std::size_t(a.GetBitsSize())) == 0;
}

class ImageViewEffectsTest : public DocViewWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&effectsHost);
        doc = MakeDoc(kW, kH, RGB(0, 0, 0));
        PaintGradient(Layer());
        ShowView(200, 100);
    }
    void TearDown() override { CloseView(); }
    C_Image& Layer() { return *Image().GetActiveLayer()->GetImage(); }
    C_Image& Alpha() { return *Image().GetActiveLayer()->GetAlphaImage(); }
    void Float(RECT rect) {
        Select(rect);
        BOOL error = FALSE;
        ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
        ASSERT_EQ(Image().GetSelectionState(), 2);
    }
    // The layer becomes a 16-colour palette picture of index (x + y) % 16.
    void MakePaletteLayer() {
        RGBQUAD table[16];
        for (int i = 0; i < 16; ++i)
            table[i] = RGBQUAD{BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 5), 0};
        C_Image picture;
        ASSERT_TRUE(picture.Create(kW, kH, false, table, 16));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                *picture.GetPixelAddress(x, y) = BYTE((x + y) % 16);
        Layer().Attach(picture);
    }
    int Steps() { return Image().GetUndoManager().GetPosition(); }
    C_UndoSnapshot* LastStep() { return Image().GetUndoManager().GetCurrentRecord(); }
    BOOL RunRow(UINT command) {
        const CKZRView::ModalEffectRow* row = CKZRView::FindModalEffect(command);
        EXPECT_NE(row, nullptr);
        return row ? view->RunModalEffect(*row, &RunInvert) : FALSE;
    }
    std::vector<UINT> BoxIds() {
        std::vector<UINT> ids;
        for (const MessageBoxCall& call : boxes)
            ids.push_back(call.stringId);
        return ids;
    }

    EffectsHost effectsHost;
};

TEST_F(ImageViewEffectsTest, ContextFollowsTheSelection) {
    // No selection: the effective alpha limits the effect; its bounds are
    // the effect rectangle and the thumbnails show only them.
    Alpha().FillBits(0);
    for (int y = 10; y < 110; ++y)
        for (int x = 20; x < 220; ++x)
            *Alpha().GetPixelAddress(x, y) = 255;
    ASSERT_TRUE(view->BeginEffect(FALSE));
    {
        const CKZRView::EffectContext& c = view->GetEffectContext();
        EXPECT_EQ(c.source, &Layer());
        EXPECT_FALSE(c.hasSelection);
        EXPECT_FALSE(c.maskApplies);
        EXPECT_EQ(CRect(c.effectRect), CRect(20, 10, 220, 110));
        EXPECT_EQ(c.preview->GetSizeRecord(), CSize(150, 75));
        EXPECT_TRUE(SameBytes(*c.pristine, *c.preview));
        EXPECT_TRUE(SameBytes(*c.result, *c.preview));
        ASSERT_NE(c.thumbnailMask, nullptr);
        EXPECT_EQ(c.thumbnailMask->GetSizeRecord(), CSize(150, 75));
        // The fully selected rectangle stays fully selected in the thumbnail mask.
        int partial = 0;
        for (int y = 0; y < 75; ++y)
            for (int x = 0; x < 150; ++x)
                partial += Byte(*c.thumbnailMask, x, y) != 255;
        EXPECT_EQ(partial, 0);
        EXPECT_TRUE(SameBytes(*c.savedCopy, Layer()));
        // The thumbnail's top-left corner comes from the rectangle's.
        const COLORREF corner = At(*c.preview, 0, 0);
        EXPECT_NEAR(GetRValue(corner), 200, 12);
        EXPECT_NEAR(GetGValue(corner), 100, 12);
        // The layer took the frame's drawing colours.
        EXPECT_EQ(Layer().GetForegroundRgb(), RGB(1, 2, 3));
        EXPECT_EQ(Layer().GetBackgroundRgb(), RGB(4, 5, 6));
    }
    view->EndEffect();
    EXPECT_FALSE(view->HasEffectContext());
    Alpha().FillBits(255);

    // An outline selection: the selection cut to the layer, small enough to
    // keep its size in the thumbnails.
    Select({5, 5, 45, 25});
    ASSERT_TRUE(view->BeginEffect(FALSE));
    {
        const CKZRView::EffectContext& c = view->GetEffectContext();
        EXPECT_EQ(c.source, &Layer());
        EXPECT_TRUE(c.hasSelection);
        EXPECT_TRUE(c.maskApplies);
        EXPECT_NE(c.mask, &Image().GetSelectionMask());
        EXPECT_EQ(CRect(c.effectRect), CRect(5, 5, 45, 25));
        EXPECT_EQ(c.preview->GetSizeRecord(), CSize(40, 20));
        EXPECT_EQ(At(*c.preview, 3, 2), At(Layer(), 8, 7));
    }
    view->EndEffect();

    // A floating selection: its pixels and the selection mask.
    Float({50, 40, 60, 48});
    ASSERT_TRUE(view->BeginEffect(FALSE));
    {
        const CKZRView::EffectContext& c = view->GetEffectContext();
        EXPECT_EQ(c.source, &Image().GetSavedSelection());
        EXPECT_EQ(c.mask, &Image().GetSelectionMask());
        EXPECT_TRUE(c.hasSelection);
        EXPECT_EQ(c.preview->GetSizeRecord(), CSize(10, 8));
        EXPECT_EQ(c.source->GetForegroundRgb(), RGB(1, 2, 3));
    }
    view->EndEffect();
}

TEST_F(ImageViewEffectsTest, LayerMaskAppliesOnlyWhenProtecting) {
    Image().NewMask(TRUE);
    ASSERT_NE(Image().GetActiveLayerEnabledMask(), nullptr);
    ASSERT_TRUE(view->BeginEffect(FALSE));
    EXPECT_FALSE(view->GetEffectContext().maskApplies);
    view->EndEffect();
    Image().SetActiveLayerFlagBits(4, TRUE);
    ASSERT_TRUE(view->BeginEffect(FALSE));
    EXPECT_TRUE(view->GetEffectContext().maskApplies);
    view->EndEffect();
}

TEST_F(ImageViewEffectsTest, PaletteImageLosesItsSelectionUnlessAllowed) {
    MakePaletteLayer();
    Select({5, 5, 45, 25});
    ASSERT_TRUE(view->BeginEffect(TRUE));
    EXPECT_TRUE(view->GetEffectContext().hasSelection);
    EXPECT_EQ(view->GetEffectContext().preview->GetSizeRecord(), CSize(40, 20));
    view->EndEffect();

    ASSERT_TRUE(view->BeginEffect(FALSE));
    const CKZRView::EffectContext& c = view->GetEffectContext();
    EXPECT_EQ(Image().GetSelectionState(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(c.source, &Layer());
    EXPECT_FALSE(c.hasSelection);
    EXPECT_EQ(c.thumbnailMask, nullptr);
    EXPECT_EQ(CRect(c.effectRect), CRect(0, 0, kW, kH));
    // Nearest pixels: palette indices, never blends.
    ASSERT_FALSE(c.preview->Is24Bit());
    EXPECT_EQ(c.preview->GetSizeRecord(), CSize(150, 60));
    EXPECT_EQ(Byte(*c.preview, 1, 1), (2 + 2) % 16);
    view->EndEffect();
}

TEST_F(ImageViewEffectsTest, SelectionMissingTheVisibleLayerBuildsNoContext) {
    Alpha().FillBits(0);
    Select({5, 5, 45, 25});
    EXPECT_FALSE(view->BeginEffect(FALSE));
    EXPECT_FALSE(view->HasEffectContext());
    ASSERT_EQ(imageHost.boxes.size(), 1u);
    EXPECT_EQ(imageHost.boxes[0], LoadStr(2407));
}

TEST_F(ImageViewEffectsTest, OkRecordsOneStepThatUndoesTheEffect) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    Select({5, 5, 45, 25});
    WhenModal([](QWidget* dialog) {
        Click(dialog, 3);
        Click(dialog, 3);
        Click(dialog, 1);
    });
    EXPECT_TRUE(RunRow(kTwirl));
    EXPECT_FALSE(view->HasEffectContext());
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(LastStep()->m_label, "Twirl deformation");
    EXPECT_EQ(LastStep()->m_kind, 1);
    // Previewed twice, applied once: inside inverted, outside untouched.
    EXPECT_EQ(At(Layer(), 10, 10), At(before, 10, 10) ^ 0xFFFFFF);
    EXPECT_EQ(At(Layer(), 50, 10), At(before, 50, 10));
    Image().Undo();
    EXPECT_TRUE(SameBytes(Layer(), before));
}

TEST_F(ImageViewEffectsTest, TwirlRunsItsDialogOnTheRoad) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    Select({100, 20, 200, 100});
    WhenModal([](QWidget* dialog) { Click(dialog, 1); });
    EXPECT_TRUE(view->RunEffect(kTwirl));
    EXPECT_FALSE(view->HasEffectContext());
    EXPECT_EQ(LastStep()->m_label, "Twirl deformation");
    EXPECT_FALSE(SameBytes(Layer(), before));
    EXPECT_EQ(At(Layer(), 50, 50), At(before, 50, 50));
    Image().Undo();
    EXPECT_TRUE(SameBytes(Layer(), before));

    // The effect dialogs' table knows only its own dialogs: Colorize runs
    // through its command, not here.
    EXPECT_FALSE(CKZRView::HasEffectDialog(886));
    EXPECT_FALSE(view->RunEffect(886));
    EXPECT_EQ(Steps(), 0);
}

// The Puzzle's outlines cover the whole layer, a selection notwithstanding,
// as one undo step.
TEST_F(ImageViewEffectsTest, PuzzleRunsItsDialogOnTheRoad) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    Select({100, 20, 200, 100});
    WhenModal([](QWidget* dialog) { Click(dialog, 1); });
    EXPECT_TRUE(view->RunEffect(33503));
    EXPECT_EQ(LastStep()->m_label, "Puzzle effect");
    int changedOutside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 100; ++x)
            changedOutside += At(Layer(), x, y) != At(before, x, y);
    EXPECT_GT(changedOutside, 100);
    Image().Undo();
    EXPECT_TRUE(SameBytes(Layer(), before));
}

TEST_F(ImageViewEffectsTest, CancelAfterPreviewRecordsNothing) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    WhenModal([](QWidget* dialog) {
        Click(dialog, 3);
        Click(dialog, 2);
    });
    EXPECT_FALSE(RunRow(kMotionBlur));
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(SameBytes(Layer(), before));
    EXPECT_FALSE(view->HasEffectContext());
}

TEST_F(ImageViewEffectsTest, FloatingAndPaletteStepsKeepTheirKinds) {
    Float({50, 40, 60, 48});
    const int floatSteps = Steps();
    C_Image floating;
    ASSERT_TRUE(floating.Copy(&Image().GetSavedSelection()));
    WhenModal([](QWidget* dialog) { Click(dialog, 1); });
    EXPECT_TRUE(RunRow(kTwirl));
    EXPECT_EQ(Steps(), floatSteps + 1);
    EXPECT_EQ(LastStep()->m_kind, 10);
    EXPECT_FALSE(SameBytes(Image().GetSavedSelection(), floating));
    Image().Undo();
    EXPECT_TRUE(SameBytes(Image().GetSavedSelection(), floating));

    // A palette step keeps the colour table only.
    view->ClearSelection();
    MakePaletteLayer();
    ASSERT_TRUE(view->BeginEffect(TRUE));
    C_Image& layer = Layer();
    const RGBQUAD first = layer.GetPalette()[0];
    layer.GetPalette()[0] = RGBQUAD{9, 9, 9, 0};
    EXPECT_TRUE(view->CommitEffectUndo(2186, view->GetEffectContext().savedCopy, TRUE));
    view->EndEffect();
    EXPECT_EQ(LastStep()->m_kind, 12);
    EXPECT_EQ(LastStep()->m_label, "Histogram graphic adjustment");
    Image().Undo();
    EXPECT_EQ(std::memcmp(&Layer().GetPalette()[0], &first, sizeof first), 0);
}

TEST_F(ImageViewEffectsTest, RotatingMirrorsDropsTheSelectionFirst) {
    Select({5, 5, 45, 25});
    WhenModal([](QWidget* dialog) { Click(dialog, 1); });
    EXPECT_TRUE(RunRow(kRotatingMirrors));
    EXPECT_EQ(Image().GetSelectionState(), 0);
    EXPECT_EQ(LastStep()->m_label, "Rotating Mirrors deformation");
}

// From here on the process can map no more pages.
bool RefuseNewMappings() {
    ReleaseCachedPages();
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return false;
    const bool read = std::fscanf(statm, "%ld", &pages) == 1;
    std::fclose(statm);
    rlimit limit{};
    if (!read || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

TEST_F(ImageViewEffectsTest, FailedPushPutsTheSavedCopyBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child applies the effect, then finds no memory for the undo step:
    // 0 when the image is as before and the memory message was shown.
    auto child = [this]() -> int {
        C_Image before;
        if (!before.Copy(&Layer()) || !view->BeginEffect(FALSE))
            return 2;
        InvertInside(Layer(), nullptr);
        if (!RefuseNewMappings())
            return 3;
        const BOOL pushed = view->CommitEffectUndo(2388, view->GetEffectContext().savedCopy, FALSE);
        if (pushed || Steps() != 0)
            return 4;
        if (!SameBytes(Layer(), before))
            return 5;
        return BoxIds() == std::vector<UINT>{42001} ? 0 : 6;
    };
    EXPECT_EXIT(std::_Exit(child()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ImageViewEffectsTest, SessionKeepsTheViewBusyUntilItsEnd) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    QDialog dialog;
    ASSERT_TRUE(view->BeginEffect(TRUE));
    view->BeginEffectSession(&dialog, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(view->IsBusy());
    EXPECT_EQ(effectsHost.tools, std::vector<int>{1894});
    EXPECT_EQ(effectsHost.owners, std::vector<CView*>{view.get()});

    // Commands do nothing; closing is refused for the dialog.
    EXPECT_FALSE(view->FinishModalOperation());
    view->OnCmdMsg(715, CN_COMMAND, nullptr);  // Flip Horizontal
    EXPECT_TRUE(SameBytes(Layer(), before));
    EXPECT_FALSE(doc->CanCloseFrame(nullptr));
    EXPECT_EQ(exitBlocked, std::vector<int>{1});

    // The dialog applies its adjustment and ends with apply.
    InvertInside(*view->GetEffectContext().source, nullptr);
    view->EndAdjustmentPreview(1945, TRUE);
    EXPECT_FALSE(view->IsBusy());
    EXPECT_FALSE(view->HasEffectContext());
    EXPECT_EQ(effectsHost.tools, (std::vector<int>{1894, 305}));
    EXPECT_EQ(effectsHost.owners, (std::vector<CView*>{view.get(), nullptr}));
    EXPECT_EQ(effectsHost.notified, 1);
    EXPECT_EQ(LastStep()->m_label, "Predefined color adjustments");
    EXPECT_TRUE(view->FinishModalOperation());

    // Without apply nothing is recorded; palette transparency with apply
    // only tells the frame.
    const int steps = Steps();
    ASSERT_TRUE(view->BeginEffect(TRUE));
    view->BeginEffectSession(&dialog, 1);
    view->EndCurvesAdjustment(FALSE);
    view->BeginEffectSession(&dialog, 0);
    view->EndAdjustmentPreview(1972, TRUE);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(effectsHost.notified, 2);
    EXPECT_FALSE(view->IsBusy());
}

TEST_F(ImageViewEffectsTest, DropShadowLiesUnderTheSelectedShape) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    Select({20, 20, 60, 50});
    DropShadowOptions hard;
    hard.horizontalOffset = 10;
    hard.verticalOffset = 10;
    hard.opacity = 255;
    hard.blur = 0;
    ASSERT_TRUE(view->ApplySelectionDropShadow(hard));
    // The shadow shows beside the shape in the frame's background colour;
    // the shape keeps its pixels, and nothing else changes.
    EXPECT_EQ(At(Layer(), 65, 55), RGB(4, 5, 6));
    EXPECT_EQ(At(Layer(), 30, 30), At(before, 30, 30));
    EXPECT_EQ(At(Layer(), 15, 55), At(before, 15, 55));
    EXPECT_EQ(LastStep()->m_label, "Selection drop shadow");
    Image().Undo();
    EXPECT_TRUE(SameBytes(Layer(), before));

    // Without a selection there is nothing to shadow.
    view->ClearSelection();
    EXPECT_FALSE(view->ApplySelectionDropShadow(hard));
}

TEST_F(ImageViewEffectsTest, DropShadowCommandTakesTheDialogsSettings) {
    auto enabled = [this] {
        CCmdUI ui(692);
        ui.DoUpdate(view.get(), true);
        return ui.m_bEnabled;
    };
    EXPECT_FALSE(enabled());
    Select({20, 20, 60, 50});
    EXPECT_TRUE(enabled());
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));

    // Cancel changes nothing; OK casts the stored defaults' shadow (offset
    // 25, 25), seen beside the shape.
    WhenModal([](QWidget* dialog) { Click(dialog, 2); });
    EXPECT_TRUE(view->OnCmdMsg(692, CN_COMMAND, nullptr));
    EXPECT_EQ(Steps(), 0);
    WhenModal([](QWidget* dialog) { Click(dialog, 1); });
    EXPECT_TRUE(view->OnCmdMsg(692, CN_COMMAND, nullptr));
    EXPECT_EQ(LastStep()->m_label, "Selection drop shadow");
    EXPECT_NE(At(Layer(), 75, 65), At(before, 75, 65));
    EXPECT_EQ(At(Layer(), 30, 30), At(before, 30, 30));

    QWidget dialog;
    view->SetSessionDialog(&dialog);
    EXPECT_FALSE(enabled());
    view->SetSessionDialog(nullptr);
}

TEST_F(ImageViewEffectsTest, ApplyPaletteClampsIndicesWithoutAnUndoStep) {
    MakePaletteLayer();
    RGBQUAD three[3] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    view->ApplyPalette(three, 3);
    EXPECT_EQ(Layer().GetColorCount(), 3);
    EXPECT_EQ(Byte(Layer(), 1, 0), 1);
    EXPECT_EQ(Byte(Layer(), 9, 0), 2);
    EXPECT_EQ(Layer().GetPaletteColor(Byte(Layer(), 9, 0)), RGB(0, 0, 255));
    EXPECT_EQ(Steps(), 0);
}

TEST_F(ImageViewEffectsTest, PatternCommandsFillTheLayerOrOpenTheTileWithoutAnUndoStep) {
    const struct {
        UINT command;
        bool newImage;
        const char* label;
        CSize tile;  // of the new image
    } cases[] = {
        {694, false, "Seamless Pattern effect", {}},
        // 20 % of 300 x 120, then a fifth of each side blended off.
        {694, true, nullptr, {48, 19}},
        {33349, false, "Symmetric Pattern effect", {}},
        // Twice 33 % of the sides, the rectangle's corners truncated.
        {33349, true, nullptr, {198, 78}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.newImage ? " new image" : " fill"));
        effectsHost.patterns.clear();
        C_Image before;
        ASSERT_TRUE(before.Copy(&Layer()));
        const int steps = Steps();
        WhenModal([&c](QWidget* dialog) {
            if (c.newImage) {
                QWidget* radio = FindDlgItem(dialog, 1591);
                ASSERT_NE(radio, nullptr);
                QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
            }
            Click(dialog, 1);
        });
        ASSERT_TRUE(view->OnCmdMsg(c.command, CN_COMMAND, nullptr));
        fw::Settle();
        EXPECT_FALSE(view->HasEffectContext());
        if (c.newImage) {
            ASSERT_EQ(effectsHost.patterns.size(), 1u);
            EXPECT_EQ(effectsHost.patterns[0]->GetSizeRecord(), c.tile);
            EXPECT_EQ(Steps(), steps);
            EXPECT_TRUE(SameBytes(Layer(), before));
        } else {
            EXPECT_TRUE(effectsHost.patterns.empty());
            ASSERT_EQ(Steps(), steps + 1);
            EXPECT_EQ(LastStep()->m_label, c.label);
            EXPECT_FALSE(SameBytes(Layer(), before));
            Image().Undo();
            EXPECT_TRUE(SameBytes(Layer(), before));
        }
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

// The menu entries of the new dialogs: each command opens its dialog through
// the view's routing and OK records one step under the effect's label.
TEST_F(ImageViewEffectsTest, EffectCommandsOpenTheirDialogsAndRecordTheirLabels) {
    struct Row {
        UINT command;
        const char* caption;
        const char* label;
    };
    const Row rows[] = {
        {33310, "Mosaic Antique", "Mosaic Antique effect"},
        {33311, "Mosaic Glass", "Mosaic Glass effect"},
        {693, "Motion Blur", "Motion blur effect"},
        {33312, "Sketch", "Sketch effect"},
        {33309, "Weave", "Weave effect"},
        {33344, "Ripple deformation", "Ripple deformation"},
        {33347, "Whirl deformation", "Whirl deformation"},
        {33343, "Spiky Halo deformation", "Spiky Halo deformation"},
        {33348, "Warp deformation", "Warp deformation"},
        {33345, "Wave deformation", "Wave deformation"},
    };
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        QString caption;
        WhenModal([&caption](QWidget* dialog) {
            caption = dialog->windowTitle();
            Click(dialog, 1);
        });
        ASSERT_TRUE(view->OnCmdMsg(row.command, CN_COMMAND, nullptr));
        EXPECT_EQ(caption.toStdString(), row.caption);
        ASSERT_EQ(Steps(), 1);
        EXPECT_EQ(LastStep()->m_label, row.label);
        EXPECT_FALSE(view->HasEffectContext());
        EXPECT_FALSE(SameBytes(Layer(), before));
        Image().Undo();
        EXPECT_TRUE(SameBytes(Layer(), before));
    }
    EXPECT_TRUE(boxes.empty());
}

// The thumbnails carry the layer's drawing colours, so an engine that reads
// them (Weave's foreground-to-background gradient) previews in the colours
// the image will get.
TEST_F(ImageViewEffectsTest, ThumbnailsPreviewWithTheLayersDrawingColours) {
    bool checked = false;
    WhenModal([&](QWidget* dialog) {
        QWidget* gradient = FindDlgItem(dialog, 1591);
        ASSERT_NE(gradient, nullptr);
        QTest::mouseClick(gradient, Qt::LeftButton, {}, QPoint(8, gradient->height() / 2));
        const CKZRView::EffectContext& c = view->GetEffectContext();
        ASSERT_NE(c.preview->GetSizeRecord(), c.source->GetSizeRecord());  // a resampled thumbnail
        EXPECT_EQ(c.pristine->GetForegroundRgb(), RGB(1, 2, 3));
        EXPECT_EQ(c.pristine->GetBackgroundRgb(), RGB(4, 5, 6));
        C_Image expected;
        ASSERT_TRUE(expected.Copy(c.pristine));
        expected.CopyDrawingColors(*c.source);  // the gradient runs between the layer's colours
        C_GradientStops foregroundToBackground, unused;
        ASSERT_EQ(
            expected.Weave(20.0, 50, 0, 4.0, 25, 0, c.thumbnailMask, 0, &foregroundToBackground, &unused, 1),
            1);
        EXPECT_TRUE(SameBytes(*c.preview, expected));
        checked = true;
        Click(dialog, 1);
    });
    ASSERT_TRUE(view->OnCmdMsg(33309, CN_COMMAND, nullptr));
    EXPECT_TRUE(checked);
    EXPECT_EQ(LastStep()->m_label, "Weave effect");
}

// Motion Blur alone follows the context's mask-applies flag: without a
// selection the layer's transparency does not hold the blur back.
TEST_F(ImageViewEffectsTest, MotionBlurUsesTheMaskOnlyWhenItApplies) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW / 2; ++x)
            *Alpha().GetPixelAddress(x, y) = 0;
    struct Row {
        bool select;
        bool changesOutside;  // at (50, 50): transparent, and outside the selection
    };
    for (const Row& row : {Row{false, true}, Row{true, false}}) {
        SCOPED_TRACE(row.select);
        if (row.select)
            Select({200, 20, 280, 100});
        C_Image before;
        ASSERT_TRUE(before.Copy(&Layer()));
        WhenModal([](QWidget* dialog) { Click(dialog, 1); });
        ASSERT_TRUE(view->OnCmdMsg(693, CN_COMMAND, nullptr));
        EXPECT_EQ(LastStep()->m_label, "Motion blur effect");
        EXPECT_NE(At(Layer(), 50, 50) != At(before, 50, 50), !row.changesOutside);
        EXPECT_NE(At(Layer(), 240, 60), At(before, 240, 60));  // visible and selected
        Image().Undo();
        EXPECT_TRUE(SameBytes(Layer(), before));
    }
}

}  // namespace image_view_effects_test
