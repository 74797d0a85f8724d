/*
 * Drives a live CFilePreviewDialog with simulated keys and clicks and checks both what it shows
 * and what it leaves behind in the settings. A test first writes the folder, type and other
 * settings, because the dialog picks them up when it opens; then Show builds the dialog, the
 * helpers act on it, and the test reads the widgets and settings back. The recent folder list, the
 * format registry and the current document are shared by the whole process, so the fixture or the
 * test itself puts them into a known state. Reads with odd defaults such as -7 tell a key that was
 * never written from a stored value.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/FilePreviewDialog.h"
#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "common/ui/RecentFolderList.h"
#include "document/ImageLayer.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "formats/FormatRegistry.h"
#include "formats/FormatResults.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

namespace fs = std::filesystem;

// Fixes one time limit for the whole file. The call needs the leading "::", since the plain name
// would find this one-argument template first.
template <class Condition>
bool WaitFor(Condition condition) {
    return ::WaitFor(condition, 5000);
}

// A picture of one colour with the alpha, written by Qt's own PNG writer.
void WritePng(const fs::path& path, QRgb argb, int size = 40) {
    QImage image(size, size, QImage::Format_ARGB32);
    // The colour is built with fromRgba because constructing a QColor directly from a QRgb drops
    // the alpha.
    image.fill(QColor::fromRgba(argb));
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

class FilePreviewDialogTest : public ::testing::Test {
protected:
    // The three start-up calls sit in a static initialiser, so they run once per test program, in
    // the order written. The recent folders are emptied for each test, since the list would still
    // hold those of the test before.
    void SetUp() override {
        TestApp();
        // What the program sets up at start: the blend tables weigh the transparency.
        static const bool started = (InitGlobalHelpers(), InitDibLayout(), BuildLookupTables(), true);
        (void)started;
        GetRecentFolderList().RemoveAll();
    }
    // The dialog is destroyed first, so that the list is emptied with no dialog left that could
    // use it.
    void TearDown() override {
        dialog.reset();
        GetRecentFolderList().RemoveAll();
    }

    // A dialog as the application's prompt makes it: the formats' filters in
    // their order, then "All Files".
    CFilePreviewDialog& Show(BOOL open, const std::string& name = {}, DWORD flags = OFN_HIDEREADONLY) {
        // A second Show in the same test replaces the dialog and destroys the earlier one, so
        // widget pointers taken before it must not be used afterwards.
        dialog = std::make_unique<CFilePreviewDialog>(open, "", name, flags, nullptr);
        C_FormatRegistry& registry = C_FormatRegistry::Instance();
        // An id of 0 ends the walk. The save filters serve the open dialog too, which gives both
        // directions the same type order.
        for (UINT id = registry.FirstSaveFilter(); id != 0; id = registry.NextSaveFilter()) {
            const std::string text = LoadStr(id);
            // The text before the line break is the description and the rest the pattern. Without
            // a line break, find gives npos: the first substr takes the whole text, and npos + 1
            // wraps to 0, so the second does as well.
            const std::size_t cut = text.find('\n');
            dialog->AddFilter(text.substr(0, cut), text.substr(cut + 1));
        }
        // Added last, so it does not shift the positions of the formats, which the tests compare
        // with format numbers.
        dialog->AddFilter("All Files (*.*)", "*.*");
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Typing and leaving the field need the focus of an active dialog, as
        // the user has; an X server without a window manager activates nothing.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    QLineEdit* NameEdit() const { return FindDlgItem<QLineEdit>(dialog.get(), IDC_FILE_NAME_EDIT); }
    // This name, like "listView" and "buttonBox" below, is an object name that Qt's own file
    // dialog gives its child, so the lookup needs Qt's widget dialog and not a native one.
    QComboBox* TypeCombo() const { return dialog->findChild<QComboBox*>("fileTypeCombo"); }
    // Sends real key events, because setText would not raise the signals of a user's edit. The old
    // text is selected and erased first; otherwise the new characters would be added to it.
    void TypeName(const std::string& text) {
        QLineEdit* edit = NameEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // Clicks the entry of the file list, once the list has read its folder.
    void ClickInList(const std::string& name) {
        auto* list = dialog->findChild<QListView*>("listView");
        ASSERT_NE(list, nullptr);
        QModelIndex index;
        // The folder is read in the background, so each attempt walks the rows afresh and stores
        // the index only once the name has turned up.
        ASSERT_TRUE(WaitFor([&] {
            const QAbstractItemModel* model = list->model();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                const QModelIndex at = model->index(row, 0, list->rootIndex());
                if (at.data().toString() == QString::fromStdString(name)) {
                    index = at;
                    return true;
                }
            }
            return false;
        })) << name
            << " never listed";
        // An entry outside the visible part has a rectangle outside the viewport, and a click
        // there would miss it.
        list->scrollTo(index);
        // The viewport, not the list itself, receives the mouse events of an item view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    void ClickButton(QDialogButtonBox::StandardButton which) {
        auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(box, nullptr);
        QPushButton* button = box->button(which);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QAbstractButton* Control(int id) const { return FindDlgItem<QAbstractButton>(dialog.get(), id); }
    // A click on the indicator of a radio button or check box.
    void Tick(int id) const {
        QAbstractButton* button = Control(id);
        // Qt accepts a click on these controls only over the indicator and its label, so the
        // middle of a wide control could miss; 6 pixels from the left edge hits the indicator.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Declared before the dialog and therefore destroyed after it. Googletest builds a new fixture
    // for each test, so every test has a TestEnv of its own.
    TestEnv env;
    std::unique_ptr<CFilePreviewDialog> dialog;
};

TEST_F(FilePreviewDialogTest, LeavingTheNameWithoutExtensionAppendsTheTypeExtension) {
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_JPG);
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, env.Dir("save").string());
    Show(FALSE);
    // Type numbers count from 1 and combo positions from 0, hence the + 1 here and in the checks
    // below.
    EXPECT_EQ(TypeCombo()->currentIndex() + 1, FORMAT_JPG);
    // A trailing dot counts as no extension and must not be doubled: "holiday." becomes
    // "holiday.jpg", not "holiday..jpg".
    for (const char* typed : {"holiday", "holiday."}) {
        TypeName(typed);
        // Tab moves the focus away, and leaving the field is what triggers the completion; the
        // dialog stays open.
        QTest::keyClick(NameEdit(), Qt::Key_Tab);
        EXPECT_EQ(NameEdit()->text().toStdString(), "holiday.jpg") << typed;
    }
    // A name with its own extension is left alone.
    TypeName("holiday.bmp");
    // The type is still JPG here, so leaving the field only fills in a missing extension and does
    // not correct a different one.
    QTest::keyClick(NameEdit(), Qt::Key_Tab);
    EXPECT_EQ(NameEdit()->text().toStdString(), "holiday.bmp");
}

TEST_F(FilePreviewDialogTest, SwitchingTheTypeReplacesTheExtensionAndTheOptionsFollow) {
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_PNG);
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, env.Dir("save").string());
    Show(FALSE, "scan.png");
    QAbstractButton* options = Control(IDC_FILE_TYPE_OPTIONS);
    EXPECT_EQ(NameEdit()->text().toStdString(), "scan.png");
    EXPECT_FALSE(options->isEnabled());  // PNG has no options page
    QComboBox* combo = TypeCombo();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);  // the first type: BMP
    EXPECT_EQ(combo->currentIndex() + 1, FORMAT_BMP);
    EXPECT_EQ(NameEdit()->text().toStdString(), "scan.bmp");
    EXPECT_TRUE(options->isEnabled());
    EXPECT_EQ(dialog->GetTypeIndex(), FORMAT_BMP);
    // A name without extension gets the new type's.
    TypeName("draft");
    // Taking the focus also leaves the name field. The two Down keys then pass from position 0
    // over 1 to 2, and however many extensions were applied on the way, the name must end with the
    // last one alone.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(NameEdit()->text().toStdString(), "draft.jpg");

    // The open dialog follows the type the same way.
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_OPENFMT, FORMAT_PNG);
    // This destroys the save dialog together with the widgets behind "options" and "combo", so the
    // controls are looked up anew below.
    Show(TRUE, "scan.png");
    EXPECT_EQ(NameEdit()->text().toStdString(), "scan.png");
    TypeCombo()->setFocus();
    QTest::keyClick(TypeCombo(), Qt::Key_Home);
    EXPECT_EQ(NameEdit()->text().toStdString(), "scan.bmp");
    EXPECT_TRUE(Control(IDC_FILE_TYPE_OPTIONS)->isEnabled());
}

// "Color Conversion" opens the save conversion settings over the save
// dialog; the open dialog does not show it.
TEST_F(FilePreviewDialogTest, ColorConversionOpensTheSaveSettings) {
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, env.Dir("save").string());
    // Starts at 1 so that the click in the settings dialog has a visible effect: the value must be
    // 0 afterwards.
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "SaveDoDither", 1);
    Show(FALSE);
    QAbstractButton* conversion = Control(IDC_FILE_COLOR_CONVERSION);
    ASSERT_TRUE(conversion->isVisible());
    QString title;
    // Queued before the click, because the click does not return while the modal dialog is open.
    // The lambda runs inside that dialog's event loop, reads its title, makes the choice and
    // presses OK, which lets the test go on.
    QTimer::singleShot(0, [&title] {
        ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        QWidget* modal = QApplication::activeModalWidget();
        title = modal->windowTitle();
        QAbstractButton* nearest = FindDlgItem<QAbstractButton>(modal, 1167);
        QTest::mouseClick(nearest, Qt::LeftButton, {}, QPoint(6, nearest->height() / 2));
        QTest::mouseClick(FindDlgItem<QAbstractButton>(modal, IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(conversion, Qt::LeftButton);
    EXPECT_EQ(title.toStdString(), "Color Conversion on Save");
    // The default of -1 keeps a missing key from passing for a stored 0.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_COLORCONV, "SaveDoDither", -1), 0);

    Show(TRUE);
    EXPECT_FALSE(Control(IDC_FILE_COLOR_CONVERSION)->isVisible());
}

TEST_F(FilePreviewDialogTest, SettingsAreWrittenOnlyWhenANameIsAccepted) {
    const fs::path folder = env.Dir("out");
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, folder.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_JPG);
    // A type that the test never picks in the dialog, so a change made on Cancel would show.
    C_FormatRegistry::Instance().SetChosenType(FORMAT_KZR);
    // The smallest document that can be registered: it has no image and records only the format
    // type it is given, 0 meaning that none arrived.
    struct Doc : C_ImageDocumentAccess {
        C_LayeredImage* GetDocLayeredImage() override { return nullptr; }
        BOOL SetFromImage(C_Image*, double, int, C_Image*) override { return FALSE; }
        void SetFormatType(int type) override { formatType = type; }
        int formatType = 0;
    } document;
    // The registration points at a local object and has to be withdrawn before the test returns.
    // The body uses EXPECT and not ASSERT, so the last line is reached after a failed check too.
    SetCurrentImageDoc(&document);

    // Cancel: a changed preview mode, checks and type are all forgotten.
    Show(FALSE);
    Tick(IDC_FILE_PREVIEW_GREY);
    Tick(IDC_FILE_SAME_TYPE);
    QTest::keyClick(TypeCombo(), Qt::Key_Home);
    TypeName("a");
    ClickButton(QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Getting the default back shows that the key was not even created; the type, which had been
    // stored before, must still be JPG.
    EXPECT_EQ(ReadSettingInt(IDS_SEC_FILE, IDS_KEY_PREVIEWMODE, -7), -7);
    EXPECT_EQ(ReadSettingInt(IDS_SEC_FILE, IDS_KEY_DEFFMTCHECK, -7), -7);
    EXPECT_EQ(ReadSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, -7), FORMAT_JPG);
    EXPECT_EQ(document.formatType, 0);
    EXPECT_EQ(C_FormatRegistry::Instance().GetChosenType(), FORMAT_KZR);

    // OK: the name gets the type's extension first, then everything is kept.
    Show(FALSE);
    Tick(IDC_FILE_PREVIEW_GREY);
    // End lands on "All Files", which Show adds last, so one step up is the last real format.
    QTest::keyClick(TypeCombo(), Qt::Key_End);
    QTest::keyClick(TypeCombo(), Qt::Key_Up);  // TIFF, the last type
    TypeName("b");
    // Return confirms straight from the name field, so the extension has to be added on this path
    // as well: "b" becomes "b.tif".
    QTest::keyClick(NameEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->GetPathName(), (folder / "b.tif").string());
    EXPECT_EQ(ReadSettingInt(IDS_SEC_FILE, IDS_KEY_PREVIEWMODE, -7), 1);
    EXPECT_EQ(ReadSettingInt(IDS_SEC_FILE, IDS_KEY_DEFDIRCHECK, -7), 1);
    // Neither check box is touched in this pass, so both values of 1 are initial ticks. The "same
    // type" box was switched off before Cancel, and that change has left no trace.
    EXPECT_EQ(ReadSettingInt(IDS_SEC_FILE, IDS_KEY_DEFFMTCHECK, -7), 1);
    EXPECT_EQ(ReadSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, -7), FORMAT_TIF);
    // The setting stores the folder with a slash at the end, while the recent folder list keeps it
    // without one.
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, ""), folder.string() + "/");
    EXPECT_EQ(document.formatType, FORMAT_TIF);
    EXPECT_EQ(C_FormatRegistry::Instance().GetChosenType(), FORMAT_TIF);
    EXPECT_EQ(GetRecentFolderList().GetAt(0), folder.string());
    SetCurrentImageDoc(nullptr);
}

TEST_F(FilePreviewDialogTest, EachDirectionKeepsItsFolderAndAnUncheckedFolderIsNotStored) {
    const fs::path opened = env.Dir("opened"), saved = env.Dir("saved"), other = env.Dir("other");
    WritePng(opened / "in.png", 0xff00ff00);
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_OPENFMT, FORMAT_PNG);
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_OPENDIR, opened.string());
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, saved.string());

    // Saving into another folder with "same Folder" off keeps the stored one.
    Show(FALSE);
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), saved.string());
    // The box starts checked, so this click switches it off.
    Tick(IDC_FILE_SAME_FOLDER);
    // The full path leads out of the start folder, so the accepted name lies in a folder that must
    // not be stored.
    TypeName((other / "x.png").string());
    QTest::keyClick(NameEdit(), Qt::Key_Return);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(ReadSettingInt(IDS_SEC_FILE, IDS_KEY_DEFDIRCHECK, -7), 0);
    // The value is still exactly what the test wrote, without the slash that storing a folder
    // adds; it was not rewritten.
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, ""), saved.string());
    Show(FALSE);
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), saved.string());
    EXPECT_FALSE(Control(IDC_FILE_SAME_FOLDER)->isChecked());
    ClickButton(QDialogButtonBox::Cancel);

    // The open dialog starts in its own folder; checked again, opening stores it.
    Show(TRUE);
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), opened.string());
    EXPECT_TRUE(Control(IDC_FILE_COLOR_CONVERSION)->isHidden());
    // The check is shared by both directions: saving stored it as off, so this click switches it
    // on again.
    Tick(IDC_FILE_SAME_FOLDER);
    ClickInList("in.png");
    ClickButton(QDialogButtonBox::Open);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // The added slash shows that opening wrote the folder, although it is the same one as before.
    // The save folder below has none and was left alone.
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILE, IDS_KEY_OPENDIR, ""), opened.string() + "/");
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, ""), saved.string());
}

TEST_F(FilePreviewDialogTest, ANameInAMissingFolderIsRefusedWhenThePathMustExist) {
    const fs::path folder = env.Dir("save");
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, folder.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_PNG);
    std::vector<MessageBoxCall> boxes;
    // Answers message boxes in place of the user and records them; a real box would wait for a
    // click that never comes.
    SetMessageBoxResponder([&boxes](const MessageBoxCall& call) {
        boxes.push_back(call);
        return IDOK;
    });
    // Removes the responder on each way out, including a failed ASSERT. Declared after "boxes", it
    // is destroyed first, so the responder is gone before the vector it refers to.
    struct ResponderReset {
        ~ResponderReset() { SetMessageBoxResponder(nullptr); }
    } reset;

    Show(FALSE, {}, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST);
    TypeName("missing/x.png");
    QTest::keyClick(NameEdit(), Qt::Key_Return);
    // Refusing means that the dialog stays open, the stored folder is unchanged and exactly one
    // message is shown.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, ""), folder.string());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, static_cast<UINT>(FMT_PATH_NOT_FOUND));
    // The same name in a folder that exists is taken.
    TypeName("x.png");
    QTest::keyClick(NameEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->GetPathName(), (folder / "x.png").string());

    // The home folder written as "~" is a folder that is there.
    Show(FALSE, {}, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST);
    TypeName("~/x.png");
    QTest::keyClick(NameEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Compared as paths, so the check is on the expanded folder and not on the "~" that was typed.
    EXPECT_EQ(fs::path(dialog->GetPathName()).parent_path(), fs::path(QDir::homePath().toStdString()));
    // Still the one box from the missing folder: neither accepted name raised another.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(FilePreviewDialogTest, StoredPreviewModeOutOfRangeGivesAColourPreview) {
    const fs::path folder = env.Dir("pics");
    WritePng(folder / "red.png", 0xffff0000);
    // A second file with the same picture, so that the grey check further down has a new entry to
    // select; a click on the file already selected would change nothing.
    WritePng(folder / "red2.png", 0xffff0000);
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_OPENDIR, folder.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_OPENFMT, FORMAT_PNG);
    // Outside the modes the dialog offers; it must fall back to 0, the colour preview, instead of
    // using the number.
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_PREVIEWMODE, 5);
    Show(TRUE);
    EXPECT_EQ(dialog->GetPreviewMode(), 0);
    EXPECT_TRUE(Control(IDC_FILE_PREVIEW_COLOR)->isChecked());
    ClickInList("red.png");
    ASSERT_TRUE(dialog->IsPreviewShown());
    const C_Image* image = dialog->GetPreviewImage()->GetActiveLayer()->GetImage();
    ASSERT_TRUE(image->Is24Bit());
    EXPECT_EQ(image->GetPixelColor(1, 1), RGB(255, 0, 0));

    // In grey levels the same file previews grey.
    Tick(IDC_FILE_PREVIEW_GREY);
    ClickInList("red2.png");
    ASSERT_TRUE(dialog->IsPreviewShown());
    const COLORREF grey = dialog->GetPreviewImage()->GetActiveLayer()->GetImage()->GetPixelColor(1, 1);
    // A COLORREF keeps red in the lowest byte, then green, then blue. Equal bytes mean grey at
    // whatever level; the plain red of the file, 255, 0, 0, would fail.
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
}

TEST_F(FilePreviewDialogTest, SelectingAFolderKeepsTheRememberedName) {
    const fs::path folder = env.Dir("pics");
    fs::create_directories(folder / "sub");
    WritePng(folder / "one.png", 0xff0000ff);
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_OPENDIR, folder.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_OPENFMT, FORMAT_PNG);
    Show(TRUE);
    ClickInList("one.png");
    EXPECT_EQ(dialog->GetLastFileName(), "one.png");
    // A single click selects the folder without opening it; a folder must not take the place of
    // the last file name.
    ClickInList("sub");
    EXPECT_EQ(dialog->GetLastFileName(), "one.png");
}

TEST_F(FilePreviewDialogTest, AFolderTypedAndConfirmedIsOpenedAndTheNameComesBack) {
    const fs::path folder = env.Dir("start"), inner = env.Dir("start/inner");
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, folder.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_PNG);
    Show(FALSE, "keep.png");
    // OK on a folder opens it; the dialog stays and the name returns.
    TypeName("inner");
    // "inner" is taken relative to the folder shown, so the dialog moves from "start" to
    // "start/inner".
    QTest::keyClick(NameEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), inner.string());
    EXPECT_EQ(NameEdit()->text().toStdString(), "keep.png");
    // Leaving the field on a folder opens it too, without OK.
    TypeName("..");
    QTest::keyClick(NameEdit(), Qt::Key_Tab);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder.string());
    EXPECT_EQ(NameEdit()->text().toStdString(), "keep.png");
    // Moving between folders is not accepting a name, so the settings written on OK are still
    // absent.
    EXPECT_EQ(ReadSettingInt(IDS_SEC_FILE, IDS_KEY_PREVIEWMODE, -7), -7);
}

TEST_F(FilePreviewDialogTest, ARecentFolderChosenInTheComboIsOpened) {
    const fs::path start = env.Dir("start"), recent = env.Dir("recent");
    GetRecentFolderList().Add(recent.string());
    // This path is never created. Added after "recent", it stands before it, since the list keeps
    // the newest folder first.
    GetRecentFolderList().Add((env.Root() / "gone").string());
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_OPENDIR, start.string());
    Show(TRUE);
    auto* combo = FindDlgItem<QComboBox>(dialog.get(), IDC_FILE_RECENT_FOLDERS);
    ASSERT_EQ(combo->count(), 3);  // the start folder, then the two added
    // Opening the dialog puts its start folder at the front, so the combo reads start, gone,
    // recent.
    EXPECT_EQ(GetRecentFolderList().GetAt(0), start.string());
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);  // the folder that no longer exists: nothing
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), start.string());
    // The combo stayed on the missing folder although nothing was opened, so one more step reaches
    // the existing one.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), recent.string());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(NameEdit()->text().isEmpty());
}

// Half-transparent red over white is (255, 127 or 128, 127 or 128).
void ExpectRedOverWhite(QRgb pixel) {
    // With alpha 128 the white behind contributes 255 - 128 = 127 to green and blue, while red is
    // 255 in both layers. The tolerance of 2 allows for rounding in the blending.
    EXPECT_EQ(qRed(pixel), 255);
    EXPECT_NEAR(qGreen(pixel), 127, 2);
    EXPECT_NEAR(qBlue(pixel), 127, 2);
}

TEST_F(FilePreviewDialogTest, ATransparentFileIsPreviewedOverWhite) {
    const fs::path folder = env.Dir("pics");
    WritePng(folder / "half.png", qRgba(255, 0, 0, 128), 200);
    // Blue with alpha 0: the preview must come out white, so a colour hidden behind full
    // transparency would be noticed.
    WritePng(folder / "clear.png", qRgba(0, 0, 255, 0), 200);
    WritePng(folder / "broken.png", 0xff000000);
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes in all. Cutting
    // at 30 ends inside that chunk, before any picture data.
    fs::resize_file(folder / "broken.png", 30);
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_OPENDIR, folder.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_OPENFMT, FORMAT_PNG);
    Show(TRUE);
    QWidget* preview = FindDlgItem(dialog.get(), IDC_FILE_PREVIEW);
    const QPoint centre = preview->rect().center();
    // Taken before anything is selected, as the reference for the empty frame in the later checks.
    const QRgb empty = preview->grab().toImage().pixel(centre);

    ClickInList("half.png");
    ASSERT_TRUE(dialog->IsPreviewShown());
    ExpectRedOverWhite(preview->grab().toImage().pixel(centre));
    ClickInList("clear.png");
    // The mask drops the alpha byte, which is not part of the comparison.
    EXPECT_EQ(preview->grab().toImage().pixel(centre) & 0xFFFFFF, 0xFFFFFFu);
    // An unreadable file and "No Preview" both show the empty frame.
    ClickInList("broken.png");
    EXPECT_FALSE(dialog->IsPreviewShown());
    EXPECT_EQ(preview->grab().toImage().pixel(centre), empty);
    // A picture is shown again first; after the broken file the frame is already empty, and "No
    // Preview" would have nothing to remove.
    ClickInList("half.png");
    Tick(IDC_FILE_PREVIEW_NONE);
    EXPECT_EQ(preview->grab().toImage().pixel(centre), empty);
}

// On a real display: the pixels on the screen inside the preview.
class FilePreviewOnScreen : public FilePreviewDialogTest {};

TEST_F(FilePreviewOnScreen, ATransparentFileShowsOverWhite) {
    // "xcb" is Qt's platform plugin for X11. On other platforms the test is skipped, not failed.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X display";
    const fs::path folder = env.Dir("pics");
    WritePng(folder / "half.png", qRgba(255, 0, 0, 128), 200);
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_OPENDIR, folder.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_OPENFMT, FORMAT_PNG);
    Show(TRUE);
    dialog->activateWindow();
    ClickInList("half.png");
    ASSERT_TRUE(dialog->IsPreviewShown());
    QWidget* preview = FindDlgItem(dialog.get(), IDC_FILE_PREVIEW);
    // The grab below covers the whole screen, window 0, so the centre is converted from widget to
    // global coordinates.
    const QPoint centre = preview->mapToGlobal(preview->rect().center());
    QScreen* screen = preview->screen();
    QRgb pixel = 0;
    // Drawing reaches the screen some time after the click, so the grab is repeated until the
    // expected colour appears or the time is up.
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = screen->grabWindow(0, centre.x() - 2, centre.y() - 2, 5, 5).toImage();
        // The grab is 5 by 5 pixels and starts 2 before the centre, so (2, 2) is the centre
        // itself. A failed grab counts as 0, whose red is not 255, and the wait goes on.
        pixel = shot.isNull() ? 0 : shot.pixel(2, 2);
        return qRed(pixel) == 255 && std::abs(qGreen(pixel) - 127) <= 2;
    }));
    // Checks the last pixel once more, now with blue as well, and prints its values if the wait
    // ran out.
    ExpectRedOverWhite(pixel);
}

}  // namespace
