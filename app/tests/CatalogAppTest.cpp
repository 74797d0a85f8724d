// Catalog windows in the running program: File > Catalog, catalogs named on
// the command line or dropped on the main window, the menu bar, status panes
// and help topic while a catalog is active, the close check while a catalog
// is busy, and the slide show's full-screen window against View > Full Screen.

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "browser/ui/CatalogConversion.h"
#include "browser/ui/CatalogDialogs.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogFrame.h"
#include "browser/ui/CatalogHost.h"
#include "browser/ui/CatalogServices.h"
#include "browser/ui/CatalogView.h"
#include "browser/ui/FullScreenWnd.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/Palettes.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "jobs/ui/FormatConversionDlg.h"
#include "platform/ParallelRows.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/StatusBar.h"
#include "resources/HelpContexts.h"
#include "resources/StringTable.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/FormatConversionIds.h"

namespace catalog_app_test {

namespace fs = std::filesystem;

// The catalog document's dialogs while a test makes its files: no folders,
// so a new catalog is saved at once.
struct NoFolderDialogs : C_CatalogDialogs {
    // An empty newPath returns false, which the caller sees as a cancelled prompt; the path is
    // still overwritten in that case.
    bool PromptNewCatalogPath(QWidget*, const std::string&, std::string& path) override {
        path = newPath;
        return !newPath.empty();
    }
    int CatalogProperties(QWidget*, CatalogPropertiesValues& values) override {
        values.folders.clear();
        // 40 matches the 40 x 40 thumbnails that MakeCatalog writes, so keep the two in step.
        values.options.thumbnailSize = 40;
        return IDOK;
    }
    int SerialFileRename(QWidget*, SerialRenameValues&) override { return IDCANCEL; }
    int RecordProperties(QWidget*, RecordPropertiesValues&) override { return IDCANCEL; }
    std::string newPath;  // File > New's answer; none: cancelled
};

// A catalog file of count records, each filled in by fill(index, record),
// with grey thumbnails.
void MakeCatalog(const fs::path& path, int count, const std::function<void(int, CatalogRecord&)>& fill) {
    NoFolderDialogs dialogs;
    // The dialogs are a program-wide setting, so the installed ones are remembered here and put
    // back at the end. The local object must not stay installed after this function returns.
    C_CatalogDialogs* installed = GetCatalogDialogs();
    SetCatalogDialogs(&dialogs);
    {
        // The inner block destroys the document before the previous dialogs return, so it runs its
        // whole life, closing included, with the folderless answers.
        C_BrowseDoc doc;
        ASSERT_TRUE(doc.CreateCatalog(path.string()));
        for (int i = 0; i < count; ++i) {
            // Each record is made by the document, filled in, given its thumbnail and only then
            // appended, so the catalog never holds a half-filled one.
            CatalogRecord* record = doc.NewRecord();
            ASSERT_NE(record, nullptr);
            fill(i, *record);
            C_Image thumb;
            RGBQUAD palette[256];
            CopyDefaultPalette(palette);
            // A palette image, not 24-bit; its pixels are left as Create gives them because the
            // tests look at records, not at thumbnail content.
            ASSERT_TRUE(thumb.Create(40, 40, false, palette, 256));
            ASSERT_TRUE(record->WriteThumbnail(thumb));
            ASSERT_TRUE(doc.AppendRecord(record));
        }
        doc.OnCloseDocument();
    }
    SetCatalogDialogs(installed);
}

// A catalog file of count records "rN.png" of (100 + N) x (50 + N) pixels
// with grey thumbnails.
void MakeCatalogFile(const fs::path& path, int count) {
    // Only the catalog is written, not the pictures it names. The sizes follow the index so that a
    // test can tell records apart: record 1 is "r1.png" at 101 x 51. The path may be captured by
    // reference because the callback runs only inside this call.
    MakeCatalog(path, count, [&path](int i, CatalogRecord& record) {
        record.m_strTitle = "r" + std::to_string(i) + ".png";
        record.SetPath((path.parent_path() / record.m_strTitle).string());
        record.m_nWidth = 100 + i;
        record.m_nHeight = 50 + i;
    });
}

// A catalog file whose records are the files, in that order, with grey thumbnails.
void MakeCatalogOfFiles(const fs::path& path, const std::vector<fs::path>& files) {
    // Width and height stay unset here. Record i stands for files[i], so the caller's order
    // decides the record numbers.
    MakeCatalog(path, static_cast<int>(files.size()), [&files](int i, CatalogRecord& record) {
        const fs::path& file = files[static_cast<size_t>(i)];
        record.m_strTitle = file.filename().string();
        record.SetPath(file.string());
    });
}

// Starts a whole program for each test, with photos.kzc (12 records) ready on disk but not opened.
// Derived fixtures add files and arguments through BeforeStart; the tests then drive the main
// frame by menu, drop or message and look at the result through Catalogs() and ViewOf().
class CatalogApp : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        folder = env.Dir("catalogs");
        MakeCatalogFile(folder / "photos.kzc", 12);
        // Runs after folder is set, because an override may write into it, and before the command
        // line is handed over, because an override may fill args. Being called from SetUp and not
        // from a constructor, the derived version is the one that runs.
        BeforeStart();
        app.SetCommandLine(args);
        ASSERT_TRUE(app.InitInstance());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->resize(1000, 700);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    void TearDown() override {
        // A catalog may still be working when a test ends early, so each gets up to 30 seconds to
        // finish. EXPECT and not ASSERT, so that the rest of the shutdown runs even after a
        // timeout.
        for (C_BrowseDoc* catalog : Catalogs())
            EXPECT_TRUE(WaitFor([catalog] { return !catalog->IsBusy(); }, 30000));
        // The full-screen window shows a catalog's view, so it goes before the documents are
        // closed; events are then settled before the program exits.
        frame->LeaveFullScreen();
        app.CloseAllDocuments();
        fw::Settle();
        app.ExitInstance();
        AppTest::TearDown();
    }

    // Files and arguments of the start.
    virtual void BeforeStart() {}

    // Built anew from the template at each call, so an earlier result goes stale once a catalog
    // opens or closes. The tests rely on the template's order, oldest first: [0] is the first
    // opened and back() the newest.
    std::vector<C_BrowseDoc*> Catalogs() const {
        std::vector<C_BrowseDoc*> catalogs;
        for (CDocument* document : app.GetCatalogTemplate()->GetDocuments())
            catalogs.push_back(dynamic_cast<C_BrowseDoc*>(document));
        return catalogs;
    }
    // Gives null for a null document, for one without views and for one whose first view is of
    // another class, so callers assert on the result before using it.
    static C_BrowseView* ViewOf(CDocument* document) {
        return document && !document->GetViews().empty()
                   ? dynamic_cast<C_BrowseView*>(document->GetViews().front())
                   : nullptr;
    }
    // File > Catalog from the menu, the file chosen in its file dialog.
    void FileCatalog(const fs::path& path) {
        // Set up before the menu item is triggered, because the trigger does not return until the
        // file dialog has closed.
        fw::WhenModal([path](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            files->selectFile(QString::fromStdString(path.string()));
            // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        QAction* item = frame->FindMenuItem(ID_FILE_CATALOG);
        ASSERT_NE(item, nullptr);
        item->trigger();
        fw::Settle();
    }
    void Drop(const fs::path& path) {
        QWidget* viewport = frame->GetMdiArea()->viewport();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
        const QPoint at(5, 5);
        // A drop counts only after the target has accepted the drag, so the enter event goes first
        // and its acceptance is checked. sendEvent delivers at once, which is why the mime data
        // can live on the stack. What the drop opens is left to the caller to wait for.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }

    // Empty unless BeforeStart fills it, which starts the program without a named file.
    std::vector<std::string> args;
    fs::path folder;
    CQuorvistApp app;
    // Belongs to the program; set once InitInstance has succeeded.
    CMainFrame* frame = nullptr;
};

TEST_F(CatalogApp, FileCatalogOpensTheCatalogWithItsMenuPanesAndTopic) {
    const fs::path path = folder / "photos.kzc";
    FileCatalog(path);
    ASSERT_EQ(Catalogs().size(), 1u);
    C_BrowseDoc* catalog = Catalogs()[0];
    EXPECT_EQ(catalog->GetPathName(), path.string());
    EXPECT_EQ(catalog->GetRecordCount(), 12);
    C_BrowseView* view = ViewOf(catalog);
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<C_BrowseChild*>(frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(frame->GetActiveBrowseView(), view);
    // The window opens at the default child size, not shrunk to its caption.
    // (The area itself changes by a few pixels as the catalog's bars come.)
    const QSize area = child->GetSubWindow()->mdiArea()->viewport()->size();
    EXPECT_GE(child->GetSubWindow()->width(), area.width() * 2 / 3);
    EXPECT_GE(child->GetSubWindow()->height(), area.height() * 2 / 3);
    EXPECT_NE(GetCatalogHost(), nullptr);
    EXPECT_NE(GetCatalogDialogs(), nullptr);  // the real dialogs, installed at start-up

    // Menu 103, the catalog layout of the status bar and the catalog's help topic.
    ASSERT_TRUE(
        fw::RunEventLoopUntil([&] { return frame->FindMenuItem(ID_CATALOG_SCAN_FOLDER) != nullptr; }));
    EXPECT_NE(frame->FindMenuItem(ID_RECORD_DISPLAY_ORIGINAL), nullptr);
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    // Four panes while the catalog is active; the end of this test checks that closing it brings
    // the count back to one.
    EXPECT_EQ(frame->GetStatusBar()->GetCount(), 4);
    EXPECT_EQ(frame->GetStatusIndicatorSet(), 103);
    EXPECT_EQ(frame->GetActiveHelpContext(), HID_CATALOG_WINDOW);

    // The panes name the record under the pointer.
    view->UpdateLayout();
    ASSERT_GE(view->GetColumns(), 2);
    // One and a half cells across and half a cell down is the middle of the second cell in the
    // first row, hence the need for two columns. That cell holds record 1, so the panes must read
    // "101,51" and the path of r1.png.
    const QPoint second(view->GetCellWidth() * 3 / 2, view->GetCellHeight() / 2);
    // The panes read the pointer's position, so it is put there first.
    QCursor::setPos(view->mapToGlobal(second));
    QMouseEvent move(QEvent::MouseMove, QPointF(second), QPointF(view->mapToGlobal(second)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return frame->GetStatusPaneText(2) == "101,51"; }));
    EXPECT_EQ(frame->GetStatusPaneText(1), (folder / "r1.png").string());
    // The text depends on the window's size: "1:2" when the 12 records need more than one page,
    // plain "2" when one page holds them.
    EXPECT_EQ(frame->GetStatusPaneText(3), view->GetRecordsPerPage() < 12 ? "1:2" : "2");

    // Choosing the open catalog again brings its window forward; nothing opens twice.
    FileCatalog(path);
    EXPECT_EQ(Catalogs().size(), 1u);
    EXPECT_TRUE(boxes.empty());

    // File > Close closes the catalog: the main menu and one pane come back.
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_CLOSE));
    fw::Settle();
    EXPECT_TRUE(Catalogs().empty());
    ASSERT_TRUE(
        fw::RunEventLoopUntil([&] { return frame->FindMenuItem(ID_CATALOG_SCAN_FOLDER) == nullptr; }));
    EXPECT_EQ(frame->GetStatusBar()->GetCount(), 1);
}

TEST_F(CatalogApp, FileNewMakesACatalogInItsWindow) {
    NoFolderDialogs dialogs;
    dialogs.newPath = (folder / "new.kzc").string();
    C_CatalogDialogs* installed = GetCatalogDialogs();
    // The program installs its own dialogs at start-up, so the swap has to come after SetUp. They
    // are put back as soon as the command returns, before the local object goes out of scope.
    SetCatalogDialogs(&dialogs);
    fw::WhenModal([](QWidget* dialog) {
        fw::Click(dialog, IDC_NEWDOC_CATALOG);
        fw::Click(dialog, IDC_OK);
    });
    // Returns only after the New dialog has been answered by the handler above.
    SendMessage(frame, WM_COMMAND, ID_FILE_NEW);
    SetCatalogDialogs(installed);
    ASSERT_EQ(Catalogs().size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(folder / "new.kzc"));
    EXPECT_NE(ViewOf(Catalogs()[0]), nullptr);
    // The new file becomes the document's path once it exists.
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return Catalogs()[0]->GetPathName() == dialogs.newPath; }));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CatalogApp, TheViewsCommandsRunTheCatalogDialogs) {
    FileCatalog(folder / "photos.kzc");
    ASSERT_EQ(Catalogs().size(), 1u);
    C_BrowseView* view = ViewOf(Catalogs()[0]);
    ASSERT_NE(view, nullptr);
    // Find Record (Shift+N): the text typed finds the record by its title.
    bool found = false;
    fw::WhenModal([&](QWidget* modal) {
        found = dynamic_cast<C_FindRecordDlg*>(modal) != nullptr;
        auto* text = FindDlgItem<QLineEdit>(modal, IDC_FIND_RECORD_TEXT);
        ASSERT_NE(text, nullptr);
        // The trailing dot ties the match to "r7.png". A text such as "r1" would also fit r10.png
        // and r11.png.
        text->setText("r7.");
        fw::Click(modal, IDC_OK);
    });
    view->setFocus();
    QTest::keyClick(view, Qt::Key_N, Qt::ShiftModifier);
    fw::Settle();
    EXPECT_TRUE(found);
    // The records were written in number order, so the record titled r7 is also the one at index
    // 7.
    EXPECT_EQ(view->GetCurrentRecord(), 7);
    EXPECT_EQ(view->GetFindText(), "r7.");
    // Sort Records (Shift+S), cancelled: the order stays.
    found = false;
    // Cancelling must leave r0.png at index 0, which is read back below.
    fw::WhenModal([&](QWidget* modal) {
        found = dynamic_cast<C_SortRecordsDlg*>(modal) != nullptr;
        fw::Click(modal, IDC_CANCEL);
    });
    QTest::keyClick(view, Qt::Key_S, Qt::ShiftModifier);
    fw::Settle();
    EXPECT_TRUE(found);
    std::string title;
    Catalogs()[0]->GetRecordTitle(0, title);
    EXPECT_EQ(title, "r0.png");
}

// Scan Sub-Folders? shows and keeps the frame's own "AutoScan" preference.
TEST_F(CatalogApp, ScanSubFoldersAsksAndKeepsTheFramesAutoScan) {
    // 0 is the value that checks the Auto button and 2 the one stored for Neither. Starting from 0
    // shows that the dialog reads the frame's value, and ending at 2 that OK writes it back.
    frame->SetAutoScan(0);
    bool shownAuto = false;
    fw::WhenModal([&](QWidget* modal) {
        auto* automatic = FindDlgItem<QRadioButton>(modal, IDC_SCAN_SUBFOLDERS_AUTO);
        auto* neither = FindDlgItem<QRadioButton>(modal, IDC_SCAN_SUBFOLDERS_NEITHER);
        ASSERT_TRUE(automatic && neither);
        shownAuto = automatic->isChecked();
        QTest::mouseClick(neither, Qt::LeftButton);
        fw::Click(modal, IDC_OK);
    });
    C_ScanSubFoldersDlg dialog(frame);
    dialog.DoModal();
    fw::Settle();
    EXPECT_TRUE(shownAuto);
    EXPECT_EQ(frame->GetAutoScan(), 2);
}

TEST_F(CatalogApp, CatalogsDroppedOnTheMainWindowOpenByExtensionOrHeader) {
    MakeCatalogFile(folder / "dropped.kzc", 3);
    // The same bytes under a foreign extension, so this one can be recognised only by its content.
    fs::copy_file(folder / "dropped.kzc", folder / "renamed.dat");
    struct Row {
        const char* name;
        int records;
    };
    const Row rows[] = {{"dropped.kzc", 3}, {"renamed.dat", 3}, {"photos.kzc", 12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = Catalogs().size();
        Drop(folder / row.name);
        // The catalog may open after the drop event has returned, so the test waits for the count
        // to grow by one before looking at back().
        ASSERT_TRUE(fw::RunEventLoopUntil([&] { return Catalogs().size() == before + 1; }));
        EXPECT_EQ(Catalogs().back()->GetRecordCount(), row.records);
        EXPECT_EQ(Catalogs().back()->GetPathName(), (folder / row.name).string());
    }
    // Dropped again, the open catalog comes to the front.
    Drop(folder / "dropped.kzc");
    fw::Settle();
    QApplication::processEvents();
    EXPECT_EQ(Catalogs().size(), 3u);
    // dropped.kzc was opened first and is therefore [0], while photos.kzc was the last to open.
    // Only bringing the existing window forward makes [0] active with the count still at three.
    EXPECT_EQ(frame->GetActiveDocument(), Catalogs()[0]);
    EXPECT_TRUE(boxes.empty());
}

class CatalogAppCommandLine : public CatalogApp {
protected:
    // The folder exists by now, and the base class passes args on once this returns.
    void BeforeStart() override {
        MakeCatalogFile(folder / "named.kzc", 5);
        args = {(folder / "named.kzc").string()};
    }
};

TEST_F(CatalogAppCommandLine, ACatalogNamedOnTheCommandLineOpensInItsWindow) {
    // Nothing is opened in the test itself: the catalog must already be there when SetUp has
    // finished.
    ASSERT_EQ(Catalogs().size(), 1u);
    EXPECT_EQ(Catalogs()[0]->GetPathName(), (folder / "named.kzc").string());
    EXPECT_EQ(Catalogs()[0]->GetRecordCount(), 5);
    EXPECT_NE(ViewOf(Catalogs()[0]), nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CatalogApp, TheProgramDoesNotCloseWhileACatalogScans) {
    FileCatalog(folder / "photos.kzc");
    ASSERT_EQ(Catalogs().size(), 1u);
    C_BrowseDoc* catalog = Catalogs()[0];
    // The idle catalog allows closing, so the refusal further down can only come from the scan.
    EXPECT_TRUE(frame->CanCloseCatalogs());
    const fs::path pictures = env.Dir("pictures");
    // Enough files to give the scan some work. Each stream is a temporary that closes at the end
    // of its statement, so the text is on disk before the scan starts.
    for (int i = 0; i < 40; ++i)
        std::ofstream(pictures / ("note" + std::to_string(i) + ".txt")) << "not a picture\n";
    ASSERT_TRUE(catalog->StartScan(pictures.string(), TRUE));
    ASSERT_TRUE(catalog->IsBusy());
    EXPECT_FALSE(frame->CanCloseCatalogs());
    // The refused close must leave the main window showing. The test then waits for the scan to
    // end and checks that closing is allowed again.
    frame->close();
    fw::Settle();
    EXPECT_TRUE(frame->isVisible());
    ASSERT_TRUE(WaitFor([catalog] { return !catalog->IsBusy(); }, 30000));
    EXPECT_TRUE(frame->CanCloseCatalogs());
}

TEST_F(CatalogApp, TheSlideShowWindowAndViewFullScreenExcludeEachOther) {
    FileCatalog(folder / "photos.kzc");
    ASSERT_EQ(Catalogs().size(), 1u);
    C_BrowseView* view = ViewOf(Catalogs()[0]);
    ASSERT_NE(view, nullptr);

    // View > Full Screen on: opening the window leaves it first.
    SendMessage(frame, WM_COMMAND, ID_VIEW_FULL_SCREEN);
    // Two different questions: IsFullScreen() is the program's own state, isFullScreen() is Qt's
    // state of the main window. With the slide show's window open the first stays true while the
    // second turns false.
    ASSERT_TRUE(frame->IsFullScreen());
    ASSERT_TRUE(frame->isFullScreen());
    EXPECT_EQ(frame->OpenFullScreenPreview(view), TRUE);
    C_FullScreenWnd* window = frame->GetFullScreenWnd();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_TRUE(frame->IsFullScreen());
    // While it exists: no second window, and View > Full Screen does nothing.
    EXPECT_EQ(frame->OpenFullScreenPreview(view), FALSE);
    EXPECT_EQ(frame->GetFullScreenWnd(), window);
    SendMessage(frame, WM_COMMAND, ID_VIEW_FULL_SCREEN);
    fw::Settle();
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_EQ(frame->GetFullScreenWnd(), window);
    // Leaving deletes the window first; View > Full Screen works again.
    QPointer<QWidget> watched = window;
    frame->LeaveFullScreen();
    fw::Settle();
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_EQ(frame->GetFullScreenWnd(), nullptr);
    SendMessage(frame, WM_COMMAND, ID_VIEW_FULL_SCREEN);
    EXPECT_TRUE(frame->isFullScreen());
    SendMessage(frame, WM_COMMAND, ID_VIEW_FULL_SCREEN);
    EXPECT_FALSE(frame->isFullScreen());

    // The view's slide show through the frame: Shift+W opens the window, Esc ends it.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_W, Qt::ShiftModifier);
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return frame->GetFullScreenWnd() != nullptr; }));
    window = frame->GetFullScreenWnd();
    EXPECT_EQ(window->GetView(), view);
    EXPECT_TRUE(view->IsSlideShow());
    // Esc deletes the window, so from here on only the watched pointer may be consulted.
    watched = window;
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return watched.isNull(); }));
    EXPECT_FALSE(view->IsSlideShow());
    EXPECT_FALSE(frame->IsFullScreen());
}

// Convert Files on a catalog of 200 JPEGs through the Format Conversion
// dialog, all by events: the live log, Stop, Close and Save Log.
class CatalogConversionApp : public CatalogApp {
protected:
    static constexpr int kFiles = 200;
    void BeforeStart() override {
        // Runs before the program starts: writes the 200 JPEGs, keeps a copy of each one's bytes
        // and lists them in pictures.kzc. Index i is the same picture in files, in originals and
        // in the catalog.
        pictures = env.Dir("pictures");
        out = env.Dir("converted");
        std::vector<fs::path> files;
        for (int i = 0; i < kFiles; ++i) {
            char name[16];
            // Three digits keep the names the same length and in number order: file 7 is c007.jpg.
            // The test builds the same names again when it checks the results.
            std::snprintf(name, sizeof name, "c%03d.jpg", i);
            files.push_back(pictures / name);
            C_Image pixels;
            // Sizes run from 40 x 30 to 48 x 36, and a pair repeats only after 63 files: file 10
            // is 41 x 33. Mixed-up results therefore tend to differ in size as well as in pixels.
            ASSERT_TRUE(pixels.Create(40 + i % 9, 30 + i % 7, true, nullptr, 0));
            for (int y = 0; y < 30 + i % 7; ++y)
                for (int x = 0; x < 40 + i % 9; ++x) {
                    BYTE* p = pixels.GetPixelAddress(x, y);
                    // The first byte carries the file's number, at most 199, so pictures of equal
                    // size still differ. The other two are ramps that the casts wrap at 256: x =
                    // 43 gives 258, stored as 2.
                    p[0] = static_cast<BYTE>(i);
                    p[1] = static_cast<BYTE>(x * 6);
                    p[2] = static_cast<BYTE>(y * 8);
                }
            C_LayeredImage image;
            ASSERT_TRUE(image.SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
            image.SetFormatType(FORMAT_JPG);
            ASSERT_EQ(FMT_OK, image.SaveAs(files.back().string(), TRUE));
            // The bytes as written, kept to show at the end that converting left the source files
            // unchanged.
            originals.push_back(ReadAll(files.back()));
        }
        MakeCatalogOfFiles(folder / "pictures.kzc", files);
    }
    // Binary mode keeps carriage returns as they are, which the log check depends on. A file that
    // cannot be opened reads as an empty string.
    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static int CountOf(const std::string& text, const std::string& part) {
        int count = 0;
        // Matches do not overlap, since the search goes on behind the one just found. The part
        // must not be empty, or the search would never move on.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }
    // The same pixels in both files, as our reader decodes them.
    static void ExpectSamePixels(const fs::path& a, const fs::path& b) {
        C_LayeredImage first, second;
        ASSERT_EQ(FMT_OK, first.OpenPlain(a.string()));
        ASSERT_EQ(FMT_OK, second.OpenPlain(b.string()));
        C_Image* one = first.GetActiveLayerImage();
        C_Image* two = second.GetActiveLayerImage();
        ASSERT_TRUE(one && two);
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        one->GetSize(w1, h1);
        two->GetSize(w2, h2);
        // Size and depth are settled before any row is compared, so memcmp stays inside both
        // images. Comparing w1 * 3 bytes row by row leaves out any padding at the row ends.
        ASSERT_EQ(w1, w2);
        ASSERT_EQ(h1, h2);
        ASSERT_TRUE(one->Is24Bit() && two->Is24Bit());
        for (int y = 0; y < h1; ++y)
            ASSERT_EQ(0, std::memcmp(one->GetPixelAddress(0, y), two->GetPixelAddress(0, y), w1 * 3)) << y;
    }

    fs::path pictures;
    fs::path out;
    std::vector<std::string> originals;
};

TEST_F(CatalogConversionApp, ConvertFilesLogsLiveStopsOnStopAndSavesTheLog) {
    FileCatalog(folder / "pictures.kzc");
    ASSERT_EQ(Catalogs().size(), 1u);
    C_BrowseDoc* catalog = Catalogs()[0];
    ASSERT_EQ(catalog->GetRecordCount(), kFiles);
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return frame->FindMenuItem(ID_CATALOG_SELECT_ALL) != nullptr; }));
    frame->FindMenuItem(ID_CATALOG_SELECT_ALL)->trigger();
    ASSERT_EQ(catalog->GetSelectedCount(), kFiles);

    // The log line of a successful save with the log's own line ending; counting it counts the
    // converted files.
    const std::string ok = LoadStr(FMT_OK) + "\r\r\n";
    const fs::path logPath = env.Dir("logs") / "conversion.log";
    std::vector<int> shownLines;  // the edit's line count at each change
    int convertedAtStop = 0;
    bool openAfterStop = false;
    std::string log;
    // Plays the user for the whole life of the dialog: choose format and folder, start, stop, save
    // the log, close. The menu trigger below returns only after that.
    fw::WhenModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<C_FormatConversionDlg*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "not the Format Conversion dialog";
            // Without this the unexpected dialog would stay open and the trigger would never
            // return.
            QMetaObject::invokeMethod(modal, "reject");
            return;
        }
        auto* edit = FindDlgItem<QPlainTextEdit>(modal, IDC_CONVERT_LOG);
        // The connection ends with the edit, which goes before shownLines does, so the captured
        // reference stays valid.
        QObject::connect(edit, &QPlainTextEdit::textChanged,
                         [&shownLines, edit] { shownLines.push_back(edit->document()->blockCount()); });
        auto* combo = FindDlgItem<QComboBox>(modal, IDC_CONVERT_FORMAT);
        combo->setFocus();
        // Home selects the first entry, and FORMAT_PNG - 1 steps down follow. This relies on the
        // list holding the formats in the order of their numbers, starting at 1.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int type = 1; type < FORMAT_PNG; ++type)
            QTest::keyClick(combo, Qt::Key_Down);
        dialogtest::Click(*dialog, IDC_CONVERT_TO_FOLDER);
        dialogtest::Type(*dialog, IDC_CONVERT_FOLDER, out.string().c_str());
        dialogtest::Click(*dialog, IDOK);
        // About a quarter of the way: Stop.
        EXPECT_TRUE(WaitFor([&] { return CountOf(dialog->GetLogText(), ok) >= 50; }, 60000));
        // The same button is Stop during a conversion and Close once it has finished, so the
        // second click on it below ends the dialog.
        dialogtest::Click(*dialog, IDCANCEL);
        // Taken straight after the click, as the base for the limit on how many more files may
        // still be finished.
        convertedAtStop = CountOf(dialog->GetLogText(), ok);
        openAfterStop = dialog->isVisible() && dialog->GetState() == C_FormatConversionDlg::kConverting;
        EXPECT_TRUE(WaitFor([&] { return dialog->GetState() == C_FormatConversionDlg::kFinished; }, 60000));
        // Copied while the dialog still exists; the checks after the trigger work on this copy.
        log = dialog->GetLogText();
        // The answer to the file prompt must be ready before Save Log is clicked.
        dialogtest::AnswerFile(logPath.string());
        dialogtest::Click(*dialog, IDC_CONVERT_SAVE_LOG);
        dialogtest::Click(*dialog, IDCANCEL);  // Close
    });
    frame->FindMenuItem(ID_CATALOG_CONVERT_FILES)->trigger();
    fw::Settle();
    ASSERT_TRUE(WaitFor([catalog] { return !catalog->IsBusy(); }, 30000));
    EXPECT_TRUE(openAfterStop);
    EXPECT_TRUE(boxes.empty());

    // The edit grew one line at a time, from the first line on.
    ASSERT_GT(shownLines.size(), 150u);
    // An empty edit already has one block, and each finished line adds one: the first change shows
    // 2, the second 3. A jump would mean that several lines arrived together, a repeat that one
    // was rewritten.
    for (size_t i = 0; i < shownLines.size(); ++i)
        ASSERT_EQ(static_cast<int>(i) + 2, shownLines[i]) << i;

    // The stop came after some 50 files; the files in hand were finished and logged.
    const std::string cancelled = LoadStr(IDS_CANCELLED_BY_USER) + "\r\r\n";
    ASSERT_GT(log.size(), cancelled.size());
    EXPECT_EQ(cancelled, log.substr(log.size() - cancelled.size()));
    EXPECT_EQ(0, CountOf(log, LoadStr(IDS_CONVERSION_COMPLETED)));
    const int converted = CountOf(log, ok);
    EXPECT_GE(converted, convertedAtStop);
    // After Stop, only work already handed out may finish: the file in hand plus the read-ahead of
    // each lane. If there were 8 lanes with 2 files each and 60 done at the stop, the limit would
    // be 77.
    EXPECT_LE(converted, convertedAtStop + 1 + ParallelThreadCount() * kConversionAheadPerLane);
    // Fewer than the full 200, so the stop really cut the run short.
    EXPECT_LT(converted, kFiles);

    // Exactly the files logged as saved are there, whole, with the pixels of their originals.
    std::set<std::string> logged;
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "c%03d", i);
        const fs::path png = out / (std::string(name) + ".png");
        const std::string saving = "Saving '" + png.string() + "'...\r\r\n";
        // The success line must directly follow this file's own "Saving" line, and just once. A
        // file never reached, or one with another result, is not counted as logged.
        if (CountOf(log, saving + ok) == 1) {
            logged.insert(png.string());
            ExpectSamePixels(pictures / (std::string(name) + ".jpg"), png);
        }
        // Checked for the files that were not converted as well.
        EXPECT_EQ(originals[i], ReadAll(pictures / (std::string(name) + ".jpg"))) << name;
    }
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(out))
        present.insert(entry.path().string());
    // Set against set: a leftover or partly written file in the folder fails here just as a logged
    // but absent one does.
    EXPECT_EQ(logged, present);
    // Ties the plain count of success lines to the files found by name, so no success line is left
    // without its file.
    EXPECT_EQ(static_cast<int>(logged.size()), converted);

    // The saved log: the same text, every carriage return a blank.
    const std::string saved = ReadAll(logPath);
    EXPECT_EQ(std::string::npos, saved.find('\r'));
    std::string expected = log;
    // Each line ending "\r\r\n" becomes two blanks and a line feed, so the saved text has the same
    // length as the log.
    std::replace(expected.begin(), expected.end(), '\r', ' ');
    EXPECT_EQ(expected, saved);
}

}  // namespace catalog_app_test
