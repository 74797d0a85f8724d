// The web page document and its template: the page background, the current
// tool kept from one run to the next, files that are never opened or written.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QMdiArea>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "jobs/ui/WebPage.h"
#include "objects/ObjectArray.h"
#include "objects/VectorObject.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/tests/EditorTestDoc.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/Registry.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/MDIFrame.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "view/ImageViewHost.h"

namespace {

// Base fixture for the web page document and template tests. The document class keeps its current
// tool in one static variable, reached through CurrentTool(), and a copy in the settings; a
// document created while the variable is 0 loads the stored tool, or 2547 if nothing is stored.
// Setting the variable to 0 therefore stands for a program restart within one process.
class WebPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // The settings location has to be fixed before a test creates a document, because creating
        // one may already read the stored tool.
        SetRegistryKey(kDefaultRegistryKey);
        SetProfileName(kDefaultProfileName);
        // Each test starts as a new run of the program.
        C_WebPageDoc::CurrentTool() = 0;
    }
    // The variable is static and outlives the fixture, so a tool left here would keep the next
    // document from reading the settings.
    void TearDown() override { C_WebPageDoc::CurrentTool() = 0; }

    // Binary mode keeps line ends and control bytes as they are on disk. A file that can't be
    // opened gives an empty string, so comparing with non-empty content also proves that the file
    // exists.
    static std::string Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // As a member it is built before SetUp and destroyed after TearDown, so its folders last for
    // the whole test.
    TestEnv env;
};

TEST_F(WebPageTest, TemplateMakesWebPageDocuments) {
    C_WebPageTemplate templ;
    EXPECT_EQ(templ.GetResourceId(), 108u);
    const std::pair<CDocTemplate::DocStringIndex, const char*> fields[] = {
        {CDocTemplate::docName, "WebPage"},
        {CDocTemplate::fileNewName, "Quorvista Web Page"},
        {CDocTemplate::filterExt, ".kwp"},
        {CDocTemplate::regFileTypeId, "Quorvist.WebPage"},
        {CDocTemplate::regFileTypeName, "Quorvista Web Page"},
    };
    for (const auto& [index, text] : fields) {
        std::string field;
        EXPECT_TRUE(templ.GetDocString(field, index)) << index;
        EXPECT_EQ(field, text);
    }
    std::string none;
    // A field the template doesn't define is reported by a false return, not by an empty text with
    // success.
    EXPECT_FALSE(templ.GetDocString(none, CDocTemplate::windowTitle));
    EXPECT_FALSE(templ.GetDocString(none, CDocTemplate::filterName));

    auto* doc = dynamic_cast<C_WebPageDoc*>(templ.CreateNewDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsWebPage());
    EXPECT_TRUE(doc->IsHoverEnabled());
    EXPECT_EQ(doc->GetToolSetId(), 108);
    EXPECT_EQ(doc->GetObjectsMenu(), 2597u);
    // The addresses are compared, not the values: the document must hand out the shared variable
    // itself, so that a tool chosen through one document is seen by the others.
    EXPECT_EQ(doc->GetCurrentToolVariable(), &C_WebPageDoc::CurrentTool());
    EXPECT_EQ(C_WebPageDoc::CurrentTool(), 2547);  // nothing stored yet
    EXPECT_TRUE(doc->OnNewDocument());
}

TEST_F(WebPageTest, TheCurrentToolIsKeptFromOneRunToTheNext) {
    {
        // Leaving the block destroys the document, and by then the tool is stored, even if it is
        // just the default.
        C_WebPageDoc first;
        EXPECT_EQ(C_WebPageDoc::CurrentTool(), 2547);
    }
    // The fallback 0 differs from 2547, so a missing entry can't pass for a stored one.
    EXPECT_EQ(ReadSettingInt(IDS_SEC_TOOLS, IDS_KEY_WPB_CUR_TOOL, 0), 2547);
    std::string key;
    ASSERT_TRUE(LoadString(IDS_KEY_WPB_CUR_TOOL, key));
    EXPECT_EQ(key, "WPBCurTool");

    // The first run chooses Text in its last window.
    C_WebPageDoc::CurrentTool() = 0;
    {
        // The variable is 0 here, so this document loads the 2547 stored above. The next one finds
        // it set and leaves it alone.
        C_WebPageDoc a;
        C_WebPageDoc b;  // shares the variable, reads nothing more
        C_WebPageDoc::CurrentTool() = 311;
    }
    EXPECT_EQ(ReadSettingInt(IDS_SEC_TOOLS, IDS_KEY_WPB_CUR_TOOL, 0), 311);

    // The next run starts with it.
    C_WebPageDoc::CurrentTool() = 0;
    // Had the stored value been ignored, this document would start with 2547 instead of 311.
    C_WebPageDoc next;
    EXPECT_EQ(C_WebPageDoc::CurrentTool(), 311);
    EXPECT_EQ(*next.GetCurrentToolVariable(), 311);
}

TEST_F(WebPageTest, AnOpenPageIsNeverMatchedByOpeningAFile) {
    C_WebPageTemplate templ;
    CDocument* doc = templ.CreateNewDocument();
    ASSERT_NE(doc, nullptr);
    const std::string path = (env.Root() / "page.kwp").string();
    // The document now carries the very path that the first row asks about; false keeps it out of
    // the recent file list.
    doc->SetPathName(path, false);
    // The open page's own path is refused outright rather than reported as already open. For other
    // paths the extension decides: .kwp is native, .bmp is foreign but still possible.
    const struct {
        std::string path;
        CDocTemplate::Confidence answer;
    } rows[] = {
        {path, CDocTemplate::noAttempt},
        {(env.Root() / "other.kwp").string(), CDocTemplate::yesAttemptNative},
        {(env.Root() / "other.bmp").string(), CDocTemplate::yesAttemptForeign},
    };
    for (const auto& row : rows) {
        // Starts non-null on purpose, so the null afterwards proves that MatchDocType cleared it.
        CDocument* match = doc;
        EXPECT_EQ(templ.MatchDocType(row.path, match), row.answer) << row.path;
        EXPECT_EQ(match, nullptr);
    }
}

TEST_F(WebPageTest, OpeningAPageFileShowsNothingAndLeavesNothing) {
    CMDIFrameWnd main;
    main.resize(640, 480);
    main.show();
    C_WebPageTemplate templ;
    templ.SetMainFrame(&main);
    const std::filesystem::path file = env.Root() / "page.kwp";
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before the template gets the path.
    std::ofstream(file, std::ios::binary) << "not a page";
    EXPECT_EQ(templ.OpenDocumentFile(file.string()), nullptr);
    // processEvents alone doesn't deliver deferred deletes when called outside an event loop.
    // Without this line a window released with deleteLater could still be in the list checked
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(templ.GetDocuments().empty());
    EXPECT_TRUE(main.GetMdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(Bytes(file), "not a page");
}

TEST_F(WebPageTest, SavingWritesNothingOverAnExistingFile) {
    C_WebPageDoc doc;
    const std::filesystem::path file = env.Dir("pages") / "kept.kwp";
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. The nine bytes are 00, 01, the four letters, CR, LF and FF, so a text-mode rewrite
    // would show as well.
    const std::string content("\x00\x01page\r\n\xFF", 9);
    std::ofstream(file, std::ios::binary) << content;
    // Comparing the time as well catches a save that writes the same bytes again.
    const auto before = std::filesystem::last_write_time(file);
    // Reads the folder afresh at each call, so a temporary or backup file left by a save changes
    // the count.
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(file.parent_path()),
                             std::filesystem::directory_iterator());
    };
    const auto count = entries();
    EXPECT_FALSE(doc.OnSaveDocument(file.string()));
    EXPECT_EQ(Bytes(file), content);
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
    const std::filesystem::path fresh = env.Dir("pages") / "fresh.kwp";
    EXPECT_FALSE(doc.OnSaveDocument(fresh.string()));
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(entries(), count);  // no temporary left beside it
}

// The B, G, R bytes of the image's pixel, y counted from the top.
std::vector<int> PixelAt(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

TEST_F(WebPageTest, TheBackgroundCoversTheReducedTileFromTheTop) {
    // In B, G, R order, so this is RGB(240, 240, 120).
    const std::vector<int> yellow{0x78, 0xF0, 0xF0};
    const std::vector<int> grey{0x11, 0x11, 0x11};
    // The block is the page's width and height divided by the divisor, then limited to the 12 by
    // 10 image. The page at 200,100 to 210,106 gives 10 by 6 with divisor 1; 800 by 600 with
    // divisor 3 gives 266 by 200, cut to 12 by 10. The page's position doesn't shift the block,
    // which starts at the image's top left.
    const struct {
        RECT page;
        int divisor;
        int columns, rows;  // the yellow block at the top left
    } cases[] = {
        {{0, 0, 4, 3}, 1, 4, 3},           // the foreground fill
        {{200, 100, 210, 106}, 1, 10, 6},  // any part of the page
        {{0, 0, 21, 14}, 3, 7, 4},         // direct bytes: 21 / 3, 14 / 3
        {{30, 60, 60, 90}, 3, 10, 10},
        {{0, 0, 800, 600}, 3, 12, 10},  // more than the image: kept inside it
    };
    for (const auto& c : cases) {
        C_Image image;
        ASSERT_TRUE(image.Create(12, 10, true, nullptr, 0));
        // A known value in the pixels beforehand shows exactly which ones the background reached.
        image.FillBits(0x11);
        // A colour unlike the background: rendering may use the foreground colour for its fill but
        // must put this one back.
        image.SetForegroundColor(RGB(1, 2, 3));
        C_WebPageDoc doc;
        // The document has no objects, so what is drawn is the background alone.
        doc.RenderObjects(&image, c.page, c.divisor);
        EXPECT_EQ(image.GetForegroundRgb(), RGB(1, 2, 3));
        // Checks the pixels outside the block too, which catches a fill that runs over its edge or
        // starts from the bottom row.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                EXPECT_EQ(PixelAt(image, x, y), x < c.columns && y < c.rows ? yellow : grey)
                    << "divisor " << c.divisor << " at " << x << "," << y;
    }
}

}  // namespace

namespace {

// Adds a shown main frame and a template tied to it, for tests that need a document with a real
// window and view.
class WebPageWindowTest : public WebPageTest {
protected:
    void SetUp() override {
        WebPageTest::SetUp();
        main.resize(900, 700);
        main.show();
        templ.SetMainFrame(&main);
    }
    void TearDown() override {
        // Documents are closed and their windows deleted before the base class sets the tool to 0.
        // In the other order a closing document could store that 0 as the chosen tool.
        templ.CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        WebPageTest::TearDown();
    }

    // Declared before the template, so it is destroyed after it; the template has been given its
    // address.
    CMDIFrameWnd main;
    C_WebPageTemplate templ;
};

TEST_F(WebPageWindowTest, ABusyViewHoldsTheIdleDrainUntilItHasPainted) {
    // Without a path the template makes a new document with its window, whereas a page file gives
    // null.
    auto* doc = dynamic_cast<C_WebPageDoc*>(templ.OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    QCoreApplication::processEvents();
    // Opening the window leaves areas to draw. They are drained and the view is left to finish, so
    // that the counts below come from this test's edits alone.
    while (doc->NextDirtyBand(FALSE)) {
    }
    ASSERT_TRUE(WaitFor([&] { return doc->GetBusyViewCount() == 0; }, 5000));

    // No events are processed from here to the next WaitFor, so the view stays busy through the
    // checks between.
    doc->ExtendDirtyRect(10, 20, 30, 40, TRUE);
    ASSERT_EQ(doc->GetBusyViewCount(), 1);
    const RECT pending = doc->GetDirtyRect();
    // With TRUE the drain gives way to a busy view: it returns no band and leaves the pending area
    // for later.
    EXPECT_FALSE(doc->NextDirtyBand(TRUE));
    EXPECT_EQ(doc->GetDirtyRect().top, pending.top);
    // A second edit while the view paints merges there and counts nothing more.
    doc->ExtendDirtyRect(100, 100, 120, 120, TRUE);
    EXPECT_EQ(doc->GetBusyViewCount(), 1);
    EXPECT_FALSE(doc->NextDirtyBand(TRUE));

    // Once the view has painted its area the drain goes on.
    ASSERT_TRUE(WaitFor([&] { return doc->GetBusyViewCount() == 0; }, 5000));
    RECT band{};
    EXPECT_TRUE(doc->NextDirtyBand(TRUE, &band));
    // The top comes from the first edit, and the bottom lies below the second edit's 120. One band
    // thus covers both edits, and nothing is left pending.
    EXPECT_EQ(band.top, 20);
    EXPECT_EQ(band.bottom, 152);
    EXPECT_FALSE(doc->HasDirtyRect());
}

TEST_F(WebPageWindowTest, UndoInAWindowMarksItsTitle) {
    auto* doc = dynamic_cast<C_WebPageDoc*>(templ.OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    CFrameWnd* frame = doc->GetViews().front()->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    const QString before = frame->windowTitle();
    EXPECT_FALSE(before.endsWith(" *")) << before.toStdString();
    // The title is read right after this call with no events processed between, so the mark has to
    // be set directly and not at a later idle moment.
    doc->PushUndo(doc->CreateUndoSnapshot(0), TRUE);
    const QString after = frame->windowTitle();
    EXPECT_TRUE(after.endsWith(" *")) << after.toStdString();
    EXPECT_EQ(after.count('*'), 1);
}

}  // namespace

// ---- Hover feedback of the web page view ----

namespace {

// The main frame's answers the hover check asks for: this view is active.
class ActiveViewHost : public C_ImageViewHost {
public:
    const CView* active = nullptr;
    // A null view is never active, even while no active view has been set and both pointers are
    // null.
    bool IsActiveView(const CView* view) override { return view && view == active; }
    int GetCenterDisplay() override { return 1; }
};

// A shown web page view of a group of two filled rectangles (its second
// child has the Hover property) and a lone rectangle without it.
class WebPageHoverTest : public ::testing::Test {
protected:
    // The hosts are installed before the document and view that rely on them. If an ASSERT here
    // fails, the test body is skipped but TearDown still runs, which is fine because resetting an
    // empty pointer does nothing.
    void SetUp() override {
        TestApp();
        // The program's start-up tables, which painting objects needs.
        static const bool tables = (InitGlobalHelpers(), InitDibLayout(), BuildLookupTables(), true);
        (void)tables;
        SetImageViewHost(&host);
        SetObjectAppearanceHost(&appearance);
        doc = std::make_unique<C_WebPageDoc>();
        C_ObjectEditor* editor = doc->GetObjectEditor();
        ASSERT_TRUE(editor->AddShapeObject(RECT{10, 10, 60, 60}, 23, TRUE, 1, TRUE, FALSE));
        ASSERT_TRUE(editor->AddShapeObject(RECT{70, 10, 120, 60}, 23, TRUE, 1, TRUE, FALSE));
        // Grouping comes before the third rectangle is added, so select-all takes just the first
        // two. The layer then holds the group at index 0 and the lone rectangle at index 1.
        editor->DoSelectAll();
        ASSERT_TRUE(editor->CanGroup());
        editor->DoGroup();
        ASSERT_TRUE(editor->AddShapeObject(RECT{200, 200, 260, 260}, 23, TRUE, 1, TRUE, FALSE));
        C_ObjectArray* objects = doc->GetLayer(0);
        ASSERT_EQ(objects->GetCount(), 2);
        group = objects->GetAt(0);
        lone = objects->GetAt(1);
        ASSERT_TRUE(group->IsGroup());
        // Set on the second child alone, so hovering over the first shows whether the property
        // counts for the whole group.
        group->GetChild(1)->SetHoverEnabled(TRUE);
        view = std::make_unique<C_WebPageView>();
        doc->AddView(view.get());
        host.active = view.get();
        view->resize(1000, 800);
        view->show();
        view->UpdateScrollSizes();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The view goes while its document still exists. The hosts are unset last, since they are
        // members about to be destroyed and the global pointers would otherwise dangle.
        view.reset();
        doc.reset();
        SetObjectAppearanceHost(nullptr);
        SetImageViewHost(nullptr);
    }
    // The screen cursor over a document point of the view.
    void PointAt(POINT doc) {
        // The parameter hides the fixture's document of the same name. The hover check looks at
        // the real cursor position, so the point is converted from document to client to screen;
        // the caller still has to run CheckHover.
        const POINT client = view->DocToClient(doc);
        QCursor::setPos(view->mapToGlobal(QPoint(client.x, client.y)));
        QCoreApplication::processEvents();
    }
    // Compares with TRUE exactly, so another non-zero answer wouldn't count as hovering.
    static bool AnyHover(const C_VectorObject* object) { return object->IsShowingHover() == TRUE; }

    ActiveViewHost host;
    PlainAppearanceHost appearance;
    ScopedFrame objectFrame;
    std::unique_ptr<C_WebPageDoc> doc;
    std::unique_ptr<C_WebPageView> view;
    // Both pointers are borrowed from the document's layer and are valid only until the document
    // is reset.
    C_VectorObject* group = nullptr;
    C_VectorObject* lone = nullptr;
};

}  // namespace

TEST_F(WebPageHoverTest, AGroupWithAHoverChildIsHoveredAsAWhole) {
    // Over the child without the property: the whole group still hovers.
    PointAt({30, 30});
    // GetHoverObjectIndex tells what lies under the cursor now, while GetHoveredIndex tells what
    // the last CheckHover settled on. The 0 is the group's index in the layer, not that of a
    // child.
    EXPECT_EQ(view->GetHoverObjectIndex(), 0);
    view->CheckHover();
    EXPECT_EQ(view->GetHoveredIndex(), 0);
    EXPECT_TRUE(view->IsHoverShown());
    EXPECT_TRUE(AnyHover(group->GetChild(0)));
    EXPECT_TRUE(AnyHover(group->GetChild(1)));
    EXPECT_FALSE(view->HasHoverTargetChanged());
    // Another idle moment at the same place changes nothing.
    view->CheckHover();
    EXPECT_TRUE(AnyHover(group->GetChild(0)));

    // Empty page: the next idle check hides it.
    PointAt({400, 400});
    // The cursor has moved but CheckHover hasn't run yet, so the target under the cursor and the
    // one shown differ.
    EXPECT_TRUE(view->HasHoverTargetChanged());
    view->CheckHover();
    EXPECT_EQ(view->GetHoveredIndex(), -1);
    EXPECT_FALSE(view->IsHoverShown());
    EXPECT_FALSE(AnyHover(group));
}

TEST_F(WebPageHoverTest, AnObjectWithoutTheHoverPropertyNeverChanges) {
    PointAt({230, 230});
    // The point is inside the lone rectangle, yet the answer is -1, the same as over empty page.
    EXPECT_EQ(view->GetHoverObjectIndex(), -1);
    view->CheckHover();
    EXPECT_FALSE(AnyHover(lone));
    EXPECT_EQ(view->GetHoveredIndex(), -1);
    EXPECT_FALSE(view->IsHoverShown());
    // From the group straight onto it: the group is let go.
    PointAt({100, 30});
    // The point 100,30 is inside the second child, the one with the property.
    view->CheckHover();
    ASSERT_TRUE(AnyHover(group));
    // The cursor doesn't stop over empty page on the way, so a single CheckHover has to take the
    // highlight off the group without a new target to replace it.
    PointAt({230, 230});
    view->CheckHover();
    EXPECT_FALSE(AnyHover(group));
    EXPECT_FALSE(AnyHover(lone));
}
