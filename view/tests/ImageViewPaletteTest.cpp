// The colour commands with dialogs: Color Depth, Global Palette, the
// palette's Delete Entries and Sort, each recording one undo step that Undo
// takes back byte for byte; Count Colors; and the Palette Transparency
// session with its picks, OK and Cancel.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour/ui/PaletteTransparencyDlg.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/tests/PickListenerServices.h"
#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "resources/Resource.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_palette_test {

namespace {

// Drives palette and colour commands through the view's OnCmdMsg on a 40 x 30 layer and compares
// the layer with a copy taken beforehand. The base fixture installs its host and shows the view;
// MakePalette swaps the true-colour picture for an 8-bit one where a command needs entries. Modal
// dialogs are answered by a callback set before the command, since the command returns only when
// the dialog is closed. The transparency dialog instead stays open after its command, so its tests
// start a session, send changes to the layer while it runs, and then end it.
constexpr int kW = 40;
constexpr int kH = 30;
// The tool the host must hold while a transparency session runs; ExpectEnded wants 305 again
// afterwards.
constexpr int kToolDropper = 1894;

// Hands out the same dialog object at each call, so a second session meets whatever the first one
// left in its fields.
struct PaletteHost : SessionViewHost {
    C_PaletteTransparencyDlg* GetPaletteTransparencyDialog() override { return transparency.get(); }
    std::unique_ptr<C_PaletteTransparencyDlg> transparency = std::make_unique<C_PaletteTransparencyDlg>();
};

bool SameBytes(const C_Image& a, const C_Image& b) {
    // The size, format and colour count tests must come first: they stop the chain before memcmp
    // would read two buffers of different lengths. Sixteen entries make 64 palette bytes.
    return a.IsSameSizeAndFormat(b) && a.GetColorCount() == b.GetColorCount() &&
           std::memcmp(a.GetBits(), b.GetBits(), std::size_t(a.GetBitsSize())) == 0 &&
           std::memcmp(a.GetPalette(), b.GetPalette(), sizeof(RGBQUAD) * std::size_t(a.GetColorCount())) == 0;
}

class ImageViewPaletteTest : public DocViewWorld {
protected:
    void SetUp() override {
        // The host goes in before the view is shown, so the view finds the transparency dialog and
        // tool state of this fixture from the start.
        SetImageViewHost(&paletteHost);
        doc = MakeDoc(kW, kH, RGB(200, 100, 50));
        ShowView(200, 100);
    }
    void TearDown() override { CloseView(); }
    // Looked up afresh at each call, so a test doesn't keep a reference to an image that a command
    // or Undo may have replaced.
    C_Image& Layer() { return *Image().GetActiveLayer()->GetImage(); }
    // An 8-bit layer of 16 entries (entry i: red 16 i, green 255 - 16 i,
    // blue 9) whose pixel x of each row uses entry x % 4.
    void MakePalette() {
        RGBQUAD colors[16];
        // RGBQUAD holds blue, green, red in that order, so entry 3 is blue 9, green 207, red 48.
        // Both ramps stay within a byte: entry 15 has green 15 and red 240.
        for (int i = 0; i < 16; ++i)
            colors[i] = RGBQUAD{9, static_cast<BYTE>(255 - 16 * i), static_cast<BYTE>(16 * i), 0};
        C_Image picture;
        ASSERT_TRUE(picture.Create(kW, kH, false, colors, 16));
        // Only entries 0 to 3 are used, each by 10 pixels of a row and 300 of the picture; entries
        // 4 to 15 stay unused, which Delete Entries and Count Colors depend on.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                *picture.GetPixelAddress(x, y) = static_cast<BYTE>(x % 4);
        Layer().Attach(picture);
    }
    // Runs the command, answering its dialog with the button.
    void RunWith(UINT command, int button) {
        // Must be set before OnCmdMsg, which doesn't return while the modal dialog is waiting for
        // its answer.
        fw::WhenModal([button](QWidget* dialog) { fw::Click(dialog, button); });
        ASSERT_TRUE(view->OnCmdMsg(command, CN_COMMAND, nullptr));
    }

    PaletteHost paletteHost;
    // Its listener field shows who receives colour picks: the dialog during a session, null after
    // it.
    PickListenerServices picks;  // the frame the transparency dialog listens on
};

// Each command's dialog, OK: one undo step under its label, which Undo takes
// back byte for byte; Cancel records nothing.
TEST_F(ImageViewPaletteTest, DialogCommandsRecordOneStepThatUndoTakesBack) {
    struct Row {
        UINT command;
        bool palette;  // the layer starts 8-bit
        const char* label;
        std::function<void(C_Image&)> check;  // of the layer after OK
    };
    // The true-colour rows come first, because once MakePalette has put an 8-bit picture in the
    // layer no later row puts a 24-bit one back.
    const Row rows[] = {
        {707, false, "Color depth change",
         [](C_Image& layer) {
             EXPECT_FALSE(layer.Is24Bit());
             EXPECT_LE(layer.GetColorCount(), 16);
         }},
        {649, false, "Color depth change", [](C_Image& layer) { EXPECT_FALSE(layer.Is24Bit()); }},
        {728, true, "Palette entry delete", [](C_Image& layer) { EXPECT_EQ(layer.GetColorCount(), 4); }},
        {731, true, "Palette change by sort",
         [](C_Image& layer) {
             // Descending by red: entry 3 (red 48) comes first.
             EXPECT_EQ(layer.GetPalette()[0].rgbRed, 240);
             // Falling red turns entry i into entry 15 - i: entry 15 (red 240) leads and entry 3
             // (red 48) lands at 12. The pixel at x = 3 used entry 3, so its index must become 12
             // to keep its colour.
             EXPECT_EQ(layer.GetPalette()[12].rgbRed, 48);
             EXPECT_EQ(*layer.GetPixelAddress(3, 0), 12);
         }},
    };
    // The dialogs get a bare OK with no field touched, so the settings stored here decide what
    // each command does.
    WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "TrueColor", 0);
    WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "UseWinColors", 0);
    WriteSettingIntNamed(IDS_SEC_COLORDEPTH, "NColorsPal", 16);
    // With these options the twelve entries that no pixel uses go, which leaves the four the row
    // expects.
    SavePaletteDeleteEntriesOptions({0, 1});
    SavePaletteSortEntriesOptions(PaletteSortSpec{kSortByRgb, 1, "", 0, 255});
    C_UndoManager& undo = Image().GetUndoManager();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        if (row.palette)
            MakePalette();
        else
            PaintGradient(Layer());
        C_Image before;
        ASSERT_TRUE(before.Copy(&Layer()));
        // Cancel runs first on the same picture, so one copy serves both runs and OK starts from
        // an untouched layer.
        RunWith(row.command, IDCANCEL);
        EXPECT_EQ(undo.GetPosition(), 0);
        EXPECT_TRUE(SameBytes(Layer(), before));

        RunWith(row.command, IDOK);
        // Fatal on failure, because the next line reads record 0, which must exist.
        ASSERT_EQ(undo.GetPosition(), 1);
        EXPECT_EQ(undo.GetRecord(0)->m_label, row.label);
        row.check(Layer());
        Image().Undo();
        EXPECT_TRUE(SameBytes(Layer(), before));
        // After Undo the step could still be redone. Clearing it lets the next row count from
        // position 0 and find its own step as record 0.
        undo.Clear();
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(imageHost.boxes.empty());
    }
}

TEST_F(ImageViewPaletteTest, PaletteCommandsDoNothingOnTrueColour) {
    PaintGradient(Layer());
    // DialogsOpenedBy counts the dialogs, so a command that refuses without opening one can be
    // tested; RunWith would leave its callback waiting.
    for (UINT command : {728u, 731u})
        EXPECT_EQ(DialogsOpenedBy(command), 0) << command;
    EXPECT_EQ(Image().GetUndoManager().GetPosition(), 0);
}

TEST_F(ImageViewPaletteTest, CountColorsTellsTheCountOrListsTheEntries) {
    // 24-bit: three colours, one of them only under zero alpha.
    Layer().FillColor(RGB(1, 2, 3));
    // Writes the three bytes of one 24-bit pixel directly; the values matter only in that they
    // differ from the fill and from each other.
    std::memcpy(Layer().GetPixelAddress(1, 0), "\x10\x20\x30", 3);
    std::memcpy(Layer().GetPixelAddress(2, 0), "\x40\x50\x60", 3);
    C_Image& alpha = *Image().GetActiveLayer()->GetAlphaImage();
    ASSERT_TRUE(alpha.IsValid());
    // Everything opaque first, then (2, 0) alone at zero: of the three colours only the one at (2,
    // 0) has no visible pixel, so the count is 2.
    alpha.FillBits(255);
    *alpha.GetPixelAddress(2, 0) = 0;
    ASSERT_TRUE(view->OnCmdMsg(709, CN_COMMAND, nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The number of distinct colors (RGB combinations)  in the current  layer is 2");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONINFORMATION);

    // 8-bit: the dialog lists the sixteen entries, four of them used.
    MakePalette();
    alpha.FillBits(255);
    // Starts at a value no list can have, so a dialog that never opened fails the check. The
    // callback copies the texts out because they are read again only after the dialog has been
    // closed.
    int rows = -1;
    QString used, pixels;
    fw::WhenModal([&](QWidget* dialog) {
        auto* list = FindDlgItem<QTreeWidget>(dialog, 1512);
        rows = list->topLevelItemCount();
        pixels = list->topLevelItem(1)->text(2);
        used = FindDlgItem<QLineEdit>(dialog, 1511)->text();
        fw::Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(view->OnCmdMsg(709, CN_COMMAND, nullptr));
    EXPECT_EQ(rows, 16);
    EXPECT_EQ(used, QStringLiteral("4"));
    // Entry 1 covers a quarter of 40 columns in 30 rows: 300 pixels.
    EXPECT_EQ(pixels, QString::number(kW / 4 * kH));
    // Still the one box from the 24-bit part: the 8-bit count reports through its dialog and shows
    // no message.
    EXPECT_EQ(boxes.size(), 1u);
}

class PaletteTransparencySessionTest : public ImageViewPaletteTest {
protected:
    void SetUp() override {
        ImageViewPaletteTest::SetUp();
        MakePalette();
        // The starting values 5 and 0 differ from the 7 and 1 that Change leaves, so a restore
        // that missed either one would show.
        Layer().SetTransparentIndex(5);
        Image().SetActiveLayerTransparency(0);
    }
    C_PaletteTransparencyDlg& Dialog() { return *paletteHost.transparency; }
    void Start() {
        // The command returns with the dialog still open, so the test has to wait for the window
        // before it sends input.
        ASSERT_TRUE(view->OnCmdMsg(733, CN_COMMAND, nullptr));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
        ASSERT_TRUE(view->IsBusy());
        EXPECT_EQ(paletteHost.tool, kToolDropper);
        EXPECT_EQ(picks.listener, &Dialog());
    }
    void Pick(int index) {
        // The index travels in the high word and the low word is 1; Change sends 0 for a colour
        // without an entry. The message is posted, so it takes effect only when Settle runs the
        // event loop.
        PostMessage(picks.listener, UM_COLOR_PICKED, RGB(1, 2, 3), MAKELONG(1, index));
        fw::Settle();
    }
    // Picks, a typed index, the spin and the check box.
    void Change() {
        Pick(2);
        EXPECT_EQ(Layer().GetTransparentIndex(), 2);
        Pick(40);  // past the colours: the last one
        EXPECT_EQ(Layer().GetTransparentIndex(), 15);
        // A pick of a colour without a palette entry changes nothing.
        PostMessage(picks.listener, UM_COLOR_PICKED, RGB(1, 2, 3), 0);
        fw::Settle();
        EXPECT_EQ(Layer().GetTransparentIndex(), 15);
        auto* edit = FindDlgItem<QLineEdit>(&Dialog(), IDC_TRANSPARENCY_INDEX);
        edit->setFocus();
        // Selecting the old text makes the typed 7 replace it instead of joining it; Tab then
        // leaves the field before the index is checked.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("7"));
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(Layer().GetTransparentIndex(), 7);
        auto* check = FindDlgItem<QCheckBox>(&Dialog(), IDC_USES_TRANSPARENCY);
        // Aims 6 pixels from the left edge at half height, on the box itself, since a click on the
        // empty part of a wide check box doesn't toggle it.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
        EXPECT_EQ(Image().GetActiveLayerTransparency(), 1);
    }
    void ExpectEnded() {
        EXPECT_FALSE(Dialog().isVisible());
        EXPECT_FALSE(view->IsBusy());
        EXPECT_EQ(picks.listener, nullptr);
        EXPECT_EQ(paletteHost.tool, 305);
    }
};

TEST_F(PaletteTransparencySessionTest, CancelAfterPicksRestoresTheStart) {
    Start();
    Change();
    fw::Click(&Dialog(), IDCANCEL);
    fw::Settle();
    ExpectEnded();
    EXPECT_EQ(Layer().GetTransparentIndex(), 5);
    EXPECT_EQ(Image().GetActiveLayerTransparency(), 0);
    // The changes reached the layer during the session, so Cancel has to put both values back
    // itself and leave no step behind.
    EXPECT_EQ(Image().GetUndoManager().GetPosition(), 0);
    EXPECT_EQ(paletteHost.notified, 0);
}

TEST_F(PaletteTransparencySessionTest, OkRecordsOneStepThatUndoTakesBack) {
    Start();
    Change();
    fw::Click(&Dialog(), IDOK);
    fw::Settle();
    ExpectEnded();
    EXPECT_EQ(Layer().GetTransparentIndex(), 7);
    EXPECT_EQ(Image().GetActiveLayerTransparency(), 1);
    C_UndoManager& undo = Image().GetUndoManager();
    ASSERT_EQ(undo.GetPosition(), 1);
    EXPECT_EQ(undo.GetRecord(0)->m_label, "Layer Palette Transparency change");
    EXPECT_EQ(paletteHost.notified, 1);
    // A single Undo must restore the index and the transparency setting together, however many
    // changes the session made.
    Image().Undo();
    EXPECT_EQ(Layer().GetTransparentIndex(), 5);
    EXPECT_EQ(Image().GetActiveLayerTransparency(), 0);

    // The frame's one dialog serves the next session from the values then.
    Start();
    // The field must show the layer's 5, not the 7 typed in the previous session of the same
    // dialog object.
    EXPECT_EQ(FindDlgItem<QLineEdit>(&Dialog(), IDC_TRANSPARENCY_INDEX)->text(), QStringLiteral("5"));
    fw::Click(&Dialog(), IDCANCEL);
    fw::Settle();
    ExpectEnded();
}

TEST_F(PaletteTransparencySessionTest, NoSessionOnTrueColourOrWhileBusy) {
    QWidget other;
    // Another session dialog makes the view busy. It is taken away again before the second part,
    // so that the refusal there comes from the 24-bit layer alone.
    view->SetSessionDialog(&other);
    view->OnCmdMsg(733, CN_COMMAND, nullptr);
    EXPECT_FALSE(Dialog().isVisible());
    view->SetSessionDialog(nullptr);
    C_Image rgb;
    ASSERT_TRUE(rgb.Create(kW, kH, true, nullptr, 0));
    Layer().Attach(rgb);
    view->OnCmdMsg(733, CN_COMMAND, nullptr);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(view->IsBusy());
}

}  // namespace

}  // namespace image_view_palette_test
