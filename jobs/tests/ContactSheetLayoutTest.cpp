// ContactSheetLayout: the geometry of pages, cells, thumbnails and captions;
// the cell order; page file names; the log header; the caption font; the
// settings and the job-file block with their clamps and refusals; the
// preview's pixels, which leave the record as it was.

#include "jobs/ContactSheetLayout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "common/Sizes.h"
#include "jobs/JobLog.h"
#include "jobs/tests/JobBlockWords.h"
#include "platform/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"
#include "resources/ids/JobIds.h"

namespace contact_sheet_layout_test {

using job_block::Words;

// Every field but the preview bitmap, as one text (a mismatch shows which).
std::string Fields(const ContactSheetLayout& s) {
    // Doubles are written with the stream's six significant digits, so a difference beyond those
    // would not show. The six flags after "flags=" run together as single digits in the order
    // listed.
    std::ostringstream out;
    out << "face=" << s.FaceName << " folder=" << s.LastDestFolder << " grid=" << s.ThumbsAcross << "x"
        << s.ThumbsDown << " flags=" << s.Captions << s.Enlarge << s.Buttonize << s.SquareThumbs << s.Rotate
        << s.Crop << " order=" << s.Order << " quality=" << s.Quality << " progressive=" << s.Progressive
        << " paper=" << s.PaperW << "x" << s.PaperH << " dpi=" << s.PaperDPI << " font=" << s.TextFont
        << " spacing=" << s.ThumbSpacing << " landscape=" << s.Landscape << " text=" << s.TextHeight
        << " | images=" << s.ImageCount << " pages=" << s.PageCount << " cells=" << s.CellsPerPage
        << " page=" << s.PageWidth << "x" << s.PageHeight << " cell=" << s.CellWidth << "x" << s.CellHeight
        << " thumb=" << s.ThumbLeft << "," << s.ThumbTop << "," << s.ThumbWidth << "," << s.ThumbHeight
        << " caption=" << s.CaptionLeft << "," << s.CaptionTop << "," << s.CaptionWidth << ","
        << s.CaptionHeight << " pattern=" << s.PageNamePattern;
    return out.str();
}

// A record whose every setting differs from the defaults.
ContactSheetLayout Unusual(const std::string& folder) {
    // The values also lie within the limits applied on reading, so a save and a load must return
    // them unchanged; a value outside them would break the round-trip tests.
    ContactSheetLayout s;
    s.FaceName = "Courier New";
    s.LastDestFolder = folder;
    s.ThumbsAcross = 7;
    s.ThumbsDown = 3;
    s.Captions = 0;
    s.Enlarge = 0;
    s.Buttonize = 0;
    s.SquareThumbs = 1;
    s.Rotate = 0;
    s.Crop = 0;
    s.Order = 1;
    s.Quality = 90;
    s.Progressive = 1;
    s.PaperW = 11.75;
    s.PaperH = 16.5;
    s.PaperDPI = 4;
    s.TextFont = 3;
    s.ThumbSpacing = 20;
    s.Landscape = 1;
    s.TextHeight = 15;
    return s;
}

// Collects the fields ComputeLayout works out, so that a case can state them in one line and
// compare them at once.
struct Geometry {
    bool ok;
    int pages;
    std::string pattern;
    int pageW, pageH;
    double cellW, cellH;
    int thumbL, thumbT, thumbW, thumbH;
    int capL, capT, capW, capH;
    bool operator==(const Geometry&) const = default;
};

// Lets GoogleTest print both layouts by name on a mismatch instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.ok << " pages " << g.pages << " " << g.pattern << " page " << g.pageW << "x" << g.pageH
               << " cell " << g.cellW << "x" << g.cellH << " thumb " << g.thumbL << "," << g.thumbT << ","
               << g.thumbW << "," << g.thumbH << " caption " << g.capL << "," << g.capT << "," << g.capW
               << "," << g.capH;
}

TEST(ContactSheetLayout, ComputeLayoutTurnsTheSettingsIntoPixels) {
    // By default a cell is 1275 / 5 = 255 by 1650 / 5 = 330 pixels. The spacing is a tenth of the
    // shorter side, 25, with half of it, 12, in front of the thumbnail. Of the remaining 305 rows
    // the caption takes a tenth, 30, which leaves 305 - 30 - 25 = 250 for the thumbnail. The
    // caption starts at 330 - 25 - 30 = 275.
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each changes a
        // fresh default record before the layout is computed.
        void (*set)(ContactSheetLayout&);
        int images;
        // Cells are rounded to whole pixels and the page is then made of whole cells: 1650 / 100 =
        // 16.5 gives 17 and a page 1700 high, and 792 / 5 = 158.4 gives 158 and a page of 790. The
        // page number is padded to the digits of the page count, so 26 pages give %02d. Failing
        // layouts still have their fields compared.
        Geometry expected;
    } cases[] = {
        {"12 on 5 x 5, captions at 10 %",
         [](ContactSheetLayout&) {},
         12,
         {true, 1, "%01d.jpg", 1275, 1650, 255, 330, 12, 12, 230, 250, 12, 275, 230, 30}},
        {"26 images: two pages",
         [](ContactSheetLayout&) {},
         26,
         {true, 2, "%01d.jpg", 1275, 1650, 255, 330, 12, 12, 230, 250, 12, 275, 230, 30}},
        {"no images: no page",
         [](ContactSheetLayout&) {},
         0,
         {false, 0, "%00d.jpg", 1275, 1650, 255, 330, 12, 12, 230, 250, 12, 275, 230, 30}},
        {"without captions",
         [](ContactSheetLayout& s) { s.Captions = 0; },
         12,
         {true, 1, "%01d.jpg", 1275, 1650, 255, 330, 12, 12, 230, 305, 0, 0, 0, 0}},
        {"landscape swaps the pixels",
         [](ContactSheetLayout& s) { s.Captions = 0, s.Landscape = 1; },
         12,
         {true, 1, "%01d.jpg", 1650, 1275, 330, 255, 12, 12, 305, 230, 0, 0, 0, 0}},
        {"square thumbnails keep the caption width",
         [](ContactSheetLayout& s) { s.SquareThumbs = 1; },
         12,
         {true, 1, "%01d.jpg", 1275, 1650, 255, 330, 12, 22, 230, 230, 12, 275, 230, 30}},
        {"26 pages of one cell",
         [](ContactSheetLayout& s) { s.ThumbsAcross = s.ThumbsDown = 1; },
         26,
         {true, 26, "%02d.jpg", 1275, 1650, 1275, 1650, 63, 63, 1148, 1244, 63, 1371, 1148, 152}},
        // 1650 / 100 rows: cells of 17, spacing 1, a caption of 16 * 5 / 100 = 0 rows: the
        // thumbnail keeps the loss of the spacing and is centred alone.
        {"a caption of no height",
         [](ContactSheetLayout& s) { s.ThumbsDown = 100, s.TextHeight = 5; },
         12,
         {true, 1, "%01d.jpg", 1275, 1700, 255, 17, 0, 1, 254, 15, 0, 16, 254, 0}},
        // Half an inch at 72 dpi over 100 columns: cells of no width.
        {"too small",
         [](ContactSheetLayout& s) { s.PaperW = 0.5, s.PaperDPI = 0, s.ThumbsAcross = 100; },
         12,
         {false, 1, "%01d.jpg", 0, 790, 0, 158, 0, 7, 0, 143, 0, 143, 0, 15}},
        {"a resolution index out of the table",
         [](ContactSheetLayout& s) { s.PaperDPI = 7; },
         12,
         {false, 1, "%01d.jpg", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no columns",
         [](ContactSheetLayout& s) { s.ThumbsAcross = 0; },
         12,
         {false, 0, "%00d.jpg", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ContactSheetLayout s;
        c.set(s);
        const bool ok = s.ComputeLayout(c.images);
        // The values must stay in the order of the members of Geometry, which are filled by
        // position.
        const Geometry got{ok,           s.PageCount,    s.PageNamePattern, s.PageWidth,
                           s.PageHeight, s.CellWidth,    s.CellHeight,      s.ThumbLeft,
                           s.ThumbTop,   s.ThumbWidth,   s.ThumbHeight,     s.CaptionLeft,
                           s.CaptionTop, s.CaptionWidth, s.CaptionHeight};
        EXPECT_EQ(got, c.expected) << c.name;
        // The image count is recorded even when the layout fails.
        EXPECT_EQ(s.ImageCount, c.images) << c.name;
    }
}

TEST(ContactSheetLayout, CellsFollowTheOrder) {
    ContactSheetLayout s;
    s.ThumbsAcross = 3;
    s.ThumbsDown = 2;
    // Six cells for six images, so each index used below lies on the first page. The page of 1275
    // x 1650 divides into cells of 425 x 825.
    ASSERT_TRUE(s.ComputeLayout(6));
    ASSERT_EQ(s.CellWidth, 425);
    ASSERT_EQ(s.CellHeight, 825);
    // Order 0 fills along the rows and order 1 down the columns: image 1 is at (425, 0) in the
    // first and at (0, 825) in the second.
    const struct {
        int order;
        std::vector<std::pair<int, int>> cells;  // column, row
    } cases[] = {
        {0, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {1, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
    };
    for (const auto& c : cases) {
        // The layout is not computed again after this change, so CellOrigin has to look at the
        // order when it is called.
        s.Order = c.order;
        for (int k = 0; k < 6; ++k) {
            const POINT at = s.CellOrigin(k);
            EXPECT_EQ(at.x, c.cells[k].first * 425) << c.order << " " << k;
            EXPECT_EQ(at.y, c.cells[k].second * 825) << c.order << " " << k;
        }
    }
}

TEST(ContactSheetLayout, PageFileNames) {
    // The base name loses its folder and extension and gets the page number, counted from 1 while
    // the argument counts from 0. Page 11 of 12 is thus Holiday12. A slash is put after the folder
    // only if it has none, and an empty folder gives a bare name.
    const struct {
        const char* base;
        const char* folder;
        int images;
        int page;
        const char* path;
    } cases[] = {
        {"/jobs/Holiday.kze", "/sheets", 12, 0, "/sheets/Holiday01.jpg"},
        {"/jobs/Holiday.kze", "/sheets", 12, 11, "/sheets/Holiday12.jpg"},
        {"/jobs/Holiday.kze", "/sheets/", 12, 4, "/sheets/Holiday05.jpg"},
        {"Holiday", "/sheets", 12, 0, "/sheets/Holiday01.jpg"},          // no folder, no extension
        {"/jobs/Holiday.kze", "/sheets", 3, 2, "/sheets/Holiday3.jpg"},  // 3 pages: one digit
        {"Untitled", "", 120, 7, "Untitled008.jpg"},                     // a title without a path
    };
    for (const auto& c : cases) {
        ContactSheetLayout s;
        // One cell for each page makes the page count equal the image count, which sets the
        // digits: 120 pages give 008 for page index 7.
        s.ThumbsAcross = s.ThumbsDown = 1;
        s.LastDestFolder = c.folder;
        ASSERT_TRUE(s.ComputeLayout(c.images));
        // The string is not empty beforehand, to prove that the name replaces its content and is
        // not appended.
        std::string path = "left over";
        s.MakePageFileName(path, c.page, c.base);
        EXPECT_EQ(path, c.path) << c.base << " " << c.page;
    }
}

TEST(ContactSheetLayout, TheLogHeaderPrintsThePaperAsEntered) {
    ContactSheetLayout s;
    // Landscape swaps the page's pixels but not the paper size in the log, which must still read
    // 8.50 x 11.00.
    s.Landscape = 1;
    ASSERT_TRUE(s.ComputeLayout(12));
    JobLog log;
    // A fixed clock makes the start time something the test can compare exactly.
    log.SetClock([] { return std::int64_t{1700000000}; });
    s.LogSettings(log);
    EXPECT_EQ(log.GetTitleId(), IDS_CONTACT_SHEET_LOG_TITLE);
    EXPECT_EQ(log.GetStartTime(), 1700000000);
    const std::vector<std::string> lines(log.GetLines().begin(), log.GetLines().end());
    ASSERT_EQ(lines.size(), 6u);
    // Only the beginning is compared, because the time that follows depends on how and in which
    // time zone it is printed.
    EXPECT_EQ(lines[0].rfind("Log starts at ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "12 Image files to process");
    EXPECT_EQ(lines[3], "Thumbnails per sheet: 5 x 5 (25)");
    EXPECT_EQ(lines[4], "Paper size:  8.50 x 11.00");
    EXPECT_EQ(lines[5], "");
}

TEST(ContactSheetLayout, TheCaptionFontIsAsHighAsTheCaption) {
    ContactSheetLayout s;
    ASSERT_TRUE(s.ComputeLayout(12));
    const std::unique_ptr<CFont> font = s.CreateCaptionFont();
    ASSERT_NE(font, nullptr);
    const LOGFONT& made = font->GetLogFontRef();
    // A negative height asks for the height of the characters and not of the whole line cell. Its
    // 30 is the caption height of the default layout.
    EXPECT_EQ(made.lfHeight, -30);
    EXPECT_EQ(made.lfWeight, 500);
    // The three style bytes are combined, so one check proves that none of them is set.
    EXPECT_EQ(made.lfItalic | made.lfUnderline | made.lfStrikeOut, 0);
    EXPECT_STREQ(made.lfFaceName, "Arial");

    // Without captions the next layout gives a caption height of 0, for which no font is made.
    // Callers must be ready for a null pointer.
    s.Captions = 0;
    ASSERT_TRUE(s.ComputeLayout(12));
    EXPECT_EQ(s.CreateCaptionFont(), nullptr);  // no caption box
}

TEST(ContactSheetLayout, CopiesCarryEverySetting) {
    ContactSheetLayout s = Unusual("/sheets");
    // Computed before copying so that the copies have geometry to carry: 40 images on 7 x 3 cells
    // give two pages.
    ASSERT_TRUE(s.ComputeLayout(40));
    const ContactSheetLayout copy(s);
    EXPECT_EQ(Fields(copy), Fields(s));
    ContactSheetLayout assigned;
    assigned = s;
    EXPECT_EQ(Fields(assigned), Fields(s));

    const std::string folder = s.LastDestFolder;
    s.SetDefaults();
    EXPECT_EQ(s.LastDestFolder, folder);  // the destination stays
    ContactSheetLayout fresh;
    fresh.LastDestFolder = folder;
    // Fields includes the computed geometry, so both records must be laid out for the same 40
    // images before they can be equal.
    fresh.ComputeLayout(40);
    s.ComputeLayout(40);
    EXPECT_EQ(Fields(s), Fields(fresh));
}

// The registry section and the block use a private settings store and folder.
class ContactSheetSettingsTest : public TempFolderTest {
protected:
    // The block written by the record, as bytes.
    std::string Written(const ContactSheetLayout& s) {
        const auto path = Path("block.bin");
        CFile file;
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(file.Open(path.string(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(s.WriteJobSettings(file));
        // Closed before the file is read again by its path, so that what was written has reached
        // it.
        file.Close();
        return ReadText(path);
    }
    // Passes on the result of ReadJobSettings, so a test can expect a refusal; only a failure to
    // open the file is reported here.
    bool Read(const std::string& bytes, ContactSheetLayout& s) {
        const auto path = Path("read.bin");
        WriteText(path, bytes);
        CFile file;
        EXPECT_TRUE(file.Open(path.string(), CFile::modeRead));
        return s.ReadJobSettings(file);
    }
    static std::string Real(double value) {
        std::string bytes(8, '\0');
        std::uint64_t bits = 0;
        // The bits are copied into an integer and taken out low byte first by shifting, so the
        // expected bytes do not depend on the byte order of the machine.
        std::memcpy(&bits, &value, 8);
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>(bits >> (8 * i));
        return bytes;
    }
    // A block: folder text as given (its NUL included by the caller) with length L.
    static std::string Block(std::uint32_t version, std::uint32_t length, const std::string& text,
                             std::initializer_list<int> firstEight, double w, double h,
                             std::initializer_list<int> lastEight) {
        // The length is passed apart from the text so that a case can make them disagree with the
        // rules. First come across, down, captions, enlarge, buttonize, order, quality and
        // progressive. After the two paper sizes follow resolution index, square, rotate, crop,
        // font, spacing, landscape and text height. Without the folder text this is 8 + 32 + 16 +
        // 32 = 88 bytes.
        return Words({static_cast<int>(version), static_cast<int>(length)}) + text + Words(firstEight) +
               Real(w) + Real(h) + Words(lastEight);
    }
    // A folder made by the test environment, because a stored folder that does not exist is read
    // back as an empty one.
    const std::string folder_ = env_.Dir("sheets").string();
};

TEST_F(ContactSheetSettingsTest, TheBlockRoundTripsByteForByte) {
    const ContactSheetLayout s = Unusual(folder_);
    const std::string bytes = Written(s);
    // Adding the character NUL makes it part of the string, so the length counts it, as the stored
    // length does.
    const std::string text = folder_ + '\0';
    const auto length = static_cast<std::uint32_t>(text.size());
    EXPECT_EQ(bytes,
              Block(1, length, text, {7, 3, 0, 0, 0, 1, 90, 1}, 11.75, 16.5, {4, 1, 0, 0, 3, 20, 1, 15}));
    ContactSheetLayout back;
    ASSERT_TRUE(Read(bytes, back));
    back.FaceName = s.FaceName;  // never stored
    EXPECT_EQ(Fields(back), Fields(s));

    // A folder the reader would refuse is not written.
    ContactSheetLayout tooLong;
    // A slash and 516 letters are 517 bytes, and 518 with the NUL, one more than the limit.
    tooLong.LastDestFolder = "/" + std::string(516, 'd');
    CFile file;
    ASSERT_TRUE(file.Open(Path("long.bin").string(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_FALSE(tooLong.WriteJobSettings(file));
    file.Close();
    // The length is checked before the first write, so the refused block leaves an empty file and
    // not half a block.
    EXPECT_EQ(ReadText(Path("long.bin")), "");
    tooLong.LastDestFolder.pop_back();  // 516 bytes and the NUL: the largest
    EXPECT_EQ(Written(tooLong).size(), 8u + 517u + 80u);
}

TEST_F(ContactSheetSettingsTest, BlocksAreClampedOrRefusedWhole) {
    const std::string text = folder_ + '\0';
    const auto length = static_cast<std::uint32_t>(text.size());
    const std::string good =
        Block(1, length, text, {7, 3, 0, 0, 0, 1, 90, 1}, 11.75, 16.5, {4, 1, 0, 0, 3, 20, 1, 15});
    const std::string longName = std::string(517, 'x');
    // Each refused block differs from the good one in a single way. The cut in PaperH keeps the
    // two leading words, the folder, eight integers, the whole of PaperW and 4 of the 8 bytes of
    // PaperH. The last row is the good block itself, which shows that the others fail for their
    // own fault.
    const struct {
        const char* name;
        std::string bytes;
        bool ok;
    } refused[] = {
        {"version 2",
         Block(2, length, text, {7, 3, 0, 0, 0, 1, 90, 1}, 11.75, 16.5, {4, 1, 0, 0, 3, 20, 1, 15}), false},
        {"length 0", Block(1, 0, "", {7, 3, 0, 0, 0, 1, 90, 1}, 11.75, 16.5, {4, 1, 0, 0, 3, 20, 1, 15}),
         false},
        {"length 518",
         Block(1, 518, longName + '\0', {7, 3, 0, 0, 0, 1, 90, 1}, 11.75, 16.5, {4, 1, 0, 0, 3, 20, 1, 15}),
         false},
        {"no final NUL",
         Block(1, length, folder_ + 'x', {7, 3, 0, 0, 0, 1, 90, 1}, 11.75, 16.5, {4, 1, 0, 0, 3, 20, 1, 15}),
         false},
        {"TextHeight cut short", good.substr(0, good.size() - 1), false},
        {"PaperH cut short", good.substr(0, 8 + length + 32 + 12), false},
        {"nothing", "", false},
        {"the whole block", good, true},
    };
    for (const auto& c : refused) {
        ContactSheetLayout s;
        s.LastDestFolder = "/kept";
        // A refused block must change no field, even if it is cut in its last byte; the values may
        // be taken over only once the block has been read to its end.
        const std::string before = Fields(s);
        EXPECT_EQ(Read(c.bytes, s), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(Fields(s), before) << c.name;
        }
    }

    // Out-of-range values are clamped, and a missing folder is read as none.
    const std::string gone = folder_ + "/gone";
    // The numbers for the flags all differ, so a flag stored in the wrong field would show. Those
    // beyond a limit lie just outside it, such as quality 96 and spacing 26.
    const std::string wild = Block(1, static_cast<std::uint32_t>(gone.size() + 1), gone + '\0',
                                   {0, 101, 5, 6, 7, 2, 96, 8}, 50.0, 1.0, {7, 9, 10, 11, -4, 26, 12, 4});
    ContactSheetLayout s;
    ASSERT_TRUE(Read(wild, s));
    EXPECT_EQ(s.LastDestFolder, "");
    EXPECT_EQ(s.ThumbsAcross, 1);
    EXPECT_EQ(s.ThumbsDown, 100);
    EXPECT_EQ(s.Order, 1);
    EXPECT_EQ(s.Quality, 95);
    EXPECT_EQ(s.PaperW, 20.0);
    EXPECT_EQ(s.PaperH, 2.0);
    EXPECT_EQ(s.PaperDPI, 6);
    EXPECT_EQ(s.TextFont, -4);  // an index the form keeps in its list
    EXPECT_EQ(s.ThumbSpacing, 25);
    EXPECT_EQ(s.TextHeight, 5);
    // Flags are kept as stored and not reduced to 0 or 1, so code that uses them must test for
    // nonzero.
    EXPECT_EQ(std::vector<int>({s.Captions, s.Enlarge, s.Buttonize, s.Progressive, s.SquareThumbs, s.Rotate,
                                s.Crop, s.Landscape}),
              std::vector<int>({5, 6, 7, 8, 9, 10, 11, 12}));
    // A length of 1 with only the NUL is the shortest folder allowed and means none. The numbers
    // test the limits on the other side: quality 0 becomes 20 and a text height of 30 becomes 25.
    const std::string low = Block(1, 1, std::string(1, '\0'), {-3, 0, 0, 0, 0, -1, 0, 0}, -1.0, 99.0,
                                  {-1, 0, 0, 0, 0, -2, 0, 30});
    ASSERT_TRUE(Read(low, s));
    // Gathered as doubles so that the integers and the paper sizes fit in one list and one
    // comparison.
    EXPECT_EQ(std::vector<double>({double(s.ThumbsAcross), double(s.ThumbsDown), double(s.Order),
                                   double(s.Quality), s.PaperW, s.PaperH, double(s.PaperDPI),
                                   double(s.ThumbSpacing), double(s.TextHeight)}),
              std::vector<double>({1, 1, 0, 20, 2.0, 20.0, 0, 0, 25}));
}

TEST_F(ContactSheetSettingsTest, SettingsAreClampedOnLoadingAndSavedWhole) {
    ContactSheetLayout loaded;
    loaded.LoadSettings();  // nothing stored: the defaults
    ContactSheetLayout defaults;
    EXPECT_EQ(Fields(loaded), Fields(defaults));

    // The font index 77 and the captions value 3 come back unchanged: neither is clamped. The
    // other rows lie one step outside their limits.
    const struct {
        const char* key;
        int stored;
        int ContactSheetLayout::*field;
        int read;
    } ints[] = {
        {"ThumbsAcross", 0, &ContactSheetLayout::ThumbsAcross, 1},
        {"ThumbsDown", 101, &ContactSheetLayout::ThumbsDown, 100},
        {"Order", 2, &ContactSheetLayout::Order, 1},
        {"Quality", 19, &ContactSheetLayout::Quality, 20},
        {"PaperDPI", -1, &ContactSheetLayout::PaperDPI, 0},
        {"ThumbSpacing", 26, &ContactSheetLayout::ThumbSpacing, 25},
        {"TextHeight", 4, &ContactSheetLayout::TextHeight, 5},
        {"TextFont", 77, &ContactSheetLayout::TextFont, 77},
        {"Captions", 3, &ContactSheetLayout::Captions, 3},
    };
    // The keys all differ, so they can be stored together and checked after a single load.
    for (const auto& c : ints)
        WriteSettingIntNamed(IDS_SEC_CONTACTSHEET, c.key, c.stored);
    // The registry takes paper sizes unchanged (only a block clamps them).
    WriteSettingDoubleNamed(IDS_SEC_CONTACTSHEET, "PaperW", 50.0);
    WriteSettingDoubleNamed(IDS_SEC_CONTACTSHEET, "PaperH", 0.5);
    WriteSettingStringNamed(IDS_SEC_CONTACTSHEET, "LastDestFolder", folder_ + "/gone");
    ContactSheetLayout s;
    // A folder is set beforehand to prove that loading clears it when the stored one does not
    // exist, instead of leaving the old one.
    s.LastDestFolder = "/before";
    s.LoadSettings();
    for (const auto& c : ints)
        EXPECT_EQ(s.*c.field, c.read) << c.key;
    EXPECT_EQ(s.PaperW, 50.0);
    EXPECT_EQ(s.PaperH, 0.5);
    EXPECT_EQ(s.LastDestFolder, "");

    WriteSettingStringNamed(IDS_SEC_CONTACTSHEET, "LastDestFolder", folder_);
    s.LoadSettings();
    EXPECT_EQ(s.LastDestFolder, folder_);

    const ContactSheetLayout saved = Unusual(folder_);
    saved.SaveSettings();
    ContactSheetLayout back;
    back.LoadSettings();
    // The face name is not saved, so it is copied over to keep it out of the comparison.
    back.FaceName = saved.FaceName;  // never stored
    EXPECT_EQ(Fields(back), Fields(saved));
}

// The preview on a white surface.
class ContactSheetPreviewTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 250;
    ContactSheetPreviewTest() {
        // The surface gets its image before it is selected, so the device context has pixels to
        // draw on.
        surface_.GetImage() = QImage(kWidth, kHeight, QImage::Format_RGB32);
        surface_.GetImage().fill(Qt::white);
        dc_.SelectObject(&surface_);
    }
    // The bitmap is taken out of the device context before the members are destroyed.
    ~ContactSheetPreviewTest() override { dc_.SelectObject(nullptr); }
    // Drops the alpha byte, which is 0xFF for this format, so that pixels can be compared with
    // plain colour values such as 0x808080.
    QRgb At(int x, int y) const { return surface_.GetImage().pixel(x, y) & 0xFFFFFF; }
    int CountOf(QRgb colour) const {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += At(x, y) == colour;
        return count;
    }
    static constexpr QRgb kGrey = 0x808080;
    static constexpr QRgb kWhite = 0xFFFFFF;
    CBitmap surface_;
    CDC dc_;
};

TEST_F(ContactSheetPreviewTest, DrawsThePageAndItsBoxesAndChangesNoField) {
    ContactSheetLayout s;
    ASSERT_TRUE(s.ComputeLayout(40));  // two pages: the preview lays out one
    const std::string before = Fields(s);
    // The rectangle starts at (30, 40), yet the pixels are read from (0, 0) on: only its size
    // counts for what is drawn on the context.
    s.DrawPreview(&dc_, RECT{30, 40, 30 + kWidth, 40 + kHeight}, 40);
    EXPECT_EQ(Fields(s), before);

    // Copies, because FitSizeKeepAspect changes the sizes it is given and the record's own are
    // needed below.
    int w = s.PageWidth, h = s.PageHeight;
    // Leaves 3 pixels on each side. The page of 1275 x 1650 is the taller shape, so its height
    // reaches the limit of 244 and its width follows.
    FitSizeKeepAspect(w, h, kWidth - 6, kHeight - 6);
    const int x0 = (kWidth - w) / 2;
    const int y0 = (kHeight - h) / 2;
    // The page's outline, grey; white inside up to the first thumbnail box.
    EXPECT_EQ(At(x0, y0 + h / 2), kGrey);
    EXPECT_EQ(At(x0 + w - 1, y0 + h / 2), kGrey);
    EXPECT_EQ(At(x0 + w / 2, y0), kGrey);
    EXPECT_EQ(At(x0 + w / 2, y0 + h - 1), kGrey);
    EXPECT_EQ(At(x0 + 1, y0 + 1), kWhite);
    // Outside the page the button face, not the white of the surface.
    EXPECT_NE(At(x0 - 1, y0 + h / 2), kWhite);
    EXPECT_NE(At(x0 - 1, y0 + h / 2), kGrey);
    // The first cell's thumbnail box and caption box, scaled to the page.
    const auto sx = [&](int v) { return x0 + (s.PageWidth / 2 + v * w) / s.PageWidth; };
    // Half the page height is added before the division, so the scaled position is rounded to the
    // nearest pixel. These must match the rounding of the drawing exactly, since the outline is
    // looked for at a single pixel.
    const auto sy = [&](int v) { return y0 + (s.PageHeight / 2 + v * h) / s.PageHeight; };
    EXPECT_EQ(At(sx(s.ThumbLeft), sy(s.ThumbTop + s.ThumbHeight / 2)), kGrey);
    EXPECT_EQ(At(sx(s.ThumbLeft + s.ThumbWidth / 2), sy(s.CaptionTop)), kGrey);
    EXPECT_EQ(At(sx(s.ThumbLeft + s.ThumbWidth / 2), sy(s.ThumbTop + s.ThumbHeight / 2)), kWhite);
    // Fifty boxes of grey outlines in all, each a whole number of pixels.
    EXPECT_GT(CountOf(kGrey), 50 * 8);
}

TEST_F(ContactSheetPreviewTest, AFailingLayoutShowsOnlyTheButtonFace) {
    ContactSheetLayout s;
    // 0.01 inches at 150 dpi are 1.5 pixels for five columns, so the cell width rounds to 0 and
    // the layout fails.
    s.PaperW = 0.01;
    const std::string before = Fields(s);
    s.DrawPreview(&dc_, RECT{0, 0, kWidth, kHeight}, 12);
    EXPECT_EQ(Fields(s), before);
    // The surface was white before, so few white pixels left means that the background was painted
    // over even though there is no page to show.
    EXPECT_EQ(CountOf(kWhite) + CountOf(kGrey) < kWidth * kHeight / 2, true);
    const QRgb face = At(kWidth / 2, kHeight / 2);
    EXPECT_EQ(At(20, 20), face);
    EXPECT_EQ(At(kWidth - 20, kHeight - 20), face);
}

TEST_F(ContactSheetPreviewTest, PaintingThroughTheHeldBitmapShowsTheSamePixels) {
    ContactSheetLayout s;
    s.Captions = 0;
    s.Landscape = 1;
    s.DrawPreview(&dc_, RECT{0, 0, kWidth, kHeight}, 12);
    // A copy of its own, so that painting on the surface later does not change the picture
    // compared with.
    const QImage direct = surface_.GetImage().copy();
    for (int pass = 0; pass < 2; ++pass) {  // the second reuses the bitmap
        // Black is cleared to before each pass, so pixels the painting missed, or kept from the
        // pass before, would show as a difference.
        surface_.GetImage().fill(Qt::black);
        s.PaintPreview(RECT{0, 0, kWidth, kHeight}, &dc_, 12);
        EXPECT_EQ(surface_.GetImage(), direct) << pass;
    }
}

}  // namespace contact_sheet_layout_test
