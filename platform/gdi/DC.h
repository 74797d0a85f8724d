#pragma once
// Device contexts, bitmaps, pens, brushes and fonts over Qt. A context paints
// through a QPainter on the bitmap selected into it, or in place on the rows
// of a packed DIB (AttachDib). Coordinates are device pixels with y from the
// top.
//
// Threads: a context, with the bitmaps, pens and brushes selected into it,
// serves one thread at a time, any thread (a job draws its captions on its
// worker); the stock objects and fonts may be shared (platform/gdi/Font.h).
// What reads the screen (GetScreenDC, HORZRES and VERTRES) is the
// user-interface thread's.
//
// Three kinds of surface:
// - mono: a bitmap compatible with a fresh memory context (one that has no
//   colour bitmap selected). Held as 8-bit grey whose bytes are only 0 and
//   255; every colour drawn becomes black or white by its brightness, and
//   nothing is antialiased.
// - indexed: the rows of an 8-bit DIB painted in place; the red byte of a
//   colour is the index written, nothing is antialiased.
// - colour: screen-compatible bitmaps (32-bit) and 24-bit DIBs painted in
//   place.
//
// Text is drawn from the selected font's glyph outlines (platform/gdi/Font.h),
// so it draws without a GUI application.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Win32Types.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiPath.h"
#include "platform/gdi/Glyphs.h"

class CDC;
class CPalette;
class QPagedPaintDevice;

// A print job's document (CDC::StartDoc).
struct DOCINFO {
    std::string lpszDocName;
    std::string lpszOutput;  // a file the job is written to as PDF; empty: the printer
};

// StartDoc, StartPage, EndPage, EndDoc and AbortDoc answer it on failure.
constexpr int SP_ERROR = -1;

// The pages of a print job, for a printer context. Implemented over QPrinter
// by the user-interface layer (platform/ui/Printing.h); a context may paint
// on one worker thread.
class CPrintSurface {
public:
    virtual ~CPrintSurface() = default;
    // LOGPIXELSX/Y, HORZRES/VERTRES, PHYSICALWIDTH/HEIGHT, PHYSICALOFFSETX/Y
    // in device pixels; BITSPIXEL 24, PLANES 1; 0 for other indexes.
    virtual int GetDeviceCaps(int index) const = 0;
    // Opens the job and answers the device of its first page; null on failure.
    virtual QPagedPaintDevice* BeginJob(const DOCINFO& info) = 0;
    // Moves to a new page (the painter stays on the device); false on failure.
    virtual bool NewPage() = 0;
    // Ends the job (the painter has ended); false when it could not be sent.
    virtual bool EndJob() = 0;
    // Drops the job: nothing is printed.
    virtual void AbortJob() = 0;
};

// Pen styles. Dashes, dots and their mixes apply to one-pixel pens (wider
// ones draw solid); in opaque background mode their gaps take the background
// colour.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
// Raster operations of pens and brushes: copy, or exclusive-or with the
// surface (drawing the same twice restores it).
constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;
// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
// Stretch modes: how rows and columns dropped by shrinking are combined.
constexpr int BLACKONWHITE = 1;  // AND: black pixels survive
constexpr int WHITEONBLACK = 2;  // OR: white pixels survive
constexpr int COLORONCOLOR = 3;  // dropped
constexpr int HALFTONE = 4;      // averaged
// DrawText formats.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
class CBitmap {
public:
    CBitmap() = default;
    // A bitmap still selected into a context is deselected first, so the
    // context never paints on freed pixels.
    ~CBitmap();
    // Moving takes the pixels; a moved bitmap is deselected first.
    CBitmap(CBitmap&& other) noexcept;
    CBitmap& operator=(CBitmap&& other) noexcept;

    // False (nothing made) for a null context, a size below 1, or when memory runs out.
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Frees the pixels (deselecting the bitmap); false when there were none.
    bool DeleteObject();
    bool IsValid() const { return !m_image.isNull(); }
    bool IsMono() const { return m_mono; }
    CSize GetSize() const { return {m_image.width(), m_image.height()}; }
    QImage& GetImage() { return m_image; }
    const QImage& GetImage() const { return m_image; }

private:
    friend class CDC;
    QImage m_image;
    bool m_mono = false;
    CDC* m_selectedInto = nullptr;
};

class CPen {
public:
    // Widths of 0 and 1 draw one pixel wide; wider pens have round ends and joins.
    bool CreatePen(int style, int width, COLORREF color);
    bool DeleteObject();
    bool IsValid() const { return m_valid; }
    int GetStyle() const { return m_style; }
    int GetWidth() const { return m_width; }
    COLORREF GetColor() const { return m_color; }

private:
    friend class CDC;
    bool m_valid = false;
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
};

class CBrush {
public:
    bool CreateSolidBrush(COLORREF color);
    bool DeleteObject();
    bool IsValid() const { return m_valid; }
    bool IsNull() const { return m_null; }
    COLORREF GetColor() const { return m_color; }

private:
    friend class CDC;
    friend CBrush* GetStockBrush(int);
    bool m_valid = false;
    bool m_null = false;
    COLORREF m_color = 0;
};

// Stock objects: shared, never deleted by callers. Null for an unknown id.
CBrush* GetStockBrush(int id);
CPen* GetStockPen(int id);

class CDC {
public:
    CDC();
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The primary screen's context (GetDC of no window); null without a screen.
    static std::unique_ptr<CDC> GetScreenDC();
    // A memory context compatible with another, or for null a memory context of
    // its own: until a colour bitmap is selected, bitmaps made compatible with
    // it are mono.
    static std::unique_ptr<CDC> CreateCompatibleDC(const CDC* dc);

    QImage::Format GetFormat() const { return m_format; }
    bool IsMonoContext() const { return m_mono; }

    // Paints on the bitmap from now on; returns the bitmap selected before (or null).
    CBitmap* SelectObject(CBitmap* bitmap);
    // Deselects the bitmap or DIB (ends painting).
    CBitmap* SelectObject(std::nullptr_t) { return SelectObject(static_cast<CBitmap*>(nullptr)); }
    // Each returns the object selected before (the context starts with the
    // black pen, the white brush and the default font).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // Paints in place on the rows of a packed DIB (8 or 24 bits, bottom-up,
    // rows padded to 4 bytes) until another bitmap or DIB is selected. False
    // for other depths or a null block.
    bool AttachDib(const BITMAPINFOHEADER* header, BYTE* bits);
    // The painter on the surface; null when none is selected (for a printer
    // context: when no page is open).
    QPainter* GetPainter() { return Ready() ? &m_painter : nullptr; }

    // Puts the picture's top-left corner at (x, y), pixel for pixel (no blending):
    // on a mono surface each pixel becomes black or white by its brightness, on
    // an indexed surface its red byte is the index written. False when nothing
    // is selected or the picture is null.
    BOOL DrawImage(int x, int y, const QImage& picture);

    // The logical palette drawing maps its colours through (null: none);
    // returns the one selected before. Our surfaces hold every colour they
    // are given, so the palette changes no pixel; realizing it reports its
    // entry count (0 without one).
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();
    BOOL IsPaletteBackground() const { return m_paletteBackground; }

    // Stretch mode, read by whatever stretches an image onto this context;
    // returns the previous one (0 for a mode outside 1..4, which is refused).
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    int SetPolyFillMode(int mode);
    // R2_COPYPEN or R2_XORPEN for the lines and fills drawn from now on;
    // returns the previous one (0 for another mode, which is refused).
    int SetROP2(int mode);
    int GetROP2() const { return m_rop2; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBkColor() const { return m_bkColor; }
    int GetBkMode() const { return m_bkMode; }
    int GetPolyFillMode() const { return m_fillMode; }

    // Drawing. Rectangles exclude their right and bottom edges; outlines use
    // the selected pen, interiors the selected brush. Inside a path bracket,
    // MoveTo, LineTo, PolyBezierTo, Polyline, Polygon and the shapes are
    // recorded into the path instead of drawn. False when nothing is selected.
    BOOL FillRect(const RECT& rect, CBrush* brush);
    POINT MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const int* counts, int polygonCount);
    // Cubic runs: a start point then three points per curve.
    BOOL PolyBezier(const POINT* points, int count);
    BOOL PolyBezierTo(const POINT* points, int count);
    // Points with their vertex types (PT_MOVETO, PT_LINETO, PT_BEZIERTO, each
    // optionally with PT_CLOSEFIGURE), stroked with the pen.
    BOOL PolyDraw(const POINT* points, const BYTE* types, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL Ellipse(int left, int top, int right, int bottom);

    // Path bracket (see CGdiPath).
    BOOL BeginPath();
    BOOL EndPath();
    void AbortPath();
    BOOL CloseFigure();
    BOOL FlattenPath();
    int GetPath(POINT* points, BYTE* types, int count) const;
    // Each consumes the path.
    BOOL FillPath();
    BOOL StrokePath();
    BOOL StrokeAndFillPath();

    // The text in the rectangle with the selected font and text colour (the
    // background colour behind each line in opaque mode). Lines break at '\n';
    // DT_WORDBREAK wraps at spaces. Returns the text's height, or with
    // DT_VCENTER / DT_BOTTOM the offset from rect.top to its bottom; 0 on
    // failure. DT_CALCRECT only measures, setting the rectangle's right and
    // bottom.
    int DrawText(const std::string& text, RECT& rect, UINT format);
    // One line of count bytes of UTF-8 text, the top-left corner of its cell
    // at (x, y), rotated by the font's escapement; line breaks are not
    // broken. Inside a path bracket every glyph contour is recorded as a
    // closed figure of lines and cubic curves at whole device units (no bars).
    // Otherwise the glyphs are filled with the text colour, the cell with the
    // background colour in opaque mode, with the font's underline and
    // strikeout. FALSE for a negative count, a null text, no font with
    // outlines, or (outside a bracket) nothing selected.
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const std::string& text);

    // The selected font (the default font until one is selected); null when
    // no font is installed.
    CFont* GetCurrentFont() const;
    // Every context answers for the screen it is compatible with, a 96
    // dots-per-inch device: LOGPIXELSX and LOGPIXELSY give 96, BITSPIXEL 32,
    // PLANES 1, HORZRES and VERTRES the primary screen's size (0 without a GUI
    // application). 0 for any other index.
    int GetDeviceCaps(int index) const;

    // Printer contexts: the context paints on the surface's pages, in device
    // pixels from the printable top-left, from StartDoc to EndDoc; the first
    // page starts with StartDoc's first StartPage, each later StartPage starts
    // a new sheet. Answers are > 0 on success, SP_ERROR on failure (also for a
    // context that is no printer's, or a call out of order). GetDeviceCaps
    // answers for the printer.
    void AttachPrintSurface(std::unique_ptr<CPrintSurface> surface);
    bool IsPrinterDC() const { return m_printSurface != nullptr; }
    int StartDoc(const DOCINFO& info);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // Glyphs of the selected font, unhinted (platform/gdi/Glyphs.h). format is
    // GGO_METRICS, GGO_BITMAP, GGO_GRAY8_BITMAP or GGO_NATIVE (GGO_UNHINTED may
    // be added); the matrix transforms the glyph and is required. With a null
    // buffer or a size of 0 the bitmap and outline formats return the bytes
    // they need, else the bytes written; GGO_METRICS returns 0. A blank glyph
    // needs 0 bytes and has a 1 x 1 black box. Quadratic outlines come as
    // TT_PRIM_QSPLINE records, straight runs as TT_PRIM_LINE; cubic outlines
    // are converted into quadratic records. A code the font lacks gives the
    // font's missing-glyph shape. GDI_ERROR for a null matrix or metrics
    // pointer, another format, a buffer too small, a matrix scaling the glyph
    // beyond the 16.16 range or a 4 GB buffer, or a font without outlines.
    DWORD GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                          const MAT2* matrix) const;
    // False without an installed face.
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    // With a null record: the bytes the record and its names need. Otherwise
    // the first dataSize bytes of that are written and the full size returned.
    // 0 on failure (no outline font, or dataSize below the record's first field).
    UINT GetOutlineTextMetrics(UINT dataSize, OUTLINETEXTMETRIC* metrics) const;
    // The size of count bytes of UTF-8 text on one line: the sum of the
    // characters' cell advances (no kerning) by tmHeight. False for a null
    // text or size, a negative count, or without an installed face.
    BOOL GetTextExtentPoint32(const char* text, int count, SIZE* size) const;
    // The same for a whole string; (0, 0) on failure.
    CSize GetTextExtent(const std::string& text) const;

private:
    bool Ready();
    void EndPainting();
    QColor ToQColor(COLORREF color) const;
    void ApplyPen();
    void ApplyBrush();
    void SetupPainter();
    void Draw(const QPainterPath& path, bool fill, bool stroke);
    BOOL DrawBracketPath(bool fill, bool stroke);
    QPainterPath PathFromPoints(const POINT* points, const BYTE* types, int count) const;
    // One line of text drawn at `place` (its baseline origin): the cell in the
    // background colour when opaque, the placed glyphs in the text colour, and
    // the font's underline and strike-out bars over the line's width.
    void PaintTextLine(CFont* font, const QTransform& place, const QPainterPath& glyphs, int width);

    QImage::Format m_format = QImage::Format_RGB32;
    bool m_mono = false;     // bitmaps made compatible with it are mono
    bool m_indexed = false;  // the surface is an 8-bit DIB: colours are indices
    bool m_surfaceMono = false;
    CBitmap* m_selected = nullptr;
    QImage m_dibImage;  // wraps attached DIB rows
    QPainter m_painter;
    CPen* m_pen;
    CBrush* m_brush;
    CFont* m_font;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0x00FFFFFF;
    int m_bkMode = OPAQUE;
    int m_fillMode = ALTERNATE;
    int m_rop2 = R2_COPYPEN;
    int m_stretchMode = BLACKONWHITE;
    CPalette* m_palette = nullptr;
    BOOL m_paletteBackground = FALSE;
    POINT m_current{0, 0};
    CGdiPath m_path;
    bool m_pathOpen = false;
    std::unique_ptr<CPrintSurface> m_printSurface;
    bool m_printDoc = false;  // between StartDoc and EndDoc/AbortDoc
    int m_printPages = 0;     // pages started in this job
    bool m_printPageOpen = false;
};

// Reads numScans rows from startScan (counted from the bottom) of the bitmap
// into bits, in the form the header describes (8-bit: the nearest colour-table
// entry of each pixel; 24-bit: blue, green, red; rows padded to 4 bytes,
// bottom-up, the header's width; columns the bitmap lacks are 0). Returns the
// number of rows copied, 0 on failure (no bitmap, no bits, a depth other than
// 8 or 24, or no scan of the bitmap in range).
int GetDIBits(CBitmap* bitmap, int startScan, int numScans, BYTE* bits, const BITMAPINFO* info);
