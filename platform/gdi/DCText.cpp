// DrawText of the device contexts: lines laid out from the font's glyph outlines.
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/DrawTextFormats.h"

namespace {

// UTF-8 into code points; invalid bytes come through as U+FFFD.
std::u32string Decode(const std::string& text) {
    // The length is passed along, so text holding zero bytes is decoded whole.
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::u32string out;
    // Each element is one code point, so later code can drop the last character with pop_back
    // without splitting a surrogate pair.
    for (char32_t c : s.toUcs4())
        out += c;
    return out;
}

}  // namespace

// The caller passes glyphs already mapped through place, while the background cell and the bars
// are built here in the line's own coordinates, with the baseline at y = 0, and mapped on drawing.
// Pen and brush are left changed, so callers wrap the call in save and restore.
void CDC::PaintTextLine(CFont* font, const QTransform& place, const QPainterPath& glyphs, int width) {
    const int lineHeight = font->GetLineHeight();
    m_painter.setPen(Qt::NoPen);
    // The background goes down first, otherwise it would cover the glyphs.
    if (m_bkMode == OPAQUE) {
        QPainterPath cell;
        cell.addRect(QRectF(0, -font->GetAscent(), width, lineHeight));
        m_painter.setBrush(ToQColor(m_bkColor));
        m_painter.drawPath(place.map(cell));
    }
    QPainterPath filled = glyphs;
    // Painter paths fill odd-even by default, which would punch holes where contours of the
    // outline overlap.
    filled.setFillRule(Qt::WindingFill);
    m_painter.setBrush(ToQColor(m_textColor));
    m_painter.drawPath(filled);
    const LOGFONT& lf = font->GetLogFontRef();
    if (lf.lfUnderline || lf.lfStrikeOut) {
        // A line height of 40 gives a bar 2 units thick; below 32 the bar is 1, never 0.
        const int thickness = std::max(1, lineHeight / 16);
        QPainterPath bar;
        if (lf.lfUnderline)
            bar.addRect(QRectF(0, 1, width, thickness));
        if (lf.lfStrikeOut)
            bar.addRect(QRectF(0, -font->GetAscent() / 3.0, width, thickness));
        // The brush still holds the text colour here, so the bars match the glyphs and turn with
        // them.
        m_painter.drawPath(place.map(bar));
    }
}

// DrawText ------------------------------------------------------------------

int CDC::DrawText(const std::string& text, RECT& rect, UINT format) {
    CFont* font = m_font ? m_font : GetDefaultFont();
    if (!font || !font->IsValid() || !font->HasOutlines())
        return 0;
    // Measuring returns before the painter is touched, so it works on a context that is not ready
    // to draw.
    const bool measureOnly = (format & DT_CALCRECT) != 0;
    if (!measureOnly && !Ready())
        return 0;
    // Lines: split at line breaks, then wrapped at spaces to the rectangle's width.
    // Without DT_NOPREFIX a single '&' marks a mnemonic and is not drawn; "&&" draws one '&'.
    std::u32string all = Decode(text);
    if (!(format & DT_NOPREFIX)) {
        std::u32string stripped;
        // "&File" becomes "File" and "A&&B" becomes "A&B", because the character after an '&' is
        // copied without being looked at. A lone '&' at the very end is dropped.
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == U'&' && i + 1 < all.size())
                ++i;
            else if (all[i] == U'&')
                continue;
            stripped += all[i];
        }
        all = std::move(stripped);
    }
    std::vector<std::u32string> lines;
    // Wrapping, both ellipses, measuring and alignment all use this width, so they agree on what
    // fits.
    auto advanceOf = [&](const std::u32string& s) {
        std::string utf8 = QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())).toStdString();
        return font->GetTextWidth(utf8);
    };
    const int boxWidth = rect.right - rect.left;
    std::u32string current;
    auto pushLine = [&](std::u32string line) {
        // DT_SINGLELINE overrules DT_WORDBREAK.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(std::move(line));
            return;
        }
        std::u32string built;
        size_t i = 0;
        // The bound is <= so that an empty line still makes one pass and is pushed as an empty
        // line, keeping its height.
        while (i <= line.size()) {
            size_t next = line.find(U' ', i);
            if (next == std::u32string::npos)
                next = line.size();
            std::u32string word = line.substr(i, next - i);
            std::u32string trial = built.empty() ? word : built + U' ' + word;
            // A word wider than the box is not split: it gets a line of its own and runs over.
            if (!built.empty() && advanceOf(trial) > boxWidth) {
                lines.push_back(built);
                built = word;
            } else {
                built = trial;
            }
            i = next + 1;
        }
        lines.push_back(built);
    };
    for (char32_t c : all) {
        // Dropping '\r' makes "\r\n" count as a single break.
        if (c == U'\r')
            continue;
        if (c == U'\n' && !(format & DT_SINGLELINE)) {
            pushLine(current);
            current.clear();
        } else {
            current += (c == U'\n') ? U' ' : c;
        }
    }
    // Text after the last break has not been pushed yet; empty text thus still gives one line, and
    // its height is one line height.
    pushLine(current);
    if (format & DT_PATH_ELLIPSIS) {
        // The folders give way first, from their end; the name is kept.
        for (auto& line : lines) {
            if (advanceOf(line) <= boxWidth)
                continue;
            // The name keeps its slash: "a/docs/x.txt" splits into "a/docs" and "/x.txt", and may
            // end up as "a/d.../x.txt".
            const size_t slash = line.find_last_of(U"/\\");
            std::u32string folders = slash == std::u32string::npos ? std::u32string() : line.substr(0, slash);
            const std::u32string name = slash == std::u32string::npos ? line : line.substr(slash);
            while (!folders.empty() && advanceOf(folders + U"..." + name) > boxWidth)
                folders.pop_back();
            line = folders + U"..." + name;
        }
    }
    // This runs after the path ellipsis, so a name that is still too wide is cut here. In a box
    // narrower than the dots, the dots alone remain.
    if (format & DT_END_ELLIPSIS) {
        // Characters go from the end until the line and the dots fit.
        for (auto& line : lines) {
            if (advanceOf(line) <= boxWidth)
                continue;
            while (!line.empty() && advanceOf(line + U"...") > boxWidth)
                line.pop_back();
            line += U"...";
        }
    }

    const int lineHeight = font->GetLineHeight();
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, advanceOf(line));
    // Only right and bottom change. The width is that of the widest line after wrapping and
    // shortening, which may be less than the box passed in.
    if (measureOnly) {
        rect.right = rect.left + widest;
        rect.bottom = rect.top + textHeight;
        return textHeight;
    }
    int top = rect.top;
    // Vertical alignment applies to single lines only; otherwise text starts at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect.top + (rect.bottom - rect.top - textHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect.bottom - textHeight;
    }
    m_painter.save();
    if (!GetTextSmoothing())
        m_painter.setRenderHint(QPainter::Antialiasing, false);
    // Intersecting keeps a clip that is already set in force.
    if (!(format & DT_NOCLIP))
        m_painter.setClipRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                              Qt::IntersectClip);
    // Escapement is in tenths of a degree counterclockwise, whereas the painter turns clockwise
    // with y pointing down, hence the sign: 900 becomes -90.
    const double angle = -font->GetLogFontRef().lfEscapement / 10.0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const int width = advanceOf(lines[k]);
        int left = rect.left;
        if (format & DT_CENTER)
            left = rect.left + (rect.right - rect.left - width) / 2;
        else if (format & DT_RIGHT)
            left = rect.right - width;
        const int lineTop = top + lineHeight * static_cast<int>(k);
        QTransform place;
        // Translating before rotating makes each line turn about the left end of its own baseline.
        place.translate(left, lineTop + font->GetAscent());
        if (angle != 0)
            place.rotate(angle);
        PaintTextLine(font, place, place.map(font->GetLineOutline(lines[k])), width);
    }
    m_painter.restore();
    // The result is the distance from the rectangle's top to the bottom of the text: a 14 high
    // line centred in 20 starts at 3 and returns 17.
    if (format & (DT_VCENTER | DT_BOTTOM))
        return top - rect.top + textHeight;
    return textHeight;
}
