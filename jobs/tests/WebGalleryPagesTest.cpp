// The web gallery's page texts: links and shown names, the table tag, and
// whole pages of a seven-row gallery compared byte for byte with pages
// written by hand from the templates (jobs/tests/data/webgallery), CR LF
// line ends included.

#include "jobs/WebGalleryPages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jobs/WebGallerySettings.h"
#include "platform/StdioFile.h"
#include "platform/testing/TestEnv.h"

namespace web_gallery_pages_test {

// Names without extensions, which the page writers add. With seven of them, the indexes 0, 3 and 6
// used below are the first, a middle and the last image.
const std::vector<std::string> kNames = {"my photo", "beach", "cliff", "dune", "east-2", "fog_3", "gull.v2"};

std::string Golden(const std::string& name) {
    // Opened as binary so that the CR LF line ends reach the comparison unchanged. If the file is
    // missing, the check below reports its name and the result is an empty string.
    std::ifstream in(std::string(QV_JOBS_TEST_DATA) + "/webgallery/" + name, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Where a page text would stand: a marker naming the file.
void MarkText(CStdioFile& page, const std::string& path) {
    // Ends with a plain line feed, as the page file is open in text mode while the golden pages
    // hold CR LF.
    page.WriteString("<!-- " + path + " -->\n");
}

class WebGalleryPagesTest : public TempFolderTest {
protected:
    // The bytes a writer puts into a text-mode page file.
    template <typename Write>
    std::string Page(Write write) {
        // Each call creates the same file anew, so a page's bytes have to be taken before the next
        // is written, as the returned string does. The inner block closes the file before it is
        // read.
        const auto path = Path("page.htm");
        {
            CStdioFile file;
            EXPECT_TRUE(file.Open(
                path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText));
            write(file);
            file.Close();
        }
        return ReadText(path);
    }
    // Fixed texts and the colours the golden pages show; the rest as the defaults.
    static void Fix(WebGallerySettings& s) {
        s.IndexHead.Head1 = " Summer 2026 ";
        s.IndexHead.Head2 = "Ann";
        s.IndexHead.Head3 = "June";
        // RGB keeps red in its lowest byte, so this value is 0xAB3412 as a number, yet the page
        // has to show it red first, as #1234AB.
        s.IndexHead.HeadColor = RGB(0x12, 0x34, 0xAB);
        s.ImageHead.Head1 = "Summer 2026";
        s.ImageHead.Head2 = "";
        s.ImageHead.Head3 = "June";
        s.ImageHead.HeadCenter = 0;
        // 1 has the index page call the text callback and 0 does not. For image pages 3 asks for
        // both the gallery's text and the image's own.
        s.IndexText = 1;
        s.ImageText = 3;
    }
    // The last path is the image's own text file, built from the bare name: it is a path on disk,
    // so nothing in it is encoded.
    std::string ImagePage(const WebGallerySettings& s, const std::vector<std::string>& names, size_t i) {
        return Page([&](CStdioFile& f) {
            WriteImagePage(f, s, names, i, "/gallery/image.txt", "/photos/" + names[i] + ".txt", MarkText);
        });
    }
};

TEST(WebGalleryLinks, EncodeAndEscapeTable) {
    struct Row {
        // What each function makes of the text: link is from EncodeSpaces, which encodes far more
        // than blanks, keptBlanks from EncodeLinkKeepingBlanks, which differs only in leaving
        // blanks as they are, and shown from EscapeHtml.
        std::string text, link, keptBlanks, shown;
    };
    // Links work on bytes and shown text on characters: the bytes C3 A9 become %C3%A9 in a link
    // but the single reference &#233; in a page. Where bytes are not valid UTF-8, a link keeps
    // them encoded, while each such byte is shown as &#65533;. The last row, an overlong form and
    // a surrogate, therefore gives five of these for its five bytes.
    const Row rows[] = {
        // Plain names: exactly what the templates give.
        {"html/my photo.htm", "html/my%20photo.htm", "html/my photo.htm", "html/my photo.htm"},
        {"east-2_x.y", "east-2_x.y", "east-2_x.y", "east-2_x.y"},
        {"", "", "", ""},
        // Characters that end the attribute, start an entity, a query or a
        // fragment, or escape the percent sign.
        {"Tom & Jerry", "Tom%20%26%20Jerry", "Tom %26 Jerry", "Tom &amp; Jerry"},
        {"a\"b<c>d", "a%22b%3Cc%3Ed", "a%22b%3Cc%3Ed", "a&quot;b&lt;c&gt;d"},
        {"50%#1?x", "50%25%231%3Fx", "50%25%231%3Fx", "50%#1?x"},
        {"a\\b:c", "a%5Cb%3Ac", "a%5Cb%3Ac", "a\\b:c"},
        {"it's (1)+,;=@~!$*", "it's%20(1)+,;=@~!$*", "it's (1)+,;=@~!$*", "it's (1)+,;=@~!$*"},
        // UTF-8 beyond ASCII: bytes percent-encoded, characters as references.
        {"caf\xC3\xA9", "caf%C3%A9", "caf%C3%A9", "caf&#233;"},
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", "%E2%82%AC%20%F0%9F%98%80", "%E2%82%AC %F0%9F%98%80",
         "&#8364; &#128512;"},
        // Controls and bytes that are no UTF-8.
        {"a\tb\x7F", "a%09b%7F", "a%09b%7F", "a&#9;b&#127;"},
        {"x\xE9y\xC3", "x%E9y%C3", "x%E9y%C3", "x&#65533;y&#65533;"},
        {"\xC0\xAF\xED\xA0\x80", "%C0%AF%ED%A0%80", "%C0%AF%ED%A0%80",
         "&#65533;&#65533;&#65533;&#65533;&#65533;"},
    };
    for (const Row& row : rows) {
        // Starts with leftover text to show that the functions replace what is in out rather than
        // add to it. The row with the empty text depends on this most.
        std::string out = "stale";
        EncodeSpaces(out, row.text);
        EXPECT_EQ(out, row.link) << row.text;
        EncodeLinkKeepingBlanks(out, row.text);
        EXPECT_EQ(out, row.keptBlanks) << row.text;
        EscapeHtml(out, row.text);
        EXPECT_EQ(out, row.shown) << row.text;
    }
}

TEST_F(WebGalleryPagesTest, TableTagByWidthAndColour) {
    struct Row {
        // inPercent counts only while useWidth is set: the first row has it at 1 and still gets no
        // width attribute.
        int useWidth, inPercent, useBkColor;
        const char* tag;
    };
    const Row rows[] = {
        {0, 1, 0, "<TABLE border=\"3\" cellpadding=\"4\" cellspacing=\"5\" >\r\n"},
        {1, 1, 0, "<TABLE border=\"3\" cellpadding=\"4\" cellspacing=\"5\" width=\"77%\" >\r\n"},
        {1, 0, 1,
         "<TABLE border=\"3\" cellpadding=\"4\" cellspacing=\"5\" width=\"77\" bgcolor=\"#0A0B0C\" >\r\n"},
    };
    for (const Row& row : rows) {
        WebTableSettings table(0);
        // Four different numbers, so that attributes written with each other's values would not
        // match.
        table.Border = 3, table.Padding = 4, table.Spacing = 5, table.Width = 77;
        // All three parts are below 16, so each needs its leading zero: #0A0B0C.
        table.BkColor = RGB(10, 11, 12);
        table.UseWidth = row.useWidth, table.WidthInPercent = row.inPercent,
        table.UseBkColor = row.useBkColor;
        EXPECT_EQ(Page([&](CStdioFile& f) { table.WriteTableTag(f); }), row.tag);
    }
}

TEST_F(WebGalleryPagesTest, IndexPagesMatchTheHandWrittenOnes) {
    WebGallerySettings s;
    Fix(s);
    std::vector<std::string> included;
    // Keeps the paths asked for, in order, and also leaves the marker the golden page expects in
    // that place.
    const auto mark = [&](CStdioFile& f, const std::string& path) {
        included.push_back(path);
        MarkText(f, path);
    };
    // Captions on: each thumbnail row followed by its caption row, the last
    // group with the one remaining cell.
    EXPECT_EQ(Page([&](CStdioFile& f) { WriteIndexPage(f, s, kNames, "/gallery/index.txt", mark); }),
              Golden("index-captions.htm"));
    EXPECT_EQ(included, std::vector<std::string>{"/gallery/index.txt"});

    // Captions, texts, colours, centring and background off, an empty
    // heading (still "</H2>"), a pixel width on the thumbnail table.
    s.IndexHead.Head1 = "";
    // A heading of nothing but a blank, set along with the two empty ones.
    s.IndexHead.Head2 = " ";
    s.IndexHead.Head3 = "";
    s.IndexHead.HeadCenter = 0;
    s.IndexHead.HeadUseColor = 0;
    s.IndexBkgnd.BkgUseVColor = 0;
    s.IndexBkgnd.BkgImgOp = 0;
    s.IndexBkgnd.BkgBkColor = RGB(1, 2, 3);
    s.IndexHeaderTbl.Border = 3, s.IndexHeaderTbl.Padding = 4, s.IndexHeaderTbl.Spacing = 5;
    s.IndexHeaderTbl.UseBkColor = 0, s.IndexHeaderTbl.UseWidth = 0;
    s.ThumbTbl.Border = 1, s.ThumbTbl.UseBkColor = 0;
    s.ThumbTbl.UseWidth = 1, s.ThumbTbl.WidthInPercent = 0, s.ThumbTbl.Width = 600;
    // Turns the caption rows off.
    s.ThumbImage.ImgFName = 0;
    s.IndexText = 0;
    // The callback adds to the same vector for both pages, so the first page's path has to go.
    included.clear();
    EXPECT_EQ(Page([&](CStdioFile& f) { WriteIndexPage(f, s, kNames, "/gallery/index.txt", mark); }),
              Golden("index-plain.htm"));
    // With IndexText at 0 the callback is not called, even though a path is passed.
    EXPECT_TRUE(included.empty());
}

TEST_F(WebGalleryPagesTest, ImagePagesMatchTheHandWrittenOnes) {
    WebGallerySettings s;
    Fix(s);
    // The first without Previous, the last without Next; both texts in order.
    EXPECT_EQ(ImagePage(s, kNames, 0), Golden("page-first.htm"));
    EXPECT_EQ(ImagePage(s, kNames, 3), Golden("page-middle.htm"));
    EXPECT_EQ(ImagePage(s, kNames, 6), Golden("page-last.htm"));
}

TEST_F(WebGalleryPagesTest, SingleRowPageHasOnlyTheIndexCell) {
    WebGallerySettings s;
    Fix(s);
    const std::string page = ImagePage(s, {"solo"}, 0);
    // A single image is both first and last, so neither neighbour has a cell and the row holds the
    // Index link alone. The text is matched from the table tag to its end, which leaves no room
    // for another cell.
    EXPECT_NE(
        page.find("<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\r\n\t<TR>\r\n"
                  "\t\t<TD width=\"80\" align=\"center\"><A href=\"../index.htm\"><IMG "
                  "src=\"../images/Up.gif\" width=\"30\" height=\"30\" border=\"0\" alt=\"Index\"></A></TD>"
                  "\r\n\t</TR>\r\n</TABLE>\r\n"),
        std::string::npos)
        << page;
    EXPECT_EQ(page.find("Prev.gif"), std::string::npos);
    EXPECT_EQ(page.find("Next.gif"), std::string::npos);
}

TEST_F(WebGalleryPagesTest, ImagePageTextsAndBackgroundsBySetting) {
    struct Row {
        // imageText 1 includes the gallery's text, 2 the image's own and 3 both, in that order.
        // bkgImgOp 1 takes the shared image.jpg as background and 2 a file named after the image.
        // The last row has values beyond these, 4 and 3, and they act like 0.
        int imageText, bkgImgOp;
        std::vector<std::string> texts;
        // In the row with bkgImgOp 2 the background keeps the blanks of the name and encodes only
        // the rest, as in Tom %26 J, whereas the image link checked below has %20 for them.
        const char* background;
    };
    const Row rows[] = {
        {0, 0, {}, "vlink=\"#52188C\" bgcolor=\"#FFFFFF\" >\r\n"},
        {1, 1, {"/gallery/image.txt"}, "bgcolor=\"#FFFFFF\" background=\"../backgrounds/image.jpg\">\r\n"},
        {2,
         2,
         {"/photos/Tom & J\xC3\xA9r\xC3\xB4me.txt"},
         "bgcolor=\"#FFFFFF\" background=\"../backgrounds/Tom %26 J%C3%A9r%C3%B4me.jpg\">\r\n"},
        {3,
         0,
         {"/gallery/image.txt", "/photos/Tom & J\xC3\xA9r\xC3\xB4me.txt"},
         "vlink=\"#52188C\" bgcolor=\"#FFFFFF\" >\r\n"},
        {4, 3, {}, "vlink=\"#52188C\" bgcolor=\"#FFFFFF\" >\r\n"},
    };
    const std::vector<std::string> names = {"Tom & J\xC3\xA9r\xC3\xB4me"};
    for (const Row& row : rows) {
        // Made anew for each row, so no row sees the values of the one before.
        WebGallerySettings s;
        Fix(s);
        s.ImageText = row.imageText;
        s.ImageBkgnd.BkgImgOp = row.bkgImgOp;
        std::vector<std::string> included;
        const std::string page = Page([&](CStdioFile& f) {
            WriteImagePage(f, s, names, 0, "/gallery/image.txt", "/photos/" + names[0] + ".txt",
                           [&](CStdioFile&, const std::string& path) { included.push_back(path); });
        });
        EXPECT_EQ(included, row.texts) << row.imageText;
        EXPECT_NE(page.find(row.background), std::string::npos) << page;
        // The name linked encoded and shown escaped; the file's own text is not a page's business.
        EXPECT_NE(page.find("<IMG src=\"../images/Tom%20%26%20J%C3%A9r%C3%B4me.jpg\" border=\"0\" "
                            "alt=\"Tom &amp; J&#233;r&#244;me\"></CENTER>"),
                  std::string::npos)
            << page;
        EXPECT_NE(page.find("<FONT size=\"2\">Tom &amp; J&#233;r&#244;me</FONT>"), std::string::npos);
    }
}

TEST_F(WebGalleryPagesTest, HeadingsAndTitleStayAsWritten) {
    WebGallerySettings s;
    Fix(s);
    // Headings may hold markup and go into the page unescaped, unlike image names, where the
    // ampersand becomes &amp;.
    s.IndexHead.Head1 = "<I>Caf\xC3\xA9</I> & co";
    // The blanks at both ends are dropped: the page has by <B>me</B> directly between </H2> and
    // <BR>.
    s.IndexHead.Head2 = " by <B>me</B> ";
    // Fix has turned the index text on, so this also shows that a page is still completed with an
    // empty path and no callback.
    const std::string page = Page([&](CStdioFile& f) { WriteIndexPage(f, s, {}, "", nullptr); });
    EXPECT_NE(page.find("<TITLE><I>Caf\xC3\xA9</I> & co</TITLE>"), std::string::npos) << page;
    EXPECT_NE(page.find("<FONT color=\"#1234AB\"> <I>Caf\xC3\xA9</I> & co</H2>by <B>me</B><BR>June</FONT>"),
              std::string::npos)
        << page;
    // No rows: the thumbnail table stays empty.
    EXPECT_NE(page.find("bgcolor=\"#FFFFFF\" >\r\n</TABLE>\r\n</CENTER>\r\n</BODY>\r\n\r\n</HTML>\r\n"),
              std::string::npos)
        << page;
}

TEST_F(WebGalleryPagesTest, ColumnCountBelowOneStillMakesRows) {
    WebGallerySettings s;
    Fix(s);
    // Zero columns count as one; taken literally, no row could ever hold a name.
    s.ThumbTbl.NColumns = 0;
    s.ThumbImage.ImgFName = 0;
    const std::string page = Page([&](CStdioFile& f) { WriteIndexPage(f, s, {"a", "b"}, "", nullptr); });
    size_t rowsSeen = 0;
    // The search goes on one character past the last match, or it would find the same marker for
    // ever.
    for (size_t at = page.find("<!-- Thumbnails"); at != std::string::npos;
         at = page.find("<!-- Thumbnails", at + 1))
        ++rowsSeen;
    // Two names with one to a row make two rows.
    EXPECT_EQ(rowsSeen, 2u);
}

}  // namespace web_gallery_pages_test
