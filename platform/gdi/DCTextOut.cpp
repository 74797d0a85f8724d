// TextOut of the device contexts: one line of glyphs drawn, or recorded as
// figures into an open path bracket.
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gdi/DC.h"

BOOL CDC::TextOut(int x, int y, const std::string& text) {
    return TextOut(x, y, text.data(), static_cast<int>(text.size()));
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
    CFont* font = m_font ? m_font : GetDefaultFont();
    if (count < 0 || (count > 0 && !text) || !font || !font->IsValid() || !font->HasOutlines())
        return FALSE;
    if (!m_pathOpen && !Ready())
        return FALSE;
    const QString decoded = QString::fromUtf8(text, count);
    std::u32string line;
    for (char32_t c : decoded.toUcs4())
        line += c;
    // (x, y) is the top-left corner of the text cell; the glyphs stand on the
    // baseline one ascent below it.
    QTransform place;
    place.translate(x, y + font->GetAscent());
    const double angle = -font->GetLogFontRef().lfEscapement / 10.0;
    if (angle != 0)
        place.rotate(angle);
    const QPainterPath glyphs = place.map(font->GetLineOutline(line));

    if (m_pathOpen) {
        // Every contour becomes a closed figure at whole device units.
        auto at = [](double v) { return static_cast<int>(std::lround(v)); };
        // The closing line back to a contour's start is left to CloseFigure.
        bool inFigure = false;
        POINT start{0, 0};
        const int elements = glyphs.elementCount();
        for (int i = 0; i < elements; ++i) {
            const QPainterPath::Element e = glyphs.elementAt(i);
            if (e.isMoveTo()) {
                if (inFigure)
                    m_path.CloseFigure();
                start = {at(e.x), at(e.y)};
                m_path.MoveTo(start.x, start.y);
                inFigure = true;
            } else if (e.isLineTo()) {
                const bool closing = (i + 1 == elements || glyphs.elementAt(i + 1).isMoveTo()) &&
                                     at(e.x) == start.x && at(e.y) == start.y;
                if (!closing)
                    m_path.LineTo(at(e.x), at(e.y));
            } else if (e.isCurveTo() && i + 2 < elements) {
                const QPainterPath::Element c2 = glyphs.elementAt(i + 1);
                const QPainterPath::Element end = glyphs.elementAt(i + 2);
                const POINT curve[3] = {{at(e.x), at(e.y)}, {at(c2.x), at(c2.y)}, {at(end.x), at(end.y)}};
                m_path.PolyBezierTo(curve, 3);
                i += 2;
            }
        }
        if (inFigure)
            m_path.CloseFigure();
        // The pen does not move: drawing after the text goes on from where it was.
        m_path.MoveTo(m_current.x, m_current.y);
        return TRUE;
    }

    m_painter.save();
    if (!GetTextSmoothing())
        m_painter.setRenderHint(QPainter::Antialiasing, false);
    PaintTextLine(font, place, glyphs, font->GetTextWidth(decoded.toStdString()));
    m_painter.restore();
    return TRUE;
}
