// Paths of a text: traced from its rendered glyphs, or from the platform's
// text outline when that cannot be had.

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "image/ContourTracer.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/TextGlyphs.h"
#include "objects/TextLayout.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiPath.h"

// Turns a text into closed sub-paths, by tracing where possible and by the platform's path
// recording otherwise. The traced way renders a mask, doubles it, traces it into the path, then
// halves the new nodes and moves them to x, y. FromText tries this first and, when it fails,
// records the text as a single line and converts the points. Without append the path is cleared
// before anything can fail.
BOOL C_CompoundPath::FromTextOutline(const char* text, CFont* font, int x, int y, int textFlags,
                                     BOOL append) {
    if (!append) {
        Clear();
    }
    if (!text || !font) {
        return FALSE;
    }
    C_Image mask;
    {
        std::unique_ptr<CDC> dc = CDC::GetScreenDC();
        if (!dc) {
            return FALSE;
        }
        CFont* previous = dc->SelectObject(font);
        C_LineTextLayout layout;
        const BOOL rendered = mask.RenderTextDecorated(text, dc.get(), &layout, FALSE, textFlags);
        // The font is deselected before the result is looked at, so the context lets go of the
        // caller's font on failure too.
        dc->SelectObject(previous);
        if (!rendered) {
            return FALSE;
        }
    }
    // Traced at twice the size from an interpolated doubling, the outline
    // follows the glyphs' diagonals in half-pixel steps, not a staircase.
    int width = 0, height = 0;
    mask.GetSize(width, height);
    C_Image doubled;
    if (!doubled.CreateGrey(2 * width, 2 * height) || !doubled.Enlarge2xFrom(mask)) {
        return FALSE;
    }
    mask.Free();
    // New sub-paths are put before the old head, so the loop below stops there and leaves the
    // earlier ones unscaled. With an empty path it is null and the loop runs to the end.
    C_BezierPath* oldHead = m_first;
    ContourTracer tracer;
    if (tracer.Trace(doubled, *this) != 0) {
        return FALSE;
    }
    for (C_BezierPath* p = m_first; p && p != oldHead; p = p->GetNext()) {
        C_BezierNode* nodes = p->GetNodes();
        for (int i = 0; i < p->GetNodeCount(); ++i) {
            C_BezierNode& n = nodes[i];
            // Integer division drops the half towards zero: 7 becomes 3, and a handle of -3
            // becomes -1.
            n.x /= 2;
            n.y /= 2;
            n.in.dx /= 2;
            n.in.dy /= 2;
            n.out.dx /= 2;
            n.out.dy /= 2;
        }
        // The shift follows the halving because x and y are in full-size units.
        p->Offset(x, y);
        p->SetClosed(TRUE);
    }
    return TRUE;
}

BOOL C_CompoundPath::FromText(const std::string& text, CFont* font, int x, int y, int textFlags,
                              BOOL append) {
    if (FromTextOutline(text.c_str(), font, x, y, textFlags, append)) {
        return TRUE;
    }
    if (!font) {
        return FALSE;
    }
    // The platform's outline is of one line.
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        // A "\r\n" pair gives a single space: "a\r\nb" becomes "a b".
        if (c == '\n') {
            line += ' ';
        } else if (c != '\r') {
            line += c;
        }
    }
    std::vector<POINT> points;
    std::vector<BYTE> types;
    {
        std::unique_ptr<CDC> dc = CDC::CreateCompatibleDC(nullptr);
        if (!dc) {
            return FALSE;
        }
        CFont* previous = dc->SelectObject(font);
        // With an opaque background the recorded path would also take in the box behind the text.
        dc->SetBkMode(TRANSPARENT);
        dc->BeginPath();
        // Drawn at x, y inside the bracket, so the recorded points need no shift afterwards.
        const BOOL drawn = dc->TextOut(x, y, line);
        dc->EndPath();
        dc->SelectObject(previous);
        // A font without glyphs gives no points either: that is no empty text.
        if (!drawn) {
            return FALSE;
        }
        // A size of 0 only asks for the number of points; the second call fills the arrays and
        // must report the same number.
        const int count = dc->GetPath(nullptr, nullptr, 0);
        if (count <= 0) {
            return TRUE;
        }
        try {
            points.resize(static_cast<size_t>(count));
            types.resize(static_cast<size_t>(count));
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        if (dc->GetPath(points.data(), types.data(), count) != count) {
            return FALSE;
        }
    }
    return FromPathPoints(points.data(), types.data(), static_cast<int>(points.size()), append);
}
