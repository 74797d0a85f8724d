#include <QFileDialog>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDialogs.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "platform/Registry.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

using apptest::AppTest;
using apptest::Click;
using apptest::HelpTopicShownBy;
using apptest::WhenModal;

// A template of the id with its document string from the string table,
// making plain documents and views (the real classes join later).
std::unique_ptr<CDocTemplate> StandIn(UINT id) {
    // The id serves both as resource id and as string table key, so a test can find a template by
    // GetResourceId and know which strings it must carry.
    return std::make_unique<CMultiDocTemplate>(
        id, LoadStr(id), [] { return std::make_unique<CDocument>(); }, [] { return new CMDIChildWnd; },
        [] { return new CView; });
}

class AppCommands : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // InitInstance is not run in this fixture, so the key and profile name are set by hand
        // before a test body writes a setting or loads the recent file list.
        SetRegistryKey(kDefaultRegistryKey);
        SetProfileName(kDefaultProfileName);
        frame = std::make_unique<CMDIFrameWnd>();
        // The main window is registered as a raw pointer; the fixture keeps ownership and destroys
        // it in TearDown.
        AfxSetMainWnd(frame.get());
        frame->resize(640, 480);
        frame->show();
    }
    void TearDown() override {
        // Documents close first, while the MDI window that holds their child windows still exists.
        app.CloseAllDocuments();
        // Objects queued with deleteLater normally wait for an event loop. The null receiver
        // delivers the pending deletions of all objects here, before the frame is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.reset();
        CloseHelpViewer();
        AppTest::TearDown();
    }

    std::unique_ptr<CMDIFrameWnd> frame;  // the MDI window the stand-in documents open in
    CQuorvistApp app;
};

// Expected strings of one template. They are compared exactly, so an extension includes its
// leading dot.
struct DocStringRow {
    UINT id;
    const char* docName;
    const char* fileNewName;
    const char* filterName;
    const char* extension;
    const char* progId;
    const char* typeName;
};

TEST_F(AppCommands, TemplatesAreKeptInIdOrderWithTheirStrings) {
    const DocStringRow rows[] = {
        {101, "Image", "Quorvista Image", "", ".bmp", "Quorvist.Image", "Quorvista Image"},
        {103, "Catalog", "Quorvista Catalog", "Quorvista Catalogs (*.kzc)", ".kzc", "Quorvist.Catalog",
         "Quorvista Catalog"},
        {104, "Quorvista Browser", "Quorvista Browser", "", "", "KZBrowse.Document", "KZBrowse Document"},
        {105, "ContactSheet", "Quorvista Contact Sheet", "", ".kze", "Quorvist.ContactSheet",
         "Quorvista Contact Sheet"},
        {106, "SlideShow", "Quorvista Slide Show", "", ".kzo", "Quorvist.SlideShow", "Quorvista Slide Show"},
        {107, "WebGallery", "Quorvista Web Gallery", "", ".kzw", "Quorvist.WebGallery",
         "Quorvista Web Gallery"},
        {108, "WebPage", "Quorvista Web Page", "", ".kwp", "Quorvist.WebPage", "Quorvista Web Page"},
        {109, "BatchPrint", "Quorvista Batch Print", "", ".kbp", "Quorvist.BatchPrint",
         "Quorvista Batch Print"},
    };
    // The loop below indexes kTemplateIds by row, so a difference in length must stop the test
    // before it reads past the end.
    ASSERT_EQ(std::size(rows), CQuorvistApp::kTemplateIds.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const DocStringRow& row = rows[i];
        EXPECT_EQ(CQuorvistApp::kTemplateIds[i], row.id);
        // The template is moved into the application; the returned pointer only observes it and
        // stays usable for the checks that follow.
        CDocTemplate* kept = app.KeepDocTemplate(StandIn(row.id));
        std::string field;
        // The window title is the one string whose lookup must report failure; for the other
        // indexes only the text is compared.
        EXPECT_FALSE(kept->GetDocString(field, CDocTemplate::windowTitle)) << row.id;
        const std::pair<CDocTemplate::DocStringIndex, const char*> fields[] = {
            {CDocTemplate::docName, row.docName},       {CDocTemplate::fileNewName, row.fileNewName},
            {CDocTemplate::filterName, row.filterName}, {CDocTemplate::filterExt, row.extension},
            {CDocTemplate::regFileTypeId, row.progId},  {CDocTemplate::regFileTypeName, row.typeName}};
        for (const auto& [index, text] : fields) {
            // The same string object is reused, so text left over from the previous index fails
            // the comparison wherever the two expected values differ.
            kept->GetDocString(field, index);
            EXPECT_EQ(field, text) << row.id << " field " << index;
        }
    }
    // Seven accessors are checked for the eight templates; 107 is the one left out, so accessorIds
    // goes from 106 to 108.
    const std::vector<CDocTemplate*> byAccessor{app.GetImageTemplate(),     app.GetCatalogTemplate(),
                                                app.GetBrowserTemplate(),   app.GetContactSheetTemplate(),
                                                app.GetSlideShowTemplate(), app.GetWebPageTemplate(),
                                                app.GetBatchPrintTemplate()};
    const UINT accessorIds[] = {101, 103, 104, 105, 106, 108, 109};
    for (std::size_t i = 0; i < byAccessor.size(); ++i) {
        ASSERT_NE(byAccessor[i], nullptr);
        EXPECT_EQ(byAccessor[i]->GetResourceId(), accessorIds[i]);
    }
    // The manager must list the templates in kTemplateIds order, which is also the order in which
    // they were added above.
    const auto& registered = app.GetDocManager().GetTemplates();
    ASSERT_EQ(registered.size(), 8u);
    for (std::size_t i = 0; i < registered.size(); ++i)
        EXPECT_EQ(registered[i]->GetResourceId(), CQuorvistApp::kTemplateIds[i]);
    EXPECT_EQ(CQuorvistApp::GetImageProgId(), std::string("Quorvist.Image"));
}

TEST_F(AppCommands, FileCommandsAreEnabledWithoutAFrame) {
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_ACQUIRE,
                    ID_FILE_SELECT_SOURCE, ID_FILE_BROWSE}) {
        CCmdUI ui(id);
        // Starting from disabled means that the enabled result has to come from the update
        // handler.
        ui.m_bEnabled = false;
        ASSERT_TRUE(app.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui)) << id;
        EXPECT_TRUE(ui.m_bEnableChanged);
        EXPECT_TRUE(ui.m_bEnabled) << id;
    }
}

// Uses the bare AppTest fixture because InitInstance sets up the main frame itself, where
// AppCommands would already have installed a plain one.
TEST_F(AppTest, FileCommandsFollowTheFramesIdleState) {
    CQuorvistApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetMainFrame(), nullptr);
    const bool idle = app.GetMainFrame()->IsIdle() != FALSE;
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_ACQUIRE,
                    ID_FILE_SELECT_SOURCE, ID_FILE_BROWSE}) {
        CCmdUI ui(id);
        // Starts at the opposite of the expected state, so a handler that does nothing fails: with
        // an idle frame the flag begins false and must become true.
        ui.m_bEnabled = !idle;
        app.OnUpdateFileCommand(&ui);
        EXPECT_EQ(ui.m_bEnabled, idle) << id;
    }
}

// As the rows show, autoBrowse 0 opens the browser without asking, 1 asks and 2 never opens it. A
// browser that is already open gives FALSE with no prompt, whatever the setting.
struct BrowseRow {
    int autoBrowse;
    bool browserOpen;
    int clickRadio;  // a radio button of the prompt to click first, 0 none
    int closeWith;   // the button that closes the prompt, 0 when none shows
    BOOL result;
    int autoBrowseAfter;
};

class AskOpenBrowserTable : public AppTest, public ::testing::WithParamInterface<BrowseRow> {};

TEST_P(AskOpenBrowserTable, DecidesAndKeepsTheChoice) {
    const BrowseRow& row = GetParam();
    bool shown = false;
    int checkedOnOpening = 0;
    // The handler is armed only for rows that expect the prompt. In the other rows shown stays
    // false by itself, and the check on prompted is what proves that nothing was asked.
    if (row.closeWith) {
        WhenModal([&](QWidget* dialog) {
            shown = true;
            // Read before any click, so this records the choice the prompt opens with; it stays 0
            // if none is checked.
            for (int id : {IDC_AUTOBROWSE_OPEN, IDC_AUTOBROWSE_PROMPT, IDC_AUTOBROWSE_NEVER})
                if (FindDlgItem<QRadioButton>(dialog, id)->isChecked())
                    checkedOnOpening = id;
            if (row.clickRadio)
                Click(dialog, row.clickRadio);
            Click(dialog, row.closeWith);
        });
    }
    // A copy, because DecideOpenBrowser takes the setting by reference and writes the user's new
    // choice back into it.
    int autoBrowse = row.autoBrowse;
    bool prompted = false;
    EXPECT_EQ(CQuorvistApp::DecideOpenBrowser(autoBrowse, row.browserOpen, nullptr, &prompted), row.result);
    EXPECT_EQ(autoBrowse, row.autoBrowseAfter);
    EXPECT_EQ(prompted, row.closeWith != 0);
    EXPECT_EQ(shown, row.closeWith != 0);
    if (row.closeWith) {
        EXPECT_EQ(checkedOnOpening, IDC_AUTOBROWSE_PROMPT);
    }
}

// The radio button and the closing button act separately. With "never" clicked and then Cancel,
// the result is FALSE but the setting still goes from 1 to 2; with "open" and OK, the result is
// TRUE and the setting becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Table, AskOpenBrowserTable,
    ::testing::Values(BrowseRow{0, false, 0, 0, TRUE, 0}, BrowseRow{0, true, 0, 0, FALSE, 0},
                      BrowseRow{2, false, 0, 0, FALSE, 2}, BrowseRow{2, true, 0, 0, FALSE, 2},
                      BrowseRow{1, true, 0, 0, FALSE, 1}, BrowseRow{1, false, 0, IDC_OK, TRUE, 1},
                      BrowseRow{1, false, 0, IDC_CANCEL, FALSE, 1},
                      BrowseRow{1, false, IDC_AUTOBROWSE_NEVER, IDC_CANCEL, FALSE, 2},
                      BrowseRow{1, false, IDC_AUTOBROWSE_OPEN, IDC_OK, TRUE, 0}));

TEST_F(AppCommands, AskOpenBrowserWithoutAFrameWantsNone) {
    EXPECT_EQ(app.AskOpenBrowser(1), FALSE);
}

struct NewRow {
    int clickRadio;  // 0: the dialog untouched
    int closeWith;
    UINT opened;  // the template that gets a new document, 0 none
};

class FileNewTable : public AppCommands, public ::testing::WithParamInterface<NewRow> {};

// All the templates are registered, so a document opened by the wrong one shows up in the counts.
TEST_P(FileNewTable, OpensTheChosenType) {
    for (UINT id : CQuorvistApp::kTemplateIds)
        app.KeepDocTemplate(StandIn(id));
    bool imageChecked = false;
    WhenModal([&](QWidget* dialog) {
        // The image button must be checked before anything is clicked, which is why the row that
        // leaves the dialog untouched expects template 101.
        imageChecked = FindDlgItem<QRadioButton>(dialog, IDC_NEWDOC_IMAGE)->isChecked();
        if (GetParam().clickRadio)
            Click(dialog, GetParam().clickRadio);
        Click(dialog, GetParam().closeWith);
    });
    ASSERT_TRUE(app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr));
    EXPECT_TRUE(imageChecked);
    for (const auto& docTemplate : app.GetDocManager().GetTemplates()) {
        // For a cancelled row opened is 0, which matches no template id, so every template must
        // have no documents.
        const std::size_t expected = docTemplate->GetResourceId() == GetParam().opened ? 1 : 0;
        EXPECT_EQ(docTemplate->GetDocuments().size(), expected) << docTemplate->GetResourceId();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileNewTable,
    ::testing::Values(NewRow{0, IDC_OK, 101}, NewRow{IDC_NEWDOC_CATALOG, IDC_OK, 103},
                      NewRow{IDC_NEWDOC_CATALOG, IDC_CANCEL, 0}, NewRow{IDC_NEWDOC_CONTACTSHEET, IDC_OK, 105},
                      NewRow{IDC_NEWDOC_SLIDESHOW, IDC_OK, 106}, NewRow{IDC_NEWDOC_WEBGALLERY, IDC_OK, 107},
                      NewRow{IDC_NEWDOC_WEBPAGE, IDC_OK, 108}, NewRow{IDC_NEWDOC_BATCHPRINT, IDC_OK, 109},
                      NewRow{IDC_NEWDOC_SLIDESHOW, IDC_CANCEL, 0}));

TEST_F(AppCommands, NewDocTypeButtonsStoreTheirTypes) {
    const std::pair<int, int> buttons[] = {{IDC_NEWDOC_CATALOG, 103},   {IDC_NEWDOC_CONTACTSHEET, 105},
                                           {IDC_NEWDOC_SLIDESHOW, 106}, {IDC_NEWDOC_WEBGALLERY, 107},
                                           {IDC_NEWDOC_WEBPAGE, 108},   {IDC_NEWDOC_BATCHPRINT, 109},
                                           {IDC_NEWDOC_IMAGE, 101}};
    {
        // The web page sits between the web gallery and the batch print.
        C_NewDocTypeDlg dlg;
        auto* page = FindDlgItem<QRadioButton>(&dlg, IDC_NEWDOC_WEBPAGE);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->text().toStdString(), "Web &Page");
        // findChildren lists direct children in child order, so neighbours in this list show the
        // order of the buttons in the dialog.
        const QList<QRadioButton*> radios = dlg.findChildren<QRadioButton*>();
        const qsizetype at = radios.indexOf(page);
        // Rules out both a missing button (-1) and the first place, so that at - 1 is a valid
        // index; the next line does the same for at + 1.
        ASSERT_GT(at, 0);
        ASSERT_LT(at + 1, radios.size());
        EXPECT_EQ(radios[at - 1], FindDlgItem<QRadioButton>(&dlg, IDC_NEWDOC_WEBGALLERY));
        EXPECT_EQ(radios[at + 1], FindDlgItem<QRadioButton>(&dlg, IDC_NEWDOC_BATCHPRINT));
    }
    for (const auto& [id, type] : buttons) {
        // A new dialog for each button, so no selection carries over from the previous round.
        C_NewDocTypeDlg dlg;
        // The init-capture copies the structured binding into an ordinary variable that the
        // callback owns.
        WhenModal([id = id](QWidget* dialog) {
            Click(dialog, id);
            Click(dialog, IDC_OK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nType, type) << id;
    }
}

TEST_F(AppCommands, HelpShowsEachDialogsTopic) {
    for (UINT topic : {IDD_NEW_DOC_TYPE, IDD_OPEN_BROWSE}) {
        std::unique_ptr<CDialog> dlg;
        // Each topic needs its own branch: another id added to the list above would fall through
        // to the open-browser dialog.
        if (topic == IDD_NEW_DOC_TYPE)
            dlg = std::make_unique<C_NewDocTypeDlg>();
        else
            dlg = std::make_unique<C_OpenBrowseDlg>();
        const QString shown = HelpTopicShownBy(*dlg);
        EXPECT_TRUE(shown.contains(QString::number(topic))) << topic << " showed " << shown.toStdString();
    }
}

TEST_F(AppCommands, CatalogPromptStartsInTheLastLocation) {
    app.KeepDocTemplate(StandIn(103));
    const std::string folder = env.Dir("catalogs").string();
    WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, folder);  // no trailing slash
    QString directory, title;
    QStringList names;
    WhenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        // A fatal assertion here leaves only the callback; the test body goes on, and the strings
        // compared below are then still empty.
        ASSERT_NE(files, nullptr);
        directory = files->directory().absolutePath();
        title = files->windowTitle();
        names = files->nameFilters();
        files->reject();
    });
    // The command counts as handled even though the user cancels the file dialog.
    ASSERT_TRUE(app.OnCmdMsg(ID_FILE_CATALOG, CN_COMMAND, nullptr));
    EXPECT_EQ(directory.toStdString(), folder);
    EXPECT_EQ(title.toStdString(), "Select Catalog File");
    ASSERT_FALSE(names.isEmpty());
    EXPECT_TRUE(names.front().contains("*.kzc"));
    EXPECT_TRUE(app.GetCatalogTemplate()->GetDocuments().empty());  // Cancel opens nothing
}

TEST_F(AppCommands, RecentFolderThatCannotBeBrowsedLeavesTheList) {
    // Sets up the recent file list with room for four entries, before anything is added to it.
    app.LoadStdProfileSettings(4);
    const std::string gone = (env.Root() / "gone").string();
    const std::string kept = env.Dir("kept").string();
    app.AddToRecentFileList(gone);  // never existed: a deleted folder
    app.AddToRecentFileList(kept);  // exists, but no browser can show it yet
    // The newest entry comes first, so the folder added last has index 0 and the missing one index
    // 1.
    ASSERT_EQ(app.GetRecentFileList()->GetCount(), 2);
    // Entries: 0 kept, 1 gone.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, CN_COMMAND, nullptr));
    // Choosing the missing folder removes that entry alone, and the remaining folder stays at
    // index 0 for the next command.
    EXPECT_EQ(app.GetRecentFileList()->GetPaths(), std::vector<std::string>{kept});
    // The folder exists, yet it leaves the list as well because it cannot be shown; the command
    // still reports that it was handled.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr));
    EXPECT_EQ(app.GetRecentFileList()->GetCount(), 0);
}

}  // namespace
