// The main frame and the catalog documents: worker steps reaching their
// document through the frame, the program refusing to close while a catalog
// is busy, and a new catalog file taking its path name.
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogServices.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "resources/StringTable.h"

namespace main_frame_catalogs_test {

// Answers the catalog prompts in code, so no test waits on a box. The properties prompt is
// accepted; the other three report a cancel.
struct OkDialogs : C_CatalogDialogs {
    bool PromptNewCatalogPath(QWidget*, const std::string&, std::string&) override { return false; }
    int CatalogProperties(QWidget*, CatalogPropertiesValues& values) override {
        // Accepting with an emptied list means the caller gets no folders back, whatever it
        // proposed.
        values.folders.clear();
        return IDOK;
    }
    int SerialFileRename(QWidget*, SerialRenameValues&) override { return IDCANCEL; }
    int RecordProperties(QWidget*, RecordPropertiesValues&) override { return IDCANCEL; }
};

class MainFrameCatalogs : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        frame = std::make_unique<CMainFrame>();
        AfxSetMainWnd(frame.get());
        SetCatalogDialogs(&dialogs);
        // Sets up the recent file list, with room for four entries, that the path test reads
        // through GetRecentFileList.
        app.LoadStdProfileSettings(4);
        // The app takes ownership through the unique_ptr; catalogs is a borrowed pointer, good
        // while app lives.
        catalogs = app.KeepDocTemplate(std::make_unique<CMultiDocTemplate>(
            IDR_CATALOG_TYPE, LoadStr(IDR_CATALOG_TYPE), [] { return std::make_unique<C_BrowseDoc>(); },
            [] { return new CMDIChildWnd; }, [] { return new CView; }));
    }
    void TearDown() override {
        // A scan's steps still refer to their document, so each one gets up to 30 seconds to go
        // idle before CloseAllDocuments.
        for (CDocument* document : catalogs->GetDocuments())
            EXPECT_TRUE(
                WaitFor([document] { return !static_cast<C_BrowseDoc*>(document)->IsBusy(); }, 30000));
        app.CloseAllDocuments();
        // Runs pending deleteLater calls now, while the frame still exists. The global pointers to
        // dialogs and frame are then cleared before those objects go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCatalogDialogs(nullptr);
        AfxSetMainWnd(nullptr);
        frame.reset();
        AppTest::TearDown();
    }
    // A new catalog file kept by the catalog template.
    C_BrowseDoc* NewCatalog(const std::string& name) {
        // The cast holds because the template's document factory makes C_BrowseDoc objects. A
        // failed CreateCatalog is reported, yet the document is still returned.
        auto* doc = static_cast<C_BrowseDoc*>(catalogs->CreateNewDocument());
        EXPECT_NE(doc, nullptr);
        if (doc) {
            EXPECT_TRUE(doc->CreateCatalog((env.Dir("catalogs") / name).string()));
        }
        return doc;
    }

    CQuorvistApp app;
    std::unique_ptr<CMainFrame> frame;
    OkDialogs dialogs;
    CDocTemplate* catalogs = nullptr;
};

TEST_F(MainFrameCatalogs, TheProgramRefusesToCloseWhileACatalogIsBusy) {
    C_BrowseDoc* idle = NewCatalog("idle.kzc");
    C_BrowseDoc* busy = NewCatalog("busy.kzc");
    ASSERT_TRUE(idle && busy);
    EXPECT_TRUE(frame->CanCloseCatalogs());

    const std::filesystem::path folder = env.Dir("pictures");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // scan starts.
    std::ofstream(folder / "notes.txt") << "not a picture\n";
    ASSERT_TRUE(busy->StartScan(folder.string(), TRUE));
    // No events are processed since StartScan, so the worker's steps cannot have ended the busy
    // state yet. One busy catalog out of two is enough to refuse.
    EXPECT_FALSE(frame->CanCloseCatalogs());
    EXPECT_FALSE(frame->OnQueryEndSession());
    // The worker's steps reach the document through the frame, which ends the busy state.
    ASSERT_TRUE(WaitFor([busy] { return !busy->IsBusy(); }, 30000));
    EXPECT_TRUE(frame->CanCloseCatalogs());
}

TEST_F(MainFrameCatalogs, ACreatedCatalogTakesItsPathWithoutJoiningTheRecentFiles) {
    C_BrowseDoc* doc = NewCatalog("new.kzc");
    ASSERT_NE(doc, nullptr);
    QCoreApplication::processEvents();  // the creation's own message
    const std::string path = doc->GetCatalogPath();
    CRecentFileList* recent = app.GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    const std::string other = (env.Root() / "other.jpg").string();
    // A known entry on top: a catalog path joining the list would push it off index 0.
    app.AddToRecentFileList(other);
    ASSERT_EQ(other, (*recent)[0]);

    // Puts a wrong path in first, without touching the recent files, so the check below passes
    // only if the message restores the real one.
    doc->SetPathName((env.Root() / "elsewhere.kzc").string(), false);
    SendMessage(frame.get(), UM_CATALOG_DEFERRED, 0, reinterpret_cast<LPARAM>(doc));
    EXPECT_EQ(path, doc->GetPathName());
    EXPECT_EQ(other, (*recent)[0]);

    // A document that is not (or no longer) one of the catalogs is left alone.
    C_BrowseDoc stray;
    stray.SetPathName((env.Root() / "stray.kzc").string(), false);
    SendMessage(frame.get(), UM_CATALOG_DEFERRED, 0, reinterpret_cast<LPARAM>(&stray));
    EXPECT_EQ((env.Root() / "stray.kzc").string(), stray.GetPathName());
}

}  // namespace main_frame_catalogs_test
