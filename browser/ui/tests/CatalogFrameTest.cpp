// The catalog window's frame and template: which files open as catalogs, an
// open catalog coming to the front instead of opening twice, and the frame's
// tracking limits.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "browser/ui/CatalogFrame.h"
#include "browser/ui/CatalogTemplate.h"
#include "browser/ui/tests/CatalogTestSupport.h"
#include "platform/Archive.h"
#include "platform/CompoundFile.h"
#include "platform/MemFile.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace catalog_frame_test {

namespace fs = std::filesystem;
using namespace catalog_test;

// Reads the file in binary, so no newline conversion alters what is compared; a file that cannot
// be opened gives an empty string.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A compound file whose "CONTENTS" stream holds the bytes (none: no such stream).
void WriteCompound(const fs::path& path, const std::string* contents) {
    // A failing ASSERT returns from this helper only: the failure is recorded, but the calling
    // test runs on.
    std::unique_ptr<CompoundFile> file = CompoundFile::Create(path, true);
    ASSERT_NE(file, nullptr);
    if (contents) {
        // The stream pointer lives only in this block, so it is released before the file is closed
        // below.
        std::unique_ptr<CompoundStream> stream = file->Root().CreateStream("CONTENTS", true);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(stream->Write(0, contents->data(), contents->size()), CompoundError::None);
    } else {
        // With another stream in it, the file is still a well-formed compound file that merely
        // lacks "CONTENTS".
        ASSERT_NE(file->Root().CreateStream("Other", true), nullptr);
    }
    ASSERT_EQ(file->Close(), CompoundError::None);
}

// The archive's form of a string.
std::string Stored(const std::string& text) {
    CMemFile memory;
    {
        // The archive ends with this inner block, before the length is taken, so that nothing it
        // may still buffer is missing from the memory file.
        CArchive archive(&memory, CArchive::store);
        archive << text;
    }
    const auto length = static_cast<std::size_t>(memory.GetLength());
    std::string bytes(length, '\0');
    // Storing leaves the position at the end, so without this the read would find nothing.
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(length));
    return bytes;
}

// Adds a shown MDI main window and a template that opens its documents there. The base fixture's
// dialogs and message recorder are built earlier and outlive both.
class CatalogFrameTest : public CatalogTest {
protected:
    CatalogFrameTest() {
        templ_.SetMainFrame(&main_);
        main_.resize(900, 700);
        main_.show();
    }
    // Closes the documents while the template, the main window and the base's fake dialogs all
    // still exist.
    ~CatalogFrameTest() override { templ_.CloseAllDocuments(); }

    // A catalog file made through the Create road (no folders: saved at once).
    void MakeCatalog(const fs::path& path) {
        // The fake dialog answers IDOK by default and then runs this hook, which is how the folder
        // list gets emptied.
        dialogs_.editProperties = [](CatalogPropertiesValues& values) { values.folders.clear(); };
        C_BrowseDoc doc;
        ASSERT_TRUE(doc.CreateCatalog(path.string()));
        doc.OnCloseDocument();
        // Later property dialogs in the same test get their values back unedited.
        dialogs_.editProperties = nullptr;
    }

    CMDIFrameWnd main_;
    // Declared after main_, so it is destroyed first. A plain CView is enough, since these tests
    // look at the frame and not at the view's content.
    C_CatalogTemplate templ_{[] { return new CView; }};
};

TEST_F(CatalogFrameTest, CatalogsAreRecognisedByExtensionOrHeaderAndNothingElse) {
    const fs::path catalog = Path("photos.kzc");
    MakeCatalog(catalog);
    const fs::path renamed = Path("photos.dat");
    fs::copy_file(catalog, renamed);
    const std::string other = Stored("Quorvista Image");
    // Starts with the same 17 characters as the real header but has 19, so comparing only the
    // beginning would wrongly accept it.
    const std::string prefix = Stored("Quorvista Catalogue");
    // Ten bytes cannot hold the 17 characters of the header, whatever the archive puts before
    // them.
    const std::string cut = Stored("Quorvista Catalog").substr(0, 10);
    WriteCompound(Path("other.dat"), &other);
    WriteCompound(Path("prefix.dat"), &prefix);
    WriteCompound(Path("cut.dat"), &cut);
    WriteCompound(Path("nocontents.dat"), nullptr);
    WriteCompound(Path("other.kzc"), &other);
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // matching starts. The right words outside a compound file must not count.
    std::ofstream(Path("plain.txt")) << "Quorvista Catalog";
    std::ofstream(Path("empty.kzc"));

    struct Row {
        const char* name;
        CDocTemplate::Confidence expected;
    };
    const Row rows[] = {
        {"photos.kzc", CDocTemplate::yesAttemptNative},
        {"photos.dat", CDocTemplate::yesAttemptNative},  // the header, under another name
        {"other.dat", CDocTemplate::noAttempt},          // another compound file
        {"prefix.dat", CDocTemplate::noAttempt},         // a longer first string
        {"cut.dat", CDocTemplate::noAttempt},            // the header cut short
        {"nocontents.dat", CDocTemplate::noAttempt},
        {"plain.txt", CDocTemplate::noAttempt},
        {"missing.dat", CDocTemplate::noAttempt},
        {"other.kzc", CDocTemplate::yesAttemptNative},  // the document refuses it itself
        {"empty.kzc", CDocTemplate::yesAttemptNative},  // becomes a new catalog
    };
    for (const Row& row : rows) {
        // Starts as a non-null dummy that is never dereferenced, so the null check below proves
        // that MatchDocType clears it when no open document matches.
        CDocument* match = reinterpret_cast<CDocument*>(1);
        EXPECT_EQ(templ_.MatchDocType(Path(row.name).string(), match), row.expected) << row.name;
        EXPECT_EQ(match, nullptr) << row.name;
    }
    // Looking at a file never writes to it.
    const std::string before = Bytes(renamed);
    // The time is compared as well as the bytes, because rewriting identical content would change
    // only the time.
    const auto written = fs::last_write_time(renamed);
    EXPECT_TRUE(C_CatalogTemplate::HasCatalogHeader(renamed.string()));
    EXPECT_EQ(Bytes(renamed), before);
    EXPECT_EQ(fs::last_write_time(renamed), written);
}

TEST_F(CatalogFrameTest, AnOpenCatalogComesToTheFrontInsteadOfOpeningTwice) {
    const fs::path path = Path("open.kzc");
    const fs::path otherPath = Path("other.kzc");
    MakeCatalog(path);
    MakeCatalog(otherPath);
    // The link differs from the open file in both name and extension, so it can match only if the
    // path is resolved to the file behind it.
    const fs::path link = Path("link-to-open.dat");
    fs::create_symlink(path, link);
    CWinApp app;
    // The application takes ownership of its template, so this test makes its own and keeps a raw
    // pointer, usable while app lives.
    auto owned = std::make_unique<C_CatalogTemplate>([] { return new CView; });
    C_CatalogTemplate* catalogs = owned.get();
    catalogs->SetMainFrame(&main_);
    app.AddDocTemplate(std::move(owned));

    CDocument* first = app.OpenDocumentFile(path.string());
    ASSERT_NE(dynamic_cast<C_BrowseDoc*>(first), nullptr);
    ASSERT_NE(dynamic_cast<C_BrowseChild*>(first->GetViews().front()->GetParentFrame()), nullptr);
    CDocument* other = app.OpenDocumentFile(otherPath.string());
    ASSERT_NE(other, nullptr);
    auto* otherFrame = dynamic_cast<CMDIChildWnd*>(other->GetViews().front()->GetParentFrame());
    for (const fs::path& name : {path, link}) {
        SCOPED_TRACE(name.string());
        CDocument* match = nullptr;
        EXPECT_EQ(catalogs->MatchDocType(name.string(), match), CDocTemplate::yesAlreadyOpen);
        EXPECT_EQ(match, first);
        // Puts the other catalog in front first; otherwise the last check would pass even if
        // opening activated nothing.
        main_.MDIActivate(otherFrame);
        QCoreApplication::processEvents();
        ASSERT_EQ(main_.GetActiveDocument(), other);
        EXPECT_EQ(app.OpenDocumentFile(name.string()), first);
        QCoreApplication::processEvents();
        EXPECT_EQ(main_.GetActiveDocument(), first);
    }
    EXPECT_EQ(catalogs->GetDocuments().size(), 2u);
    EXPECT_TRUE(boxes_.calls.empty());  // no second open that would fail on the locked file
    // The fixture's destructor closes only the documents of templ_, so this template's are closed
    // here, while app and the main window exist.
    catalogs->CloseAllDocuments();
}

TEST_F(CatalogFrameTest, TheFrameTracksTallerThanTheDefaultByAFrameAndACaption) {
    const fs::path path = Path("tall.kzc");
    MakeCatalog(path);
    CDocument* document = templ_.OpenDocumentFile(path.string());
    ASSERT_NE(document, nullptr);
    auto* frame = dynamic_cast<C_BrowseChild*>(document->GetViews().front()->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    QMdiSubWindow* sub = frame->GetSubWindow();
    ASSERT_NE(sub, nullptr);
    // The checks below would prove nothing if this were zero, hence the test that it is positive.
    const int grow = frame->GetSizingFrameHeight() + frame->GetCaptionHeight();
    EXPECT_GT(grow, 0);

    MINMAXINFO info{};
    // Only the height may grow: if grow were 30, 640 x 480 would become 640 x 510.
    info.ptMaxTrackSize = POINT{640, 480};
    SendMessage(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxTrackSize.x, 640);
    EXPECT_EQ(info.ptMaxTrackSize.y, 480 + grow);

    const MINMAXINFO limits = frame->GetTrackingLimits();
    EXPECT_EQ(sub->maximumHeight(), limits.ptMaxTrackSize.y);
    EXPECT_EQ(limits.ptMaxTrackSize.y, limits.ptMaxSize.y + grow);
    EXPECT_EQ(sub->maximumWidth(), limits.ptMaxSize.x);
    // The window really takes the extra height.
    sub->resize(sub->width(), limits.ptMaxTrackSize.y);
    // Qt holds a resize to the widget's maximum, so this height is reached only if the maximum
    // includes the extra.
    EXPECT_EQ(sub->height(), limits.ptMaxTrackSize.y);
}

}  // namespace catalog_frame_test
