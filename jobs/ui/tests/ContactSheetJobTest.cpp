// The contact-sheet job in a contact-sheet view: pages decoded by djpeg hold
// every picture's colour inside its thumbnail box and caption ink inside its
// caption box, the written pages become a slide show, a stop keeps the pages
// already written, and a failure is shown by the view once the job has ended.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "image/Buttonize.h"
#include "image/Gradient.h"
#include "jobs/ContactSheetLayout.h"
#include "jobs/FileNameList.h"
#include "jobs/JobTypes.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "jobs/ui/MultipleOpenView.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "jobs/ui/tests/QuadrantPicture.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DrawTextFormats.h"
#include "platform/gdi/Font.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"

namespace contact_sheet_job_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using jobtest::HasLineEnding;
using jobtest::LogLines;
using quadrant_picture::Near;

// Must be an absolute path to an installed program: the tests that decode pages ask HaveOracle for
// it first and skip themselves when it is missing. The test of failures decodes nothing and so
// runs without it.
constexpr const char* kDjpeg = "/usr/bin/djpeg";
// The flags ReferenceInk draws with. Comparing its ink columns with those of a written page holds
// only while the job centres its captions in the same way; a change of alignment there has to be
// made here too.
constexpr UINT kCaptionFormat =
    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP;

// The end of a contact-sheet job as the application sees it: the pages handed to a new slide show.
class HostDouble : public jobtest::JobHostStub {
public:
    // Copies the paths out of the list during the call, so the record does not depend on how long
    // the caller keeps the list. A null list is still recorded, as an empty entry, so the size of
    // slideShows counts the calls. The null result means no slide-show document is opened.
    CDocument* NewSlideShowJob(FileNameList* files) override {
        std::vector<std::string> paths;
        for (int i = 0; files != nullptr && i < files->GetCount(); ++i) {
            std::string path;
            files->GetAt(i, path);
            paths.push_back(path);
        }
        slideShows.push_back(std::move(paths));
        return nullptr;
    }

    // The main frame's buttonize settings and gradients, each one colour
    // throughout; whether every read came on the interface thread.
    bool GetButtonizeOptions(ButtonizeSettings& options) override {
        Note();
        options = buttonize;
        return true;
    }
    int GetGradientCount() override {
        Note();
        return static_cast<int>(gradients.size());
    }
    bool GetGradientStops(int index, C_GradientStops& colorStops, C_GradientStops& opacityStops) override {
        Note();
        // Refuses an index outside the table before the stops are touched. With two gradients, 7
        // and -1 both end here.
        if (index < 0 || index >= static_cast<int>(gradients.size()))
            return false;
        colorStops.Reset();
        opacityStops.Reset();
        // Both stops get the same colour, so the gradient has that colour wherever it is sampled,
        // and the tint of an edge depends on which gradient was chosen and not on the position
        // along it.
        for (int i = 0; i < 2; ++i) {
            colorStops.kinds[i] = 2;
            colorStops.colors[i] = gradients[static_cast<size_t>(index)];
            opacityStops.kinds[i] = 2;
            opacityStops.colors[i] = 0x00FFFFFF;
        }
        return true;
    }
    // Called first by the three getters above it, so reads counts the requests and
    // onInterfaceThread judges them all.
    void Note() {
        ++reads;
        // Joined with its old value, so one read from another thread leaves the flag false for
        // good, whatever reads follow.
        onInterfaceThread =
            onInterfaceThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    std::vector<std::vector<std::string>> slideShows;
    ButtonizeSettings buttonize;
    std::vector<COLORREF> gradients;
    int reads = 0;
    bool onInterfaceThread = true;
};

// A base class of the fixture, because bases are constructed before members: the application
// object exists by the time the fixture's main window is built.
struct App {
    App() { TestApp(); }
};

// A BMP of one colour (exact colours, whatever the reader).
fs::path WritePicture(const fs::path& path, QRgb colour, int width = 40, int height = 30) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    // A failed save is reported but does not end the test here; the path is returned all the same.
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string()), "BMP")) << path;
    return path;
}

// Colours far apart, one per picture.
QRgb ColourOf(int i) {
    // Multiplies before dividing to keep the hues evenly spread in whole numbers: picture 1 gets
    // 13, picture 25 gets 9000 / 27 = 333. An index of 27 would give 360, which is outside Qt's
    // hue range, so i has to stay below 27.
    return QColor::fromHsv(i * 360 / 27, 255, 230).rgb();
}

// The page as djpeg decodes it; null when it cannot.
QImage Decode(const fs::path& jpg) {
    // The decoded copy lies beside the page, as in Holiday1.jpg.ppm, and is removed after loading,
    // because SheetFiles would otherwise list it among the written pages.
    const fs::path ppm = jpg.string() + ".ppm";
    QProcess djpeg;
    djpeg.start(kDjpeg,
                {"-outfile", QString::fromStdString(ppm.string()), QString::fromStdString(jpg.string())});
    // waitForFinished is false both when djpeg could not be started and when it takes over a
    // minute. djpeg also exits with a nonzero code after mere warnings, so a truncated page counts
    // as undecodable instead of yielding a partly grey picture.
    if (!djpeg.waitForFinished(60000) || djpeg.exitStatus() != QProcess::NormalExit || djpeg.exitCode() != 0)
        return {};
    QImage page(QString::fromStdString(ppm.string()));
    fs::remove(ppm);
    return page;
}

std::string Rgb(QRgb c) {
    return std::to_string(qRed(c)) + " " + std::to_string(qGreen(c)) + " " + std::to_string(qBlue(c));
}

// Judges by the differences between channels and not by brightness, because the shaded edges vary
// in lightness. Magenta darkened from 200 0 200 to 100 0 100 is still magenta. Very dark shades
// lose their tint: 0 40 0 is "other" and 0 20 0 is "grey".
const char* Tint(QRgb c) {
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (std::abs(r - g) < 24 && std::abs(g - b) < 24 && std::abs(r - b) < 24)
        return "grey";
    if (g > r + 50 && g > b + 50)
        return "green";
    if (r > g + 50 && b > g + 50)
        return "magenta";
    return "other";
}

// The index k is zero-based within its page, so the 26th picture is cell 0 of page two. The tests
// call ComputeLayout on the layout before they ask for a box.
QRect ThumbBox(const ContactSheetLayout& layout, int k) {
    const POINT cell = layout.CellOrigin(k);
    return {cell.x + layout.ThumbLeft, cell.y + layout.ThumbTop, layout.ThumbWidth, layout.ThumbHeight};
}

// Starts from the same cell origin as ThumbBox, so equal k gives the thumbnail and the caption of
// one picture.
QRect CaptionBox(const ContactSheetLayout& layout, int k) {
    const POINT cell = layout.CellOrigin(k);
    return {cell.x + layout.CaptionLeft, cell.y + layout.CaptionTop, layout.CaptionWidth,
            layout.CaptionHeight};
}

// Every sample of a grid inside the rectangle (a margin kept from its edges) is near the colour.
void ExpectFilled(const QImage& page, const QRect& box, QRgb colour, const std::string& what) {
    // The box must lie inside the page, since pixel() needs valid coordinates; the tests compare
    // the page size first.
    SCOPED_TRACE(what);
    int bad = 0;
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            // Seven samples per direction, 49 in all. For a box 90 wide they run from left + 3 to
            // left + 3 + 83 = left + 86, three pixels short of the last column at left + 89. The
            // margin keeps JPEG blur at the box's border out of the comparison.
            const int x = box.left() + 3 + (box.width() - 7) * i / 6;
            const int y = box.top() + 3 + (box.height() - 7) * j / 6;
            const QRgb got = page.pixel(x, y);
            // The counter moves only on a mismatch, and reporting ends after three, so a wholly
            // wrong cell does not flood the output with 49 messages.
            if (!Near(got, colour, 28) && ++bad <= 3)
                ADD_FAILURE() << "at " << x << "," << y << ": " << qRed(got) << " " << qGreen(got) << " "
                              << qBlue(got);
        }
}

// The first and last columns of the rectangle holding dark ink; (-1, -1) for none.
std::pair<int, int> InkColumns(const QImage& page, const QRect& box) {
    int first = -1, last = -1;
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (qGray(page.pixel(x, y)) < 110) {
                // Columns are counted from the left edge of the box, which lets a caption anywhere
                // on a page be compared with one drawn alone in a bitmap.
                if (first < 0)
                    first = x - box.left();
                last = x - box.left();
                // One dark pixel settles the column, so the scan moves on to the next one.
                break;
            }
    return {first, last};
}

// The ink columns of the caption text drawn alone in a caption box.
std::pair<int, int> ReferenceInk(const ContactSheetLayout& layout, const std::string& text) {
    std::unique_ptr<CFont> font = layout.CreateCaptionFont();
    auto dc = CDC::CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    // The pair (-2, -2) says the drawing could not be set up, as opposed to (-1, -1) for a drawing
    // without ink. A check that first is at least 0 catches both.
    if (!font || !dc || !bitmap.CreateCompatibleBitmap(dc.get(), layout.CaptionWidth, layout.CaptionHeight))
        return {-2, -2};
    dc->SelectObject(&bitmap);
    CFont* previous = dc->SelectObject(font.get());
    dc->FillRect(RECT{0, 0, layout.CaptionWidth, layout.CaptionHeight}, GetStockBrush(BLACK_BRUSH));
    dc->SetTextColor(0x00FFFFFF);
    dc->SetBkMode(TRANSPARENT);
    RECT box{0, 0, layout.CaptionWidth, layout.CaptionHeight};
    dc->DrawText(text, box, kCaptionFormat);
    // The font and the bitmap are taken out of the device context while all three still exist. The
    // bitmap is declared after the context and is therefore destroyed before it.
    dc->SelectObject(previous);
    dc->SelectObject(nullptr);
    QImage inverted = bitmap.GetImage().convertToFormat(QImage::Format_RGB32);
    // The text was drawn white on black, while InkColumns looks for dark pixels on a light ground
    // as on a page, so the image is inverted before it is measured.
    inverted.invertPixels();
    return InkColumns(inverted, inverted.rect());
}

class ContactSheetJobTest : private App, public ::testing::Test {
protected:
    void SetUp() override {
        main.resize(1200, 900);
        main.show();
        // The host gets its main window before it is installed, so no job can find it half set up.
        host.main = &main;
        previousHost = SetJobHost(&host);
        pictures = env.Dir("pictures");
        sheets = env.Dir("sheets");
    }
    void TearDown() override {
        // The read hook is removed before the jobs are closed, so a hook left by a test does not
        // act while they shut down.
        C_FileJobList::SetFileReadHook(nullptr);
        jobtest::CloseJobs(templates, previousHost);
        // The body stays registered for the process otherwise.
        C_FileJobList::SetOutputJobBody(kJobKindContactSheets, nullptr);
    }

    // Gives null when the document, its first view or the expected view type is missing, so a test
    // has to assert the result before using it.
    C_MultipleOpenView* OpenView() {
        CDocument* document =
            jobtest::OpenJob(main, templates, IDR_CONTACTSHEET_TYPE, {}, jobtest::JobTemplateStrings(".kze"));
        if (!document || document->GetViews().empty())
            return nullptr;
        return dynamic_cast<C_MultipleOpenView*>(document->GetViews().front());
    }
    // The files as the rows of the view's list, sorted by path.
    void AddFiles(C_MultipleOpenView* view, const std::vector<fs::path>& paths) {
        FileNameList files;
        for (const fs::path& path : paths)
            files.Add(path.string());
        view->AddFiles(&files);
        // Adding files is a job of its own. It must have ended before the rows can be counted and
        // before the contact-sheet job is started on them.
        ASSERT_TRUE(jobtest::WaitForJobEnd(view, 60000));
        ASSERT_EQ(view->GetJobList()->GetRowCount(), static_cast<int>(paths.size()));
    }
    // 5 x 5 on a 5 inch square page at 100 dots per inch: cells of 100
    // pixels, thumbnail boxes of 90 x 58 above captions of 90 x 22.
    ContactSheetLayout Layout() const {
        ContactSheetLayout layout;
        layout.LastDestFolder = sheets.string();
        layout.FaceName = "Arial";
        layout.PaperW = 5.0;
        layout.PaperH = 5.0;
        // A code and not a resolution: 1 selects the 100 dots per inch, which make the 5 inch page
        // 500 pixels wide and its five cells 100 pixels each.
        layout.PaperDPI = 1;
        layout.ThumbsAcross = 5;
        layout.ThumbsDown = 5;
        layout.Captions = 1;
        layout.TextHeight = 25;
        layout.ThumbSpacing = 10;
        layout.Enlarge = 1;
        layout.Crop = 1;
        layout.Rotate = 1;
        layout.Buttonize = 0;
        // High quality keeps the decoded colours close to the originals, which the tolerances in
        // the pixel checks rely on.
        layout.Quality = 95;
        layout.Progressive = 0;
        layout.Order = 0;
        return layout;
    }
    // Starts the job and waits until the view has taken its end.
    bool Build(C_MultipleOpenView* view, ContactSheetLayout& layout, const std::string& baseName) {
        // True means that the job started and ended in time, not that it succeeded; a job that
        // fails also returns true here. When the start is refused, nothing is waited for.
        return view->GetJobList()->StartContactSheets(&layout, baseName) &&
               jobtest::WaitForJobEnd(view, 120000);
    }
    std::vector<fs::path> SheetFiles() const {
        std::vector<fs::path> files;
        // Takes whatever lies in the folder, not just .jpg files, so an unexpected leftover shows
        // up in the comparisons. The iterator's order is unspecified, hence the sort.
        for (const auto& entry : fs::directory_iterator(sheets))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // holiday.2006.jpg (first by name) and pic00 .. pic24.
    std::vector<fs::path> TwentySixPictures() {
        std::vector<fs::path> paths;
        QImage holiday(40, 30, QImage::Format_RGB32);
        holiday.fill(ColourOf(0));
        const fs::path first = pictures / "holiday.2006.jpg";
        EXPECT_TRUE(holiday.save(QString::fromStdString(first.string()), "JPG", 95));
        paths.push_back(first);
        // The names sort in the order of i, with "holiday" before "pic", so picture i has
        // ColourOf(i) and lands in cell i of page one. The last, pic24, is i = 25 and the 26th
        // file, the one that spills over to page two.
        for (int i = 1; i < 26; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "pic%02d.bmp", i - 1);
            paths.push_back(WritePicture(pictures / name, ColourOf(i)));
        }
        return paths;
    }

    TestEnv env;
    CMDIFrameWnd main;
    HostDouble host;
    C_JobHost* previousHost = nullptr;
    // Declared after main and host, so whatever is still in it is destroyed before them.
    std::vector<std::unique_ptr<CDocTemplate>> templates;
    fs::path pictures, sheets;
};

// With 25 cells to a page, 26 files are the smallest number that needs a second page.
TEST_F(ContactSheetJobTest, TwentySixFilesMakeTwoPagesOfThumbnailsAndCaptionsThatBecomeASlideShow) {
    if (!HaveOracle(kDjpeg))
        GTEST_SKIP() << "djpeg is not installed";
    C_MultipleOpenView* view = OpenView();
    ASSERT_NE(view, nullptr);
    AddFiles(view, TwentySixPictures());
    ContactSheetLayout layout = Layout();
    layout.Progressive = 1;
    MessageBoxRecorder boxes;
    // The base name loses its folder and its extension: "/jobs/Holiday.kze" gives Holiday1.jpg and
    // Holiday2.jpg in the layout's destination folder.
    ASSERT_TRUE(Build(view, layout, "/jobs/Holiday.kze"));
    EXPECT_TRUE(boxes.calls.empty());

    const fs::path page1 = sheets / "Holiday1.jpg", page2 = sheets / "Holiday2.jpg";
    EXPECT_EQ(SheetFiles(), (std::vector<fs::path>{page1, page2}));
    ASSERT_EQ(host.slideShows.size(), 1u);
    EXPECT_EQ(host.slideShows[0], (std::vector<std::string>{page1.string(), page2.string()}));
    EXPECT_TRUE(view->GetJobList()->GetCreatedFiles().empty());  // handed over
    const std::vector<std::string> log = LogLines(view);
    EXPECT_TRUE(HasLineEnding(log, "reading " + (pictures / "pic24.bmp").string()));
    EXPECT_TRUE(HasLineEnding(log, "writing " + page2.string()));
    EXPECT_TRUE(HasLineEnding(log, "End of log"));

    // A progressive frame (SOF2), as asked.
    std::ifstream in(page1, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. Within JPEG scan
    // data an FF byte is followed by 00 or a restart marker, so the compressed pixels cannot
    // produce the FF C2 pair searched for by chance.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("\xFF\xC2"), std::string::npos);

    // A separate layout computed for 26 files gives the expected geometry, so the checks do not
    // depend on what the job did to the object it was handed.
    ContactSheetLayout expected = Layout();
    ASSERT_TRUE(expected.ComputeLayout(26));
    ASSERT_EQ(expected.PageCount, 2);
    const QImage first = Decode(page1), second = Decode(page2);
    ASSERT_EQ(first.size(), QSize(expected.PageWidth, expected.PageHeight));
    ASSERT_EQ(second.size(), first.size());
    for (int k = 0; k < 25; ++k) {
        ExpectFilled(first, ThumbBox(expected, k), ColourOf(k), "page 1 cell " + std::to_string(k));
        EXPECT_GE(InkColumns(first, CaptionBox(expected, k)).first, 0) << "caption " << k;
    }
    // The 26th picture alone, top left; the next cell stays white and uncaptioned.
    ExpectFilled(second, ThumbBox(expected, 0), ColourOf(25), "page 2 cell 0");
    ExpectFilled(second, ThumbBox(expected, 1), qRgb(255, 255, 255), "page 2 cell 1");
    EXPECT_GE(InkColumns(second, CaptionBox(expected, 0)).first, 0);
    EXPECT_EQ(InkColumns(second, CaptionBox(expected, 1)).first, -1);

    // The caption is the name up to its first dot, centred in its box.
    const std::pair<int, int> cut = ReferenceInk(expected, "holiday");
    const std::pair<int, int> whole = ReferenceInk(expected, "holiday.2006");
    ASSERT_GE(cut.first, 0);
    // Guards the comparison below. Centred text spreads its extra width over both sides, so more
    // than 8 extra columns move each edge by more than 4, well beyond the tolerance of 2. Without
    // this, an uncut caption could pass as a cut one.
    ASSERT_GT(whole.second - whole.first, cut.second - cut.first + 8);
    const std::pair<int, int> drawn = InkColumns(first, CaptionBox(expected, 0));
    EXPECT_NEAR(drawn.first, cut.first, 2);
    EXPECT_NEAR(drawn.second, cut.second, 2);
}

TEST_F(ContactSheetJobTest, CropWithoutEnlargeLeavesSmallPicturesUnstretchedAndCutsLargeOnes) {
    if (!HaveOracle(kDjpeg))
        GTEST_SKIP() << "djpeg is not installed";
    C_MultipleOpenView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const QRgb red = qRgb(220, 30, 30), blue = qRgb(30, 40, 210);
    // The prefixes a_ and b_ fix the order by path, so the small picture is in cell 0 and the
    // large one in cell 1.
    AddFiles(view, {WritePicture(pictures / "a_small.bmp", red, 20, 12),
                    WritePicture(pictures / "b_large.bmp", blue, 400, 100)});
    ContactSheetLayout layout = Layout();
    layout.Enlarge = 0;
    layout.Captions = 0;
    // The offsets sampled below assume a picture lying as it was written, 20 wide and 12 high.
    layout.Rotate = 0;
    ASSERT_TRUE(Build(view, layout, "crop.kze"));
    const QImage page = Decode(sheets / "crop1.jpg");
    // Copied from the layout used, so the switches changed above carry over into the expected
    // boxes.
    ContactSheetLayout expected = layout;
    ASSERT_TRUE(expected.ComputeLayout(2));
    ASSERT_EQ(page.size(), QSize(expected.PageWidth, expected.PageHeight));

    // The small picture at its own size in the middle of a white box.
    const QRect small = ThumbBox(expected, 0);
    const QPoint centre = small.center();
    EXPECT_TRUE(Near(page.pixel(centre), red, 28));
    // At its own size the picture reaches 10 pixels sideways and 6 up and down from the centre, so
    // 6 and 3 are inside it. The tolerance is wider here because JPEG blurs colours near an edge.
    for (const QPoint offset : {QPoint(6, 0), QPoint(-6, 0), QPoint(0, 3), QPoint(0, -3)})
        EXPECT_TRUE(Near(page.pixel(centre + offset), red, 40)) << offset.x() << "," << offset.y();
    // 15 and 11 lie 5 pixels beyond the picture's edges; an enlarged picture would put red there.
    for (const QPoint offset : {QPoint(15, 0), QPoint(-15, 0), QPoint(0, 11), QPoint(0, -11)})
        EXPECT_TRUE(Near(page.pixel(centre + offset), qRgb(255, 255, 255), 28))
            << offset.x() << "," << offset.y();
    // The large one cut to the box's proportions fills it.
    ExpectFilled(page, ThumbBox(expected, 1), blue, "large");
}

// Buttonize edges the thumbnails with the main frame's settings and the
// gradient they name, or the first gradient when the name lies outside the
// table; without Buttonize the picture reaches the box's edge. The edges
// are shaded, so their tint is what tells the gradients apart.
TEST_F(ContactSheetJobTest, ButtonizeTakesTheMainFramesSettingsAndGradient) {
    if (!HaveOracle(kDjpeg))
        GTEST_SKIP() << "djpeg is not installed";
    const QRgb grey = qRgb(128, 128, 128);
    // Index 0 is green and index 1 magenta. The picture itself is grey, so the tint at the edge
    // tells whether a gradient was applied and which one.
    host.gradients = {RGB(0, 200, 0), RGB(200, 0, 200)};
    host.buttonize.transparent = 0;
    host.buttonize.split = 0;
    host.buttonize.invert = 0;
    // Broad enough for the samples three pixels in from the box's border to fall on the edge,
    // while the centre of the box still shows the picture.
    host.buttonize.edgeWidth = 20;
    host.buttonize.edgeHeight = 20;
    host.buttonize.repeats = 1;
    struct Case {
        BOOL buttonize;
        int gradientIndex;
        const char* edge;
    };
    // The first two rows name the same gradient, so only the switch can make their results differ.
    // 7 and -1 lie past either end of the table of two and fall back to green.
    const Case cases[] = {{FALSE, 1, "grey"}, {TRUE, 1, "magenta"}, {TRUE, 7, "green"}, {TRUE, -1, "green"}};
    C_MultipleOpenView* view = OpenView();
    ASSERT_NE(view, nullptr);
    AddFiles(view, {WritePicture(pictures / "grey.bmp", grey)});
    int built = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttonize) + " " + std::to_string(c.gradientIndex));
        host.buttonize.gradientIndex = c.gradientIndex;
        ContactSheetLayout layout = Layout();
        layout.Buttonize = c.buttonize;
        const std::string base = "edge" + std::to_string(built++) + ".kze";
        ASSERT_TRUE(Build(view, layout, base));
        // Cuts the four characters of ".kze" and adds the page number, so "edge0.kze" is looked up
        // as edge01.jpg. The counter gives each pass its own file, so no pass can decode the page
        // of an earlier one.
        const QImage page = Decode(sheets / (base.substr(0, base.size() - 4) + "1.jpg"));
        ContactSheetLayout expected = layout;
        ASSERT_TRUE(expected.ComputeLayout(1));
        ASSERT_EQ(page.size(), QSize(expected.PageWidth, expected.PageHeight));
        const QRect box = ThumbBox(expected, 0);
        for (const QPoint at :
             {QPoint(box.left() + 3, box.center().y()), QPoint(box.center().x(), box.top() + 3)})
            EXPECT_STREQ(Tint(page.pixel(at)), c.edge)
                << Rgb(page.pixel(at)) << " at " << at.x() << "," << at.y();
        EXPECT_TRUE(Near(page.pixel(box.center()), grey, 28)) << Rgb(page.pixel(box.center()));
    }
    // Without at least one read the thread flag would keep its initial true, and the next check
    // would prove nothing.
    EXPECT_GT(host.reads, 0);
    EXPECT_TRUE(host.onInterfaceThread);
}

TEST_F(ContactSheetJobTest, StopDuringThePageTwoKeepsPageOneAndShowsNoBox) {
    if (!HaveOracle(kDjpeg))
        GTEST_SKIP() << "djpeg is not installed";
    C_MultipleOpenView* view = OpenView();
    ASSERT_NE(view, nullptr);
    AddFiles(view, TwentySixPictures());
    ContactSheetLayout layout = Layout();
    MessageBoxRecorder boxes;
    // Held at the 26th file (the second page) until the stop was asked for.
    jobtest::HoldAtFile hold((pictures / "pic24.bmp").string());
    ASSERT_TRUE(view->GetJobList()->StartContactSheets(&layout, "stopped.kze"));
    ASSERT_TRUE(jobtest::HoldAtFile::WaitHeld(60000));
    // Passes on a fatal failure inside the helper, which would otherwise return to the test and
    // let it go on waiting for a stop that was never asked for.
    ASSERT_NO_FATAL_FAILURE(jobtest::ClickStop(view));
    ASSERT_TRUE(jobtest::WaitForJobEnd(view, 60000));

    const fs::path page1 = sheets / "stopped1.jpg";
    // Neither a finished nor a partial second page may be left in the folder.
    EXPECT_EQ(SheetFiles(), std::vector<fs::path>{page1});
    EXPECT_FALSE(Decode(page1).isNull());
    // A stopped job still hands its finished pages to the slide show, just as a completed one
    // does.
    ASSERT_EQ(host.slideShows.size(), 1u);
    EXPECT_EQ(host.slideShows[0], std::vector<std::string>{page1.string()});
    const std::vector<std::string> log = LogLines(view);
    EXPECT_TRUE(HasLineEnding(log, "writing " + page1.string()));
    EXPECT_FALSE(HasLineEnding(log, "writing " + (sheets / "stopped2.jpg").string()));
    EXPECT_TRUE(HasLineEnding(log, "Process stopped by user request"));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(view->GetJobList()->WasJobStopped());
}

// Each failure ends the job with its code in the log, and the view shows the
// code's text with the warning icon on the interface thread once the job
// has ended; no page of it is handed on.
TEST_F(ContactSheetJobTest, FailuresAreShownByTheViewAfterTheJobEnded) {
    struct Case {
        const char* name;
        bool files;
        bool damage;
        bool missingFolder;
    };
    const Case cases[] = {
        {"no files: the layout is too small", false, false, false},
        {"a file that cannot be read", true, true, false},
        {"a destination folder that is gone", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_MultipleOpenView* view = OpenView();
        ASSERT_NE(view, nullptr);
        // Starts with an empty folder and no recorded slide shows, so the emptiness checked at the
        // end speaks for this case alone.
        fs::remove_all(sheets);
        fs::create_directories(sheets);
        host.slideShows.clear();
        const fs::path bad = pictures / "b_bad.bmp";
        // The bad file is first written as a valid picture, so that adding it succeeds and gives
        // it a row. It is damaged afterwards, which leaves the contact-sheet job to run into it.
        if (c.files)
            AddFiles(view, {WritePicture(pictures / "a_good.bmp", qRgb(10, 200, 10)), WritePicture(bad, 0)});
        int expected = IDS_CONTACT_SHEET_TOO_SMALL;
        if (c.damage) {
            std::ofstream(bad, std::ios::binary | std::ios::trunc) << "BM this is no picture at all";
            C_LayeredImage probe;
            // The expected code comes from opening the same damaged file directly, so the test
            // does not fix which error the reader gives. If the file opened after all, there would
            // be no failure to look for, hence the assertion.
            expected = probe.OpenStoredImagePlain(bad.string(), 0);
            ASSERT_NE(expected, FMT_OK);
        }
        ContactSheetLayout layout = Layout();
        if (c.missingFolder) {
            // This folder is never created, so the page cannot be opened for writing.
            layout.LastDestFolder = (sheets / "gone").string();
            expected = FMT_OPEN_ERROR;
        }

        MessageBoxRecorder boxes;
        std::vector<bool> afterTheJob;
        C_FileJobList* list = view->GetJobList();
        // The responder stores the calls in boxes itself, and notes at the moment of the box
        // whether the job had already ended, which could not be told afterwards. It refers to
        // locals of this pass by reference, so they must outlive the job.
        SetMessageBoxResponder([&](const MessageBoxCall& call) {
            const bool onInterface = QThread::currentThread() == QCoreApplication::instance()->thread();
            afterTheJob.push_back(onInterface && !list->IsRunning());
            boxes.calls.push_back(call);
            return IDOK;
        });
        ASSERT_TRUE(Build(view, layout, "failing.kze"));
        // The job's result code doubles as the id of its message text, so one number is compared
        // with the box, the job result and the log line. Exactly one box is allowed.
        ASSERT_EQ(boxes.Ids(), std::vector<UINT>{static_cast<UINT>(expected)});
        EXPECT_EQ(boxes.calls[0].type & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(afterTheJob, std::vector<bool>{true});
        EXPECT_EQ(list->GetJobResult(), expected);
        EXPECT_TRUE(HasLineEnding(LogLines(view), LoadStr(static_cast<UINT>(expected))));
        EXPECT_TRUE(HasLineEnding(LogLines(view), "End of log"));
        EXPECT_TRUE(SheetFiles().empty());
        EXPECT_TRUE(host.slideShows.empty());
        // Closing the jobs also puts the previous host back, so this test's host has to be
        // installed again before the next case opens a new view with a log of its own.
        jobtest::CloseJobs(templates, previousHost);
        templates.clear();
        SetJobHost(&host);
    }
}

}  // namespace contact_sheet_job_test
