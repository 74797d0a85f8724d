/*
 * Checks the path from a template string to a live window: a template makes a document, then a
 * child frame and view, and the initial update links them inside the MDI area. The fixture's
 * frame, application and template are shared within a test, and its Open helper returns after
 * queued work has run. Closing is followed by Settle where frames are deleted late, before counts
 * and lists are compared. Local subclasses record activations, claim files by content, refuse to
 * close, or query the main frame during destruction.
 */
#include <QMdiArea>
#include <filesystem>
#include <fstream>

#include "platform/Object.h"
#include "platform/ui/tests/FrameworkFixture.h"

namespace fw {
namespace {

TEST(DocTemplateStrings, FieldsOfTheDocumentString) {
    // Fields are separated by newlines and counted from windowTitle, so the leading newline makes
    // that field empty. Here field 1 is "Image", field 2 "Quorvista Image", field 3 is empty and
    // field 4 ".bmp".
    const CDocTemplate full(101, "\nImage\nQuorvista Image\n\n.bmp\nQuorvist.Image\nQuorvista Image", nullptr,
                            nullptr, nullptr);
    // This string ends after its third field, so later indexes such as filterExt have nothing to
    // return.
    const CDocTemplate shortOne(104, "\nBrowser\nBrowser", nullptr, nullptr, nullptr);
    struct Row {
        const CDocTemplate* docTemplate;
        CDocTemplate::DocStringIndex index;
        bool found;
        const char* text;
    };
    const Row rows[] = {
        {&full, CDocTemplate::windowTitle, false, ""},
        {&full, CDocTemplate::docName, true, "Image"},
        {&full, CDocTemplate::fileNewName, true, "Quorvista Image"},
        {&full, CDocTemplate::filterName, false, ""},
        {&full, CDocTemplate::filterExt, true, ".bmp"},
        {&full, CDocTemplate::regFileTypeId, true, "Quorvist.Image"},
        {&full, CDocTemplate::regFileTypeName, true, "Quorvista Image"},
        {&shortOne, CDocTemplate::fileNewName, true, "Browser"},
        {&shortOne, CDocTemplate::filterExt, false, ""},
    };
    for (const Row& row : rows) {
        // The preset text shows that a failed lookup clears the output: an empty or absent field
        // must leave "" and not "junk".
        std::string text = "junk";
        EXPECT_EQ(row.docTemplate->GetDocString(text, row.index), row.found) << row.index;
        EXPECT_EQ(text, row.text) << row.index;
    }
    // The comparison ignores case and looks at the last suffix only, so "photo.bmp.png" is a .png
    // file.
    EXPECT_TRUE(full.MatchesExtension("/tmp/a/Photo.BMP"));
    EXPECT_FALSE(full.MatchesExtension("/tmp/a/photo.bmp.png"));
    // A name that is nothing but ".bmp" has no stem and counts as having no extension.
    EXPECT_FALSE(full.MatchesExtension(".bmp"));
    // A template without an extension must not match a path without one, although both would
    // compare as empty.
    EXPECT_FALSE(shortOne.MatchesExtension("/tmp/x"));
}

TEST_F(FrameworkTest, ANewDocumentGetsAFrameAndViewInTheMdiArea) {
    TestDoc* document = Open();
    ASSERT_NE(document, nullptr);
    // An unsaved document takes its title from the docName field, "Test" in the fixture's template
    // string.
    EXPECT_EQ(document->GetTitle(), "Test");
    EXPECT_EQ(document->GetDocTemplate(), docTemplate_);
    ASSERT_EQ(document->GetViews().size(), 1u);
    TestView* view = ViewOf(document);
    EXPECT_EQ(view->GetDocument(), document);
    EXPECT_EQ(view->hints, (std::vector<LPARAM>{0}));  // the initial update
    CMDIChildWnd* child = FrameOf(document);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetMDIFrame(), frame.get());
    EXPECT_EQ(frame->MDIGetActive(), child);
    EXPECT_TRUE(child->GetSubWindow()->isVisible());
    EXPECT_EQ(child->GetSubWindow()->windowTitle().toStdString(), "Test");
    EXPECT_EQ(docTemplate_->GetFirstDocument(), document);
}

TEST_F(FrameworkTest, ADocumentMadeWithoutAFrameGetsOneLaterOrCloses) {
    // The counter is static and keeps growing across tests, so tests compare against a starting
    // value.
    const int destroyed = TestDoc::destroyed;
    CDocument* document = docTemplate_->CreateNewDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetDocTemplate(), docTemplate_);
    EXPECT_TRUE(document->GetViews().empty());
    EXPECT_TRUE(frame->GetChildren().empty());
    CMDIChildWnd* child = docTemplate_->CreateNewFrame(document);
    ASSERT_NE(child, nullptr);
    // CreateNewFrame alone is not the whole job: this call completes the opening, after which the
    // frame is the active child and leads to its document.
    docTemplate_->InitialUpdateFrame(child, document, true);
    EXPECT_EQ(frame->MDIGetActive(), child);
    EXPECT_EQ(frame->GetActiveDocument(), document);

    CDocument* unused = docTemplate_->CreateNewDocument();
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(docTemplate_->GetDocuments(), (std::vector<CDocument*>{document, unused}));
    // With no view or frame to close first, the document is destroyed within this call. The count
    // is checked without Settle, and the pointer must not be used again.
    unused->OnCloseDocument();
    EXPECT_EQ(TestDoc::destroyed, destroyed + 1);
    EXPECT_EQ(docTemplate_->GetDocuments(), (std::vector<CDocument*>{document}));
}

class ActivationRecorder : public CMDIFrameWnd {
public:
    std::vector<CMDIChildWnd*> activations;

protected:
    void OnChildActivated(CMDIChildWnd* child) override { activations.push_back(child); }
};

TEST_F(FrameworkTest, TheFrameHearsWhenNoChildIsActiveAnyMore) {
    auto recorder = std::make_unique<ActivationRecorder>();
    ActivationRecorder* main = recorder.get();
    // This assignment destroys the fixture's frame, so the main window is set again right after
    // it, before documents are opened. The raw pointer keeps access to the recorder, which the
    // fixture's member knows only by its base type.
    frame = std::move(recorder);
    AfxSetMainWnd(frame.get());
    frame->show();
    Open();
    Open();
    // Two opens give exactly two notifications: moving from the first child to the second reports
    // no null in between.
    ASSERT_EQ(main->activations.size(), 2u);
    app.CloseAllDocuments();
    Settle();
    ASSERT_FALSE(main->activations.empty());
    // Only the final notification is fixed. Children may take over from one another while
    // everything closes, but the last word must be that none is active.
    EXPECT_EQ(main->activations.back(), nullptr);

    Open();
    TestDoc* last = Open();
    // Forgets the activations caused by opening, so what follows comes from the close alone.
    main->activations.clear();
    FrameOf(last)->GetSubWindow()->close();  // another child takes over
    Settle();
    ASSERT_FALSE(main->activations.empty());
    EXPECT_NE(main->activations.back(), nullptr);
}

TEST_F(FrameworkTest, OpeningByPathPicksTheTemplateAndReusesAnOpenDocument) {
    // The recent list is set up before the open, so that the path can be entered in it.
    app.LoadStdProfileSettings(4);
    // The upper-case suffix still selects the ".tst" template, while the path itself keeps its
    // spelling.
    auto* document = static_cast<TestDoc*>(app.OpenDocumentFile("/pics/one.TST"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->opened, "/pics/one.TST");
    EXPECT_EQ(document->GetPathName(), "/pics/one.TST");
    EXPECT_EQ(document->GetTitle(), "one.TST");
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ((*app.GetRecentFileList())[0], "/pics/one.TST");

    Open();  // another window becomes active
    EXPECT_EQ(app.OpenDocumentFile("/pics/one.TST"), document);
    Settle();
    EXPECT_EQ(frame->GetActiveDocument(), document);
    // The two documents are the one opened by path and the one from Open; asking for the path
    // again added none.
    EXPECT_EQ(docTemplate_->GetDocuments().size(), 2u);
}

// A second template that claims its files by content, as a catalog does.
class ClaimingTemplate : public CMultiDocTemplate {
public:
    ClaimingTemplate()
        : CMultiDocTemplate(
              kTemplateId + 1, "\nClaim\nClaim Doc\n\n.clm\nQv.Claim\nClaim File",
              [] { return std::make_unique<TestDoc>(); }, [] { return new CMDIChildWnd; },
              [] { return new TestView; }) {}
    Confidence MatchDocType(const std::string& path, CDocument*& match) override {
        // The base answers first, and anything other than yesAttemptForeign stands, such as a
        // match by the template's own extension. A foreign path is then decided here: one
        // containing "claimed" becomes native, while "/pics/photo.jpg" becomes noAttempt and
        // leaves the file to another template.
        const Confidence base = CMultiDocTemplate::MatchDocType(path, match);
        if (base != yesAttemptForeign)
            return base;
        return path.find("claimed") != std::string::npos ? yesAttemptNative : noAttempt;
    }
};

TEST_F(FrameworkTest, TheBestAnswerOfTheTemplatesOpensTheFile) {
    auto claiming = std::make_unique<ClaimingTemplate>();
    CDocTemplate* claim = claiming.get();
    app.AddDocTemplate(std::move(claiming));
    const std::filesystem::path dir = env_.Dir("match");
    const std::string real = (dir / "claimed.bin").string();
    { std::ofstream(real) << "x"; }
    // The link has a different name and extension from its target, so comparing path text could
    // not show that they are one file.
    const std::string link = (dir / "other-name.clm").string();
    std::filesystem::create_symlink(real, link);

    struct Row {
        std::string path;
        CDocTemplate* opener;
    };
    // The claiming template's files come in this order so that the document for the real file is
    // the last in its list, where it is picked up below.
    const Row rows[] = {
        {"/pics/plain.tst", docTemplate_},  // the first template's own extension
        {"/pics/photo.jpg", docTemplate_},  // nobody's: the first foreign answer
        {"/pics/mine.clm", claim},          // the second template's extension
        {real, claim},                      // recognised by the second template
    };
    for (const Row& row : rows) {
        CDocument* document = app.OpenDocumentFile(row.path);
        ASSERT_NE(document, nullptr) << row.path;
        EXPECT_EQ(document->GetDocTemplate(), row.opener) << row.path;
    }
    // The same file by another name is the open document, brought forward.
    CDocument* claimed = claim->GetDocuments().back();
    // Makes another document active; otherwise the check that the claimed one comes forward would
    // pass without any activation.
    Open();
    Settle();
    EXPECT_EQ(app.OpenDocumentFile(link), claimed);
    Settle();
    EXPECT_EQ(frame->GetActiveDocument(), claimed);
    // These are the documents for "/pics/mine.clm" and the real file; the link added no third.
    EXPECT_EQ(claim->GetDocuments().size(), 2u);
    CDocument* match = nullptr;
    // A template looks for an open match among its own documents. The linked file is open under
    // the other template, so this one gives a foreign answer and leaves match null.
    EXPECT_EQ(docTemplate_->MatchDocType(link, match), CDocTemplate::yesAttemptForeign);
    EXPECT_EQ(match, nullptr);
}

TEST_F(FrameworkTest, ADocumentThatRefusesToOpenLeavesNothingBehind) {
    const int destroyed = TestDoc::destroyed;
    app.LoadStdProfileSettings(4);
    // TestDoc refuses a path containing "bad". The document exists by then, so the failure has to
    // undo it: the destroyed count rises by one, and no frame, sub window or recent entry remains.
    EXPECT_EQ(app.OpenDocumentFile("/pics/bad.tst"), nullptr);
    Settle();
    EXPECT_EQ(TestDoc::destroyed, destroyed + 1);
    EXPECT_TRUE(docTemplate_->GetDocuments().empty());
    EXPECT_TRUE(frame->GetChildren().empty());
    EXPECT_EQ(frame->GetMdiArea()->subWindowList().size(), 0);
    EXPECT_EQ(app.GetRecentFileList()->GetCount(), 0);
}

TEST_F(FrameworkTest, ClosingTheLastFrameAsksToSaveAndClosesTheDocument) {
    TestDoc* document = Open();
    const int destroyed = TestDoc::destroyed;
    // A second frame on the same document.
    CMDIChildWnd* second = docTemplate_->CreateNewFrame(document);
    ASSERT_NE(second, nullptr);
    docTemplate_->InitialUpdateFrame(second, document);
    Settle();
    EXPECT_EQ(document->GetViews().size(), 2u);
    // Modified together with allowClose false makes SaveModified return false, which stands for a
    // user who cancels the question.
    document->SetModifiedFlag();
    document->allowClose = false;

    // Closing one of two frames: no question, the document stays.
    second->GetSubWindow()->close();
    Settle();
    EXPECT_EQ(document->saveAsked, 0);
    EXPECT_EQ(document->GetViews().size(), 1u);

    // The last frame asks; a refusal keeps everything.
    CMDIChildWnd* first = FrameOf(document);
    first->GetSubWindow()->close();
    Settle();
    EXPECT_EQ(document->saveAsked, 1);
    EXPECT_EQ(FrameOf(document), first);
    EXPECT_TRUE(first->GetSubWindow()->isVisible());

    // The document is still modified, but SaveModified now returns true. Closing the last frame
    // destroys the document, so its pointer is not used after this.
    document->allowClose = true;
    first->GetSubWindow()->close();
    Settle();
    EXPECT_EQ(TestDoc::destroyed, destroyed + 1);
    EXPECT_TRUE(docTemplate_->GetDocuments().empty());
    EXPECT_TRUE(frame->GetChildren().empty());
}

TEST_F(FrameworkTest, UpdateAllViewsSkipsTheSender) {
    TestDoc* document = Open();
    CMDIChildWnd* second = docTemplate_->CreateNewFrame(document);
    docTemplate_->InitialUpdateFrame(second, document);
    auto* a = static_cast<TestView*>(document->GetViews()[0]);
    auto* b = static_cast<TestView*>(document->GetViews()[1]);
    // Drops the hints from the initial updates so that the lists hold just the two calls below.
    a->hints.clear();
    b->hints.clear();
    // With a as sender, hint 7 reaches b alone; the null sender in the next call excludes nobody,
    // so a ends with {3} and b with {7, 3}.
    document->UpdateAllViews(a, 7);
    document->UpdateAllViews(nullptr, 3);
    EXPECT_EQ(a->hints, (std::vector<LPARAM>{3}));
    EXPECT_EQ(b->hints, (std::vector<LPARAM>{7, 3}));
}

// A view that wants the hint object gets it; one that only knows the hint
// still hears of the change through the two-argument form.
TEST_F(FrameworkTest, UpdateAllViewsCarriesTheHintObject) {
    struct ObjectView : CView {
        void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override {
            seen.push_back({hint, hintObject});
            // The base version passes the hint on to the two-argument OnUpdate, which is how
            // TestView, overriding that form, hears of it.
            CView::OnUpdate(sender, hint, hintObject);
        }
        std::vector<std::pair<LPARAM, CObject*>> seen;
    };
    TestDoc* document = Open();
    auto* plain = static_cast<TestView*>(document->GetViews()[0]);
    ObjectView objectView;
    document->AddView(&objectView);
    plain->hints.clear();
    CObject hintObject;
    document->UpdateAllViews(nullptr, 1, &hintObject);
    document->UpdateAllViews(&objectView, 4, nullptr);
    EXPECT_EQ(plain->hints, (std::vector<LPARAM>{1, 4}));
    const std::vector<std::pair<LPARAM, CObject*>> expected{{1, &hintObject}};  // the sender is skipped
    EXPECT_EQ(objectView.seen, expected);
    // The view lives on the stack while the document lasts until TearDown, so it must be taken off
    // the list before it goes out of scope.
    document->RemoveView(&objectView);
}

TEST_F(FrameworkTest, ClosingTheMainFrameClosesDocumentsUnlessOneRefuses) {
    TestDoc* document = Open();
    Open();
    document->SetModifiedFlag();
    document->allowClose = false;
    frame->close();
    Settle();
    EXPECT_TRUE(frame->isVisible());
    // One refusal keeps both documents, including the unmodified one that had no objection.
    EXPECT_EQ(docTemplate_->GetDocuments().size(), 2u);

    document->allowClose = true;
    // The second attempt goes through a WM_CLOSE message instead of the widget's close, and must
    // have the same effect.
    SendMessage(frame.get(), WM_CLOSE);
    Settle();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(docTemplate_->GetDocuments().empty());
}

// A document whose close is refused by its override still goes when its template closes everything.
class StubbornDoc : public TestDoc {
public:
    // The base is not called, so the document stays in its template's list; a loop waiting for
    // that list to shrink through this call would not end.
    void OnCloseDocument() override { ++refused; }
    int refused = 0;
};

TEST_F(FrameworkTest, ClosingAllDocumentsEndsEvenWhenADocumentIgnoresTheClose) {
    CMultiDocTemplate stubborn(
        9303, "\nStubborn\nStubborn", [] { return std::make_unique<StubbornDoc>(); },
        [] { return new CMDIChildWnd; }, [] { return new TestView; });
    // This template is not added to the application, so it is given its main frame directly.
    stubborn.SetMainFrame(frame.get());
    auto* document = static_cast<StubbornDoc*>(stubborn.OpenDocumentFile(""));
    ASSERT_NE(document, nullptr);
    const int destroyed = TestDoc::destroyed;
    stubborn.CloseAllDocuments();
    EXPECT_TRUE(stubborn.GetDocuments().empty());
    EXPECT_EQ(TestDoc::destroyed, destroyed + 1);
    // Handles queued work and late deletions while the local template still exists.
    Settle();
}

// A widget inside a child frame that asks the main frame for its active
// child and view while it is destroyed with the child's sub window.
class AskingWidget : public QWidget {
public:
    AskingWidget(QWidget* parent, CMDIFrameWnd* main, std::function<void(CMDIChildWnd*, CView*)> answer)
        : QWidget(parent), m_pMain(main), m_answer(std::move(answer)) {}
    // The question is asked in the destructor body, while the members are still valid; the main
    // frame must outlive this widget.
    ~AskingWidget() override { m_answer(m_pMain->MDIGetActive(), m_pMain->GetActiveView()); }

private:
    CMDIFrameWnd* m_pMain;
    std::function<void(CMDIChildWnd*, CView*)> m_answer;
};

TEST_F(FrameworkTest, AChildFrameWhoseSubWindowIsBeingDestroyedIsNoLongerActive) {
    auto* child = new CMDIChildWnd;
    frame->AddChild(child);
    child->show();
    frame->MDIActivate(child);
    Settle();
    ASSERT_EQ(frame->MDIGetActive(), child);
    ASSERT_EQ(frame->GetChildren(), std::vector<CMDIChildWnd*>{child});
    bool asked = false;
    CMDIChildWnd* active = child;
    // Both results start as non-null values, so a null afterwards proves that the callback stored
    // it. This pointer is compared but never dereferenced.
    CView* view = reinterpret_cast<CView*>(child);
    // The child frame owns the widget, and the callback holds references to locals, so the child
    // has to be destroyed before this test returns.
    new AskingWidget(child, frame.get(), [&](CMDIChildWnd* a, CView* v) {
        asked = true;
        active = a;
        view = v;
    });
    // Another window active: the area names its last active child without asking it.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Settle();
    ASSERT_EQ(frame->MDIGetActive(), child);
    // The sub window goes first; its frame and the asking widget go inside its destruction.
    delete child->GetSubWindow();
    EXPECT_TRUE(asked);
    EXPECT_EQ(active, nullptr);
    EXPECT_EQ(view, nullptr);
    Settle();
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_TRUE(frame->GetChildren().empty());
}

}  // namespace
}  // namespace fw
