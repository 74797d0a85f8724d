// The catalog dialogs driven by real clicks and keys on their controls:
// what each shows from its setter and the settings, what it refuses, what it
// hands back and writes; and the document's dialog interface running them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browser/ui/CatalogDialogs.h"
#include "browser/ui/tests/CatalogTestSupport.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/SpinButton.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace {

using catalog_test::DriveNextDialog;
using dialogtest::Checked;
using dialogtest::ChooseEntry;
using dialogtest::Click;
using dialogtest::Enabled;
using dialogtest::Type;

// Message 2166 and 2219 and the range message of the integer edits.
constexpr UINT kNoBox = 0;

// Reads what the control shows as plain text, so the tests compare with the characters a user
// would see, numbers included.
std::string Text(const CDialog& d, int id) {
    return d.GetDlgItemText(id);
}

// Collects the folder list's entries from top to bottom. A dialog without that list gives an empty
// vector, because the loop condition tests the pointer before it asks for the count.
std::vector<std::string> ListEntries(const CDialog& d) {
    std::vector<std::string> entries;
    auto* list = d.GetDlgItem<QListWidget>(IDC_CATALOG_FOLDER_LIST);
    for (int row = 0; list && row < list->count(); ++row)
        entries.push_back(list->item(row)->text().toStdString());
    return entries;
}

// Clicks the list's entry at row (Ctrl on a selected entry unselects it).
void ClickRow(CDialog& d, int row, Qt::KeyboardModifiers keys = {}) {
    // A failed check here returns from this helper alone; the test that called it goes on with its
    // next statement.
    auto* list = d.GetDlgItem<QListWidget>(IDC_CATALOG_FOLDER_LIST);
    ASSERT_NE(list, nullptr);
    // The item's rectangle is in viewport coordinates, which is why the click below goes to the
    // list's viewport and not to the list widget. The row must exist, as its item is used
    // unchecked.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, rect.center());
}

// Gives the stored text exactly as written, trailing comma included. A missing value reads as an
// empty string, so it differs from any written list of numbers.
std::string Setting(UINT keyId) {
    return ReadSettingString(IDS_SEC_CATALOGS, keyId, "");
}

// A browser host that keeps the AutoScan preference.
class AutoScanHost : public PaneTestHost {
public:
    int GetAutoScan() override { return autoScan; }
    // One assignment both updates the preference and records it, so a later read sees the new
    // value while the list keeps each write, even one that changes nothing.
    void SetAutoScan(int value) override { written.push_back(autoScan = value); }

    int autoScan = 1;
    // The values handed to SetAutoScan, oldest first. Its length tells a test whether the dialog
    // wrote too early or more than once.
    std::vector<int> written;
};

// Googletest builds a new fixture for each test, so settings and recorded boxes start afresh
// between tests. Inside one test they are shared: what one loop pass stores is still there for the
// next, and the order of the cases can matter.
class CatalogDialogsTest : public ::testing::Test {
protected:
    // Widgets need a running QApplication, so it is brought up before the test body builds its
    // first dialog.
    void SetUp() override { TestApp(); }

    TestEnv env;
    // Collects the message boxes a dialog raises. The calls add up over a test, so loops that
    // count them clear the list at the start of each pass.
    MessageBoxRecorder boxes;
};

// ---- Catalog Properties ----

TEST_F(CatalogDialogsTest, CatalogPropertiesShowsGivenSettingsElseTheStoredDefaults) {
    // The expected fields are not in the order of the stored text. The text runs size, remove
    // deleted, remove missing, store thumbnails, a kept flag, slide show cycles, store drive, scan
    // sub-folders. So "64,0,1,0,1,1,0,1," means size 64, deleted off, missing on, thumbnails off,
    // kept flag 1, cycling on, drive off, sub-folders on.
    struct Case {
        const char* name;
        const char* stored;  // "Catalogs" / "Options", null: no value
        bool give;           // settings given through SetSettings
        std::string size;
        bool removeDeleted, removeMissing, storeThumbs, storeDrive, scanSub, cycle;
    };
    // The case without a stored value has to stay first, since the later ones write to the same
    // settings and nothing removes the value again. A stored size outside 32 to 128 is pulled to
    // the nearer end when shown, 200 to 128 and 5 to 32, and no message is expected for it.
    const Case cases[] = {
        {"no registry value", nullptr, false, "50", true, true, true, true, false, false},
        {"stored defaults", "64,0,1,0,1,1,0,1,", false, "64", false, true, false, false, true, true},
        {"size clamped", "200,1,0,1,1,0,1,0,", false, "128", true, false, true, true, false, false},
        {"small size clamped", "5,1,1,1,1,0,1,0,", false, "32", true, true, true, true, false, false},
        {"given settings win", "64,0,0,0,0,0,0,0,", true, "100", true, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_OPTIONS, c.stored);
        C_CatalogPropertiesDlg dlg;
        dlg.SetFileName("/photos/Trip.kzc");
        if (c.give) {
            CatalogSettings given;
            // Differs from the stored "64,0,0,0,0,0,0,0," in the size and in five of the six
            // options shown as check boxes or radios, so a dialog that still read the stored
            // defaults would fail.
            given.options = {100, 1, 0, 1, 1, 1, 0, 1};
            dlg.SetSettings(given);
        }
        dialogtest::Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_CATALOG_FILE_NAME), "/photos/Trip.kzc");
            EXPECT_EQ(Text(d, IDC_CATALOG_THUMB_SIZE), c.size);
            auto* spin = d.GetDlgItem<CSpinButtonCtrl>(IDC_CATALOG_THUMB_SIZE_SPIN);
            int low = 0, high = 0;
            spin->GetRange32(low, high);
            EXPECT_EQ(low, 32);
            EXPECT_EQ(high, 128);
            // The spin button keeps its own position beside the edit's text; both must start from
            // the same clamped size, or the first step would jump.
            EXPECT_EQ(std::to_string(spin->GetPos32()), c.size);
            EXPECT_EQ(Checked(d, IDC_CATALOG_REMOVE_DELETED), c.removeDeleted);
            EXPECT_EQ(Checked(d, IDC_CATALOG_REMOVE_MISSING), c.removeMissing);
            EXPECT_EQ(Checked(d, IDC_CATALOG_STORE_THUMBNAILS), c.storeThumbs);
            // The two thumbnail choices are a pair: exactly one of them is on, whichever way the
            // flag stands.
            EXPECT_EQ(Checked(d, IDC_CATALOG_NO_THUMBNAILS), !c.storeThumbs);
            EXPECT_EQ(Checked(d, IDC_CATALOG_STORE_DRIVE), c.storeDrive);
            EXPECT_EQ(Checked(d, IDC_CATALOG_SCAN_SUBFOLDERS), c.scanSub);
            EXPECT_EQ(Checked(d, IDC_CATALOG_CYCLE_BACK), c.cycle);
            // No folders: neither folder button works.
            EXPECT_FALSE(Enabled(d, IDC_CATALOG_REMOVE_FOLDER));
            EXPECT_FALSE(Enabled(d, IDC_CATALOG_NO_DRIVE_LETTER));
            Click(d, IDC_CANCEL);
        });
    }
    // Cancel stores nothing.
    EXPECT_EQ(Setting(IDS_KEY_CATALOG_OPTIONS), "64,0,0,0,0,0,0,0,");
}

// Follows one block through the dialog: given by SetSettings, edited on the controls, read back by
// GetSettings and also stored as the new defaults. Parts that have no control clicked here must
// come back as they went in.
TEST_F(CatalogDialogsTest, CatalogPropertiesOkWritesTheBlockAndTheDefaults) {
    CatalogSettings given;
    // The 7 lies in the fifth field. A plain 1 could not show whether the field was carried over
    // or rebuilt as an ordinary on/off flag; 7 can.
    given.options = {50, 1, 1, 1, 7, 0, 1, 0};  // offset 16 holds 7
    // Marks on the first and the last reserved byte show a copy that misses either end of the
    // block.
    given.reserved[0] = 0xAB;
    given.reserved[CatalogSettings::kReservedBytes - 1] = 0xCD;
    C_CatalogPropertiesDlg dlg;
    dlg.SetSettings(given);
    ASSERT_EQ(dialogtest::Run(dlg,
                              [](CDialog& d) {
                                  // Five of the options are changed from what was given, and
                                  // remove missing is left alone, so the results show both that
                                  // edits arrive and that an untouched box keeps its value.
                                  Type(d, IDC_CATALOG_THUMB_SIZE, "96");
                                  Click(d, IDC_CATALOG_REMOVE_DELETED);
                                  Click(d, IDC_CATALOG_NO_THUMBNAILS);
                                  Click(d, IDC_CATALOG_STORE_DRIVE);
                                  Click(d, IDC_CATALOG_SCAN_SUBFOLDERS);
                                  Click(d, IDC_CATALOG_CYCLE_BACK);
                                  Click(d, IDC_OK);
                              }),
              IDOK);
    CatalogSettings out;
    dlg.GetSettings(out);
    EXPECT_EQ(out.options.thumbnailSize, 96);
    EXPECT_EQ(out.options.removeDeleted, 0);
    EXPECT_EQ(out.options.removeMissing, 1);
    EXPECT_EQ(out.options.storeThumbnails, 0);
    EXPECT_EQ(out.options.keptFlag, 7);
    EXPECT_EQ(out.options.slideShowCycles, 1);
    EXPECT_EQ(out.options.storeImageDrive, 0);
    EXPECT_EQ(out.options.scanSubfolders, 1);
    EXPECT_EQ(out.reserved[0], 0xAB);
    EXPECT_EQ(out.reserved[CatalogSettings::kReservedBytes - 1], 0xCD);
    // The defaults follow the field order of the options: size 96, deleted 0, missing 1,
    // thumbnails 0, the carried 7, cycling 1, drive 0, sub-folders 1. The kept flag is therefore
    // stored too, while the reserved bytes have no place in this text.
    EXPECT_EQ(Setting(IDS_KEY_CATALOG_OPTIONS), "96,0,1,0,7,1,0,1,");
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(CatalogDialogsTest, CatalogPropertiesRefusesASizeOutside32To128) {
    struct Case {
        const char* typed;
        const char* message;
    };
    // 31 and 129 are the first values past each end of the range. Text that is no number gets a
    // different message, because it fails before there is a value to compare with the range.
    const Case cases[] = {
        {"31", "Please enter an integer between 32 and 128."},
        {"129", "Please enter an integer between 32 and 128."},
        {"big", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.calls.clear();
        C_CatalogPropertiesDlg dlg;
        bool stayed = false;
        ASSERT_EQ(dialogtest::Run(dlg,
                                  [&](CDialog& d) {
                                      Type(d, IDC_CATALOG_THUMB_SIZE, c.typed);
                                      Click(d, IDC_OK);
                                      // Visibility has to be read here, while the dialog runs. The
                                      // refused OK leaves it open, which is what lets the same
                                      // callback type 128 and press OK again.
                                      stayed = d.isVisible();
                                      Type(d, IDC_CATALOG_THUMB_SIZE, "128");
                                      Click(d, IDC_OK);
                                  }),
                  IDOK);
        EXPECT_TRUE(stayed);
        // Exactly one box for two presses of OK: the refused size raised it and the accepted 128,
        // the top of the range, added none.
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, c.message);
        CatalogSettings out;
        dlg.GetSettings(out);
        EXPECT_EQ(out.options.thumbnailSize, 128);
    }
}

// Each case gives the folders to start with, the action, and the entries expected afterwards. The
// last field says whether both folder buttons work then, which depends on the list having entries
// and not on one being selected.
TEST_F(CatalogDialogsTest, CatalogPropertiesFolderButtons) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::function<void(CDialog&)> act;
        std::vector<std::string> after;
        bool buttonsEnabled;
    };
    const Case cases[] = {
        {"no drive letter strips D:",
         {"/a", "D:\\Photos"},
         [](CDialog& d) {
             // Row 0 is selected on opening, so the second entry is clicked first. Only the drive
             // and its colon go: "D:\Photos" becomes "\Photos" with its leading backslash kept,
             // and "/a" is left alone.
             ClickRow(d, 1);
             Click(d, IDC_CATALOG_NO_DRIVE_LETTER);
         },
         {"/a", "\\Photos"},
         true},
        {"no drive letter without a drive does nothing",
         {"/home/me/Photos"},
         [](CDialog& d) { Click(d, IDC_CATALOG_NO_DRIVE_LETTER); },
         {"/home/me/Photos"},
         true},
        {"nothing selected: neither button does anything",
         {"D:\\a", "/b"},
         [](CDialog& d) {
             // The dialog opens with the first entry selected, so Ctrl and a click on it is what
             // produces an empty selection. The check after it makes sure the two button clicks
             // really act on nothing.
             ClickRow(d, 0, Qt::ControlModifier);
             ASSERT_TRUE(d.GetDlgItem<QListWidget>(IDC_CATALOG_FOLDER_LIST)->selectedItems().isEmpty());
             Click(d, IDC_CATALOG_REMOVE_FOLDER);
             Click(d, IDC_CATALOG_NO_DRIVE_LETTER);
         },
         {"D:\\a", "/b"},
         true},
        {"removing the last folder disables both",
         {"/only"},
         [](CDialog& d) { Click(d, IDC_CATALOG_REMOVE_FOLDER); },
         {},
         false},
        {"remove takes the selected one and selects the first",
         {"/a", "/b", "/c"},
         [](CDialog& d) {
             // Removing the middle of three leaves "/a" and "/c", and the selection goes to row 0
             // instead of staying at the place of the removed entry.
             ClickRow(d, 1);
             Click(d, IDC_CATALOG_REMOVE_FOLDER);
             EXPECT_EQ(d.GetDlgItem<QListWidget>(IDC_CATALOG_FOLDER_LIST)->currentRow(), 0);
         },
         {"/a", "/c"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_CatalogPropertiesDlg dlg;
        for (const std::string& folder : c.folders)
            dlg.AddFolder(folder);
        ASSERT_EQ(dialogtest::Run(
                      dlg,
                      [&](CDialog& d) {
                          // The starting state is checked before the action, as the cases that
                          // don't click a row rely on the first one being selected and the buttons
                          // being enabled.
                          EXPECT_EQ(ListEntries(d), c.folders);
                          EXPECT_EQ(d.GetDlgItem<QListWidget>(IDC_CATALOG_FOLDER_LIST)->currentRow(), 0);
                          EXPECT_TRUE(Enabled(d, IDC_CATALOG_REMOVE_FOLDER));
                          c.act(d);
                          EXPECT_EQ(ListEntries(d), c.after);
                          EXPECT_EQ(Enabled(d, IDC_CATALOG_REMOVE_FOLDER), c.buttonsEnabled);
                          EXPECT_EQ(Enabled(d, IDC_CATALOG_NO_DRIVE_LETTER), c.buttonsEnabled);
                          Click(d, IDC_OK);
                      }),
                  IDOK);
        // OK replaces the folders by the list's entries, in order.
        std::vector<std::string> popped;
        std::string folder;
        // PopFolder hands out one folder per call, first entry first, and returns false once none
        // is left. The case that removes its last folder thus ends with an empty vector, which
        // shows that OK also drops the folders added before the dialog ran.
        while (dlg.PopFolder(folder))
            popped.push_back(folder);
        EXPECT_EQ(popped, c.after);
    }
}

TEST_F(CatalogDialogsTest, CatalogPropertiesAddAppendsTheChosenFolderAndEnablesTheButtons) {
    const std::filesystem::path folder = env.Dir("pictures");
    C_CatalogPropertiesDlg dlg;
    ASSERT_EQ(dialogtest::Run(dlg,
                              [&](CDialog& d) {
                                  // The answer must be in place before the click, because the
                                  // click itself asks for the folder.
                                  dialogtest::AnswerFile(folder.string());
                                  Click(d, IDC_CATALOG_ADD_FOLDER);
                                  EXPECT_EQ(ListEntries(d), std::vector<std::string>{folder.string()});
                                  EXPECT_EQ(d.GetDlgItem<QListWidget>(IDC_CATALOG_FOLDER_LIST)->currentRow(),
                                            0);
                                  EXPECT_TRUE(Enabled(d, IDC_CATALOG_REMOVE_FOLDER));
                                  EXPECT_TRUE(Enabled(d, IDC_CATALOG_NO_DRIVE_LETTER));
                                  Click(d, IDC_OK);
                              }),
              IDOK);
    std::string popped;
    ASSERT_TRUE(dlg.PopFolder(popped));
    EXPECT_EQ(popped, folder.string());
    // A second pop must fail, so the chosen folder was added once.
    EXPECT_FALSE(dlg.PopFolder(popped));
}

// ---- Sort Records ----

TEST_F(CatalogDialogsTest, SortRecordsOpensOnTheStoredKeysAndStoresTheChoice) {
    // The stored text holds pairs of key and ascending flag, one pair for each of the three keys.
    // In "0,1,3,0,5,1," the second pair is key 3 descending, so the second combo stands on entry 3
    // with its ascending box off.
    struct Case {
        const char* stored;  // null: no value
        const char* first;
        int second, third;  // combo entries ("None" is 0)
        bool asc1, asc2, asc3;
    };
    // Keys out of range are shown as the nearest sensible entry: a first key of 0 as "File Title",
    // 12 as "Image Height", and a third key of -4 as "None". Text that ends early, such as "4,1,",
    // leaves the other keys at "None" and ascending.
    const Case cases[] = {
        {nullptr, "File Title", 0, 0, true, true, true},
        {"0,1,3,0,5,1,", "File Title", 3, 5, true, false, true},  // a first key of 0
        {"12,0,2,1,-4,0,", "Image Height", 2, 0, false, true, false},
        {"4,1,", "File Size", 0, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        if (c.stored)
            WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_CATALOG_SORT, c.stored);
        C_SortRecordsDlg dlg;
        dialogtest::Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_SORT_KEY1), c.first);
            // The first combo has no "None", since a sort needs at least one key. Its entries are
            // therefore shifted by one against the keys, whereas in the other two combos the entry
            // number is the key itself.
            EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_SORT_KEY1)->count(), 9);
            EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_SORT_KEY2)->currentIndex(), c.second);
            EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_SORT_KEY3)->currentIndex(), c.third);
            EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_SORT_KEY2)->itemText(0), "None");
            EXPECT_EQ(Checked(d, IDC_SORT_ASCENDING1), c.asc1);
            EXPECT_EQ(Checked(d, IDC_SORT_ASCENDING2), c.asc2);
            EXPECT_EQ(Checked(d, IDC_SORT_ASCENDING3), c.asc3);
            Click(d, IDC_CANCEL);
        });
    }

    // The Cancels above stored nothing, so this dialog opens on the last case's "4,1,": File Size
    // ascending, with no second or third key.
    C_SortRecordsDlg dlg;
    ASSERT_EQ(dialogtest::Run(dlg,
                              [](CDialog& d) {
                                  ChooseEntry(d, IDC_SORT_KEY1, 6);  // "Image Area"
                                  ChooseEntry(d, IDC_SORT_KEY2, 0);  // "None"
                                  ChooseEntry(d, IDC_SORT_KEY3, 1);  // "File Title"
                                  EXPECT_EQ(Text(d, IDC_SORT_KEY3), "File Title");
                                  Click(d, IDC_SORT_ASCENDING1);  // on from the stored "4,1,": now off
                                  Click(d, IDC_OK);
                              }),
              IDOK);
    int keys[6] = {};
    dlg.GetKeys(keys);
    // Entry 6 of the first combo is key 7, because its entries count from 0 and its keys from 1.
    // The second and third combos give 0 and 1 unchanged.
    const int expected[6] = {7, 0, 1, 0, 1, 1};  // keys, then ascending flags
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(keys[i], expected[i]) << i;
    // GetKeys groups three keys and then three flags, but the stored text interleaves them: 7,0
    // then 0,1 then 1,1. Mixing up the two layouts would still give six plausible numbers.
    EXPECT_EQ(Setting(IDS_KEY_CATALOG_SORT), "7,0,0,1,1,1,");
}

// ---- Rename File ----

TEST_F(CatalogDialogsTest, RenameFileRefusesBlankNamesAndForbiddenCharacters) {
    // An accepted name ends the dialog with OK. A refused one leaves it open behind one message,
    // and the test then has to cancel it.
    struct Case {
        const char* typed;
        UINT box;  // the message shown, kNoBox: accepted
        UINT icon;
    };
    const Case cases[] = {
        {"", IDS_CATALOG_NAME_BLANK, 0},
        {"a;b.jpg", IDS_CATALOG_NAME_INVALID_CHARS, MB_ICONWARNING},
        {"50%.jpg", IDS_CATALOG_NAME_INVALID_CHARS, MB_ICONWARNING},
        {"#1.jpg", IDS_CATALOG_NAME_INVALID_CHARS, MB_ICONWARNING},
        {"sub/x.jpg", IDS_CATALOG_NAME_INVALID_CHARS, MB_ICONWARNING},
        {"sub\\x.jpg", IDS_CATALOG_NAME_INVALID_CHARS, MB_ICONWARNING},
        {"Beach day.jpg", kNoBox, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.calls.clear();
        C_RenameFileDlg dlg;
        dlg.SetName("IMG_0001.jpg");
        bool stayed = false;
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_RENAME_CURRENT_NAME), "IMG_0001.jpg");
            auto* newName = d.GetDlgItem<QLineEdit>(IDC_RENAME_NEW_NAME);
            EXPECT_EQ(newName->text(), "IMG_0001.jpg");
            // The whole name is selected and the edit has the focus, so a user's first key
            // replaces the old name.
            EXPECT_EQ(newName->selectedText(), "IMG_0001.jpg");
            EXPECT_TRUE(newName->hasFocus());
            Type(d, IDC_RENAME_NEW_NAME, c.typed);
            // Return in the edit must act like the OK button, including its checks.
            QTest::keyClick(newName, Qt::Key_Return);
            stayed = d.isVisible();
            // Without this Cancel a refused name would leave the dialog running and Run would not
            // return.
            if (stayed)
                Click(d, IDC_CANCEL);
        });
        if (c.box == kNoBox) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dlg.GetNewName(), c.typed);
            EXPECT_TRUE(boxes.calls.empty());
        } else {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(boxes.calls.size(), 1u);
            EXPECT_EQ(boxes.calls[0].stringId, c.box);
            // The type also carries the button bits, so the icon is masked out before comparing.
            // The blank name's message has no icon, hence 0.
            EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, c.icon);
        }
    }
    // The loop compares string ids alone; these two lines tie the ids to the words a user reads.
    EXPECT_EQ(LoadStr(IDS_CATALOG_NAME_BLANK), "Filename cannot be blank");
    EXPECT_EQ(LoadStr(IDS_CATALOG_NAME_INVALID_CHARS), "Invalid characters on file name");
}

// ---- Record Properties ----

TEST_F(CatalogDialogsTest, RecordSizesReadInKilobytesWithTwoDecimals) {
    struct Case {
        DWORD size;
        const char* text;
    };
    // Sizes are divided by 1024 and rounded to two decimals. 1023 is 0.999 KB, which rounds up
    // into the whole part and gives "1.00", and 5000000 is 4882.8125, shown as "4,882.81". The
    // largest DWORD would wrap if it were scaled or rounded up in 32 bits; it must come out as
    // 4,194,304.00.
    const Case cases[] = {
        {0, "0.00"},
        {1536, "1.50"},
        {1023, "1.00"},  // the fraction's carry is kept
        {2047, "2.00"},
        {5000000, "4,882.81"},
        {1024000, "1,000.00"},
        {999 * 1024, "999.00"},
        {0xFFFFFFFF, "4,194,304.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRecordSizeKB(c.size), c.text) << c.size;
}

TEST_F(CatalogDialogsTest, RecordPropertiesShowsOneRecordAndHandsBackItsEdits) {
    RecordPropertiesValues values;
    values.width = 640;
    values.height = 480;
    values.folder = "/photos/trip";
    values.title = "beach.jpg";
    values.fileSize = 1536;
    values.formatType = 3;
    values.description = "At the beach";
    values.timedAdvance = TRUE;
    values.slideDelay = 12;
    C_RecordPropertiesDlg dlg;
    dlg.SetRecord(values);
    ASSERT_EQ(dialogtest::Run(dlg,
                              [](CDialog& d) {
                                  EXPECT_EQ(Text(d, IDC_RECORD_DIMENSIONS), "640 x 480 pixels");
                                  EXPECT_EQ(Text(d, IDC_RECORD_FOLDER), "/photos/trip");
                                  EXPECT_EQ(Text(d, IDC_RECORD_TITLE), "beach.jpg");
                                  EXPECT_EQ(Text(d, IDC_RECORD_SIZE), "1.50");
                                  EXPECT_EQ(Text(d, IDC_RECORD_TYPE), "JPEG JFIF");
                                  EXPECT_EQ(Text(d, IDC_RECORD_DESCRIPTION), "At the beach");
                                  EXPECT_EQ(Text(d, IDC_RECORD_DELAY), "12");
                                  EXPECT_TRUE(Checked(d, IDC_RECORD_TIMED));
                                  EXPECT_FALSE(Checked(d, IDC_RECORD_INTERACTIVE));
                                  // For a single record the focus starts in the description; with
                                  // several records that edit is disabled and a radio takes the
                                  // focus instead.
                                  EXPECT_TRUE(d.GetDlgItem(IDC_RECORD_DESCRIPTION)->hasFocus());
                                  EXPECT_EQ(d.GetDlgItem<QLineEdit>(IDC_RECORD_DESCRIPTION)->maxLength(),
                                            100);
                                  Type(d, IDC_RECORD_DESCRIPTION, "Sunset");
                                  Click(d, IDC_RECORD_INTERACTIVE);
                                  // 60 is the top of the allowed range and must pass without a
                                  // message.
                                  Type(d, IDC_RECORD_DELAY, "60");
                                  Click(d, IDC_OK);
                              }),
              IDOK);
    RecordPropertiesValues out;
    dlg.GetValues(out);
    EXPECT_EQ(out.description, "Sunset");
    EXPECT_FALSE(out.timedAdvance);
    EXPECT_EQ(out.slideDelay, 60);
}

// With several records selected, title, size and description would fit just one of them, so the
// dialog shows a fixed title and blanks the rest. Only the advance mode and the delay are handed
// back.
TEST_F(CatalogDialogsTest, RecordPropertiesForSeveralRecords) {
    struct Case {
        BOOL timed;
        int focus;  // the radio that takes the focus
    };
    // The focus goes to the radio that is not the current choice: Interactive when the records are
    // timed, Timed when they are not.
    const Case cases[] = {{TRUE, IDC_RECORD_INTERACTIVE}, {FALSE, IDC_RECORD_TIMED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timed);
        RecordPropertiesValues values;
        values.multiple = TRUE;
        values.description = "ignored";
        values.timedAdvance = c.timed;
        values.slideDelay = 3;
        C_RecordPropertiesDlg dlg;
        dlg.SetRecord(values);
        ASSERT_EQ(dialogtest::Run(dlg,
                                  [&](CDialog& d) {
                                      EXPECT_EQ(Text(d, IDC_RECORD_TITLE), "Multiple Record Selection");
                                      EXPECT_EQ(Text(d, IDC_RECORD_DESCRIPTION), "");
                                      EXPECT_FALSE(Enabled(d, IDC_RECORD_DESCRIPTION));
                                      EXPECT_EQ(Text(d, IDC_RECORD_SIZE), "");
                                      EXPECT_TRUE(d.GetDlgItem(c.focus)->hasFocus());
                                      Click(d, IDC_RECORD_TIMED);
                                      Click(d, IDC_OK);
                                  }),
                  IDOK);
        RecordPropertiesValues out;
        // Filled in beforehand so that GetValues can be seen to leave it alone. Writing even an
        // empty description here would let the caller overwrite the text of all the selected
        // records.
        out.description = "kept";
        dlg.GetValues(out);
        EXPECT_EQ(out.description, "kept");  // none handed back
        EXPECT_TRUE(out.timedAdvance);
        EXPECT_EQ(out.slideDelay, 3);
    }
}

TEST_F(CatalogDialogsTest, RecordPropertiesRefusesADelayOutside0To60) {
    // The first values past each end. The minus sign must reach the range check as part of the
    // number, since "-1" gets the range message and not the one for text that is no integer.
    for (const char* typed : {"61", "-1"}) {
        SCOPED_TRACE(typed);
        boxes.calls.clear();
        C_RecordPropertiesDlg dlg;
        RecordPropertiesValues values;
        dlg.SetRecord(values);
        bool stayed = false;
        ASSERT_EQ(dialogtest::Run(dlg,
                                  [&](CDialog& d) {
                                      Type(d, IDC_RECORD_DELAY, typed);
                                      Click(d, IDC_OK);
                                      stayed = d.isVisible();
                                      // The refused delay keeps the dialog open, so Cancel has to
                                      // end it, and IDCANCEL as the result confirms that the first
                                      // OK did not.
                                      Click(d, IDC_CANCEL);
                                  }),
                  IDCANCEL);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "Please enter an integer between 0 and 60.");
    }
}

// ---- Serial File Rename ----

TEST_F(CatalogDialogsTest, SerialRenameHoldsStartAndDigitsToTheirRanges) {
    // Unlike the integer edits of the other dialogs, these two values are adjusted on OK and not
    // refused: each case ends with IDOK at the first press.
    struct Case {
        int count;
        const char* start;
        const char* digits;
        int startOut, digitsOut;
    };
    // The start is held to at most 32000, and the digits to between the length of the count and
    // 10. For 150 files, 1 digit becomes 3; for 12345 files, 2 becomes 5; 15 becomes 10. A count
    // of 9 lets a single digit stand.
    const Case cases[] = {
        {150, "7", "4", 7, 4},   {150, "40000", "1", 32000, 3},  // digits at least the count's three
        {150, "0", "15", 0, 10}, {9, "32000", "1", 32000, 1},
        {0, "12", "10", 12, 10}, {12345, "1", "2", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        C_SerialRenameDlg dlg;
        dlg.SetValues(c.count, "Holiday", 1, 1);
        ASSERT_EQ(dialogtest::Run(dlg,
                                  [&](CDialog& d) {
                                      EXPECT_EQ(Text(d, IDC_SERIAL_COUNT), std::to_string(c.count));
                                      EXPECT_EQ(Text(d, IDC_SERIAL_PREFIX), "Holiday");
                                      EXPECT_EQ(d.GetDlgItem<QLineEdit>(IDC_SERIAL_PREFIX)->maxLength(), 130);
                                      Type(d, IDC_SERIAL_PREFIX, "Trip_");
                                      Type(d, IDC_SERIAL_START, c.start);
                                      Type(d, IDC_SERIAL_DIGITS, c.digits);
                                      Click(d, IDC_OK);
                                  }),
                  IDOK);
        std::string prefix;
        // Neither -1 can be a valid result, so an output that GetValues failed to set would show.
        int start = -1, digits = -1;
        dlg.GetValues(prefix, start, digits);
        EXPECT_EQ(prefix, "Trip_");
        EXPECT_EQ(start, c.startOut);
        EXPECT_EQ(digits, c.digitsOut);
    }
}

// ---- Find Record ----

TEST_F(CatalogDialogsTest, FindRecordShowsAndReadsTextAndFlag) {
    for (BOOL byTitle : {TRUE, FALSE}) {
        SCOPED_TRACE(byTitle);
        C_FindRecordDlg dlg;
        dlg.SetValues("beach", byTitle);
        ASSERT_EQ(dialogtest::Run(dlg,
                                  [&](CDialog& d) {
                                      EXPECT_EQ(Text(d, IDC_FIND_RECORD_TEXT), "beach");
                                      EXPECT_EQ(Checked(d, IDC_FIND_BY_TITLE), byTitle != FALSE);
                                      EXPECT_EQ(Checked(d, IDC_FIND_BY_DESCRIPTION), byTitle == FALSE);
                                      EXPECT_EQ(d.GetDlgItem<QLineEdit>(IDC_FIND_RECORD_TEXT)->maxLength(),
                                                260);
                                      EXPECT_EQ(Text(d, IDC_OK), "Find");
                                      Type(d, IDC_FIND_RECORD_TEXT, "sun");
                                      // Clicks the radio that is off at the time, so the flag read
                                      // back must be the opposite of the one given.
                                      Click(d, byTitle ? IDC_FIND_BY_DESCRIPTION : IDC_FIND_BY_TITLE);
                                      Click(d, IDC_OK);
                                  }),
                  IDOK);
        std::string text;
        // -1 is neither TRUE nor FALSE, so the comparison below fails if GetValues leaves the flag
        // unset.
        BOOL title = -1;
        dlg.GetValues(text, title);
        EXPECT_EQ(text, "sun");
        EXPECT_EQ(title, byTitle ? FALSE : TRUE);
    }
}

// ---- Scan Sub-Folders? ----

TEST_F(CatalogDialogsTest, ScanSubFoldersShowsAndWritesBackAutoScanWhicheverButtonEnds) {
    // Both buttons keep the radio's choice; they differ only in the result, which says whether to
    // scan now. The third case starts at 2, clicks the first radio and cancels, yet 0 is written.
    struct Case {
        int stored;
        int click;  // radio clicked, 0: none
        int button;
        int result, written;
    };
    const Case cases[] = {
        {0, 0, IDC_OK, IDOK, 0},
        {1, IDC_SCAN_SUBFOLDERS_NEITHER, IDC_OK, IDOK, 2},
        {2, IDC_SCAN_SUBFOLDERS_AUTO, IDC_CANCEL, IDCANCEL, 0},
        {0, IDC_SCAN_SUBFOLDERS_PROMPT, IDC_CANCEL, IDCANCEL, 1},
    };
    // The position in this array is the preference's value: 0 scans automatically, 1 prompts and 2
    // does neither.
    const int radios[3] = {IDC_SCAN_SUBFOLDERS_AUTO, IDC_SCAN_SUBFOLDERS_PROMPT, IDC_SCAN_SUBFOLDERS_NEITHER};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        AutoScanHost host;
        host.autoScan = c.stored;
        // The dialog reaches the preference through the installed host, so this one goes in before
        // the dialog is built. It lives on the stack of this pass and must be taken out again
        // below before the pass ends.
        C_BrowserHost* previous = SetBrowserHost(&host);
        C_ScanSubFoldersDlg dlg;
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Checked(d, radios[i]), i == c.stored) << i;
            EXPECT_EQ(Text(d, IDC_OK), "Scan this and other sub-folders");
            EXPECT_EQ(Text(d, IDC_CANCEL), "Don't scan any sub-folders");
            if (c.click)
                Click(d, c.click);
            EXPECT_TRUE(host.written.empty());  // only when it ends
            Click(d, c.button);
        });
        SetBrowserHost(previous);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dlg.GetChoice(), c.written);
        // Compares the whole list, so exactly one write is allowed. The first case expects that
        // write even though the value stays 0.
        EXPECT_EQ(host.written, std::vector<int>{c.written});
    }
}

// ---- The document's dialog interface ----

TEST_F(CatalogDialogsTest, InstalledDialogsRunTheRealDialogsForTheDocument) {
    // The installed interface is global to the process, so the earlier one is kept here and put
    // back at the end for the tests that follow.
    C_CatalogDialogs* previous = GetCatalogDialogs();
    InstallCatalogDialogs();
    C_CatalogDialogs* dialogs = GetCatalogDialogs();
    ASSERT_NE(dialogs, nullptr);

    // The save prompt adds the catalog extension to a bare name.
    const std::filesystem::path folder = env.Dir("catalogs");
    dialogtest::AnswerFile((folder / "Trip").string());
    std::string path;
    // The start path carries a "*.kzc" pattern as its file name. The result must be built from the
    // chosen "Trip", with the extension added and nothing left of the pattern.
    ASSERT_TRUE(dialogs->PromptNewCatalogPath(nullptr, (folder / "*.kzc").string(), path));
    EXPECT_EQ(path, (folder / "Trip.kzc").string());

    CatalogPropertiesValues properties;
    properties.path = "/photos/new.kzc";
    properties.options.thumbnailSize = 80;
    properties.folders = {"/photos", "E:\\More"};
    // The driver is set up before the call, because the dialog is modal and the call returns only
    // after the dialog has been ended.
    DriveNextDialog([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), IDD_CATALOG_PROPERTIES);
        EXPECT_EQ(Text(d, IDC_CATALOG_FILE_NAME), "/photos/new.kzc");
        EXPECT_EQ(Text(d, IDC_CATALOG_THUMB_SIZE), "80");
        ClickRow(d, 1);
        Click(d, IDC_CATALOG_NO_DRIVE_LETTER);
        Click(d, IDC_CATALOG_SCAN_SUBFOLDERS);
        Click(d, IDC_OK);
    });
    ASSERT_EQ(dialogs->CatalogProperties(nullptr, properties), IDOK);
    EXPECT_EQ(properties.folders, (std::vector<std::string>{"/photos", "\\More"}));
    EXPECT_EQ(properties.options.scanSubfolders, 1);
    // Not touched in the dialog, so the given 80 must survive the way in and out.
    EXPECT_EQ(properties.options.thumbnailSize, 80);

    DriveNextDialog([](CDialog& d) { Click(d, IDC_CANCEL); });
    // A copy goes into the cancelled run, so the folders of the earlier result remain to compare
    // with.
    CatalogPropertiesValues unchanged = properties;
    EXPECT_EQ(dialogs->CatalogProperties(nullptr, unchanged), IDCANCEL);
    EXPECT_EQ(unchanged.folders, properties.folders);

    SerialRenameValues serial;
    // 120 files need three digits, so the minimum of 3 passes through unchanged, and the edited
    // start index is the one value that differs afterwards.
    serial.count = 120;
    serial.prefix = "Image";
    serial.minDigits = 3;
    serial.startIndex = 1;
    DriveNextDialog([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), IDD_SERIAL_RENAME);
        EXPECT_EQ(Text(d, IDC_SERIAL_DIGITS), "3");
        Type(d, IDC_SERIAL_START, "100");
        Click(d, IDC_OK);
    });
    ASSERT_EQ(dialogs->SerialFileRename(nullptr, serial), IDOK);
    EXPECT_EQ(serial.prefix, "Image");
    EXPECT_EQ(serial.startIndex, 100);
    EXPECT_EQ(serial.minDigits, 3);

    RecordPropertiesValues record;
    record.title = "a.png";
    // 1023 bytes shows "1.00", so the size reaches the dialog in bytes and gets the same rounding
    // as in the size test.
    record.fileSize = 1023;
    record.formatType = 7;
    DriveNextDialog([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), IDD_RECORD_PROPERTIES);
        EXPECT_EQ(Text(d, IDC_RECORD_TYPE), "PNG - Portable Network Graphics");
        EXPECT_EQ(Text(d, IDC_RECORD_SIZE), "1.00");
        Type(d, IDC_RECORD_DESCRIPTION, "logo");
        Click(d, IDC_OK);
    });
    ASSERT_EQ(dialogs->RecordProperties(nullptr, record), IDOK);
    EXPECT_EQ(record.description, "logo");

    // Removing must leave no interface at all, which is checked before the earlier one is
    // restored; the other way round the check would see the restored one.
    RemoveCatalogDialogs();
    EXPECT_EQ(GetCatalogDialogs(), nullptr);
    SetCatalogDialogs(previous);
}

}  // namespace
