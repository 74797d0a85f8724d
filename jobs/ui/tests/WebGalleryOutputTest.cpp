// The web gallery's output operations and pictures: navigation pictures
// written only where missing, one gallery picture through each of its
// steps, page text included and made, and the picture phase of a gallery
// by parts, sizes, shared names and stop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/JpgFormat.h"
#include "image/BlendTables.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/WebGalleryFiles.h"
#include "jobs/ui/WebGalleryJob.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "jobs/ui/tests/QuadrantPicture.h"
#include "platform/StdioFile.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/StringTable.h"

namespace web_gallery_output_test {

namespace fs = std::filesystem;
using jobtest::HasLineEnding;
using quadrant_picture::kQuadrants;
using quadrant_picture::Near;
using quadrant_picture::QuadrantPicture;

// Read as bytes, since the tests check for CR LF and compare whole pictures. A file that is
// missing gives an empty string and no error, so a comparison of two results needs a check that
// they are not empty.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing or unreadable file gives a null picture with size 0 x 0, which the size checks of the
// callers then report.
QImage ReadPicture(const fs::path& path) {
    return QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
}

// A quadrant picture of the size saved as PNG (lossless, so every pixel is known).
std::string WriteQuadrants(const fs::path& path, int width, int height) {
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(QuadrantPicture(width, height).save(QString::fromStdString(path.string()), "PNG"));
    return path.string();
}

// A plain picture of one colour.
std::string WritePlain(const fs::path& path, int width, int height, QRgb colour) {
    fs::create_directories(path.parent_path());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
    return path.string();
}

// Each quadrant's centre holds its colour.
void ExpectQuadrants(const QImage& picture, int tolerance = 24) {
    // Leaves this helper alone when it fails; the calling test goes on.
    ASSERT_FALSE(picture.isNull());
    const int w = picture.width(), h = picture.height();
    // For 80 x 40 the four points are (20, 10), (60, 10), (20, 30) and (60, 30). They lie as far
    // as possible from the seams, where scaling and JPEG mix the colours.
    EXPECT_TRUE(Near(picture.pixel(w / 4, h / 4), kQuadrants[0], tolerance));
    EXPECT_TRUE(Near(picture.pixel(3 * w / 4, h / 4), kQuadrants[1], tolerance));
    EXPECT_TRUE(Near(picture.pixel(w / 4, 3 * h / 4), kQuadrants[2], tolerance));
    EXPECT_TRUE(Near(picture.pixel(3 * w / 4, 3 * h / 4), kQuadrants[3], tolerance));
}

// The desktop's open, recorded.
class OpeningHost : public jobtest::JobHostStub {
public:
    // Keeps the path and opens nothing. The order of the calls is kept as well, and the test
    // compares the whole list.
    void ShowFileInViewer(const std::string& path) override { shown.push_back(path); }
    std::vector<std::string> shown;
};

// Calls the list's output operations directly, without starting a job or a progress window. For
// the picture phase, Job hands the list a set of rows and settings, and WriteGalleryImages then
// works through them and answers with a result code.
class WebGalleryOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildLookupTables();  // the colour mix goes through them
        list = std::make_unique<C_FileJobList>(&parent, &parent);
        folder = env.Dir("gallery");
    }
    // The hook is static and would be called for the lists of later tests too.
    void TearDown() override { C_FileJobList::SetFileReadHook(nullptr); }

    // A copy, so it does not change when later calls add entries. The entries still have their
    // time in front, which is why the tests compare the ends of lines.
    std::vector<std::string> Log() const {
        const auto& lines = list->GetJobLog()->GetLines();
        return {lines.begin(), lines.end()};
    }

    // A gallery job over the files (output name = path) into the folder.
    std::shared_ptr<WebGalleryJobData> Job(const std::vector<std::string>& files, int parts) {
        auto job = std::make_shared<WebGalleryJobData>();
        // The closing slash is part of what the job data expects, as the names of the folders are
        // put behind it.
        job->destFolder = folder.string() + "/";
        job->parts = parts;
        // Borders and backgrounds are off to begin with, so a test sees just what it switches on.
        job->settings.ThumbImage.ImgButton = 0;
        job->settings.Fullimage.ImgButton = 0;
        job->settings.IndexBkgnd.BkgImgOp = 0;
        job->settings.ImageBkgnd.BkgImgOp = 0;
        for (const std::string& file : files)
            job->rows.push_back({file, 0, file});
        // The list and the caller share one object, so a test can still change the settings
        // through the returned pointer before it calls WriteGalleryImages. A further call puts a
        // new job in place of this one.
        list->SetGalleryJob(job);
        return job;
    }

    // The order of the members counts. The application must exist before the widget is built, and
    // the list, declared after its parent widget, is destroyed while that widget still exists.
    QApplication& app = TestApp();
    TestEnv env;
    QWidget parent;
    std::unique_ptr<C_FileJobList> list;
    fs::path folder;
};

// ---- Navigation pictures ----

TEST_F(WebGalleryOutputTest, NavigationPicturesAreGif89ArrowsWrittenOnlyWhereMissing) {
    // The place in this array is the number that GetNavigationPicture takes: 0, 1, 2 for Prev,
    // Next, Up.
    const char* names[] = {"Prev.gif", "Next.gif", "Up.gif"};
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::uint8_t>* bytes = C_FileJobList::GetNavigationPicture(i);
        ASSERT_NE(bytes, nullptr) << names[i];
        const QByteArray data(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size()));
        EXPECT_TRUE(data.startsWith("GIF89a")) << names[i];
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer, "gif");
        const QImage arrow = reader.read();
        ASSERT_FALSE(arrow.isNull()) << names[i];
        EXPECT_EQ(arrow.size(), QSize(30, 30)) << names[i];
    }
    // Numbers outside 0 to 2 give null on either side and do not read past the pictures.
    EXPECT_EQ(C_FileJobList::GetNavigationPicture(3), nullptr);
    EXPECT_EQ(C_FileJobList::GetNavigationPicture(-1), nullptr);

    fs::create_directories(folder / "images");
    // The folder has to exist already; this call does not make it, as the last check of the test
    // shows.
    list->WriteNavigationImages((folder / "images").string());
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::uint8_t>* bytes = C_FileJobList::GetNavigationPicture(i);
        EXPECT_EQ(ReadBytes(folder / "images" / names[i]), std::string(bytes->begin(), bytes->end()));
    }
    // A second run keeps the user's edited picture and makes the deleted one again.
    WriteBytes(folder / "images" / "Prev.gif", "edited");
    fs::remove(folder / "images" / "Up.gif");
    list->WriteNavigationImages((folder / "images").string());
    EXPECT_EQ(ReadBytes(folder / "images" / "Prev.gif"), "edited");
    EXPECT_TRUE(fs::exists(folder / "images" / "Up.gif"));
    // A missing folder is no error and makes nothing.
    list->WriteNavigationImages((folder / "none").string());
    EXPECT_FALSE(fs::exists(folder / "none"));
}

// The pictures are shared by the lists of the whole process. Once freed they stay away, and
// writing them quietly makes no file, until the constructor of the next list copies them again.
TEST_F(WebGalleryOutputTest, NavigationPicturesAreFreedAndCopiedAgainAtTheNextList) {
    C_FileJobList::FreeNavigationPictures();
    EXPECT_EQ(C_FileJobList::GetNavigationPicture(0), nullptr);
    // is_empty below throws for a folder that does not exist.
    fs::create_directories(folder);
    list->WriteNavigationImages(folder.string());
    EXPECT_TRUE(fs::is_empty(folder));
    // Constructing this list is the step under test. It also puts the pictures back for the tests
    // that follow in the same process.
    C_FileJobList another(&parent, &parent);
    EXPECT_NE(C_FileJobList::GetNavigationPicture(0), nullptr);
    EXPECT_NE(C_FileJobList::GetNavigationPicture(2), nullptr);
}

TEST_F(WebGalleryOutputTest, CreateFolderMakesOneLevelAndLogsTheAttempt) {
    fs::create_directories(folder);
    // A folder that is there counts as success and leaves no entry, so a second gallery into the
    // same place does not report folders it did not make.
    EXPECT_TRUE(list->CreateFolder(folder.string()));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(list->CreateFolder((folder / "images").string()));
    EXPECT_TRUE(fs::is_directory(folder / "images"));
    EXPECT_TRUE(HasLineEnding(Log(), "Creating folder '" + (folder / "images").string() + "'"));
    // The parent "a" is missing. The call fails and must not make it on the way, since it is meant
    // to create one level.
    EXPECT_FALSE(list->CreateFolder((folder / "a" / "b").string()));
    EXPECT_FALSE(fs::exists(folder / "a"));
}

// ---- One gallery picture ----

struct PictureCase {
    const char* name;
    BOOL resize;
    // The side of the square the picture is fitted into; without resize it has no effect and is 0.
    int size;
    // In percent: at 100 the picture alone is seen, at 0 the background colour alone.
    int opacity;
    QSize expected;  // the written picture's size
};

class GalleryPictureTest : public WebGalleryOutputTest, public ::testing::WithParamInterface<PictureCase> {};

// One picture goes through fitting, mixing with the colour and writing. The source must come out
// untouched, because the same picture may be needed for the next output of its row.
TEST_P(GalleryPictureTest, WritesTheStepsResult) {
    const PictureCase& c = GetParam();
    C_LayeredImage scratch;
    ASSERT_EQ(scratch.OpenPlain(WriteQuadrants(env.Dir("src") / "q.png", 80, 40)), FMT_OK);
    // Points into scratch, which owns the picture and so has to live as long as source is used.
    C_Image* source = scratch.GetActiveLayerImage();
    ASSERT_NE(source, nullptr);
    fs::create_directories(folder);
    const COLORREF colour = RGB(40, 60, 200);
    // A copy of the pixels, since a pointer to them would show any change on both sides of the
    // comparison.
    const std::string before(reinterpret_cast<const char*>(source->GetBits()),
                             static_cast<size_t>(source->GetBitsSize()));
    C_JpgFormat jpg;
    int result = 0;
    const std::string out = (folder / "out.jpg").string();
    ASSERT_TRUE(list->WriteGalleryImage(result, source, colour, &jpg, c.resize, c.size, FALSE, c.opacity, 95,
                                        out, nullptr, nullptr, nullptr));
    EXPECT_EQ(result, FMT_OK);
    EXPECT_TRUE(HasLineEnding(Log(), "writing " + out));
    const QImage written = ReadPicture(out);
    // Stops the test here when the size is wrong, as the points read next are worked out from the
    // expected one.
    ASSERT_EQ(written.size(), c.expected);
    if (c.opacity == 0) {
        // Two opposite corners, a few pixels in. For 60 x 30 they are (2, 2) and (57, 27), so a
        // strip left over from the square canvas would be noticed.
        for (const QPoint p : {QPoint(2, 2), QPoint(c.expected.width() - 3, c.expected.height() - 3)})
            EXPECT_TRUE(Near(written.pixel(p), qRgb(40, 60, 200), 8)) << p.x() << "," << p.y();
    } else {
        ExpectQuadrants(written);
    }
    // The caller's picture is left as it was.
    int w = 0, h = 0;
    source->GetSize(w, h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(source->GetBits()),
                          static_cast<size_t>(source->GetBitsSize())),
              before);
}

INSTANTIATE_TEST_SUITE_P(Cases, GalleryPictureTest,
                         ::testing::Values(PictureCase{"AsItIs", FALSE, 0, 100, QSize(80, 40)},
                                           PictureCase{"PlainColourAtOpacity0", FALSE, 0, 0, QSize(80, 40)},
                                           // Fitted on 60 x 60 the picture lies at (0, 15): cut to 60 x 30.
                                           PictureCase{"ResizedAndCropped", TRUE, 60, 100, QSize(60, 30)},
                                           PictureCase{"ResizedPlainColour", TRUE, 60, 0, QSize(60, 30)}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST_F(WebGalleryOutputTest, GalleryPictureFromFileReportsTheReadersCode) {
    C_LayeredImage scratch;
    C_JpgFormat jpg;
    int result = 0;
    fs::create_directories(folder);
    // Here the operation reads the file itself, so a failure to read has to come back through
    // result, and no output file may be begun.
    EXPECT_FALSE(list->WriteGalleryImageFromFile(result, 0, (folder / "missing.jpg").string(), &scratch, &jpg,
                                                 TRUE, 100, FALSE, 100, 75, (folder / "out.jpg").string(),
                                                 nullptr, nullptr, nullptr));
    EXPECT_NE(result, FMT_OK);
    EXPECT_FALSE(fs::exists(folder / "out.jpg"));
    // The entry is made before the attempt, so the log names the file that failed.
    EXPECT_TRUE(HasLineEnding(Log(), "reading " + (folder / "missing.jpg").string()));

    // Seamless and half opacity on a plain picture still give its colour, mixed.
    const std::string plain = WritePlain(folder / "plain.png", 50, 50, qRgb(200, 200, 200));
    ASSERT_TRUE(list->WriteGalleryImageFromFile(result, RGB(0, 0, 0), plain, &scratch, &jpg, FALSE, 0, TRUE,
                                                50, 90, (folder / "out.jpg").string(), nullptr, nullptr,
                                                nullptr));
    // The call before left an error code in the same variable, so success must be set and not just
    // left alone.
    EXPECT_EQ(result, FMT_OK);
    const QImage written = ReadPicture(folder / "out.jpg");
    ASSERT_FALSE(written.isNull());
    // Half of 200 over half of black: (200 * 50 + 0 * 50) / 100 = 100 in each channel.
    EXPECT_TRUE(Near(written.pixel(written.width() / 2, written.height() / 2), qRgb(100, 100, 100), 8));
}

TEST_F(WebGalleryOutputTest, StopCutsAGalleryPictureShortWithResultUnchanged) {
    C_LayeredImage scratch;
    ASSERT_EQ(scratch.OpenPlain(WriteQuadrants(env.Dir("src") / "q.png", 20, 20)), FMT_OK);
    C_JpgFormat jpg;
    fs::create_directories(folder);
    // The stop is already asked for when the work begins, so the picture must be given up before
    // its file is made.
    list->RequestStop();
    // A value that no step would set by chance. After a stop the call answers false but leaves
    // this alone, and that is how a caller tells a stop from a failure.
    int result = 12345;
    EXPECT_FALSE(list->WriteGalleryImage(result, scratch.GetActiveLayerImage(), 0, &jpg, TRUE, 40, FALSE, 100,
                                         75, (folder / "out.jpg").string(), nullptr, nullptr, nullptr));
    EXPECT_EQ(result, 12345);
    EXPECT_FALSE(fs::exists(folder / "out.jpg"));
}

// ---- Page text ----

TEST_F(WebGalleryOutputTest, IncludeTextFileCopiesLinesBetweenParagraphsWithCrLf) {
    fs::create_directories(folder);
    // Three kinds of line end in one file: CR LF, a bare LF, and none after the last line. Each
    // line must reach the page with one CR LF.
    WriteBytes(folder / "a.txt", "first <B>line</B>\r\nsecond\nthird");
    WriteBytes(folder / "b.txt", "other\n");
    const fs::path pagePath = folder / "page.htm";
    {
        // Open in one block for three calls, so the test also sees that each call adds behind the
        // one before.
        CStdioFile page;
        ASSERT_TRUE(page.Open(pagePath, CFile::modeCreate | CFile::modeReadWrite | CFile::typeText));
        list->IncludeTextFile(page, (folder / "a.txt").string(), nullptr);
        const std::string second = (folder / "b.txt").string();
        // A missing first file: 42106 logged, the second included instead.
        list->IncludeTextFile(page, (folder / "none.txt").string(), &second);
        // Both missing: two errors, nothing written.
        const std::string missing = (folder / "none2.txt").string();
        list->IncludeTextFile(page, (folder / "none.txt").string(), &missing);
        page.Close();
    }
    // Two blocks for three calls: a.txt, then b.txt in place of the missing file. The last call
    // found neither of its files and left no paragraph marks behind.
    EXPECT_EQ(ReadBytes(pagePath),
              "<P>\r\nfirst <B>line</B>\r\nsecond\r\nthird\r\n<P>\r\n<P>\r\nother\r\n<P>\r\n");
    const std::vector<std::string> log = Log();
    const std::string opening = LoadStr(42106);
    EXPECT_EQ(opening, "Error trying to open the requested file");
    // One error from the second call, whose fallback was found, and two from the third make 3.
    int errors = 0;
    // The end of each line is compared, because the time stands in front. The size test keeps the
    // subtraction from wrapping round on short lines.
    for (const std::string& line : log)
        errors += line.size() >= opening.size() &&
                  line.compare(line.size() - opening.size(), opening.size(), opening) == 0;
    EXPECT_EQ(errors, 3);
    EXPECT_TRUE(HasLineEnding(log, "reading " + (folder / "b.txt").string()));
    EXPECT_TRUE(HasLineEnding(log, "reading " + (folder / "none2.txt").string()));
}

TEST_F(WebGalleryOutputTest, PageTextFileHoldsItsHeaderAndCommentary) {
    fs::create_directories(folder);
    const std::string path = (folder / "index.txt").string();
    ASSERT_EQ(WritePageTextFile(path), FMT_OK);
    // The path the file was made under is part of its text, so the expected text is put together
    // from it. The whole header is an HTML comment and stays unseen when the file is included as
    // it is.
    const std::string expected = "<!--\r\nFile: " + path +
                                 "\r\n-->\r\n\r\n"
                                 "<!--\r\n"
                                 "The contents of this file will be embedded, without change,\r\n"
                                 "in the <BODY> section of an HTML document (web page).\r\n"
                                 "\r\n"
                                 "This text is in commentary format, and will not be displayed\r\n"
                                 "by a web browser.\r\n"
                                 "\r\n"
                                 "You may write any text in this file, as well as HTML tags\r\n"
                                 "with hyperlinks, references to images, banners, email addresses,\r\n"
                                 "etc.\r\n"
                                 "-->\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
    // The folder "no" is not there and is not made; the code says that the file could not be
    // created.
    EXPECT_EQ(WritePageTextFile((folder / "no" / "index.txt").string()), FMT_CREATE_ERROR);
}

TEST_F(WebGalleryOutputTest, PageTextFilesAreMadeWhenMissingThenOpened) {
    OpeningHost host;
    // SetJobHost answers with the host set before. The recording host is a local object, so the
    // earlier one is put back at the end of the test.
    C_JobHost* previous = SetJobHost(&host);
    MessageBoxRecorder boxes;
    fs::create_directories(folder);
    // A text the user has written must be opened as it is and not replaced by the header.
    WriteBytes(folder / "index.txt", "mine");
    OpenIndexPageText(folder.string());
    EXPECT_EQ(ReadBytes(folder / "index.txt"), "mine");
    OpenImagePagesText(folder.string());
    EXPECT_EQ(ReadBytes(folder / "image.txt").rfind("<!--\r\nFile: " + (folder / "image.txt").string(), 0),
              0u);
    // The picture itself does not exist here; just its path is used, with .txt in place of the
    // extension.
    OpenImageTextFile((folder / "my photo.tif").string());
    EXPECT_TRUE(fs::exists(folder / "my photo.txt"));
    // Passed on although no index.htm has been built in this folder: for the index there is no
    // making of a missing file.
    OpenGalleryIndex(folder.string());
    EXPECT_EQ(host.shown, (std::vector<std::string>{
                              (folder / "index.txt").string(), (folder / "image.txt").string(),
                              (folder / "my photo.txt").string(), (folder / "index.htm").string()}));
    EXPECT_TRUE(boxes.calls.empty());

    // A file that cannot be made: its code's text in a warning, nothing opened.
    OpenPageTextFile("index.txt", (folder / "gone").string());
    ASSERT_EQ(boxes.calls.size(), 1u);
    // The result code is also the number of its text in the string table.
    EXPECT_EQ(boxes.calls[0].text, LoadStr(FMT_CREATE_ERROR));
    // The type also holds the bits for the buttons, so just those of the warning icon are
    // compared.
    EXPECT_EQ(boxes.calls[0].type & MB_ICONWARNING, MB_ICONWARNING);
    // Still the four from before: after the warning nothing is passed to the viewer.
    EXPECT_EQ(host.shown.size(), 4u);
    SetJobHost(previous);
}

TEST(WebGalleryLinks, FileNameDropsFolderAndLastExtension) {
    // Just the last extension goes, so a dot within the name is kept.
    EXPECT_EQ(GalleryFileName("/a/b/my photo.x.tif"), "my photo.x");
}

// ---- The gallery's pictures ----

TEST_F(WebGalleryOutputTest, EachPartWritesOnlyItsFiles) {
    const std::string a = WriteQuadrants(env.Dir("src") / "a.png", 120, 90);
    fs::create_directories(folder);
    // These two lie in the gallery's own folder and are the sources of the shared backgrounds,
    // which are written under the same names into backgrounds.
    WriteQuadrants(folder / "index.jpg", 64, 64);
    WriteQuadrants(folder / "image.jpg", 64, 64);
    struct Case {
        int parts;
        std::vector<std::string> files;
    };
    // The pages part writes nothing in this phase, and the navigation pictures come with the full
    // pictures, not with the pages that show them.
    const std::vector<Case> cases = {
        {kGalleryPages, {}},
        {kGalleryPictures, {"images/a.jpg", "images/Prev.gif", "images/Next.gif", "images/Up.gif"}},
        {kGalleryThumbnails, {"thumbnails/a.jpg"}},
        {kGalleryBackgrounds, {"backgrounds/index.jpg", "backgrounds/image.jpg"}},
    };
    for (const Case& c : cases) {
        // Takes away the output of the case before but leaves index.jpg and image.jpg, which the
        // backgrounds need.
        for (const char* sub : {"images", "thumbnails", "backgrounds"})
            fs::remove_all(folder / sub);
        auto job = Job({a}, c.parts);
        // Switched on for each of the cases, so that it is the parts, and not the settings, that
        // keep backgrounds out of the other three.
        job->settings.IndexBkgnd.BkgImgOp = 1;
        job->settings.ImageBkgnd.BkgImgOp = 1;
        EXPECT_EQ(list->WriteGalleryImages(), FMT_OK) << c.parts;
        std::vector<std::string> made;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().parent_path() != folder)
                made.push_back(fs::relative(entry.path(), folder).string());
        std::sort(made.begin(), made.end());
        std::vector<std::string> expected = c.files;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(made, expected) << c.parts;
    }
    // Individual backgrounds: one per row beside the shared ones' folder.
    for (const char* sub : {"images", "thumbnails", "backgrounds"})
        fs::remove_all(folder / sub);
    auto job = Job({a}, kGalleryAll);
    job->settings.ImageBkgnd.BkgImgOp = 2;
    // The source is 120 x 90. Its width is the longer side and so the one that must reach the
    // background size.
    job->settings.ImageBkgnd.DoResize = 1;
    EXPECT_EQ(list->WriteGalleryImages(), FMT_OK);
    EXPECT_TRUE(fs::exists(folder / "backgrounds" / "a.jpg"));
    EXPECT_FALSE(fs::exists(folder / "backgrounds" / "image.jpg"));
    EXPECT_EQ(ReadPicture(folder / "backgrounds" / "a.jpg").width(),
              job->settings.ImageBkgnd.GetBackgroundSize());
}

struct SizeCase {
    const char* name;
    // 0 keeps the size, 1 shrinks to the size limit, 2 goes by the percentage.
    int resize;
    // Counts with resize 2 alone; the 75 and the 10 in the other cases show that it is left out of
    // account there.
    int percent;
    QSize source;
    QSize full;
    QSize thumb;  // at the thumbnail size 100
};

class GallerySizeTest : public WebGalleryOutputTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(GallerySizeTest, FullPictureAndThumbnailSizes) {
    const SizeCase& c = GetParam();
    const std::string file = WriteQuadrants(env.Dir("src") / "pic.png", c.source.width(), c.source.height());
    // Both outputs come from the same row, so the thumbnail must be worked out from the picture as
    // read and not from a full picture already changed.
    auto job = Job({file}, kGalleryPictures | kGalleryThumbnails);
    job->settings.Fullimage.ImgResize = c.resize;
    job->settings.Fullimage.ImgPctSize = c.percent;
    job->settings.Fullimage.ImgSmSize = 4;   // 640
    job->settings.ThumbImage.ImgLgSize = 2;  // 100
    // The settings hold places in a list of sizes, not pixels. The expected sizes of the cases
    // rest on 640 and 100, so these are checked first.
    ASSERT_EQ(job->settings.Fullimage.GetImageCapSize(), 640);
    ASSERT_EQ(job->settings.ThumbImage.GetThumbSize(), 100);
    ASSERT_EQ(list->WriteGalleryImages(), FMT_OK);
    const QImage full = ReadPicture(folder / "images" / "pic.jpg");
    EXPECT_EQ(full.size(), c.full);
    ExpectQuadrants(full);
    const QImage thumb = ReadPicture(folder / "thumbnails" / "pic.jpg");
    EXPECT_EQ(thumb.size(), c.thumb);
    ExpectQuadrants(thumb);
}

// The limit and the thumbnail size apply to the longer side. 1280 x 640 is halved to 640 x 320;
// 400 x 300 is under 640 and is not enlarged. At 100 percent, 50 pixels are added to each side:
// 1000 x 500 becomes 1050 x 550. The upright 90 x 300 gives a thumbnail 100 high and 90 * 100 /
// 300 = 30 wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, GallerySizeTest,
    ::testing::Values(SizeCase{"KeptUnderTheLimit", 1, 75, QSize(400, 300), QSize(400, 300), QSize(100, 75)},
                      SizeCase{"ShrunkToTheLimit", 1, 75, QSize(1280, 640), QSize(640, 320), QSize(100, 50)},
                      SizeCase{"PercentAddsFifty", 2, 100, QSize(1000, 500), QSize(1050, 550),
                               QSize(100, 50)},
                      SizeCase{"AsRead", 0, 10, QSize(90, 300), QSize(90, 300), QSize(30, 100)}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST_F(WebGalleryOutputTest, RowsSharingANameEndWithTheLaterRowsFilesAndLogInListOrder) {
    // Rows 2 and 3 share the name "same"; row 2 is slow to make, row 3 quick,
    // so on two lanes or more row 3 is done first and row 2 must not follow it.
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        const bool shared = i == 2 || i == 3;
        const std::string name = shared ? "same" : "row" + std::to_string(i);
        const QSize size = i == 2 ? QSize(1800, 1200) : QSize(60, 40);
        // Each row has a source folder of its own, as two files named same.png could not lie in
        // one. In the gallery both lead to images/same.jpg.
        files.push_back(WritePlain(env.Dir("src" + std::to_string(i)) / (name + ".png"), size.width(),
                                   size.height(), qRgb(30 * i, 255 - 30 * i, 100)));
    }
    // Kept at the size read, so that the size of same.jpg tells which row wrote it last: 1800 x
    // 1200 for row 2, 60 x 40 for row 3.
    Job(files, kGalleryPictures)->settings.Fullimage.ImgResize = 0;
    ASSERT_EQ(list->WriteGalleryImages(), FMT_OK);
    const QImage same = ReadPicture(folder / "images" / "same.jpg");
    EXPECT_EQ(same.size(), QSize(60, 40));
    // The colour of row 3: 30 * 3 = 90 and 255 - 90 = 165.
    EXPECT_TRUE(Near(same.pixel(30, 20), qRgb(90, 165, 100), 8));
    std::vector<std::string> read;
    for (const std::string& line : Log()) {
        const size_t at = line.find("reading ");
        // Eight is the length of "reading ", so the path is left.
        if (at != std::string::npos)
            read.push_back(line.substr(at + 8));
    }
    // The paths are compared in list order, although the lanes may finish in another: the log must
    // not show the order of the lanes.
    EXPECT_EQ(read, files);
}

TEST_F(WebGalleryOutputTest, ButtonizedRowsOnSeveralLanesEachGetTheSameBorder) {
    // Building a border's tables writes into the gradient's stop lists: lanes
    // sharing one pair would mix each other's colours.
    std::vector<std::string> files;
    // Sixteen equal pictures, so that the same border has to give the same bytes, and enough of
    // them to keep several lanes busy at once.
    for (int i = 0; i < 16; ++i)
        files.push_back(
            WritePlain(env.Dir("src") / ("p" + std::to_string(i) + ".png"), 480, 360, qRgb(200, 200, 200)));
    auto job = Job(files, kGalleryPictures | kGalleryThumbnails);
    job->settings.ThumbImage.ImgButton = 1;
    job->settings.Fullimage.ImgButton = 1;
    job->settings.Fullimage.ImgResize = 0;
    job->buttonizeOptions.edgeWidth = 20;
    job->buttonizeOptions.edgeHeight = 20;
    // Makes the job use the stops filled in here for its borders.
    job->hasStops = true;
    C_GradientStops& stops = job->colorStops;
    stops.count = 3;
    const COLORREF colours[] = {RGB(255, 0, 0), 0, RGB(0, 0, 255)};
    const int kinds[] = {2, 0, 2};
    const BYTE positions[] = {0, 128, 255};
    for (int i = 0; i < 3; ++i) {
        stops.colors[i] = colours[i];
        stops.kinds[i] = kinds[i];
        stops.positions[i] = positions[i];
        // Halfway to the next stop: (0 + 128) / 2 = 64 and (128 + 255) / 2 = 191. The last stop
        // has no next one and gets 255, which also keeps the index i + 1 within the array.
        stops.midpoints[i] = static_cast<BYTE>(i < 2 ? (positions[i] + positions[i + 1]) / 2 : 255);
    }
    job->opacityStops.Reset();
    ASSERT_EQ(list->WriteGalleryImages(), FMT_OK);
    for (const char* sub : {"thumbnails", "images"}) {
        const std::string first = ReadBytes(folder / sub / "p0.jpg");
        // ReadBytes gives an empty string for a missing file, and sixteen missing files would
        // otherwise count as equal.
        ASSERT_FALSE(first.empty()) << sub;
        for (int i = 1; i < 16; ++i)
            EXPECT_EQ(ReadBytes(folder / sub / ("p" + std::to_string(i) + ".jpg")), first) << sub << " " << i;
    }
}

TEST_F(WebGalleryOutputTest, AFailingRowEndsThePhaseWithItsCode) {
    const std::string good = WriteQuadrants(env.Dir("src") / "good.png", 40, 40);
    // Named .png but with no picture in it, so the row fails in reading and not for want of a
    // file.
    WriteBytes(env.Dir("src") / "bad.png", "not a picture at all");
    Job({good, (env.Dir("src") / "bad.png").string()}, kGalleryPictures);
    const int code = list->WriteGalleryImages();
    EXPECT_NE(code, FMT_OK);
    // The row before the failure keeps its output; the phase does not take back what it has
    // written.
    EXPECT_TRUE(fs::exists(folder / "images" / "good.jpg"));
    EXPECT_FALSE(fs::exists(folder / "images" / "bad.jpg"));
    // The destination's parent missing: the folder cannot be made.
    auto job = Job({good}, kGalleryPictures);
    // Two levels are missing, and the phase makes one at a time, so it ends before it reads a
    // picture.
    job->destFolder = (folder / "x" / "y").string() + "/";
    EXPECT_EQ(list->WriteGalleryImages(), FMT_FOLDER_ERROR);
}

// Counted down in the read hook, which the lanes may call at the same moment, hence atomic. It is
// a global because the hook captures nothing.
std::atomic<int> g_readsBeforeStop{0};

TEST_F(WebGalleryOutputTest, StopStartsNoFurtherRow) {
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i)
        files.push_back(WriteQuadrants(env.Dir("src") / ("p" + std::to_string(i) + ".png"), 50, 50));
    Job(files, kGalleryThumbnails);
    g_readsBeforeStop = 3;
    C_FileJobList::SetFileReadHook([](C_FileJobList& l, const std::string&) {
        // The decrement and the comparison are one step, so exactly one read finds 0 and asks for
        // the stop. Reads after it take the count below 0 and ask for nothing.
        if (--g_readsBeforeStop == 0)
            l.RequestStop();
    });
    // A stop is not a failure, so the phase answers as it does after a full run. The caller has to
    // ask for the stop separately.
    EXPECT_EQ(list->WriteGalleryImages(), FMT_OK);
    int made = 0;
    for (const auto& entry : fs::directory_iterator(folder / "thumbnails"))
        made += entry.is_regular_file();
    // The rows in hand when the stop came finish; no row starts after it.
    EXPECT_GE(made, 3);
    // The rows in hand when the stop comes depend on the number of lanes, so the test gives a
    // range: the three reads that led to the stop at least, and fewer than the 20 rows.
    EXPECT_LT(made, 20);
    int reads = 0;
    for (const std::string& line : Log())
        reads += line.find("reading ") != std::string::npos;
    // Each row that was read was also written, so the stop left no row half done, and no row was
    // read just to be dropped.
    EXPECT_EQ(reads, made);
}

}  // namespace web_gallery_output_test
