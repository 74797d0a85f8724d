// The web gallery's page texts: the common head, the table tag, the index
// page and the image pages.
#include "jobs/WebGalleryPages.h"

#include <algorithm>
#include <cstdint>

#include "common/TextFormats.h"
#include "jobs/WebGallerySettings.h"
#include "platform/StdioFile.h"

namespace web_gallery_pages {

// Collects a stretch of the page and writes it in one piece; flushed before
// a page text is included and at the end.
class PageText {
public:
    // Only a reference is kept, so the file must outlive this object. There is no flush on
    // destruction; text collected after the last Flush would be lost, which is why each page
    // function ends with one.
    explicit PageText(CStdioFile& file) : file_(file) {}
    PageText& operator<<(std::string_view text) {
        text_.append(text);
        return *this;
    }
    PageText& operator<<(int value) {
        text_ += std::to_string(value);
        return *this;
    }
    void Flush() {
        if (!text_.empty())
            file_.WriteString(text_);
        text_.clear();
    }
    // Flushing before the file is handed out keeps the order: whatever the callee writes directly
    // lands after the text collected so far.
    CStdioFile& File() {
        Flush();
        return file_;
    }

private:
    CStdioFile& file_;
    std::string text_;
};

std::string Hex(COLORREF color) {
    std::string text;
    FormatHexColor(text, color);
    return text;
}

// The slash is kept so that a relative path remains a path. The percent sign is not in the set, so
// text that is already encoded would be encoded again, "%20" becoming "%2520".
bool IsLinkSafe(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("/-_.~!$'()*+,;=@").find(static_cast<char>(c)) != std::string_view::npos;
}

void EncodeLink(std::string& out, std::string_view text, bool keepBlanks) {
    static const char kHex[] = "0123456789ABCDEF";
    // The output is cleared before the text is read, so text must not be a view into out.
    out.clear();
    out.reserve(text.size() + 8);
    for (char ch : text) {
        // Work on the unsigned byte: a negative char would give a negative index into kHex. Each
        // byte is encoded separately, so the two bytes C3 A9 become "%C3%A9", and "a&b #1" becomes
        // "a%26b%20%231" when blanks are not kept.
        const auto c = static_cast<unsigned char>(ch);
        if (IsLinkSafe(c) || (keepBlanks && c == ' ')) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

// The code point of the UTF-8 sequence at text[at], its length in len; -1
// for a byte that starts no valid sequence (overlong forms, surrogates and
// values beyond U+10FFFF included), with len 1.
std::int32_t DecodeUtf8(std::string_view text, size_t at, size_t& len) {
    // The caller must pass at below text.size(), since the lead byte is read without a check.
    const auto lead = static_cast<unsigned char>(text[at]);
    len = 1;
    size_t need = 0;
    std::int32_t cp = 0, min = 0;
    if (lead < 0x80)
        return lead;
    // The lead byte gives the number of continuation bytes, its own payload bits and the smallest
    // code point allowed for that length. For C3 A9, need is 1 and cp starts at 3; the loop then
    // makes (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        need = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    // at + need is the index of the sequence's last byte, so this catches a sequence cut off by
    // the end of the text.
    if (at + need >= text.size())
        return -1;
    for (size_t k = 1; k <= need; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 AF decodes to 0x2F, which is below 0x80 and belongs
    // in a single byte.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    // The length is raised only on success. After a fault the caller moves on by one byte and
    // tries again from there, so valid text after a bad byte is still decoded.
    len = need + 1;
    return cp;
}

std::string Escaped(std::string_view text) {
    std::string out;
    EscapeHtml(out, text);
    return out;
}

std::string Link(std::string_view text) {
    std::string out;
    EncodeSpaces(out, text);
    return out;
}

std::string Trimmed(const std::string& text) {
    std::string out = text;
    TrimString(out);
    return out;
}

// The arrows' side in pixels.
constexpr int kArrowSide = 30;

// A cell of the Previous / Index / Next row: the link around its arrow.
void WriteNavigationCell(PageText& out, const std::string& link, const char* picture, const char* alt) {
    // The link is written as it is, so callers must pass one that is already encoded.
    out << "\t\t<TD width=\"80\" align=\"center\">"
        << "<A href=\"" << link << "\">"
        << "<IMG src=\"" << picture << "\" width=\"" << kArrowSide << "\" height=\"" << kArrowSide
        << "\" border=\"0\" alt=\"" << alt << "\"></A></TD>\n";
}

}  // namespace web_gallery_pages

void EncodeSpaces(std::string& out, std::string_view text) {
    web_gallery_pages::EncodeLink(out, text, false);
}

void EncodeLinkKeepingBlanks(std::string& out, std::string_view text) {
    web_gallery_pages::EncodeLink(out, text, true);
}

void EscapeHtml(std::string& out, std::string_view text) {
    // As in EncodeLink, the output is cleared first, so text must not view it.
    out.clear();
    out.reserve(text.size() + 8);
    for (size_t at = 0; at < text.size();) {
        size_t len = 1;
        const std::int32_t cp = web_gallery_pages::DecodeUtf8(text, at, len);
        // The length is at least 1 even for an invalid byte, so the loop always advances.
        at += len;
        switch (cp) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            default:
                break;
        }
        // Everything outside printable ASCII becomes a numeric reference, which makes the result
        // independent of the character set the page declares. The bytes C3 A9 give "&#233;", a tab
        // gives "&#9;" and an invalid byte gives "&#65533;", the replacement character.
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else {
            out += "&#";
            out += std::to_string(cp < 0 ? 0xFFFD : cp);
            out += ';';
        }
    }
}

// The tag goes through a PageText of its own, so a caller that has collected text must flush it
// first; the page functions do so by passing out.File(). The table is left open, and its rows and
// closing tag are up to the caller.
void WebTableSettings::WriteTableTag(CStdioFile& file) const {
    web_gallery_pages::PageText out(file);
    out << "<TABLE border=\"" << Border << "\" cellpadding=\"" << Padding << "\" cellspacing=\"" << Spacing
        << "\" ";
    if (UseWidth) {
        // The same number means two things: 80 is written as "80%" of the available width or as 80
        // pixels.
        if (WidthInPercent)
            out << "width=\"" << Width << "%\" ";
        else
            out << "width=\"" << Width << "\" ";
    }
    if (UseBkColor)
        out << "bgcolor=\"" << web_gallery_pages::Hex(BkColor) << "\" ";
    out << ">\n";
    out.Flush();
}

// Writes everything from the opening tag to the heading table and leaves BODY open; the index and
// image pages add their content and close it. The background link must arrive encoded, and an
// empty one leaves the attribute out.
void WritePageHead(CStdioFile& page, const WebHeadingSettings& head, const WebBackgroundSettings& background,
                   const WebTableSettings& table, const std::string& backgroundLink) {
    using web_gallery_pages::Hex;
    using web_gallery_pages::Trimmed;
    web_gallery_pages::PageText out(page);
    out << "<HTML>\n\t<HEAD>\n\t\t<TITLE>" << head.Head1;
    out << "</TITLE>\n\t\t<META name=\"generator\" content=\"Quorvista(R) Web Gallery\">";
    out << "\n\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">";
    out << "\n\t</HEAD>\n\n";
    out << "<BODY ";
    if (background.BkgUseVColor)
        out << "link=\"" << Hex(background.BkgHColor) << "\" ";
    if (background.BkgUseHVColor)
        out << "vlink=\"" << Hex(background.BkgVHColor) << "\" ";
    out << "bgcolor=\"" << Hex(background.BkgBkColor) << "\" ";
    if (!backgroundLink.empty())
        out << "background=\"" << backgroundLink << "\"";
    out << ">\n";

    if (head.HeadCenter)
        out << "<CENTER>\n";
    table.WriteTableTag(out.File());
    out << "<TR>\n<TD><H2>";
    if (head.HeadCenter)
        out << "<CENTER>";
    if (head.HeadUseColor)
        out << "<FONT color=\"" << Hex(head.HeadColor) << "\"> ";
    const std::string head1 = Trimmed(head.Head1);
    const std::string head2 = Trimmed(head.Head2);
    const std::string head3 = Trimmed(head.Head3);
    out << head1 << "</H2>";
    // An empty second heading is dropped together with its line break, so it leaves no blank line
    // above the third.
    if (!head2.empty())
        out << head2 << "<BR>";
    out << head3;
    if (head.HeadUseColor)
        out << "</FONT>";
    if (head.HeadCenter)
        out << "</CENTER>\n";
    out << "</TD>\n</TR>\n</TABLE>\n";
    if (head.HeadCenter)
        out << "</CENTER>\n";
    out << "<P>\n";
    out.Flush();
}

void WriteIndexPage(CStdioFile& page, const WebGallerySettings& settings,
                    const std::vector<std::string>& names, const std::string& indexTextPath,
                    const IncludePageText& include) {
    using web_gallery_pages::Escaped;
    using web_gallery_pages::Link;
    WritePageHead(page, settings.IndexHead, settings.IndexBkgnd, settings.IndexHeaderTbl,
                  settings.IndexBkgnd.BkgImgOp == 1 ? "backgrounds/index.jpg" : "");
    // This collector starts after WritePageHead has flushed its own, so the head is already in the
    // file before anything here is written.
    web_gallery_pages::PageText out(page);
    // An empty include function counts as no page text, even when the setting asks for one.
    if (settings.IndexText && include)
        include(out.File(), indexTextPath);
    out << "<CENTER>\n";
    settings.ThumbTbl.WriteTableTag(out.File());

    // A column count that no dialog or clamp let through still makes rows.
    const size_t columns = static_cast<size_t>(std::max(1, settings.ThumbTbl.NColumns));
    const bool captions = settings.ThumbImage.ImgFName != 0;
    // Each pass writes one row of thumbnails. Seven names in three columns give the ranges 0 to 2,
    // 3 to 5 and 6 alone; without names the table has no rows.
    for (size_t first = 0; first < names.size(); first += columns) {
        const size_t end = std::min(names.size(), first + columns);
        out << "\t<TR>\n"
            << "\t\t<!-- Thumbnails and hyperlinks -->\n";
        for (size_t i = first; i < end; ++i) {
            // The name is written in two forms: percent-encoded inside the links, where a '#' or
            // '?' would otherwise end the path, and HTML-escaped where it is shown as text.
            const std::string& name = names[i];
            out << "\t\t<TD align=\"center\"> <A href="
                << "\"" << Link("html/" + name + ".htm") << "\"><IMG src=\""
                << Link("thumbnails/" + name + ".jpg") << "\" border=\"0\" alt=\"" << Escaped(name)
                << "\"></A></TD>\n";
        }
        out << "\t</TR>\n";
        if (!captions)
            continue;
        out << "\t<TR>\n"
            << "\t\t<!-- Captions and hyperlinks -->\n";
        // The caption row runs over the same range as the thumbnail row above it, so each caption
        // stands in the column of its picture.
        for (size_t i = first; i < end; ++i) {
            const std::string& name = names[i];
            out << "\t\t<TD align=\"center\" valign=\"top\"> <A href="
                << "\"" << Link("html/" + name + ".htm") << "\"><FONT size=\"2\">" << Escaped(name)
                << "</FONT></A></TD>\n";
        }
        out << "\t</TR>\n";
    }
    out << "</TABLE>\n</CENTER>\n"
        << "</BODY>\n\n</HTML>\n";
    out.Flush();
}

void WriteImagePage(CStdioFile& page, const WebGallerySettings& settings,
                    const std::vector<std::string>& names, size_t index, const std::string& sharedTextPath,
                    const std::string& ownTextPath, const IncludePageText& include) {
    using web_gallery_pages::Escaped;
    using web_gallery_pages::Link;
    // An index outside the list throws std::out_of_range here, before any of the page has been
    // written.
    const std::string& name = names.at(index);
    std::string backgroundLink;
    // Option 2 gives each image a background named after it, option 1 one shared by the image
    // pages, and any other value none. The paths start with "../" because the image pages are
    // linked under html/, one level below the index.
    if (settings.ImageBkgnd.BkgImgOp == 2)
        EncodeLinkKeepingBlanks(backgroundLink, "../backgrounds/" + name + ".jpg");
    else if (settings.ImageBkgnd.BkgImgOp == 1)
        backgroundLink = "../backgrounds/image.jpg";
    WritePageHead(page, settings.ImageHead, settings.ImageBkgnd, settings.ImgHeaderTbl, backgroundLink);

    web_gallery_pages::PageText out(page);
    out << "<CENTER>\n"
        << "<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\n"
        << "\t<TR>\n";
    using web_gallery_pages::WriteNavigationCell;
    // The first page has no Previous cell and the last no Next cell, so a gallery of one image
    // shows only the Index arrow.
    if (index > 0)
        WriteNavigationCell(out, "../" + Link("html/" + names[index - 1] + ".htm"), "../images/Prev.gif",
                            "Previous");
    WriteNavigationCell(out, "../index.htm", "../images/Up.gif", "Index");
    // Adding to the index, instead of subtracting from the unsigned size, keeps the comparison
    // free of wrap-around.
    if (index + 1 < names.size())
        WriteNavigationCell(out, "../" + Link("html/" + names[index + 1] + ".htm"), "../images/Next.gif",
                            "Next");
    out << "\t</TR>\n</TABLE>\n</CENTER>\n<P>\n";

    if (include) {
        const int text = settings.ImageText;
        // The value 3 passes both tests, so the shared text comes first and the image's own text
        // follows. Each call goes through out.File(), which puts the navigation row collected
        // above into the file before the included text.
        if (text == 1 || text == 3)
            include(out.File(), sharedTextPath);
        if (text == 2 || text == 3)
            include(out.File(), ownTextPath);
    }

    out << "<CENTER>\n";
    settings.ImageTbl.WriteTableTag(out.File());
    out << "\t<TR>\n\t\t<TD>\n"
        << "\t\t\t<IMG src="
        << "\"../" << Link("images/" + name + ".jpg") << "\" border=\"0\" alt=\"" << Escaped(name)
        << "\"></CENTER>\n"
        << "\t\t</TD>\n\t</TR>\n";
    // The caption is a second row of the same table, so it has to be added before the table is
    // closed below.
    if (settings.Fullimage.ImgFName) {
        out << "\t<TR>\n\t\t<TD align=\"center\" valign=\"top\">\n"
            << "\t\t\t<FONT size=\"2\">" << Escaped(name) << "</FONT>\n\t\t</TD>\n\t</TR>\n";
    }
    out << "</TABLE>\n</CENTER>\n"
        << "</BODY>\n\n</HTML>\n";
    out.Flush();
}
