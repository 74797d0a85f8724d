// The modeless Adjustments and Filters dialogs through real clicks and keys:
// their lists for each kind of image, the parameter rows of each entry and
// the clamping of typed values, Apply with and without revert-before-apply,
// Revert and Esc putting the source back byte for byte, the end each close
// reports to the view, the settings they keep, the dissolve and noise
// controls, and a failing filter engine cancelling the dialog (the user's
// filters too).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/tests/PickListenerServices.h"
#include "effects/ui/AdjustPaletteFrame.h"
#include "effects/ui/AdjustmentsPaletteDlg.h"
#include "effects/ui/FiltersPaletteDlg.h"
#include "effects/ui/UserFiltersDlg.h"
#include "effects/ui/tests/EffectWorld.h"
#include "image/BlendTables.h"
#include "image/ColorRange.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace adjust_palette_dlg_test {

using dialogtest::Click;
using dialogtest::Type;
using effecttest::EffectWorld;
using effecttest::SameBits;

namespace {

// These are rows of the adjustments list, not engine kinds: row 3 is checked against kAdjustGamma
// below and row 2 against kAdjustContrast. KindOfRow turns a row into its kind.
constexpr int kBrightness = 3;  // list positions
constexpr int kContrast = 2;

// The view's side of a session: the ends it was told of.
class SessionView : public effecttest::CountingView {
public:
    // Every report is kept in order, so comparing with a vector of one pair also proves that the
    // session ended just once.
    void EndAdjustmentPreview(int kind, BOOL apply) override { ends.emplace_back(kind, apply); }
    std::vector<std::pair<int, BOOL>> ends;
};

// Three blending modes, the second dissolve.
class FrameDouble : public C_AdjustPaletteFrame {
public:
    // Finds the combo by its object name, which is the control id in decimal. The selection is a
    // reference: an index outside 0..2 is clamped and handed back to the dialog corrected.
    void FillBlendModeCombo(QWidget* window, UINT id, const C_Image*, int& selection) override {
        auto* combo = window->findChild<QComboBox*>(QString::number(id));
        combo->clear();
        combo->addItems({"Normal", "Dissolve", "Darken"});
        selection = std::clamp(selection, 0, 2);
        combo->setCurrentIndex(selection);
    }
    // The third entry maps to 4 and not to 2, so a list index used in place of a mode would give a
    // different number there.
    int GetBlendModeByIndex(const C_Image*, int index) override { return index == 2 ? 4 : index; }
};

// Holds a full set of session images and the doubles a dialog talks to. Dialogs are locals of the
// tests, so they are destroyed before the view, frame and images they point to.
class AdjustPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        BuildLookupTables();
        InstallDialogPlacement();
        // Answers each message box with IDOK, so that no test stops at one, and keeps its string
        // id for the checks.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    // The responder captures this fixture, which is destroyed after the test, so it must be taken
    // out here.
    void TearDown() override { SetMessageBoxResponder({}); }

    // Gives the world to the dialog as the view's session does and opens it.
    void Open(C_AdjustPaletteBase& dialog) {
        // An ASSERT in this helper leaves only the helper; the calling test runs on with a dialog
        // that may not be open.
        ASSERT_TRUE(dialog.SetPreviewContext(&view, &world.source, &world.work, &world.mask, &world.thumb,
                                             &world.thumbOriginal, &world.thumbResult, &world.thumbMask, 0,
                                             1));
        ASSERT_TRUE(dialog.Create());
        dialog.activateWindow();
        // Typed values are committed when an edit loses the focus, so the window has to be active
        // before a test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // The world's images all become the picture given, its masks select all of it.
    void UseImage(const C_Image& picture) {
        // The picture may be one of the world's own images, as when world.source is passed, and
        // the loop overwrites those. The private copy keeps the origin intact.
        C_Image copy;
        ASSERT_TRUE(copy.Copy(&picture));
        for (C_Image* image :
             {&world.source, &world.work, &world.thumb, &world.thumbOriginal, &world.thumbResult})
            ASSERT_TRUE(image->Copy(&copy));
        int w = 0, h = 0;
        copy.GetSize(w, h);
        for (C_Image* mask : {&world.mask, &world.thumbMask}) {
            // The masks are made anew at the picture's size, since the world's own may have
            // another; 255 in every pixel selects everything.
            ASSERT_TRUE(mask->CreateGrey(w, h));
            mask->FillIndex(255);
        }
    }
    static void ClickRow(CDialog& d, int row) {
        auto* list = d.GetDlgItem<QListWidget>(IDC_PALETTE_LIST);
        ASSERT_NE(list->item(row), nullptr);
        // visualItemRect gives viewport coordinates, and a row scrolled out of sight would lie
        // outside the viewport, where the click would miss it.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    static void SetRevertBeforeApply(CDialog& d, bool on) {
        // A click toggles the box, so it is made only when the state differs. The dialog's
        // starting state need not be known.
        if (d.GetDlgItem<QCheckBox>(IDC_PALETTE_REVERT_BEFORE_APPLY)->isChecked() != on)
            Click(d, IDC_PALETTE_REVERT_BEFORE_APPLY);
    }
    // isVisible is also false for a child of a hidden window, so this tells something only while
    // the dialog is open.
    static bool Shown(CDialog& d, int id) { return d.GetDlgItem(id)->isVisible(); }
    static std::string Text(CDialog& d, int id) { return d.GetDlgItemText(id); }
    // Whether the image is the work copy with the adjustment applied n times.
    bool IsAdjusted(const C_Image& image, int kind, std::vector<int> values, int times) {
        // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT
        // macros.
        C_Image expected;
        EXPECT_TRUE(expected.Copy(&world.work));
        // The engine is handed three values, so a shorter list is filled with zeros: {50} becomes
        // 50, 0, 0. The parameter is a copy, so the caller's list stays as it was.
        values.resize(3);
        for (int i = 0; i < times; ++i)
            expected.ApplyColorAdjustment(kind, values.data(), nullptr);
        return SameBits(image, expected);
    }

    TestEnv env;
    EffectWorld world;
    SessionView view;
    FrameDouble frame;
    PickListenerServices picks;  // the listener calls are kept
    std::vector<UINT> boxes;
};

// Walks the list of adjustments for three kinds of image, then the parameter controls of the
// entries.
TEST_F(AdjustPaletteTest, AdjustmentListsFollowTheImageAndEachEntryShowsItsParameters) {
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(40, 30));
    grey.FillIndex(90);
    // RGBQUAD stores blue, green, red, so the first entry is red and the third blue.
    RGBQUAD table[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {9, 9, 9, 0}};
    C_Image palette;
    ASSERT_TRUE(palette.Create(40, 30, false, table, 4));
    struct Image {
        const char* name;
        const C_Image* picture;
        int entries;
    };
    // The null picture stands for the world's own images and has to come first, because UseImage
    // overwrites them. The grey list ends at row 8, Gamma Correction; the two rows it lacks are 9
    // and 10, whose first labels below are Hue and Y.
    for (const Image& image :
         {Image{"24-bit", nullptr, 11}, Image{"grey", &grey, 9}, Image{"palette", &palette, 11}}) {
        SCOPED_TRACE(image.name);
        if (image.picture)
            UseImage(*image.picture);
        C_AdjustmentsPaletteDlg dialog(&frame);
        Open(dialog);
        auto* list = dialog.GetDlgItem<QListWidget>(IDC_PALETTE_LIST);
        ASSERT_EQ(list->count(), image.entries);
        EXPECT_EQ(list->item(0)->text(), "Negative");
        EXPECT_EQ(list->item(8)->text(), "Gamma Correction");
        EXPECT_EQ(dialog.windowTitle(), "Pre-defined Color Adjustments");
        // These controls exist in the dialog too, so GetDlgItem finds them, but for adjustments
        // they stay hidden.
        for (int id : {IDC_PALETTE_BLEND, IDC_PALETTE_OPACITY, IDC_PALETTE_DISSOLVE, IDC_PALETTE_NEW,
                       IDC_PALETTE_EDIT, IDC_PALETTE_DELETE})
            EXPECT_FALSE(Shown(dialog, id)) << id;
        Click(dialog, IDOK);
    }

    // Each entry's rows: how many, the first label, the first range.
    struct Row {
        int position;
        int shown;
        const char* label;
        int low, high;
    };
    // Label and range are those of the first parameter only. Row 7, for example, shows three
    // edits, the first labelled Red and running from -255 to 255.
    const Row rows[] = {
        {0, 0, "", 0, 0},          {2, 1, "&Contrast", -64, 64}, {3, 1, "&Bright.", -99, 300},
        {4, 1, "&Log", 0, 200},    {5, 1, "&HSine", 0, 99},      {6, 1, "&Exp", 0, 5},
        {7, 3, "&Red", -255, 255}, {8, 3, "&Red", -99, 300},     {9, 3, "&Hue", -359, 359},
        {10, 3, "&Y", -255, 255},
    };
    // The world still holds the palette picture of the last pass. Its list has 11 entries, which
    // rows 9 and 10 of the table need.
    UseImage(world.source);
    C_AdjustmentsPaletteDlg dialog(&frame);
    Open(dialog);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        ClickRow(dialog, row.position);
        for (int i = 0; i < 3; ++i) {
            // The ids of the three parameter controls are consecutive, so the first id plus i
            // reaches each of them.
            EXPECT_EQ(Shown(dialog, IDC_PALETTE_PARAM_EDIT1 + i), i < row.shown);
            EXPECT_EQ(Shown(dialog, IDC_PALETTE_PARAM_SPIN1 + i), i < row.shown);
        }
        // With no parameter shown, the empty label and the zero range in the table are only
        // placeholders.
        if (row.shown == 0)
            continue;
        EXPECT_EQ(Text(dialog, IDC_PALETTE_PARAM_LABEL1), row.label);
        int low = 0, high = 0;
        dialog.GetDlgItem<C_SpinSliderCtrl>(IDC_PALETTE_PARAM_SPIN1)->GetRange(low, high);
        EXPECT_EQ(low, row.low);
        EXPECT_EQ(high, row.high);
    }
    // Depends on the loop having ended at row 10, the only one in the table whose first label is
    // Y; its third parameter is V.
    EXPECT_EQ(Text(dialog, IDC_PALETTE_PARAM_LABEL1 + 2), "&V");
    Click(dialog, IDOK);
}

// A stored row that the present list does not have selects nothing here, while the filters dialog
// moves such a row to its last entry.
TEST_F(AdjustPaletteTest, GreyImageWithAPositionPastItsListSelectsNothingUntilPicked) {
    // Row 9 exists in the 11-entry lists but is one past the end of the grey one, which stops at
    // 8.
    WriteSettingIntNamed(IDS_SEC_COLOROPERATIONS, "CurrentPreDef", 9);
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(40, 30));
    grey.FillIndex(90);
    UseImage(grey);
    C_AdjustmentsPaletteDlg dialog(&frame);
    Open(dialog);
    EXPECT_EQ(dialog.GetSelectedRow(), -1);
    // With no row selected, Apply must neither change the source nor count as applied.
    Click(dialog, IDC_PALETTE_APPLY);
    EXPECT_FALSE(dialog.IsApplied());
    EXPECT_TRUE(SameBits(world.source, world.work));

    // Picking Negative and applying changes the grey.
    ClickRow(dialog, 0);
    Click(dialog, IDC_PALETTE_APPLY);
    // The pixel is a single grey byte, and its negative is 255 - 90 = 165.
    EXPECT_EQ(*world.source.GetPixelAddress(5, 5), 255 - 90);
    Click(dialog, IDOK);
    // 1945 is the kind the adjustments dialog reports to the view; TRUE says that an adjustment
    // was applied and stands.
    EXPECT_EQ(view.ends, (std::vector<std::pair<int, BOOL>>{{1945, TRUE}}));
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_COLOROPERATIONS, "CurrentPreDef", -1), 0);
}

// Two clicks on Apply leave one adjustment when each first goes back to the original, and two when
// they add up.
TEST_F(AdjustPaletteTest, BrightnessTwiceWithAndWithoutRevertBeforeApply) {
    struct Case {
        bool revertFirst;
        int times;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 2}}) {
        SCOPED_TRACE(c.revertFirst);
        // A fresh session's images.
        world.source.CopyBits(world.work);
        world.thumb.CopyBits(world.thumbOriginal);
        world.thumbResult.CopyBits(world.thumbOriginal);
        // The view is shared by both cases, so the first one's end has to go before the second is
        // checked.
        view.ends.clear();
        C_AdjustmentsPaletteDlg dialog(&frame);
        Open(dialog);
        SetRevertBeforeApply(dialog, c.revertFirst);
        ClickRow(dialog, kBrightness);
        Type(dialog, IDC_PALETTE_PARAM_EDIT1, "50");
        Click(dialog, IDC_PALETTE_APPLY);  // leaving the edit commits 50 first
        Click(dialog, IDC_PALETTE_APPLY);
        EXPECT_TRUE(IsAdjusted(world.source, kAdjustGamma, {50}, c.times));
        // The preview shows what the next Apply would give.
        EXPECT_TRUE(IsAdjusted(world.thumb, kAdjustGamma, {50}, c.revertFirst ? 1 : 3));
        EXPECT_GT(view.refreshes, 0);
        Click(dialog, IDOK);
        EXPECT_EQ(view.ends, (std::vector<std::pair<int, BOOL>>{{1945, TRUE}}));
        EXPECT_FALSE(dialog.isVisible());
        // The values are stored per kind, not per row, as three numbers with a comma after each,
        // the last included.
        EXPECT_EQ(ReadIndexedSettingString(IDS_SEC_COLOROPERATIONS, IDS_KEY_PREDEFPARAM, kAdjustGamma, -1),
                  "50,0,0,");
        // The check box is remembered in the preferences section, apart from the colour
        // operations. The default of -1 would show a key that was not written.
        EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "AutoRevert", -1), c.revertFirst ? 1 : 0);
    }
    // Two sessions leave two null entries: neither set a widget of its own as the pick listener.
    EXPECT_EQ(picks.listeners, (std::vector<QWidget*>{nullptr, nullptr}));
}

// Revert goes back to the start of the session in one step, however many times Apply was used.
TEST_F(AdjustPaletteTest, RevertAfterThreeAppliesRestoresTheSourceAndCloseReportsNothingApplied) {
    C_AdjustmentsPaletteDlg dialog(&frame);
    Open(dialog);
    SetRevertBeforeApply(dialog, false);
    ClickRow(dialog, 1);  // Grayscale
    for (int i = 0; i < 2; ++i)
        Click(dialog, IDC_PALETTE_APPLY);
    // A double-click on a line applies it too.
    auto* list = dialog.GetDlgItem<QListWidget>(IDC_PALETTE_LIST);
    const QPoint at = list->visualItemRect(list->item(0)).center();
    // As the window system delivers one: a click, then the second press with its double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&world.work));
    // The order follows the clicks: Grayscale twice by the button, then Negative by the
    // double-click. Neither takes parameters, so null stands for the values.
    for (int kind : {kAdjustGrey, kAdjustGrey, kAdjustNegative})
        ASSERT_TRUE(expected.ApplyColorAdjustment(kind, nullptr, nullptr));
    EXPECT_TRUE(SameBits(world.source, expected));
    Click(dialog, IDC_PALETTE_REVERT);
    EXPECT_TRUE(SameBits(world.source, world.work));
    // The thumbnail result carries the applied steps as the source does, so Revert has to reset
    // both; otherwise later previews would start from a changed picture.
    EXPECT_TRUE(SameBits(world.thumbResult, world.thumbOriginal));
    EXPECT_FALSE(dialog.IsApplied());
    Click(dialog, IDOK);
    // Three applies took place, yet the end is FALSE, because Revert also cleared the applied
    // state.
    EXPECT_EQ(view.ends, (std::vector<std::pair<int, BOOL>>{{1945, FALSE}}));
}

// Esc has to undo what was applied before it closes, and the same dialog object must then serve a
// second session.
TEST_F(AdjustPaletteTest, EscRevertsAndEndsWithoutApply) {
    C_AdjustmentsPaletteDlg dialog(&frame);
    Open(dialog);
    SetRevertBeforeApply(dialog, false);
    ClickRow(dialog, 1);  // Grayscale
    Click(dialog, IDC_PALETTE_APPLY);
    // Shows that Apply did change the source; without this the comparison after Esc would prove
    // nothing.
    EXPECT_FALSE(SameBits(world.source, world.work));
    // The key goes to the list, a child control, so this also checks that Esc gets from there to
    // the dialog.
    QTest::keyClick(dialog.GetDlgItem(IDC_PALETTE_LIST), Qt::Key_Escape);
    EXPECT_TRUE(SameBits(world.source, world.work));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(view.ends, (std::vector<std::pair<int, BOOL>>{{1945, FALSE}}));
    EXPECT_EQ(picks.listeners, std::vector<QWidget*>{nullptr});

    // The one instance opens again for the next session, clean.
    view.ends.clear();
    Open(dialog);
    // The flags of the cancelled session must be down again, while the selected row, 1, is carried
    // over.
    EXPECT_FALSE(dialog.IsApplied());
    EXPECT_FALSE(dialog.IsClosing());
    EXPECT_EQ(dialog.GetSelectedRow(), 1);
    Click(dialog, IDOK);
    EXPECT_EQ(view.ends, (std::vector<std::pair<int, BOOL>>{{1945, FALSE}}));
}

// Typed text is held to the range when the edit loses the focus, spin-slider steps as they are
// made.
TEST_F(AdjustPaletteTest, TypedAndSteppedValuesAreHeldToTheRange) {
    struct Case {
        int position;
        int edit;  // parameter 0..2
        const char* typed;
        int kept;
    };
    // Above and below the range the nearest end is kept: 100 becomes 64 and -999 becomes -359.
    // Text that is no number counts as 0, and 3 lies within 0..5 and stays. The second HSV
    // parameter has its own limit, so 300 becomes 255.
    const Case cases[] = {
        {kContrast, 0, "100", 64}, {kContrast, 0, "-100", -64}, {9, 0, "-999", -359},
        {9, 1, "300", 255},        {kBrightness, 0, "abc", 0},  {6, 0, "3", 3},
    };
    C_AdjustmentsPaletteDlg dialog(&frame);
    Open(dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClickRow(dialog, c.position);
        Type(dialog, IDC_PALETTE_PARAM_EDIT1 + c.edit, c.typed);
        dialog.GetDlgItem(IDC_PALETTE_LIST)->setFocus();  // leaving the edit
        EXPECT_EQ(Text(dialog, IDC_PALETTE_PARAM_EDIT1 + c.edit), std::to_string(c.kept));
        // GetValues is indexed by kind, hence the conversion from the row. The edit's text and the
        // value behind it are checked separately, as either could be clamped without the other.
        EXPECT_EQ(dialog.GetValues(C_AdjustmentsPaletteDlg::KindOfRow(c.position))[c.edit], c.kept);
    }

    // A spin-slider step at the top of the range stays there; one below moves down.
    ClickRow(dialog, kContrast);
    // Starts exactly at the upper limit, so that the step up has nowhere to go and the step down
    // gives 63.
    Type(dialog, IDC_PALETTE_PARAM_EDIT1, "64");
    dialog.GetDlgItem(IDC_PALETTE_LIST)->setFocus();
    auto* spin = dialog.GetDlgItem<C_SpinSliderCtrl>(IDC_PALETTE_PARAM_SPIN1);
    QTest::mouseClick(spin->GetSpin()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Text(dialog, IDC_PALETTE_PARAM_EDIT1), "64");
    QTest::mouseClick(spin->GetSpin()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(Text(dialog, IDC_PALETTE_PARAM_EDIT1), "63");
    EXPECT_EQ(dialog.GetValues(kAdjustContrast)[0], 63);
    // The preview follows the step.
    int values[3] = {63, 0, 0};
    C_Image expected;
    // Nothing is applied in this test, so the preview must equal one adjustment of the untouched
    // thumbnail.
    ASSERT_TRUE(expected.Copy(&world.thumbOriginal));
    expected.ApplyColorAdjustment(kAdjustContrast, values, nullptr);
    EXPECT_TRUE(SameBits(world.thumb, expected));
    Click(dialog, IDOK);
}

// Stored strings can hold too few numbers, too many, or none, and each result must still be three
// usable values.
TEST_F(AdjustPaletteTest, StoredValuesAreReadBackHeldToTheirKindsRange) {
    struct Case {
        int kind;
        const char* stored;
        std::vector<int> values;
    };
    // In "999,5," the first value is cut to 64, and the 5 is dropped to 0 because contrast has a
    // single parameter. In "x,4," the unreadable part gives 0 and the 4 after it is still read. An
    // empty string gives three zeros.
    const Case cases[] = {
        {kAdjustContrast, "12,0,0,", {12, 0, 0}},
        {kAdjustContrast, "999,5,", {64, 0, 0}},
        {kAdjustHsv, "-400,300,-7,", {-359, 255, -7}},
        {kAdjustOffset, "x,4,", {0, 4, 0}},
        {kAdjustYcc, "", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written before the dialog is made. Closing a dialog stores values too, so each case sets
        // the string of its own kind afresh.
        WriteIndexedSettingString(IDS_SEC_COLOROPERATIONS, IDS_KEY_PREDEFPARAM, c.kind, c.stored);
        C_AdjustmentsPaletteDlg dialog(&frame);
        Open(dialog);
        const int* values = dialog.GetValues(c.kind);
        EXPECT_EQ(std::vector<int>(values, values + 3), c.values);
        Click(dialog, IDOK);
    }
}

// The noise amount shows for the noise entries only, the dissolve controls only for the blending
// mode of that name.
TEST_F(AdjustPaletteTest, FilterControlsFollowTheEntryAndTheBlendingMode) {
    C_FiltersPaletteDlg dialog(&frame);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Pre-defined Image Filters");
    auto* list = dialog.GetDlgItem<QListWidget>(IDC_PALETTE_LIST);
    // Rows run from 0 to 18; 17 and 18 are the two entries checked below to have a noise amount.
    ASSERT_EQ(list->count(), 19);
    EXPECT_EQ(list->item(18)->text(), "Add Uniform Noise");
    EXPECT_EQ(Text(dialog, IDC_PALETTE_PARAM_LABEL1), "%&Noise:");
    for (int id :
         {IDC_PALETTE_PARAM_EDIT1 + 1, IDC_PALETTE_PARAM_EDIT1 + 2, IDC_PALETTE_NEW, IDC_PALETTE_DELETE})
        EXPECT_FALSE(Shown(dialog, id));

    struct Entry {
        int position;
        bool noise;
    };
    // Entries with and without noise alternate, so the controls are seen both to appear and to go
    // away again.
    for (const Entry& e :
         {Entry{17, true}, Entry{6, false}, Entry{18, true}, Entry{14, false}, Entry{0, false}}) {
        SCOPED_TRACE(e.position);
        ClickRow(dialog, e.position);
        EXPECT_EQ(Shown(dialog, IDC_PALETTE_PARAM_EDIT1), e.noise);
        EXPECT_EQ(Shown(dialog, IDC_PALETTE_PARAM_LABEL1), e.noise);
    }

    // The dissolve controls show for the dissolve mode only.
    auto* combo = dialog.GetDlgItem<QComboBox>(IDC_PALETTE_BLEND);
    // The three entries come from FrameDouble, which fills this combo.
    ASSERT_EQ(combo->count(), 3);
    struct Mode {
        int index;
        bool dissolve;
    };
    // Dissolve is reached once from below and once from above, and each time it is left for a mode
    // without the controls.
    for (const Mode& m : {Mode{1, true}, Mode{2, false}, Mode{1, true}, Mode{0, false}}) {
        SCOPED_TRACE(m.index);
        combo->setFocus();
        // One key step at a time from the current entry to the wanted one.
        while (combo->currentIndex() != m.index)
            QTest::keyClick(combo, combo->currentIndex() < m.index ? Qt::Key_Down : Qt::Key_Up);
        for (int id : {IDC_PALETTE_DISSOLVE_LABEL, IDC_PALETTE_DISSOLVE, IDC_PALETTE_DISSOLVE_SPIN})
            EXPECT_EQ(Shown(dialog, id), m.dissolve) << id;
        EXPECT_EQ(dialog.GetBlendIndex(), m.index);
    }
    Click(dialog, IDOK);
}

// Besides the source, the dialog holds a copy of it with a border, which has to change with every
// Apply and Revert.
TEST_F(AdjustPaletteTest, FiltersApplyOnTheSourceAndKeepTheBorderedCopyInStep) {
    struct Case {
        int position;
        int operation;  // 0: the kernel of that position
    };
    // Rows 6 and 12 run a kernel chosen by the row number itself. Rows 14 and 16 run the rank
    // filter, with operations 3 and 6.
    for (const Case& c : {Case{6, 0}, Case{12, 0}, Case{14, 3}, Case{16, 6}}) {
        SCOPED_TRACE(c.position);
        world.source.CopyBits(world.work);
        world.thumb.CopyBits(world.thumbOriginal);
        world.thumbResult.CopyBits(world.thumbOriginal);
        C_FiltersPaletteDlg dialog(&frame);
        Open(dialog);
        SetRevertBeforeApply(dialog, true);
        ClickRow(dialog, c.position);
        Click(dialog, IDC_PALETTE_APPLY);
        Click(dialog, IDC_PALETTE_APPLY);  // reverts first: once in all
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&world.work));
        if (c.operation == 0)
            ASSERT_TRUE(expected.ApplyPredefinedFilter(0, 255, 50, 0, 0, 120, 80, nullptr, c.position,
                                                       nullptr, 0, 0));
        else
            ASSERT_TRUE(
                expected.ApplyRankFilter(0, 255, 50, c.operation, 0, 0, 120, 80, nullptr, 25, nullptr));
        EXPECT_TRUE(SameBits(world.source, expected));
        C_Image bordered;
        // A copy built afresh from the filtered source is the measure, so one left from before
        // Apply would differ.
        ASSERT_TRUE(bordered.CreateBorderedCopy(1, 1, 0, 0, 120, 80, &world.source));
        EXPECT_TRUE(SameBits(dialog.GetBorderedCopy(), bordered));
        Click(dialog, IDC_PALETTE_REVERT);
        // After Revert the measure is built from the work copy, which holds the unfiltered
        // picture.
        ASSERT_TRUE(bordered.CreateBorderedCopy(1, 1, 0, 0, 120, 80, &world.work));
        EXPECT_TRUE(SameBits(dialog.GetBorderedCopy(), bordered));
        EXPECT_TRUE(SameBits(world.source, world.work));
        Click(dialog, IDOK);
    }
    // The list is not cleared between cases, so this covers all four: no filter run ended in a
    // message.
    EXPECT_TRUE(boxes.empty());
}

// Values out of range are corrected when read and when typed, and closing stores them even though
// nothing was applied.
TEST_F(AdjustPaletteTest, FilterAmountsAreHeldAndStoredOnClose) {
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, "FilterOpacity", 500);
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, "CurrentPreDef", 40);
    C_FiltersPaletteDlg dialog(&frame);
    Open(dialog);
    EXPECT_EQ(Text(dialog, IDC_PALETTE_OPACITY), "100");
    // Row 40 is brought back to 18, the last of the 19 entries. That is a noise entry, so the
    // amount read next is on show.
    EXPECT_EQ(dialog.GetSelectedRow(), 18);
    // No amount was stored in this test, so 25 is what the dialog starts with.
    EXPECT_EQ(Text(dialog, IDC_PALETTE_PARAM_EDIT1), "25");

    struct Edit {
        int id;
        const char* typed;
        const char* kept;
    };
    // The opacity goes no lower than 1, so a typed 0 becomes 1, and an amount of 250 is cut to
    // 100. The last value typed in each edit, 40 and 7, is what the store must hold at the end.
    for (const Edit& e :
         {Edit{IDC_PALETTE_OPACITY, "0", "1"}, Edit{IDC_PALETTE_OPACITY, "40", "40"},
          Edit{IDC_PALETTE_PARAM_EDIT1, "250", "100"}, Edit{IDC_PALETTE_PARAM_EDIT1, "7", "7"}}) {
        SCOPED_TRACE(e.typed);
        Type(dialog, e.id, e.typed);
        dialog.GetDlgItem(IDC_PALETTE_LIST)->setFocus();
        EXPECT_EQ(Text(dialog, e.id), e.kept);
    }
    auto* combo = dialog.GetDlgItem<QComboBox>(IDC_PALETTE_BLEND);
    combo->setFocus();
    // One step down from the first entry. It has to precede the typing below, because the dissolve
    // edit is hidden in other modes.
    QTest::keyClick(combo, Qt::Key_Down);  // dissolve
    Type(dialog, IDC_PALETTE_DISSOLVE, "30");
    // The click takes the focus from the dissolve edit, which commits the 30, and makes 13 the row
    // to be stored.
    ClickRow(dialog, 13);
    Click(dialog, IDOK);
    const struct {
        const char* key;
        int value;
    } stored[] = {{"FilterOpacity", 40},
                  {"FilterBlendMode", 1},
                  {"FilterDissolveProbability", 30},
                  {"CurrentPreDef", 13},
                  {"PercentRandom", 7}};
    // None of the expected values is -1, so a key that was not written fails the check.
    for (const auto& s : stored)
        EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_IMAGEFILTERS, s.key, -1), s.value) << s.key;
    // 1946 is the kind of the filters dialog; FALSE because Apply was not used.
    EXPECT_EQ(view.ends, (std::vector<std::pair<int, BOOL>>{{1946, FALSE}}));
}

// If the engine fails while the dialog opens, the session must still end properly: one message, no
// window, a report to the view.
TEST_F(AdjustPaletteTest, FailingFilterEngineShowsTheMemoryMessageAndCancels) {
    // The kernels refuse a colour palette picture.
    RGBQUAD table[2] = {{0, 0, 255, 0}, {0, 255, 0, 0}};
    C_Image palette;
    ASSERT_TRUE(palette.Create(30, 20, false, table, 2));
    // Index 1 is the second and last colour of the table, so every pixel is valid.
    palette.FillIndex(1);
    UseImage(palette);
    C_FiltersPaletteDlg filters(&frame);
    C_UserFiltersDlg userFilters(&frame);
    const struct {
        C_AdjustPaletteBase* dialog;
        int kind;
    } members[] = {{&filters, 1946}, {&userFilters, 1977}};
    // Both dialogs run through the same steps on the same images, which is possible because a
    // failed opening leaves the source unchanged.
    for (const auto& m : members) {
        SCOPED_TRACE(m.kind);
        boxes.clear();
        view.ends.clear();
        // The context itself is accepted, here with null for both masks; the failure comes only
        // when Create computes the preview.
        ASSERT_TRUE(m.dialog->SetPreviewContext(&view, &world.source, &world.work, nullptr, &world.thumb,
                                                &world.thumbOriginal, &world.thumbResult, nullptr, 0, 0));
        EXPECT_FALSE(m.dialog->Create());  // the first preview fails
        // The exact comparison also rules out a second box for the same failure.
        EXPECT_EQ(boxes, std::vector<UINT>{42001});
        EXPECT_FALSE(m.dialog->isVisible());
        // The end is reported although the window did not open, so the view is not left in a
        // session that has no dialog.
        EXPECT_EQ(view.ends, (std::vector<std::pair<int, BOOL>>{{m.kind, FALSE}}));
        EXPECT_TRUE(SameBits(world.source, world.work));
    }
}

}  // namespace

}  // namespace adjust_palette_dlg_test
