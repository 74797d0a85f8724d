// The web gallery job through the job list: which parts each build writes,
// the log from its start to "End of log", stop and failures, pages replaced
// whole; and a real gallery whose names hold a blank, "&" and "é" checked by
// tidy, html5lib and a headless browser (its screenshots and its DOM).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "image/BlendTables.h"
#include "jobs/JobTypes.h"
#include "jobs/WebGallerySettings.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/tests/JobListTestSupport.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace web_gallery_job_test {

namespace fs = std::filesystem;
using joblist_test::HostScope;
using joblist_test::JobParent;
using jobtest::HoldAtFile;

// These three tools are asked for through HaveOracle in the last test. A false answer leaves out
// just the checks that need that tool; the gallery is still built and its pages are still read.
constexpr const char* kTidy = "tidy";
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kChromium = "chromium-headless-shell";
// Logged straight after the "reading" line of a text file that could not be opened. The job goes
// on after it, so it may stand in the log of a gallery that was built to its end.
constexpr const char* kOpenError = "Error trying to open the requested file";

// A BMP of one colour.
std::string WritePicture(const fs::path& path, QRgb colour, int width = 40, int height = 30) {
    // The pictures folder is not made in SetUp; it comes into being here with the first picture. A
    // folder that is already there is no error.
    fs::create_directories(path.parent_path());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string()), "BMP")) << path;
    return path.string();
}

// The log's lines with the elapsed time in front of timed entries taken off.
std::vector<std::string> Untimed(C_FileJobList& list) {
    // The day part and the hours are optional. In "00:07: writing x" the group takes "00:", the
    // fixed end takes "07: ", and "writing x" is left. A line without such a beginning stays as it
    // is.
    static const QRegularExpression time(QStringLiteral("^(\\d+ day\\(s\\),? ?)?(\\d\\d:)*\\d\\d: "));
    std::vector<std::string> lines;
    for (const std::string& line : list.GetJobLog()->GetLines())
        lines.push_back(QString::fromStdString(line).remove(time).toStdString());
    return lines;
}

// Every file under the folder, relative to it, sorted.
std::vector<std::string> FilesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    // The iterator throws when the folder does not exist. Folders are passed over, so an empty one
    // leaves no trace in the result and has to be checked with is_directory.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(folder).string());
    // A directory is read in no fixed order, so the tests could not compare lists without this.
    // After it "html/b.htm" stands before "index.htm", whatever order the job wrote them in.
    std::sort(files.begin(), files.end());
    return files;
}

// The size test comes first because text.size() - end.size() is unsigned and would wrap round for
// a text shorter than the ending. For "x/b.htm" and ".htm" the comparison starts at 7 - 4 = 3.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Drives a whole gallery job as the program would. AddRows writes the pictures and lists them,
// Settings points the job at the site folder, and Build starts it and waits for its end. The tests
// then compare three records: what the JobParent noted, the log, and the files under the site.
class WebGalleryJobTest : public TempFolderTest {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget, and the tests create their
        // JobParent and press a button of its progress window after this.
        TestApp();
        // The colour mix of the backgrounds goes through them (built at start-up in the program).
        static const bool tables = (BuildLookupTables(), true);
        (void)tables;
        site = Path("site");
        pictures = Path("pictures");
        // The job makes just one folder level itself, so the site is put there beforehand. The
        // case "missing/site" below shows what happens when the parent is absent.
        fs::create_directories(site);
    }
    // The body is set through a static function, so it would outlast the list and the test. Null
    // is put back for the gallery's kind so that the next test starts without one.
    void TearDown() override { C_FileJobList::SetOutputJobBody(kJobKindWebGallery, nullptr); }

    // Rows in the given order, one picture each.
    void AddRows(JobParent& parent, const std::vector<std::string>& files) {
        // The hue is 50 degrees times the row: 0, 50, 100 and so on. QColor takes hues up to 359,
        // so eight rows (0 to 350) are the most this gives a valid colour for.
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string path =
                WritePicture(pictures / files[i], QColor::fromHsv(int(i) * 50, 255, 220).rgb());
            parent.list->AddRow("All Image", 0, path);
        }
    }
    WebGallerySettings Settings() const {
        WebGallerySettings settings;
        // DestFolder is a fixed array. snprintf ends the text with a zero within its size and cuts
        // a longer path, in which case the job would write to another folder than the one the
        // tests look in.
        std::snprintf(settings.DestFolder, sizeof settings.DestFolder, "%s", site.c_str());
        settings.IndexHead.Head3 = settings.ImageHead.Head3 = "June";
        return settings;
    }
    // True means that the job started and came to its end, not that it succeeded: the failure
    // tests get true as well and read the outcome from the log. False means a refused start, or no
    // end within 120 seconds. The parts are bits: 1 gives the pages, 8 the backgrounds, 255 the
    // whole gallery.
    static bool Build(JobParent& parent, WebGallerySettings& settings, int parts) {
        // Taken before the start, so that the wait is for an end later than this one. Reading it
        // afterwards could count an end that had already come, and the wait would run out.
        const int before = parent.ends;
        // A refused start ends the expression here. Without that short cut the wait would sit out
        // its two minutes for a job that does not exist.
        return parent.list->StartWebGallery(&settings, "/jobs/Summer.kzw", parts) &&
               parent.WaitForJobEnd(before, 120000);
    }
    // The log's last lines: the end, or the stop and the end.
    static void ExpectLogEnd(const std::vector<std::string>& log, bool stopped) {
        // Covers the index n - 4 used below. A failed ASSERT leaves this helper but not the test
        // that called it.
        ASSERT_GE(log.size(), 4u);
        const size_t n = log.size();
        EXPECT_EQ(log[n - 3], "End of log");
        EXPECT_EQ(log[n - 2], "");
        // The time differs from run to run, so only the beginning of the line is compared; rfind
        // with position 0 looks nowhere but at the start.
        EXPECT_EQ(log[n - 1].rfind("Total time ellapsed: ", 0), 0u) << log[n - 1];
        // Works both ways: with stopped false, the line before "End of log" must not be the stop
        // message. After a failure that same place holds the error text, which the failure tests
        // read themselves.
        EXPECT_EQ(log[n - 4] == "Process stopped by user request", stopped) << log[n - 4];
    }

    // A member, so it is there before SetUp runs and goes after TearDown.
    HostScope scope;
    fs::path site, pictures;
};

// The log is compared line for line, which fixes the order of the work: the folders, the index
// with its text, then one page per row with the texts it tries to include.
TEST_F(WebGalleryJobTest, HtmlOnlyWritesThePagesWithTheirTextsAndNoPicture) {
    JobParent parent;
    // Deliberately not in alphabetical order. The log and the Next link must follow the list,
    // while FilesUnder gives the files sorted, so a job that sorted its rows would be noticed.
    AddRows(parent, {"b.bmp", "sea view.bmp", "c.bmp"});
    // This text has bare LF ends and b.txt has CR LF. Both must come out with exactly one CR LF
    // per line in the pages.
    WriteText(site / "index.txt", "Welcome to <B>the sea</B>\nSecond line\n");
    WriteText(pictures / "b.txt", "About b\r\n");
    WebGallerySettings settings = Settings();
    settings.IndexText = 1;
    // With 3 each page first tries image.txt in the site and then the text file beside its own
    // picture. That makes two "reading" lines per page, and five open errors over the three pages:
    // one for b, two each for the others.
    settings.ImageText = 3;  // image.txt is missing, and two of the rows' own texts
    ASSERT_TRUE(Build(parent, settings, 1));

    EXPECT_EQ(parent.list->GetJobKind(), kJobKindWebGallery);
    // Pages alone are one step. The full gallery below counts two, pictures and then pages.
    EXPECT_EQ(parent.list->GetGalleryStepCount(), 1);
    EXPECT_EQ(parent.titleAtEnd, "Creating HTML files...");
    // Pages only; the folders the pages link to are made, but stay empty.
    EXPECT_EQ(FilesUnder(site), (std::vector<std::string>{"html/b.htm", "html/c.htm", "html/sea view.htm",
                                                          "index.htm", "index.txt"}));
    for (const char* folder : {"images", "thumbnails", "backgrounds"})
        EXPECT_TRUE(fs::is_directory(site / folder)) << folder;

    const std::string s = site.string(), p = pictures.string();
    const std::vector<std::string> log = Untimed(*parent.list);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("Log starts ", 0), 0u) << log[0];
    // The first line and the last three are left out because they hold text that changes with the
    // run; they are compared by their beginnings instead. Everything between them must match
    // exactly.
    const std::vector<std::string> body(log.begin() + 1, log.end() - 3);
    EXPECT_EQ(body, (std::vector<std::string>{"",
                                              "3 Image files to process",
                                              "Creating folder '" + s + "/html'",
                                              "Creating folder '" + s + "/images'",
                                              "Creating folder '" + s + "/thumbnails'",
                                              "Creating folder '" + s + "/backgrounds'",
                                              "writing " + s + "/index.htm",
                                              "reading " + s + "/index.txt",
                                              "writing " + s + "/html/b.htm",
                                              "reading " + s + "/image.txt",
                                              kOpenError,
                                              "reading " + p + "/b.txt",
                                              "writing " + s + "/html/sea view.htm",
                                              "reading " + s + "/image.txt",
                                              kOpenError,
                                              "reading " + p + "/sea view.txt",
                                              kOpenError,
                                              "writing " + s + "/html/c.htm",
                                              "reading " + s + "/image.txt",
                                              kOpenError,
                                              "reading " + p + "/c.txt",
                                              kOpenError}));
    ExpectLogEnd(log, false);

    // The texts as they stand, between paragraph marks, CR LF on disk.
    const std::string index = ReadText(site / "index.htm");
    // The included text is not escaped: <B> reaches the page as a tag. The included lines stand
    // between two paragraph marks, and the thumbnails' <CENTER> follows at once.
    EXPECT_NE(index.find("<P>\r\nWelcome to <B>the sea</B>\r\nSecond line\r\n<P>\r\n<CENTER>\r\n"),
              std::string::npos)
        << index;
    // The same name is written in two ways: with %20 in the links, where a blank is not allowed,
    // and as plain text in alt.
    EXPECT_NE(
        index.find("<A href=\"html/sea%20view.htm\"><IMG src=\"thumbnails/sea%20view.jpg\" border=\"0\" "
                   "alt=\"sea view\"></A>"),
        std::string::npos);
    const std::string page = ReadText(site / "html/b.htm");
    // Two marks in a row are right here. The second one opens the text of b.txt; the missing
    // image.txt has added neither marks nor text of its own before it.
    EXPECT_NE(page.find("<P>\r\n<P>\r\nAbout b\r\n<P>\r\n<CENTER>\r\n"), std::string::npos) << page;
    // Pages lie one level down in html, so their links climb with "../". The link is written
    // although this run made no background, since the pages do not depend on which other parts
    // were asked for.
    EXPECT_NE(page.find("background=\"../backgrounds/b.jpg\">"), std::string::npos);
    // Next leads to the following row of the list, "sea view", and not to c.htm, which follows by
    // name.
    EXPECT_NE(page.find("<A href=\"../html/sea%20view.htm\"><IMG src=\"../images/Next.gif\""),
              std::string::npos);
}

// Part 8 alone must leave the page step out altogether, which shows in the step count, in the
// title and in the log.
TEST_F(WebGalleryJobTest, BackgroundsOnlySkipTheHtml) {
    JobParent parent;
    AddRows(parent, {"a.bmp", "b.bmp"});
    WebGallerySettings settings = Settings();
    // With 0 the index has no background picture, so backgrounds holds nothing for it; with 2 in
    // the next line each row gets a background of its own, named after its picture.
    settings.IndexBkgnd.BkgImgOp = 0;
    settings.ImageBkgnd.BkgImgOp = 2;
    ASSERT_TRUE(Build(parent, settings, 8));
    EXPECT_EQ(parent.list->GetGalleryStepCount(), 1);
    EXPECT_EQ(parent.titleAtEnd, "Creating image files...");
    EXPECT_FALSE(fs::exists(site / "index.htm"));
    // Not even the empty folder is made. That differs from a run for pages only, which makes the
    // folders of the pictures as well, because its pages link into them.
    EXPECT_FALSE(fs::exists(site / "html"));
    EXPECT_TRUE(fs::exists(site / "backgrounds/a.jpg"));
    EXPECT_TRUE(fs::exists(site / "backgrounds/b.jpg"));
    const std::vector<std::string> log = Untimed(*parent.list);
    for (const std::string& line : log)
        EXPECT_FALSE(EndsWith(line, ".htm")) << line;
    ExpectLogEnd(log, false);
}

// The job is held at the second of three pictures, so the click falls into the picture step on
// every run, however quick the machine is. Build cannot be used here since it would wait for the
// end before the click.
TEST_F(WebGalleryJobTest, AStopDuringThePicturesEndsTheJobBeforeAnyPage) {
    JobParent parent;
    AddRows(parent, {"a.bmp", "b.bmp", "c.bmp"});
    WebGallerySettings settings = Settings();
    // Has to be in place before the start, or the job could be past b.bmp before anything holds
    // it.
    HoldAtFile hold((pictures / "b.bmp").string());
    const int before = parent.ends;
    ASSERT_TRUE(parent.list->StartWebGallery(&settings, "/jobs/Summer.kzw", 255));
    ASSERT_TRUE(HoldAtFile::WaitHeld());
    ASSERT_NE(parent.progress, nullptr);
    // The progress window's buttons carry their control number, written in decimal, as the object
    // name.
    auto* stop = parent.progress->findChild<QPushButton*>(QString::number(IDC_JOB_STOP));
    ASSERT_NE(stop, nullptr);
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(parent.WaitForJobEnd(before, 60000));

    // Both steps are counted although the second never ran: the number comes from the parts asked
    // for, not from the work done.
    EXPECT_EQ(parent.list->GetGalleryStepCount(), 2);
    EXPECT_FALSE(fs::exists(site / "index.htm"));
    EXPECT_FALSE(fs::exists(site / "html"));
    ExpectLogEnd(Untimed(*parent.list), true);
}

TEST_F(WebGalleryJobTest, FailuresAreLoggedAndEndTheJob) {
    struct Case {
        const char* what;
        std::string folder;       // the destination
        std::string blockedPage;  // made a folder, so the page cannot be created
        const char* message;
        // In the sorted order of FilesUnder, not in the order of writing.
        std::vector<std::string> pagesWritten;
    };
    // In the first case nothing can be made, because the parent "missing" is not there. In the
    // second the index and a.htm are written, b.htm fails, and c.htm is not tried any more.
    const Case cases[] = {
        {"no parent folder", Path("missing/site").string(), "", "Error creating folder", {}},
        {"a page cannot be created",
         site.string(),
         "html/b.htm",
         "Error trying to create the requested file (read only?)",
         {"html/a.htm", "index.htm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case counts files, so nothing from the first may be left in the site.
        fs::remove_all(site);
        fs::create_directories(site);
        // This makes html as well, so the job also has to accept a folder that already exists. The
        // folder named b.htm does not show in FilesUnder, which lists regular files.
        if (!c.blockedPage.empty())
            fs::create_directories(site / c.blockedPage);
        // A new parent for each case, so that list, rows and log start empty.
        JobParent parent;
        AddRows(parent, {"a.bmp", "b.bmp", "c.bmp"});
        WebGallerySettings settings = Settings();
        std::snprintf(settings.DestFolder, sizeof settings.DestFolder, "%s", c.folder.c_str());
        ASSERT_TRUE(Build(parent, settings, 1));
        const std::vector<std::string> log = Untimed(*parent.list);
        ASSERT_GE(log.size(), 4u);
        // The reason of the failure is the last entry before the three closing lines, the place
        // where a stop would leave its own message.
        EXPECT_EQ(log[log.size() - 4], c.message);
        ExpectLogEnd(log, false);
        // Pages written before the failure stay, and nothing else is left behind.
        EXPECT_EQ(FilesUnder(site), c.pagesWritten);
    }
}

TEST_F(WebGalleryJobTest, APageIsReplacedWholeOrNotAtAll) {
    JobParent parent;
    AddRows(parent, {"a.bmp"});
    WriteText(site / "index.htm", "the old index");
    WebGallerySettings settings = Settings();
    settings.IndexText = 0;

    // A file size limit below the index page: the write fails, the old page
    // stays and no piece of the new one is left.
    struct sigaction ignore {
    }, previous{};
    // By default SIGXFSZ ends the process. With the signal ignored the write itself fails instead,
    // and the job can report it as it would a full disk.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Copied so that the hard limit stays as it is. Just the soft limit is lowered, because that
    // one can be raised again without special rights.
    rlimit small = old;
    // Bytes per file: enough for the 13 bytes of the old index, too few for a whole new page.
    small.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept in a variable and checked after the next two calls. An ASSERT here would leave the test
    // with the limit and the ignored signal still in force for the whole process.
    const bool built = Build(parent, settings, 1);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    ASSERT_TRUE(built);
    const std::vector<std::string> log = Untimed(*parent.list);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 4], "Error writing file (disk full?)");
    EXPECT_EQ(ReadText(site / "index.htm"), "the old index");
    // The index is written first, so after its failure there is no page of a.bmp either, and no
    // half-written file under another name.
    EXPECT_EQ(FilesUnder(site), std::vector<std::string>{"index.htm"});

    // Without the limit the page is replaced.
    ASSERT_TRUE(Build(parent, settings, 1));
    // The same list runs a second job after the failed one, so a failure must not block the next
    // start.
    EXPECT_EQ(ReadText(site / "index.htm").rfind("<HTML>\r\n", 0), 0u);
    EXPECT_EQ(FilesUnder(site), (std::vector<std::string>{"html/a.htm", "index.htm"}));
}

TEST_F(WebGalleryJobTest, ANameNearTheLongestAFolderTakesGetsItsPage) {
    JobParent parent;
    // Common Linux file systems take 255 bytes for a name, so one byte is left. A helper file
    // named by adding a longer ending to the page's name would not fit, and the page would fail
    // although its own name is allowed.
    const std::string name(250, 'n');  // "<name>.htm" is 254 bytes
    AddRows(parent, {name + ".bmp"});
    WebGallerySettings settings = Settings();
    ASSERT_TRUE(Build(parent, settings, 1));
    EXPECT_TRUE(fs::exists(site / "html" / (name + ".htm")));
    ExpectLogEnd(Untimed(*parent.list), false);
}

// Both starts are refused before a job exists: the call answers false, the parent gets no message,
// and the job kind stays "none".
TEST_F(WebGalleryJobTest, NoJobWithoutSettingsOrDestination) {
    JobParent parent;
    AddRows(parent, {"a.bmp"});
    WebGallerySettings settings = Settings();
    settings.DestFolder[0] = '\0';
    EXPECT_FALSE(parent.list->StartWebGallery(nullptr, "x", 255));
    EXPECT_FALSE(parent.list->StartWebGallery(&settings, "x", 255));
    EXPECT_TRUE(parent.messages.empty());
    EXPECT_EQ(parent.list->GetJobKind(), kJobKindNone);
}

// ---- A real gallery in the checkers and the browser ----

// The tool's exit code and what it printed (both streams); -1 when it did not run to its end.
int RunTool(const QString& program, const QStringList& arguments, std::string& output) {
    QProcess process;
    // tidy reports on the error stream, so both streams are read as one.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Covers a program that cannot be started, one that takes longer than a minute and one that
    // crashes. The output is left untouched then.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    output = process.readAll().toStdString();
    return process.exitCode();
}

// A warning the templates themselves cause: no DOCTYPE, the misnested
// <CENTER> and </TD> of the heading, the empty <P> before the picture, and
// the attributes and elements HTML5 dropped; the individual background keeps
// its blank as the page writes it, which tidy notes on <body> only.
bool IsTemplateWarning(const std::string& line) {
    static const QRegularExpression allowed(
        QStringLiteral("^line \\d+ column \\d+ - Warning: ("
                       "missing <!DOCTYPE> declaration|"
                       "<center> isn't allowed in <h2> elements|"
                       "missing </font> before </h2>|"
                       "inserting implicit <font>|"
                       "discarding unexpected </center>|"
                       "discarding unexpected </td>|"
                       "trimming empty <p>|"
                       "<\\w+> attribute \"\\w+\" not allowed for HTML5|"
                       "<\\w+> element removed from HTML5|"
                       "<body> escaping malformed URI reference|"
                       "<body> illegal characters found in URI)$"));
    return allowed.match(QString::fromStdString(line)).hasMatch();
}

// Where the template image stands in the picture (its opaque pixels within
// a tolerance), searched from the top; (-1, -1) when nowhere.
QPoint Find(const QImage& shot, const QImage& part) {
    // The three channel differences are added up, so 30 may be 10 in each channel or 30 in one.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) <=
               30;
    };
    // The centre is compared first to pass over most places with one pixel. It is compared without
    // regard to its alpha, so the part searched for must be opaque in its centre.
    const int cx = part.width() / 2, cy = part.height() / 2;
    // A part larger than the picture gives no round at all and so the answer (-1, -1).
    for (int y = 0; y + part.height() <= shot.height(); ++y)
        for (int x = 0; x + part.width() <= shot.width(); ++x) {
            if (!near(shot.pixel(x + cx, y + cy), part.pixel(cx, cy)))
                continue;
            bool all = true;
            // Transparent pixels of the part are not compared, because the page's background shows
            // through them. The first pixel that differs ends both loops.
            for (int j = 0; j < part.height() && all; ++j)
                for (int i = 0; i < part.width() && all; ++i)
                    if (qAlpha(part.pixel(i, j)) == 255)
                        all = near(shot.pixel(x + i, y + j), part.pixel(i, j));
            if (all)
                return {x, y};
        }
    return {-1, -1};
}

// The box of the pixels near the colour.
QRect ColourBox(const QImage& shot, QRgb colour) {
    // Starts as a null rectangle, and uniting it with the first pixel gives that pixel. No match
    // leaves width 0. A single stray pixel of the colour elsewhere stretches the box, so the
    // colours looked for must not occur in the rest of the page.
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) <=
                40)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The links (href, src, background) of the browser's DOM, each decoded and
// taken from the page's folder; those naming no file are returned.
std::vector<std::string> MissingTargets(const std::string& dom, const fs::path& page, int& links) {
    static const QRegularExpression link(QStringLiteral("(?:href|src|background)=\"([^\"]*)\""));
    std::vector<std::string> missing;
    auto it = link.globalMatch(QString::fromStdString(dom));
    while (it.hasNext()) {
        const QString target = it.next().captured(1);
        // Added to the caller's count, found or not, so that a page without links cannot pass as
        // one without broken links. The caller sets it to 0 between pages.
        ++links;
        // The DOM is serialized with entities in attribute values.
        QString value = target;
        value.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        value.replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&nbsp;"), QChar(0xA0));
        // Must come last. Done first, "&amp;lt;" would turn into "&lt;" and then into "<",
        // although the name holds the text "&lt;".
        value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // The percent codes are undone after the entities and as bytes: "Tom%20%26%20Jerry.jpg"
        // becomes "Tom & Jerry.jpg", and the two codes of "é" become its two UTF-8 bytes, as the
        // file name has them.
        const std::string decoded = QByteArray::fromPercentEncoding(value.toUtf8()).toStdString();
        // Links of a page start from html, so "../images/d.jpg" there becomes images/d.jpg under
        // the site once normalized.
        if (!fs::is_regular_file((page.parent_path() / decoded).lexically_normal()))
            missing.push_back(target.toStdString());
    }
    return missing;
}

TEST_F(WebGalleryJobTest, ARealGalleryPassesTheCheckersAndShowsInTheBrowser) {
    const bool tidy = HaveOracle(kTidy), python = HaveOracle(kPython), chromium = HaveOracle(kChromium);
    JobParent parent;
    // Seven names, one more than fit into a row of thumbnails, so that the wrap into a second row
    // can be checked. The last four need no escaping.
    const std::vector<std::string> names = {"my photo", "Tom & Jerry", "caf\xC3\xA9", "d", "e", "f", "g"};
    // The hues are 25, 76, 127, 179, 230, 282 and 333, far enough apart for ColourBox to find each
    // thumbnail by its colour alone.
    std::vector<QRgb> colours;
    for (size_t i = 0; i < names.size(); ++i) {
        // Hues clear of the red and purple of the links.
        colours.push_back(QColor::fromHsv(25 + int(i) * 360 / 7, 255, 200).rgb());
        parent.list->AddRow("All Image", 0,
                            WritePicture(pictures / (names[i] + ".bmp"), colours.back(), 120, 90));
    }
    WebGallerySettings settings = Settings();
    // Without borders a picture is one colour up to its edge, so its box in the screenshot is the
    // size of the picture.
    settings.ThumbImage.ImgButton = 0;
    settings.Fullimage.ImgButton = 0;
    settings.IndexBkgnd.BkgImgOp = 0;
    settings.ImageBkgnd.BkgImgOp = 2;  // each page on its own picture, 40 % over white
    settings.ImageBkgnd.BkgImgBtn = 0;
    ASSERT_TRUE(Build(parent, settings, 255));
    EXPECT_EQ(parent.list->GetGalleryStepCount(), 2);
    // The last page is the last item of step 2 of 2.
    EXPECT_EQ(parent.barAtEnd, 100);
    EXPECT_EQ(parent.titleAtEnd, "Creating HTML files...");
    ExpectLogEnd(Untimed(*parent.list), false);

    // The index is pages[0] and the page of names[i] is pages[i + 1]; the browser part relies on
    // this when it takes pages[2] for "Tom & Jerry".
    std::vector<fs::path> pages = {site / "index.htm"};
    for (const std::string& name : names) {
        pages.push_back(site / "html" / (name + ".htm"));
        ASSERT_TRUE(fs::exists(pages.back())) << pages.back();
        EXPECT_TRUE(fs::exists(site / "images" / (name + ".jpg"))) << name;
        EXPECT_TRUE(fs::exists(site / "thumbnails" / (name + ".jpg"))) << name;
    }
    const std::string index = ReadText(pages[0]);
    // The "&" is %26 in the links and &amp; in the alt text. Either form in the other's place
    // would break the link or the page.
    EXPECT_NE(
        index.find("<A href=\"html/Tom%20%26%20Jerry.htm\"><IMG src=\"thumbnails/Tom%20%26%20Jerry.jpg\" "
                   "border=\"0\" alt=\"Tom &amp; Jerry\"></A>"),
        std::string::npos);
    // Written as the number of the character, 233, so the page shows it whatever character set a
    // browser assumes.
    EXPECT_NE(index.find("<FONT size=\"2\">caf&#233;</FONT>"), std::string::npos);

    if (tidy) {
        for (const fs::path& page : pages) {
            std::string out;
            const int code =
                RunTool(kTidy, {"-errors", "-quiet", QString::fromStdString(page.string())}, out);
            // tidy answers 0 for no remarks, 1 for warnings and 2 for errors. The -1 of RunTool
            // fails here too.
            EXPECT_TRUE(code == 0 || code == 1) << page << " " << code << "\n" << out;
            std::istringstream lines(out);
            for (std::string line; std::getline(lines, line);)
                EXPECT_TRUE(IsTemplateWarning(line)) << page << ": " << line;
        }
    }
    if (python) {
        // Leaves with 3 when the module is missing, which keeps that apart from a crash of the
        // script. The parser collects its errors and reads on; the set reduces them to one line
        // per kind and page.
        std::string script =
            "import sys\ntry:\n    import html5lib\nexcept ImportError:\n    print('NO-HTML5LIB'); "
            "sys.exit(3)\n"
            "for name in sys.argv[1:]:\n    p = html5lib.HTMLParser()\n    p.parse(open(name, 'rb'))\n"
            "    for e in sorted(set(e[1] for e in p.errors)):\n        print(name + ' ' + e)\n";
        // After -c the first argument of the script is "-c" itself, so the pages start at argv[1].
        // One run reads them all.
        QStringList arguments = {"-c", QString::fromStdString(script)};
        for (const fs::path& page : pages)
            arguments << QString::fromStdString(page.string());
        std::string out;
        const int code = RunTool(kPython, arguments, out);
        if (code == 3 && OraclesRequired())
            ADD_FAILURE() << "python3-html5lib is not installed, and QV_REQUIRE_ORACLES=1 asks for it";
        if (code != 3) {
            EXPECT_EQ(code, 0) << out;
            std::istringstream lines(out);
            // The page's path stands in front of the error and may hold blanks, so the line is
            // judged by its end. The two kinds let through come from the missing DOCTYPE and the
            // misnested tags of the templates.
            for (std::string line; std::getline(lines, line);)
                EXPECT_TRUE(EndsWith(line, " expected-doctype-but-got-start-tag") ||
                            EndsWith(line, " end-tag-too-early"))
                    << line;
        }
    }
    if (!chromium)
        return;

    // The index and the page of "Tom & Jerry" (Previous, Index and Next), in
    // the browser at once: their screenshots and their DOMs.
    const fs::path page = pages[2];
    const QString indexUrl = QUrl::fromLocalFile(QString::fromStdString(pages[0].string())).toString();
    const QString pageUrl = QUrl::fromLocalFile(QString::fromStdString(page.string())).toString();
    const QString indexShot = QString::fromStdString(Path("index.png").string());
    const QString pageShot = QString::fromStdString(Path("page.png").string());
    const QStringList common = {"--no-sandbox", "--headless", "--disable-gpu", "--window-size=1000,800"};
    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> runs;
    // The order matters below: runs 0 and 1 write the screenshots, runs 2 and 3 print the DOM of
    // the index and of the page.
    for (const QStringList& arguments :
         {common + QStringList{"--screenshot=" + indexShot, indexUrl},
          common + QStringList{"--screenshot=" + pageShot, pageUrl},
          common + QStringList{"--dump-dom", indexUrl}, common + QStringList{"--dump-dom", pageUrl}}) {
        runs.push_back(std::make_unique<QProcess>());
        // The browser's own messages go to the error stream and would otherwise end up in the
        // middle of the DOM.
        runs.back()->setProcessChannelMode(QProcess::SeparateChannels);
        runs.back()->start(kChromium, arguments);
    }
    for (auto& run : runs)
        ASSERT_TRUE(run->waitForFinished(60000));
    const std::string indexDom = runs[2]->readAllStandardOutput().toStdString();
    const std::string pageDom = runs[3]->readAllStandardOutput().toStdString();

    // Links: every one names a file that is there.
    int links = 0;
    EXPECT_EQ(MissingTargets(indexDom, pages[0], links), std::vector<std::string>{});
    // Three links for each of the seven pictures. The index has no background here, which would be
    // one more.
    EXPECT_EQ(links, 21);
    links = 0;
    EXPECT_EQ(MissingTargets(pageDom, page, links), std::vector<std::string>{});
    EXPECT_EQ(links, 8);  // background, three links with their arrows, the picture

    // The thumbnails in list order, six to a row, the seventh under the first.
    const QImage shot(indexShot);
    ASSERT_FALSE(shot.isNull());
    std::vector<QRect> boxes;
    for (QRgb colour : colours) {
        boxes.push_back(ColourBox(shot, colour));
        // The pictures are 120 x 90; brought to a width of 100 the height is 90 * 100 / 120 = 75.
        // The tolerance is for edge pixels that JPEG has changed.
        EXPECT_NEAR(boxes.back().width(), 100, 3) << boxes.size();
        EXPECT_NEAR(boxes.back().height(), 75, 3) << boxes.size();
    }
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_NEAR(boxes[i].top(), boxes[0].top(), 2) << i;
        EXPECT_GT(boxes[i].left(), boxes[i - 1].right()) << i;
    }
    EXPECT_NEAR(boxes[6].left(), boxes[0].left(), 2);
    EXPECT_GT(boxes[6].top(), boxes[0].bottom());

    // The page: its picture whole, the three arrows in a row above it.
    const QImage pageImage(pageShot);
    ASSERT_FALSE(pageImage.isNull());
    const QRect picture = ColourBox(pageImage, colours[1]);
    // Near the lower left corner, clear of the picture and the arrows, so this is the tiled
    // background.
    const QRgb tile = pageImage.pixel(5, pageImage.height() - 5);
    // 40 parts of the colour and 60 of white: a channel of 200 gives (8000 + 15300) / 100 = 233,
    // one of 0 gives 153. This is also far enough from the full colour that ColourBox finds the
    // picture and not the background.
    const auto faded = [](int c) { return (c * 40 + 255 * 60) / 100; };
    EXPECT_LE(std::abs(qRed(tile) - faded(qRed(colours[1]))) +
                  std::abs(qGreen(tile) - faded(qGreen(colours[1]))) +
                  std::abs(qBlue(tile) - faded(qBlue(colours[1]))),
              30)
        << qRed(tile) << " " << qGreen(tile) << " " << qBlue(tile);
    EXPECT_NEAR(picture.width(), 120, 2);
    EXPECT_NEAR(picture.height(), 90, 2);
    std::vector<QPoint> arrows;
    for (const char* gif : {"Prev.gif", "Up.gif", "Next.gif"}) {
        // Converted to a format with alpha, by which Find tells the arrow from its transparent
        // surroundings.
        const QImage arrow = QImage(QString::fromStdString((site / "images" / gif).string()))
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(arrow.isNull()) << gif;
        arrows.push_back(Find(pageImage, arrow));
        // Find answers -1 when the arrow is nowhere on the page, and -1 would pass the next check,
        // so this one is needed too.
        EXPECT_GE(arrows.back().y(), 0) << gif;
        EXPECT_LT(arrows.back().y(), picture.top()) << gif;
    }
    EXPECT_EQ(arrows[0].y(), arrows[1].y());
    EXPECT_EQ(arrows[1].y(), arrows[2].y());
    EXPECT_LT(arrows[0].x(), arrows[1].x());
    EXPECT_LT(arrows[1].x(), arrows[2].x());
}

}  // namespace web_gallery_job_test
