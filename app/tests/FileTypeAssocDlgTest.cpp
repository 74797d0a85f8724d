/*
 * Drives the file type association dialog through the main frame's command and checks what it
 * leaves in HKEY_CLASSES_ROOT and in the desktop's own files. Where a test needs starting owners,
 * it seeds them with Own before RunCommand opens the dialog. The callback given to RunCommand
 * works on the dialog while it is modal, and the results are read back after the command has
 * returned. The extension's default value says who opens the type; the OpenWithProgids values say
 * who is merely offered for it.
 */
#include "app/FileTypeAssocDlg.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/MainFrameTestSupport.h"
#include "common/FileTypes.h"
#include "common/help/ui/HelpViewer.h"
#include "common/tests/DesktopHome.h"
#include "common/ui/DialogPlacement.h"
#include "platform/Registry.h"
#include "resources/Resource.h"

namespace file_type_assoc_dlg_test {

namespace {

using apptest::Click;
using apptest::HelpTopicShownBy;
using apptest::WhenModal;

constexpr const char* kOther = "Viewer.Picture";
constexpr const char* kUs = "Quorvist.Image";

// Makes progId the default value of the extension's key and lists further programs beside it. The
// extension is passed with its dot. A failed ASSERT here returns from this helper only, so the
// calling test goes on with the failure recorded.
void Own(const char* ext, const char* progId, std::vector<const char*> listed = {}) {
    ASSERT_TRUE(RegSetString(HKEY_CLASSES_ROOT, ext, "", progId));
    // Each program id is the name of a value, not its data, so the value is written with zero
    // bytes.
    for (const char* id : listed)
        ASSERT_TRUE(RegSetBinary(HKEY_CLASSES_ROOT, std::string(ext) + "\\OpenWithProgids", id, "", 0));
}

QListWidget* List(QWidget* dialog) {
    // A function that returns a value cannot use ASSERT, so a missing list is recorded as a
    // failure and null comes back; the loop in Checked tests for that.
    auto* list = FindDlgItem<QListWidget>(dialog, IDC_FILE_TYPE_LIST);
    EXPECT_NE(list, nullptr);
    return list;
}

// The extensions whose boxes are checked, in list order.
std::vector<std::string> Checked(QWidget* dialog) {
    std::vector<std::string> checked;
    QListWidget* list = List(dialog);
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            checked.push_back(list->item(i)->text().toStdString());
    }
    return checked;
}

// Clicks the extension's row and toggles its box with the space bar.
void Toggle(QWidget* dialog, const char* ext) {
    QListWidget* list = List(dialog);
    const auto found = list->findItems(QString::fromLatin1(ext), Qt::MatchExactly);
    // The match is on the whole text, so ".tif" finds one row and does not also pick up ".tiff".
    ASSERT_EQ(found.size(), 1) << ext;
    // The click position comes from the row's rectangle in the viewport, so a row scrolled out of
    // view has to be brought in first or the click would miss it.
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    // Space acts on the current item. Without this check a click that missed would toggle some
    // other row's box.
    ASSERT_EQ(list->currentItem(), found.front()) << ext;
    QTest::keyClick(list, Qt::Key_Space);
}

using Names = std::vector<std::string>;

class FileTypeAssocDlgTest : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        frame = MakeFrame();
    }
    void TearDown() override {
        CloseHelpViewer();
        MainFrameFixture::TearDown();
    }
    // Runs the frame's command; the action answers the dialog and closes it.
    void RunCommand(const std::function<void(QWidget*)>& action) {
        bool shown = false;
        // Armed before the command is sent, because the command returns only once the modal dialog
        // has closed. An action that leaves the dialog open would therefore keep the test waiting.
        WhenModal([&](QWidget* dialog) {
            shown = true;
            action(dialog);
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_PREF_FILE_TYPES, CN_COMMAND, nullptr));
        // Expectations inside the action count only if it ran; this fails the test when the
        // command opened no dialog.
        EXPECT_TRUE(shown);
    }

    CMainFrame* frame = nullptr;
};

TEST_F(FileTypeAssocDlgTest, OpensWithTheOwnedTypesCheckedAndOkAppliesTheChecks) {
    // The five seeds cover the starting cases: another's, ours with another listed, ours with
    // nobody listed, another's with us listed, and ours alone.
    Own(".jpg", kOther, {kOther});
    Own(".png", kUs, {kUs, kOther});
    // The id is in capitals, yet .bmp is expected among the checked types below, so ownership is
    // compared without regard to case.
    Own(".bmp", "QUORVIST.IMAGE");
    Own(".tga", kOther, {kUs});
    Own(".tif", kUs, {kUs});

    RunCommand([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "File Type Associations");
        // The text names the desktop that opens the types.
        std::vector<std::string> texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts.push_back(label->text().toStdString());
        EXPECT_EQ(texts, Names{"Check only the file types you want the desktop to open using Quorvista."});
        QListWidget* list = List(dialog);
        ASSERT_EQ(list->count(), 14);
        EXPECT_EQ(list->item(0)->text().toStdString(), ".bmp");
        EXPECT_EQ(list->item(13)->text().toStdString(), ".tiff");
        EXPECT_EQ(list->currentRow(), 0);
        // Ownership decides the check. We are listed under .tga as well, but another program owns
        // it, so its box stays clear.
        EXPECT_EQ(Checked(dialog), (Names{".bmp", ".png", ".tif"}));
        Click(dialog, IDC_CHECK_ALL_TYPES);
        EXPECT_EQ(Checked(dialog).size(), 14u);
        Click(dialog, IDC_UNCHECK_ALL_TYPES);
        EXPECT_EQ(Checked(dialog), Names{});
        // Starting from no checks, .jpg, .gif and .tif are toggled once and end checked, while
        // .png is toggled twice and ends clear. The result is in list order, not click order.
        Toggle(dialog, ".jpg");
        Toggle(dialog, ".gif");
        Toggle(dialog, ".tif");
        Toggle(dialog, ".png");
        Toggle(dialog, ".png");  // and back
        EXPECT_EQ(Checked(dialog), (Names{".gif", ".jpg", ".tif"}));
        Click(dialog, IDC_OK);
    });

    // Checked: ours, and listed.
    EXPECT_EQ(Owner(".jpg"), kUs);
    EXPECT_EQ(OpenWith(".jpg"), (Names{kUs, kOther}));
    EXPECT_EQ(Owner(".gif"), kUs);
    EXPECT_EQ(OpenWith(".gif"), Names{kUs});
    EXPECT_EQ(Owner(".tif"), kUs);
    // Unchecked and ours: handed to the other program listed, we stay listed.
    EXPECT_EQ(Owner(".png"), kOther);
    EXPECT_EQ(OpenWith(".png"), (Names{kUs, kOther}));
    EXPECT_EQ(Owner(".bmp"), "");
    EXPECT_EQ(OpenWith(".bmp"), Names{kUs});
    // Unchecked and another's, or nobody's: only listed.
    EXPECT_EQ(Owner(".tga"), kOther);
    EXPECT_EQ(OpenWith(".tga"), Names{kUs});
    EXPECT_EQ(Owner(".pcx"), "<none>");
    EXPECT_EQ(OpenWith(".pcx"), Names{kUs});
    RegValue listed;
    // OK lists us under every extension the dialog knows, checked or not. The table holds the
    // extensions without the dot, so it is added here.
    for (const char* ext : C_FileTypeAssocDlg::kExtensions)
        EXPECT_TRUE(
            RegQueryValue(HKEY_CLASSES_ROOT, std::string(".") + ext + "\\OpenWithProgids", kUs, listed))
            << ext;

    // Opened again, the checks follow what OK did.
    RunCommand([](QWidget* dialog) {
        EXPECT_EQ(Checked(dialog), (Names{".gif", ".jpg", ".tif"}));
        Click(dialog, IDC_CANCEL);
    });
}

TEST_F(FileTypeAssocDlgTest, CancelChangesNothing) {
    Own(".png", kUs, {kUs});
    Own(".jpg", kOther, {kOther});
    // Comparing the whole hive text catches a write to any key, not just to the two seeded ones.
    // It is read after seeding so that Own's writes are part of it.
    const std::string before = DesktopHome::ReadText(RegistryHiveFile(HKEY_CLASSES_ROOT));
    RunCommand([](QWidget* dialog) {
        Click(dialog, IDC_CHECK_ALL_TYPES);
        // The dialog now differs from the registry both ways: .jpg is checked though another owns
        // it, and .png is clear though we own it.
        Toggle(dialog, ".png");
        Click(dialog, IDC_CANCEL);
    });
    EXPECT_EQ(DesktopHome::ReadText(RegistryHiveFile(HKEY_CLASSES_ROOT)), before);
    EXPECT_FALSE(std::filesystem::exists(DesktopApplicationsFolder() / kDesktopFileName));
    EXPECT_FALSE(std::filesystem::exists(DesktopMimeAppsFile()));
}

TEST_F(FileTypeAssocDlgTest, OkWithoutChangesKeepsTheAssociationsAndTellsTheDesktop) {
    Own(".png", kUs, {kUs});
    RunCommand([](QWidget* dialog) { Click(dialog, IDC_OK); });
    EXPECT_EQ(Owner(".png"), kUs);
    EXPECT_EQ(Owner(".jpg"), "<none>");
    const std::string list = DesktopHome::ReadText(DesktopMimeAppsFile());
    // No box was changed, yet OK still writes the desktop's list. The searched text joins the
    // section header to the entry, so image/png must come first in it.
    EXPECT_NE(list.find("[Default Applications]\nimage/png=quorvista.desktop\n"), std::string::npos) << list;
    EXPECT_TRUE(std::filesystem::exists(DesktopApplicationsFolder() / kDesktopFileName));
}

TEST_F(FileTypeAssocDlgTest, TheDesktopOpensCheckedTypesWithUsAndGivesThemBack) {
    DesktopHome home(env_);
    // A second program for JPEG gives that type somebody to go back to later; PNG gets none.
    home.InstallProgram("imageviewer.desktop", "image/jpeg;");
    const std::string others =
        "[Default Applications]\nimage/jpeg=imageviewer.desktop\ntext/html=browser.desktop\n\n"
        "[Added Associations]\nimage/jpeg=imageviewer.desktop;\n\n[X-Someone Else]\nkey=value\n";
    // Opening an output stream does not create missing folders.
    std::filesystem::create_directories(DesktopMimeAppsFile().parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the dialog opens.
    std::ofstream(DesktopMimeAppsFile()) << others;
    const bool haveXdgMime = DesktopHome::HasTool("xdg-mime");
    if (haveXdgMime) {
        EXPECT_EQ(home.QueryDefault("image/jpeg"), "imageviewer.desktop");
    }

    RunCommand([](QWidget* dialog) {
        Toggle(dialog, ".jpg");
        Toggle(dialog, ".png");
        Click(dialog, IDC_OK);
    });
    std::string list = DesktopHome::ReadText(DesktopMimeAppsFile());
    for (const char* kept : {"text/html=browser.desktop\n", "[X-Someone Else]\nkey=value\n"})
        EXPECT_NE(list.find(kept), std::string::npos) << kept << " lost from\n" << list;
    EXPECT_NE(list.find("image/jpeg=quorvista.desktop\n"), std::string::npos) << list;
    EXPECT_NE(list.find("image/png=quorvista.desktop\n"), std::string::npos) << list;
    if (haveXdgMime) {
        EXPECT_EQ(home.QueryDefault("image/jpeg"), kDesktopFileName);
        EXPECT_EQ(home.QueryDefault("image/png"), kDesktopFileName);
    }
    if (DesktopHome::HasTool("desktop-file-validate")) {
        // Starts as a failure, so a run that never reports an exit code does not pass for success.
        int exitCode = -1;
        const std::string output = home.Run(
            "desktop-file-validate",
            {QString::fromStdString((DesktopApplicationsFolder() / kDesktopFileName).string())}, exitCode);
        EXPECT_EQ(exitCode, 0) << output;
    }

    RunCommand([](QWidget* dialog) {
        Click(dialog, IDC_UNCHECK_ALL_TYPES);
        Click(dialog, IDC_OK);
    });
    list = DesktopHome::ReadText(DesktopMimeAppsFile());
    for (const char* kept : {"text/html=browser.desktop\n", "[X-Someone Else]\nkey=value\n"})
        EXPECT_NE(list.find(kept), std::string::npos) << kept << " lost from\n" << list;
    EXPECT_NE(list.find("[Default Applications]\nimage/jpeg=imageviewer.desktop\n"), std::string::npos)
        << list;
    // Nobody else is offered for PNG: it has no default any more.
    EXPECT_EQ(list.find("image/png=quorvista.desktop\n"), std::string::npos) << list;
    // The semicolon tells the two forms apart: a default entry ends right after the name, while an
    // entry in a list of programs ends with ";". The search above therefore does not hit this
    // line.
    EXPECT_NE(list.find("image/png=quorvista.desktop;\n"), std::string::npos) << list;  // still offered
    if (haveXdgMime) {
        EXPECT_EQ(home.QueryDefault("image/jpeg"), "imageviewer.desktop");
        EXPECT_EQ(home.QueryDefault("image/png"), "");
    }
    if (DesktopHome::HasTool("gio")) {
        // Given back, PNG still offers us among its programs.
        int exitCode = -1;
        const std::string programs =
            home.Run("gio", {QStringLiteral("mime"), QStringLiteral("image/png")}, exitCode);
        EXPECT_NE(programs.find("Registered applications:\n\tquorvista.desktop"), std::string::npos)
            << programs;
    }
    // Comes last so that the checks on the files themselves have already run; failures recorded
    // before the skip still fail the test.
    if (!haveXdgMime || !DesktopHome::HasTool("desktop-file-validate"))
        GTEST_SKIP() << "xdg-utils or desktop-file-utils is not installed";
}

TEST_F(FileTypeAssocDlgTest, HelpShowsTheDialogsTopic) {
    C_FileTypeAssocDlg dlg;
    const QString shown = HelpTopicShownBy(dlg);
    EXPECT_TRUE(shown.contains(QString::number(IDD_FILE_TYPES))) << shown.toStdString();
}

TEST_F(FileTypeAssocDlgTest, PlacementIsRestoredButNotSaved) {
    // As the program runs: every dialog restores and saves unless it says otherwise.
    InstallDialogPlacement();
    C_FileTypeAssocDlg probe;
    // Stores a position beforehand, so there is something to restore and a known value to compare
    // with afterwards.
    WriteDialogPos(&probe, IDD_FILE_TYPES, 40, 30);
    QPoint opened;
    RunCommand([&](QWidget* dialog) {
        opened = dialog->frameGeometry().topLeft();
        // Moves away from the stored place, so that saving on close would overwrite 40, 30 and
        // show up below.
        dialog->move(200, 150);
        Click(dialog, IDC_OK);
    });
    // The hooks belong to the CDialog class rather than to one dialog, so they are cleared before
    // later tests open theirs.
    CDialog::SetDialogPlacementHooks(nullptr, nullptr);
    EXPECT_EQ(opened, QPoint(40, 30));
    int x = 0, y = 0;
    ASSERT_TRUE(ReadDialogPos(&probe, IDD_FILE_TYPES, x, y));
    EXPECT_EQ(QPoint(x, y), QPoint(40, 30));
}

}  // namespace

}  // namespace file_type_assoc_dlg_test
