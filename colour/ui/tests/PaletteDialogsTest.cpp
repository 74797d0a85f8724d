// The palette dialogs: the colour count list, the delete rule with its pixel
// threshold, and the sort dialog's keys, range spins and failing expression.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "colour/ui/PaletteDialogs.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/OptionGroups.h"
#include "common/ui/DialogPlacement.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"

namespace palette_dialogs_test {

namespace {

using D = C_DeletePaletteEntriesDlg;
using S = C_SortPaletteDlg;

class PaletteDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        // Keeps the text of each box and answers OK, so no test waits for a user. The function
        // holds a pointer to the fixture, which is why TearDown clears it.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxResponder({}); }

    static QString Text(const CDialog& dialog, int id) {
        return QString::fromStdString(dialog.GetDlgItemText(id));
    }
    // A null control counts as unchecked and does not crash the test.
    static bool Checked(const CDialog& dialog, int id) {
        auto* button = dialog.GetDlgItem<QAbstractButton>(id);
        return button != nullptr && button->isChecked();
    }
    static std::pair<int, int> Range(const CDialog& dialog, int id) {
        int low = 0, high = 0;
        dialog.GetDlgItem<CSpinButtonCtrl>(id)->GetRange32(low, high);
        return {low, high};
    }
    // Types into the edit and moves the focus on, as a user does.
    static void TypeAndLeave(CDialog& dialog, int id, const char* text) {
        dialogtest::Type(dialog, id, text);
        // The tests read the edit only after this Tab, since a typed value is held to its range
        // once the user leaves the field, not while typing.
        QTest::keyClick(dialog.GetDlgItem(id), Qt::Key_Tab);
    }
    // An 8-bit image of count entries (entry i is red i * 10, green 100,
    // blue 200 - i), pixel x of every row using entry x % uses.
    static void MakePalette(C_Image& image, int count, int uses) {
        // The width may exceed the number of entries, and the columns then start again at entry 0.
        // With 4 entries and 6 columns a row reads 0, 1, 2, 3, 0, 1, so over the two rows entries
        // 0 and 1 have 4 pixels each and entries 2 and 3 have 2.
        std::vector<RGBQUAD> table(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            table[static_cast<std::size_t>(i)].rgbRed = static_cast<BYTE>(i * 10);
            table[static_cast<std::size_t>(i)].rgbGreen = 100;
            table[static_cast<std::size_t>(i)].rgbBlue = static_cast<BYTE>(200 - i);
        }
        ASSERT_TRUE(image.Create(uses, 2, false, table.data(), count));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < uses; ++x)
                *image.GetPixelAddress(x, y) = static_cast<BYTE>(x % count);
    }

    TestEnv env;
    std::vector<std::string> boxes;
};

TEST_F(PaletteDialogsTest, ColorCountListsEveryEntry) {
    // The fields of RGBQUAD run blue, green, red. The entry {10, 20, 30} must therefore be listed
    // as (30,20,10), and with three different values a swapped channel would show.
    RGBQUAD palette[3] = {{0, 0, 255, 0}, {10, 20, 30, 0}, {255, 255, 255, 0}};
    const int counts[3] = {7, 0, 12345};
    C_ColorCountDlg dialog;
    // The last argument is the number of used entries. The dialog shows it as given, and it
    // matches the two counts that are not 0.
    dialog.SetData(palette, 3, counts, 2);
    const int result = dialogtest::Run(dialog, [&](CDialog& d) {
        auto* list = d.GetDlgItem<QTreeWidget>(IDC_COLOR_COUNT_LIST);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Entry#"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("(R,G,B)"));
        EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("#Pixels"));
        const char* rows[3][3] = {
            {"0", "(255,0,0)", "7"}, {"1", "(30,20,10)", "0"}, {"2", "(255,255,255)", "12345"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(list->topLevelItem(r)->text(c), QString::fromLatin1(rows[r][c]));
        EXPECT_EQ(Text(d, IDC_COLOR_COUNT_USED), QStringLiteral("2"));
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PaletteDialogsTest, DeleteThresholdIsHeldToItsRange) {
    // The allowed threshold runs from 1 to 32767: 0 and -5 are raised to 1, 40000 is cut to 32767
    // and 250 stays as typed.
    struct Case {
        const char* typed;
        int kept;
    };
    const Case cases[] = {{"0", 1}, {"-5", 1}, {"40000", 32767}, {"250", 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        D dialog;
        int mode = -1, threshold = -1;
        const int result = dialogtest::Run(dialog, [&](CDialog& d) {
            dialogtest::Click(d, IDC_DELETE_FEWER);
            // Choosing this radio moves the focus to the threshold, so a user can type at once.
            EXPECT_TRUE(d.GetDlgItem(IDC_DELETE_PIXELS)->hasFocus());
            TypeAndLeave(d, IDC_DELETE_PIXELS, c.typed);
            EXPECT_EQ(Text(d, IDC_DELETE_PIXELS), QString::number(c.kept));
            EXPECT_EQ(d.GetDlgItem<CSpinButtonCtrl>(IDC_DELETE_PIXELS_SPIN)->GetPos32(), c.kept);
            dialogtest::Click(d, IDOK);
        });
        ASSERT_EQ(result, IDOK);
        dialog.GetResult(mode, threshold);
        EXPECT_EQ(mode, 4);
        EXPECT_EQ(threshold, c.kept);
        PaletteDeleteEntriesOptions stored;
        // The same choice must also be in the stored options, from which the next dialog starts.
        LoadPaletteDeleteEntriesOptions(stored);
        EXPECT_EQ(stored.entryChoice, 4);
        EXPECT_EQ(stored.pixelThreshold, c.kept);
    }
}

TEST_F(PaletteDialogsTest, DeleteModesFollowTheRadiosAndTheSpin) {
    const std::pair<int, int> radios[] = {{IDC_DELETE_UNUSED, 0},
                                          {IDC_DELETE_FOREGROUND, 1},
                                          {IDC_DELETE_BACKGROUND, 2},
                                          {IDC_DELETE_FEWER, 4}};
    int expected = 1;  // the default threshold, raised by one step each round
    for (const auto& [radio, mode] : radios) {
        D dialog;
        // A name from a structured binding cannot be captured directly in C++17, so radio is
        // copied into a capture of its own.
        dialogtest::Run(dialog, [&, radio = radio](CDialog& d) {
            dialogtest::Click(d, radio);
            // The spin is used under each of the four radios, so the threshold can be changed and
            // is stored even when the chosen mode is not the one for fewer pixels.
            auto* spin = d.GetDlgItem<CSpinButtonCtrl>(IDC_DELETE_PIXELS_SPIN);
            QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
            dialogtest::Click(d, IDOK);
        });
        // Every round opens a new dialog that starts from the threshold stored by the last one, so
        // the steps add up: 2, 3, 4 and finally 5.
        ++expected;
        int gotMode = -1, threshold = -1;
        dialog.GetResult(gotMode, threshold);
        EXPECT_EQ(gotMode, mode);
        EXPECT_EQ(threshold, expected);
    }
    PaletteDeleteEntriesOptions stored;
    LoadPaletteDeleteEntriesOptions(stored);
    EXPECT_EQ(stored.pixelThreshold, 5);

    // A stored mode 3 checks no radio; Cancel stores nothing.
    SavePaletteDeleteEntriesOptions({3, 9});
    D dialog;
    EXPECT_EQ(dialogtest::Run(dialog,
                              [&](CDialog& d) {
                                  for (int id : {IDC_DELETE_UNUSED, IDC_DELETE_FOREGROUND,
                                                 IDC_DELETE_BACKGROUND, IDC_DELETE_FEWER})
                                      EXPECT_FALSE(Checked(d, id));
                                  dialogtest::Click(d, IDC_DELETE_UNUSED);
                                  dialogtest::Click(d, IDCANCEL);
                              }),
              IDCANCEL);
    // The click on the first radio would have stored mode 0; finding 3 shows that Cancel dropped
    // it.
    LoadPaletteDeleteEntriesOptions(stored);
    EXPECT_EQ(stored.entryChoice, 3);
}

TEST_F(PaletteDialogsTest, SortRangeSpinsKeepFirstBelowLast) {
    // The first entry may run from 0 to last - 1 and the last from first + 1 to the number of
    // colours - 1, so a change of one edit moves a limit of the other spin. With 16 colours,
    // typing 20 as first gives 14, and the last spin is left with 15 alone. With 2 colours neither
    // can move.
    struct Case {
        int colors;
        int edit;  // IDC_SORT_FIRST or IDC_SORT_LAST; 0: only the start
        const char* typed;
        int first, last;
        std::pair<int, int> firstSpin, lastSpin;
    };
    const Case cases[] = {
        {2, 0, "", 0, 1, {0, 0}, {1, 1}},
        {16, 0, "", 0, 15, {0, 14}, {1, 15}},
        {16, IDC_SORT_LAST, "0", 0, 1, {0, 0}, {1, 15}},
        {16, IDC_SORT_LAST, "99", 0, 15, {0, 14}, {1, 15}},
        {16, IDC_SORT_FIRST, "20", 14, 15, {0, 14}, {15, 15}},
        {16, IDC_SORT_FIRST, "5", 5, 15, {0, 14}, {6, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colors) + " " + c.typed);
        C_Image image;
        MakePalette(image, c.colors, c.colors);
        S dialog;
        dialog.SetImage(&image);
        dialogtest::Run(dialog, [&](CDialog& d) {
            if (c.edit != 0)
                TypeAndLeave(d, c.edit, c.typed);
            EXPECT_EQ(Text(d, IDC_SORT_FIRST), QString::number(c.first));
            EXPECT_EQ(Text(d, IDC_SORT_LAST), QString::number(c.last));
            EXPECT_EQ(Range(d, IDC_SORT_FIRST_SPIN), c.firstSpin);
            EXPECT_EQ(Range(d, IDC_SORT_LAST_SPIN), c.lastSpin);
            dialogtest::Click(d, IDCANCEL);
        });
    }
}

TEST_F(PaletteDialogsTest, SortSpinsStepTheRange) {
    C_Image image;
    MakePalette(image, 8, 8);
    S dialog;
    dialog.SetImage(&image);
    dialogtest::Run(dialog, [&](CDialog& d) {
        auto* lastSpin = d.GetDlgItem<CSpinButtonCtrl>(IDC_SORT_LAST_SPIN);
        // The last entry starts at 7, and six clicks bring it down to 1. The other four have no
        // effect, because last must stay above first.
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(lastSpin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(Text(d, IDC_SORT_LAST), QStringLiteral("1"));
        EXPECT_EQ(Range(d, IDC_SORT_FIRST_SPIN), std::make_pair(0, 0));
        auto* firstSpin = d.GetDlgItem<CSpinButtonCtrl>(IDC_SORT_FIRST_SPIN);
        // With last at 1 the range of first is 0 to 0, so this step changes nothing.
        QTest::mouseClick(firstSpin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(Text(d, IDC_SORT_FIRST), QStringLiteral("0"));
        dialogtest::Click(d, IDOK);
    });
    PaletteSortSpec result;
    dialog.GetResult(result);
    EXPECT_EQ(result.first, 0);
    EXPECT_EQ(result.last, 1);
}

// Each key radio sorts by what its label names.
TEST_F(PaletteDialogsTest, SortKeysFollowTheirLabels) {
    const std::pair<int, int> keys[] = {
        {IDC_SORT_UTILIZATION, kSortByUsage}, {IDC_SORT_BRIGHTNESS, kSortByLuminance},
        {IDC_SORT_RGB, kSortByRgb},           {IDC_SORT_RBG, kSortByRbg},
        {IDC_SORT_GRB, kSortByGrb},           {IDC_SORT_GBR, kSortByGbr},
        {IDC_SORT_BRG, kSortByBrg},           {IDC_SORT_BGR, kSortByBgr}};
    C_Image image;
    MakePalette(image, 4, 4);
    for (const auto& [radio, key] : keys) {
        SCOPED_TRACE(radio);
        S dialog;
        dialog.SetImage(&image);
        ASSERT_EQ(dialogtest::Run(dialog,
                                  [&, radio = radio](CDialog& d) {
                                      // Chosen first so that the click on a key radio has to
                                      // switch the group back to the predefined keys, which the
                                      // next check looks at.
                                      dialogtest::Click(d, IDC_SORT_USER_DEFINED);
                                      dialogtest::Click(d, radio);
                                      EXPECT_TRUE(Checked(d, IDC_SORT_PREDEFINED));
                                      dialogtest::Click(d, IDC_SORT_DESCENDING);
                                      dialogtest::Click(d, IDOK);
                                  }),
                  IDOK);
        PaletteSortSpec result;
        dialog.GetResult(result);
        EXPECT_EQ(result.key, key);
        EXPECT_EQ(result.descending, 1);
        // The stored key is read back as well, since the dialog must both return the choice and
        // remember it.
        PaletteSortSpec stored;
        LoadPaletteSortEntriesOptions(stored);
        EXPECT_EQ(stored.key, key);
    }
    // The label's order decides: green-red-blue puts the entry of the
    // largest green first, then the largest red among equal greens.
    RGBQUAD table[3] = {{0, 50, 200, 0}, {0, 60, 100, 0}, {0, 50, 250, 0}};  // B, G, R
    DWORD usage[3] = {1, 1, 1};
    BYTE map[256];
    PaletteSortError error;
    // Sorts the whole table, as entries 0 to 2 are both included. In descending order the green of
    // 60 comes first although its red is the smallest, and of the two entries with green 50 the
    // red of 250 goes before 200.
    ASSERT_TRUE(SortPaletteEntries(table, 3, PaletteSortSpec{kSortByGrb, 1, "", 0, 2}, usage, map, error));
    EXPECT_EQ(table[0].rgbGreen, 60);
    EXPECT_EQ(table[1].rgbRed, 250);
}

TEST_F(PaletteDialogsTest, GroupRadiosChooseTheKeyKind) {
    C_Image image;
    MakePalette(image, 4, 4);
    // The stored range ends at 255 while the image has only 4 entries, so the options can come
    // from a larger palette than the one being sorted.
    SavePaletteSortEntriesOptions(PaletteSortSpec{kSortByFormula, 0, "R+G", 0, 255});
    S dialog;
    dialog.SetImage(&image);
    dialogtest::Run(dialog, [&](CDialog& d) {
        EXPECT_TRUE(Checked(d, IDC_SORT_USER_DEFINED));
        EXPECT_FALSE(Checked(d, IDC_SORT_PREDEFINED));
        // A formula matches none of the key radios, so the group falls back to utilization. That
        // gives the Predefined radio a key to use when it is clicked without choosing one.
        EXPECT_TRUE(Checked(d, IDC_SORT_UTILIZATION));
        EXPECT_EQ(Text(d, IDC_SORT_EXPRESSION), QStringLiteral("R+G"));
        EXPECT_EQ(d.GetDlgItem<QLineEdit>(IDC_SORT_EXPRESSION)->maxLength(), 200);
        dialogtest::Click(d, IDC_SORT_PREDEFINED);  // the checked key: utilization
        dialogtest::Click(d, IDOK);
    });
    PaletteSortSpec result;
    dialog.GetResult(result);
    EXPECT_EQ(result.key, kSortByUsage);

    S again;
    again.SetImage(&image);
    dialogtest::Run(again, [&](CDialog& d) {
        // Nothing is typed this time: choosing the user-defined group is enough to make OK return
        // the formula kind again.
        dialogtest::Click(d, IDC_SORT_USER_DEFINED);
        EXPECT_TRUE(d.GetDlgItem(IDC_SORT_EXPRESSION)->hasFocus());
        dialogtest::Click(d, IDOK);
    });
    again.GetResult(result);
    EXPECT_EQ(result.key, kSortByFormula);
}

TEST_F(PaletteDialogsTest, FailingSortExpressionNamesTheColourAndKeepsTheDialog) {
    C_Image image;
    MakePalette(image, 4, 6);  // entries 0 and 1 used twice each per row
    SavePaletteSortEntriesOptions(PaletteSortSpec{kSortByUsage, 0, "", 0, 255});
    S dialog;
    dialog.SetImage(&image);
    const int result = dialogtest::Run(dialog, [&](CDialog& d) {
        dialogtest::Click(d, IDC_SORT_USER_DEFINED);
        // Fails for entry 1 alone, whose red is 1 * 10 = 10. The message lists that colour as
        // R=10, G=100, B=200 - 1 = 199 and its usage U=4, two pixels in each of the two rows.
        dialogtest::Type(d, IDC_SORT_EXPRESSION, "1/(R-10)");
        dialogtest::Click(d, IDOK);
        // Inside the lambda this assertion only leaves the lambda, but it does keep boxes[0] from
        // being read when no message came.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Division by zero: when R=10, G=100, B=199, U=4");
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_SORT_EXPRESSION)->hasFocus());
        // The reds of the four entries are 0, 10, 20 and 30, so R+1 is never 0 and this OK can
        // close the dialog.
        dialogtest::Type(d, IDC_SORT_EXPRESSION, "1/(R+1)");
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    PaletteSortSpec stored;
    // The stored formula must be the corrected one; the rejected attempt leaves no trace in the
    // options.
    LoadPaletteSortEntriesOptions(stored);
    EXPECT_EQ(stored.key, kSortByFormula);
    EXPECT_EQ(stored.formula, "1/(R+1)");
}

TEST_F(PaletteDialogsTest, FailingSortExpressionStoresNothingOnCancel) {
    C_Image image;
    MakePalette(image, 4, 4);
    SavePaletteSortEntriesOptions(PaletteSortSpec{kSortByRgb, 0, "", 0, 255});
    S dialog;
    dialog.SetImage(&image);
    dialogtest::Run(dialog, [&](CDialog& d) {
        dialogtest::Click(d, IDC_SORT_USER_DEFINED);
        // The expression ends after an operator, so this failure comes from its form and not from
        // the value of a colour as in the test above.
        dialogtest::Type(d, IDC_SORT_EXPRESSION, "R+");
        dialogtest::Click(d, IDOK);
        EXPECT_EQ(boxes.size(), 1u);
        dialogtest::Click(d, IDCANCEL);
    });
    PaletteSortSpec stored;
    LoadPaletteSortEntriesOptions(stored);
    // The key saved before the dialog opened must still be there: neither the failed OK nor the
    // Cancel after it may store the switch to a formula.
    EXPECT_EQ(stored.key, kSortByRgb);
    EXPECT_EQ(stored.formula, "");
}

}  // namespace

}  // namespace palette_dialogs_test
