// The application's file prompt and File > Open over the dialog with
// preview, and the frame keeping the recent folders between runs.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowDoubles.h"
#include "app/ui/FilePreviewDialog.h"
#include "common/Settings.h"
#include "common/ui/RecentFolderList.h"
#include "formats/ImageFormat.h"
#include "platform/Registry.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrame.h"
#include "resources/Resource.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppTest;
using apptest::WhenModal;

// Runs a file prompt without a user. A test calls Answer() first and then the code that opens the
// dialog, because that call returns only after the dialog has closed. The fields below then hold
// what the last dialog showed.
class FileDialogPrompt : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SetRegistryKey(kDefaultRegistryKey);
        SetProfileName(kDefaultProfileName);
        frame = std::make_unique<CMDIFrameWnd>();
        AfxSetMainWnd(frame.get());
        frame->resize(640, 480);
        frame->show();
        // The list is shared by the whole process, so folders from earlier tests are dropped here
        // and again in TearDown.
        GetRecentFolderList().RemoveAll();
    }
    void TearDown() override {
        // Documents are closed while their main frame still exists.
        app.CloseAllDocuments();
        // Objects released with deleteLater() wait for an event loop that isn't running now, so
        // their deletion is forced before the frame goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.reset();
        // The current document can be a local variable of the test, gone by now, so the global
        // pointer is cleared.
        SetCurrentImageDoc(nullptr);
        GetRecentFolderList().RemoveAll();
        AppTest::TearDown();
    }
    // Answers the next dialog: types the name into its file-name field and
    // presses Enter there, or presses Cancel when the name is empty. What the
    // dialog showed is kept.
    void Answer(const std::string& name) {
        // The name is captured by value, since Answer() has returned by the time the dialog opens.
        WhenModal([this, name](QWidget* modal) {
            title = modal->windowTitle().toStdString();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                filters = dialog->nameFilters();
                startFolder = dialog->directory().absolutePath().toStdString();
            }
            auto* edit = FindDlgItem<QLineEdit>(modal, IDC_FILE_NAME_EDIT);
            ASSERT_NE(edit, nullptr);
            // Read before anything is typed, so it is the name the dialog itself came up with.
            proposed = edit->text().toStdString();
            if (name.empty()) {
                auto* box = modal->findChild<QDialogButtonBox*>("buttonBox");
                QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                return;
            }
            edit->setFocus();
            // Selects the proposed name, so that typing replaces it instead of adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromStdString(name));
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    std::unique_ptr<CMDIFrameWnd> frame;
    CQuorvistApp app;
    std::string title, proposed, startFolder;
    QStringList filters;
};

TEST_F(FileDialogPrompt, FileOpenOpensTheChosenImageAndCancelOpensNothing) {
    KeepTestImageTemplate(app);
    const fs::path folder = env.Dir("pics");
    // Width and height differ, so swapped values would be noticed at the end.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "sea.png").string())));
    // The stored folder is where the dialog must start.
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_OPENDIR, folder.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_OPENFMT, FORMAT_PNG);

    Answer("");
    // The command counts as handled even when the user cancels.
    ASSERT_TRUE(app.OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr));
    EXPECT_EQ(app.GetImageTemplate()->GetFirstDocument(), nullptr);
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(startFolder, folder.string());
    // One filter per format in the registry's order, then all files.
    ASSERT_EQ(filters.size(), 10);
    // Format numbers start at 1 and the filter list at 0, hence the minus one. Nine formats take
    // the indexes 0 to 8, and index 9 is left for all files.
    EXPECT_TRUE(filters[FORMAT_PNG - 1].startsWith("PNG (*.png)"));
    EXPECT_TRUE(filters[9].startsWith("All Files (*.*)"));

    Answer("sea.png");
    ASSERT_TRUE(app.OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr));
    // The test template kept above creates documents of this type, which give access to the loaded
    // image.
    auto* document = dynamic_cast<TestImageDoc*>(app.GetImageTemplate()->GetFirstDocument());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), (folder / "sea.png").string());
    int width = 0, height = 0;
    document->image.GetActiveLayer()->GetImage()->GetSize(width, height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 6);
}

// An accepted save prompt gives the chosen format to the current document; a cancelled one leaves
// it alone. PromptFileNameForOpenOrSave clears the current document, so there the type reaches no
// one.
TEST_F(FileDialogPrompt, SavePromptGivesTheTypeToTheCurrentDocumentUnlessItWasForgotten) {
    const fs::path folder = env.Dir("out");
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, folder.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_JPG);
    TestImageDoc document;

    // Cancel hands back the name the dialog proposed: no folder, the type's extension.
    SetCurrentImageDoc(&document);
    // The folder and the extension both differ from the stored save settings, so the result shows
    // that each is replaced: "photo.png" becomes "photo.jpg".
    std::string name = "/elsewhere/photo.png";
    Answer("");
    EXPECT_FALSE(app.PromptFileName(name, IDS_OPEN_TITLE, OFN_PATHMUSTEXIST, FALSE, nullptr));
    EXPECT_EQ(proposed, "photo.jpg");
    EXPECT_EQ(name, "photo.jpg");
    EXPECT_EQ(document.formatType, 0);

    // Typed without an extension, so the stored type adds ".jpg" and the stored folder goes in
    // front.
    Answer("card");
    EXPECT_TRUE(app.PromptFileName(name, IDS_OPEN_TITLE, OFN_PATHMUSTEXIST, FALSE, nullptr));
    EXPECT_EQ(name, (folder / "card.jpg").string());
    EXPECT_EQ(document.formatType, FORMAT_JPG);
    EXPECT_EQ(filters.size(), 10);

    // Set back to 0, so that a type written by the next prompt would be seen.
    document.formatType = 0;
    name.clear();
    Answer("other.jpg");
    EXPECT_TRUE(app.PromptFileNameForOpenOrSave(FALSE, IDS_OPEN_TITLE, name));
    EXPECT_EQ(name, (folder / "other.jpg").string());
    EXPECT_EQ(GetCurrentImageDoc(), nullptr);
    EXPECT_EQ(document.formatType, 0);
}

// The settings number the folders from oldest to newest, while the list in memory has the newest
// first. Reading and writing therefore both turn the order round.
TEST(FileDialogFrame, RecentFoldersAreReadAtStartAndWrittenAtClose) {
    TestApp();
    TestEnv env;
    fs::create_directories(env.Root() / "data" / "quorvista");
    WriteSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, "Folder01", "/older");
    WriteSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, "Folder02", "/newer");
    // Emptied, so what the frame shows next can only come from the settings.
    GetRecentFolderList().RemoveAll();
    {
        CMainFrame frame;
        frame.LoadToolSettings();
        EXPECT_EQ(GetRecentFolderList().GetAt(0), "/newer");
        EXPECT_EQ(GetRecentFolderList().GetAt(1), "/older");
        GetRecentFolderList().Add("/newest");
        frame.SaveToolSettings();
    }
    // Three folders are now in the list, so the newest, at index 0, is written under the highest
    // number, and the oldest stays Folder01.
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, "Folder03", ""), "/newest");
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, "Folder01", ""), "/older");
    GetRecentFolderList().RemoveAll();
}

}  // namespace
