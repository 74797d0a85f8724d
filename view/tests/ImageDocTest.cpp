// The image document: open, save and its failures, closing refused while
// the image is busy, and the File commands' enabling.
#include <QCoreApplication>
#include <QImage>
#include <QMdiArea>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/ImageLayer.h"
#include "formats/FormatResults.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrame.h"
#include "view/ChildFrame.h"
#include "view/tests/ViewTestSupport.h"

namespace image_doc_test {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a caller should check that it exists or compare with text that is not empty.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Message boxes arrive in two lists: those of opening and closing a document in `boxes`, those
// raised while an image is saved in `imageHost.boxes`.
class ImageDocTest : public ViewWorld {
protected:
    // A 40 x 30 picture written by Qt (an independent writer).
    fs::path WritePicture(const std::string& name) {
        // Qt picks the file format from the extension in the name. Calling this twice with one
        // name overwrites the same file.
        const fs::path path = env.Dir("files") / name;
        QImage picture(40, 30, QImage::Format_RGB888);
        picture.fill(QColor(10, 200, 30));
        EXPECT_TRUE(picture.save(QString::fromStdString(path.string())));
        return path;
    }
    // A modal tool state for the running-tool case.
    struct Tools : C_ModalToolFactory {
        // The plain base state is enough here, because the closing test only needs a tool that
        // counts as running.
        C_ModalToolState* CreateFreeTransformTool() override { return new C_ModalToolState; }
        C_ModalToolState* CreateAdvancedCropTool() override { return nullptr; }
        C_ModalToolState* CreateFreeDeformTool() override { return nullptr; }
    } tools;
};

TEST_F(ImageDocTest, AMissingFileShows2148AndOpensNoWindow) {
    CMDIFrameWnd frame;
    // The template calls these three functions for the document, the frame and the view of a file
    // it opens.
    CDocTemplate docTemplate(
        101, "\nImage\nQuorvista Image\n\n.bmp\nQuorvist.Image\nQuorvista Image",
        [] { return std::make_unique<CKZRDoc>(); }, [] { return new CChildFrame; },
        [] { return new CKZRView; });
    docTemplate.SetMainFrame(&frame);
    const std::string missing = (env.Dir("files") / "nothing.jpg").string();

    EXPECT_EQ(docTemplate.OpenDocumentFile(missing), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error opening file '" + missing + "'");
    EXPECT_EQ(boxes[0].type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
    EXPECT_TRUE(docTemplate.GetDocuments().empty());
    // A widget dropped with deleteLater() lives until its DeferredDelete event is delivered. No
    // event loop runs here, so the events are sent by hand before the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.GetMdiArea()->subWindowList().empty());

    // A real picture opens in a window of its own.
    CDocument* opened = docTemplate.OpenDocumentFile(WritePicture("real.bmp").string());
    ASSERT_NE(opened, nullptr);
    auto* doc = dynamic_cast<CKZRDoc*>(opened);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetLayeredImage(), nullptr);
    EXPECT_EQ(doc->GetLayeredImage()->GetCanvasSize().x, 40);
    EXPECT_EQ(frame.GetMdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ImageDocTest, ADamagedFileFailsAndDropsTheLayeredImage) {
    const fs::path path = env.Dir("files") / "broken.bmp";
    // The text starts with the two letters of a BMP signature, so a look at the signature alone
    // would accept it. The temporary stream closes at the end of the statement, before the file is
    // opened again.
    std::ofstream(path, std::ios::binary) << "BM not really a bitmap";
    CKZRDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path.string()));
    // A failed open must leave no half-read image behind, whichever accessor is asked.
    EXPECT_EQ(doc.PeekLayeredImage(), nullptr);
    EXPECT_EQ(doc.GetDocLayeredImage(), nullptr);
}

TEST_F(ImageDocTest, SaveAsProposesTheTitleCutAtTheFirstSeparator) {
    // The name ends before the first separator, and the rows cover semicolon, blank, percent, hash
    // and both slashes. A dot is not one, so an extension survives. A title that begins with a
    // separator leaves an empty proposal.
    const struct {
        const char* title;
        const char* proposed;
    } rows[] = {
        {"Clip1.kzr", "Clip1.kzr"},
        {"holiday;2", "holiday"},
        {"a b", "a"},
        {"50%", "50"},
        {"x#1", "x"},
        {"dir/name", "dir"},
        {"c\\d", "c"},
        {";", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CKZRDoc::ProposedSaveName(row.title), row.proposed) << row.title;

    auto doc = MakeDoc(8, 8, RGB(1, 2, 3));
    doc->SetTitle("my photo;2");
    // A null path makes DoSave() ask the host for a name.
    EXPECT_FALSE(doc->DoSave(nullptr, TRUE));  // cancelled
    ASSERT_EQ(host.proposed.size(), 1u);
    // The blank in "my photo;2" comes before the semicolon and ends the name.
    EXPECT_EQ(host.proposed[0], "my");
    EXPECT_EQ(host.titles[0], 61441u);
    // The dialog could give the document the chosen type meanwhile.
    EXPECT_EQ(host.currentDocDuringPrompt, doc.get());

    // A copy is proposed no name of its own and titled "Save Copy As".
    const std::string empty;
    // An empty path leads to the prompt just as a null one does, but here the title is not put in
    // as the proposal.
    EXPECT_FALSE(doc->DoSave(&empty, FALSE));
    EXPECT_EQ(host.proposed.back(), "");
    EXPECT_EQ(host.titles.back(), 61444u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageDocTest, SavingTakesTheChosenNameAndAFailureShows42502) {
    auto doc = MakeDoc(8, 6, RGB(200, 100, 0));
    // This is the path the host's prompt will hand back.
    host.answer = (env.Dir("out") / "saved.bmp").string();
    EXPECT_TRUE(doc->DoSave(nullptr, TRUE));
    EXPECT_EQ(doc->GetPathName(), host.answer);
    EXPECT_TRUE(fs::exists(host.answer));
    EXPECT_TRUE(boxes.empty());

    const std::string nowhere = (env.Root() / "no" / "such" / "folder" / "x.bmp").string();
    // A path given by the caller is used without a prompt. Its folder does not exist, so writing
    // fails, and the document must keep its old name although the second argument asks for it to
    // be renamed.
    EXPECT_FALSE(doc->DoSave(&nowhere, TRUE));
    ASSERT_EQ(imageHost.boxes.size(), 1u);
    // With position 0, rfind() can match only at the start, so a result of 0 means "begins with".
    // The reason that follows is left open.
    EXPECT_EQ(imageHost.boxes[0].rfind("Save file:\n\n" + nowhere + "\n\n", 0), 0u) << imageHost.boxes[0];
    EXPECT_EQ(doc->GetPathName(), host.answer);  // unchanged
}

TEST_F(ImageDocTest, ACopyLeavesTheDocumentsFileNameAndChangesAlone) {
    auto doc = MakeDoc(8, 6, RGB(200, 100, 0));
    host.answer = (env.Dir("out") / "mine.bmp").string();
    ASSERT_TRUE(doc->DoSave(nullptr, TRUE));
    // The flag is set after the first save, so the last check shows that writing a copy does not
    // clear it.
    doc->SetModifiedFlag(true);
    const std::string title = doc->GetTitle();
    const std::string file = doc->GetLayeredImage()->GetFileName();

    // Without an extension the copy takes the format's.
    const std::string copy = (env.Dir("tmp") / "copy").string();
    EXPECT_TRUE(doc->DoSave(&copy, FALSE));
    // The document was last saved as a BMP, and that is the extension the copy receives.
    EXPECT_TRUE(fs::exists(copy + ".bmp"));
    EXPECT_EQ(doc->GetPathName(), host.answer);
    EXPECT_EQ(doc->GetTitle(), title);
    EXPECT_EQ(doc->GetLayeredImage()->GetFileName(), file);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ImageDocTest, SaveAsWithoutAnExtensionNamesTheDocumentByTheFileWritten) {
    auto doc = MakeDoc(8, 6, RGB(200, 100, 0));
    // Another file of the user's carries the bare name.
    const fs::path bare = env.Dir("out") / "picture";
    std::ofstream(bare, std::ios::binary) << "another file";
    host.answer = bare.string();
    ASSERT_TRUE(doc->DoSave(nullptr, TRUE));
    EXPECT_NE(doc->GetPathName(), bare.string());
    // Only the bare name and the dot after it are fixed; which extension the save picks is left
    // open.
    EXPECT_EQ(doc->GetPathName().rfind(bare.string() + ".", 0), 0u) << doc->GetPathName();
    EXPECT_TRUE(fs::exists(doc->GetPathName()));
    // The extension must be added before anything is written, or the user's file with the bare
    // name would be overwritten.
    EXPECT_EQ(ReadAll(bare), "another file");
}

TEST_F(ImageDocTest, ADeclinedSaveIsQuietAndLeavesTheFileOfThatNameAlone) {
    // Two layers into a one-image format: the flatten question is answered No.
    auto doc = MakeDoc(8, 6, RGB(200, 100, 0));
    C_Image pixels;
    ASSERT_TRUE(pixels.Create(8, 6, true, nullptr, 0));
    // A second layer on top of the one from MakeDoc() is what makes the save ask about flattening.
    auto* upper = new C_ImageLayer;
    upper->SetOwner(doc->GetLayeredImage());
    ASSERT_TRUE(upper->SetImage(pixels, FALSE, nullptr));
    doc->GetLayeredImage()->GetLayerList().Add(upper);
    ASSERT_TRUE(doc->HasSeveralLayers());
    const fs::path users = env.Dir("out") / "users.bmp";
    std::ofstream(users, std::ios::binary) << "the user's old picture";
    host.answer = users.string();
    doc->SetModifiedFlag(true);

    EXPECT_FALSE(doc->DoSave(nullptr, TRUE));
    // The flatten question only; no error.
    ASSERT_EQ(imageHost.boxes.size(), 1u);
    // The mask removes the icon and default-button bits, leaving just the set of buttons to
    // compare.
    EXPECT_EQ(imageHost.types[0] & MB_TYPEMASK, MB_YESNO);
    ASSERT_TRUE(fs::exists(users));
    EXPECT_EQ(ReadAll(users), "the user's old picture");
    // The document had no path before, and a declined save must not give it the chosen one.
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ImageDocTest, ClosingIsRefusedWhileADialogIsOpenOrAModalToolRunsInTheOnlyView) {
    auto doc = MakeDoc(8, 6, RGB(1, 1, 1));
    CChildFrame frame;
    auto* view = new CKZRView;
    frame.setCentralWidget(view);
    doc->AddView(view);

    QWidget dialog;
    view->SetSessionDialog(&dialog);
    EXPECT_FALSE(doc->CanCloseFrame(&frame));
    view->SetSessionDialog(nullptr);
    // Each refusal adds one entry: 1 for an open dialog and, further down, 0 for a running tool.
    EXPECT_EQ(exitBlocked, std::vector<int>{1});

    SetModalToolFactory(&tools);
    ASSERT_NE(doc->GetLayeredImage()->StartFreeTransform(), nullptr);
    EXPECT_FALSE(doc->CanCloseFrame(&frame));
    EXPECT_EQ(exitBlocked, (std::vector<int>{1, 0}));

    // A second view of the image lets this frame close.
    CKZRView second;
    doc->AddView(&second);
    EXPECT_TRUE(doc->CanCloseFrame(&frame));
    // The tool is still running, but an allowed close reports nothing, so the count stays at two.
    EXPECT_EQ(exitBlocked.size(), 2u);
    doc->GetLayeredImage()->EndModalTool();
    // The factory is a member of this fixture, so the shared pointer is cleared before the fixture
    // is destroyed.
    SetModalToolFactory(nullptr);
    // Locals are destroyed in reverse order, the views before the document, so the document has to
    // drop its pointers to them first.
    doc->RemoveView(&second);
    doc->RemoveView(view);
}

TEST_F(ImageDocTest, DeleteAndSendNeedAFileFormat) {
    auto fresh = MakeDoc(4, 4, RGB(0, 0, 0));
    EXPECT_FALSE(fresh->CanDeleteOrSend());
    CKZRDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(WritePicture("open.bmp").string()));
    EXPECT_TRUE(opened.CanDeleteOrSend());
}

TEST_F(ImageDocTest, DeleteMovesTheFileToTheTrashAfterTheSaveQuestion) {
    const fs::path path = WritePicture("gone.bmp");
    CKZRDoc* doc = nullptr;
    CDocTemplate docTemplate(
        101, "\nImage\nQuorvista Image\n\n.bmp\nQuorvist.Image\nQuorvista Image",
        [] { return std::make_unique<CKZRDoc>(); }, [] { return new CChildFrame; },
        [] { return new CKZRView; });
    CMDIFrameWnd frame;
    docTemplate.SetMainFrame(&frame);
    doc = dynamic_cast<CKZRDoc*>(docTemplate.OpenDocumentFile(path.string()));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    // From here on this responder records the boxes itself and answers each with Cancel.
    SetMessageBoxResponder([this](const MessageBoxCall& call) {
        boxes.push_back(call);
        return IDCANCEL;
    });
    doc->OnFileDelete();
    // Cancelling the save question has to stop the deletion as well, leaving both the file and the
    // open document.
    EXPECT_TRUE(fs::exists(path));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to gone.bmp?");
    EXPECT_EQ(docTemplate.GetDocuments().size(), 1u);

    // An unchanged document asks nothing; a question would be answered with Cancel and the file
    // would stay. Afterwards the template no longer lists the document, so `doc` must not be used
    // again.
    doc->SetModifiedFlag(false);
    doc->OnFileDelete();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(docTemplate.GetDocuments().empty());
}

// A mail program on the PATH that writes down its arguments.
TEST_F(ImageDocTest, SendAttachesTheFileThroughXdgEmailAndIsOffWithoutIt) {
    // PATH will hold this directory alone, so an xdg-email installed on the machine cannot be
    // found. The script therefore names /bin/sh and /bin/mv in full.
    const fs::path bin = env.Dir("bin");
    const fs::path record = env.Root() / "mail-args.txt";
    // getenv() returns null when the variable is unset, and a std::string must not be built from
    // null.
    const std::string oldPath = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", bin.string().c_str(), 1);
    CKZRDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(WritePicture("mail me.bmp").string()));
    // The document was opened without a template, so the test sets its path. The blank in the name
    // is what the argument check at the end depends on.
    doc.SetPathName(WritePicture("mail me.bmp").string(), false);
    struct Probe : CCmdUI {
        using CCmdUI::CCmdUI;
        void Enable(BOOL on) override { enabled = on; }
        // The start value is neither TRUE nor FALSE, so a handler that never calls Enable() is
        // noticed.
        BOOL enabled = -1;
    };
    Probe noMailer(57612);
    EXPECT_TRUE(doc.OnCmdMsg(57612, CN_UPDATE_COMMAND_UI, &noMailer));
    EXPECT_EQ(noMailer.enabled, FALSE);

    {
        // The script writes to a ".part" file and renames it when done. The waiting loop looks for
        // the final name, so it cannot read a half-written list.
        std::ofstream script(bin / "xdg-email");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
               << ".part'\n"
               << "/bin/mv '" << record.string() << ".part' '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-email", fs::perms::owner_all);
    Probe withMailer(57612);
    EXPECT_TRUE(doc.OnCmdMsg(57612, CN_UPDATE_COMMAND_UI, &withMailer));
    EXPECT_EQ(withMailer.enabled, TRUE);
    doc.OnFileSendMail();
    // The mail program is a process of its own, so its record is awaited for up to 200 x 10 ms,
    // about two seconds.
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        QTest::qWait(10);
    ::setenv("PATH", oldPath.c_str(), 1);
    // PATH is put back before this assertion, which would leave the test at once on failure.
    ASSERT_TRUE(fs::exists(record));
    // One argument each, the blank in the name kept: no shell split it.
    EXPECT_EQ(ReadAll(record), "--attach\n" + doc.GetPathName() + "\n");
}

// A changed image is sent as a fresh copy, never as its older file.
TEST_F(ImageDocTest, SendOfAChangedImageAttachesTheSavedCopy) {
    const fs::path bin = env.Dir("bin");
    const fs::path record = env.Root() / "mail-args.txt";
    {
        std::ofstream script(bin / "xdg-email");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
               << ".part'\n"
               << "/bin/mv '" << record.string() << ".part' '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-email", fs::perms::owner_all);
    const std::string oldPath = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", bin.string().c_str(), 1);
    const fs::path original = WritePicture("send me.bmp");
    CKZRDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(original.string()));
    doc.SetPathName(original.string(), false);
    doc.SetModifiedFlag(true);
    doc.OnFileSendMail();
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        QTest::qWait(10);
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(fs::exists(record));
    const std::string args = ReadAll(record);
    ASSERT_EQ(args.rfind("--attach\n", 0), 0u) << args;
    // "--attach" and its newline take 9 characters and the last newline one more. For
    // "--attach\n/a/b.bmp\n", 18 long, this takes the 8 characters from position 9, "/a/b.bmp".
    const std::string attached = args.substr(9, args.size() - 10);
    EXPECT_NE(attached, original.string());
    EXPECT_TRUE(fs::exists(attached)) << attached;
    EXPECT_EQ(doc.GetPathName(), original.string());
    // Sending is not saving: the path and the unsaved changes both stay.
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace

}  // namespace image_doc_test
