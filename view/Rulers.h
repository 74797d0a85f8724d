#pragma once
// The rulers of an image window as functions of what they show: the tick and
// label choice, and the drawing of both strips into any device context, so
// that the frame only gathers the inputs. The strips are 16 pixels wide along
// the top and left edges of the frame's client area. User-interface thread
// only (they draw text).

#include <string>

#include "platform/Win32Types.h"

class CBrush;
class CDC;
class CFont;
class QPalette;
class QImage;
class QPainter;

constexpr int kRulerStrip = 16;

// Ruler units of the main frame's preference; anything else is pixels.
constexpr int kRulerUnitInches = 1;
constexpr int kRulerUnitCentimetres = 2;

// Pixel rulers: label step in image pixels, subdivisions per label step, a
// medium tick every n subdivisions.
struct PixelRulerTicks {
    int labelStep;
    int subdivisions;
    int mediumEvery;
};
constexpr int kPixelRulerTickCount = 21;
extern const PixelRulerTicks kPixelRulerTicks[kPixelRulerTickCount];

// Inch and centimetre rulers: subdivisions per unit, a medium tick every n.
struct UnitRulerSubdivision {
    int subdivisions;
    int mediumEvery;
};
constexpr int kUnitRulerSubdivisionCount = 11;
extern const UnitRulerSubdivision kUnitRulerSubdivisions[kUnitRulerSubdivisionCount];

// The least distance between labels in image pixels: twice the text extent
// on screen, truncated.
int MinimumLabelDistance(int textExtent, double scale);
// The first entry whose label step exceeds the distance; the last when none does.
const PixelRulerTicks& ChoosePixelRulerTicks(int minimumDistance);
// Every how many units a label stands: twice the text width over the screen
// length of one unit, rounded, plus one.
int UnitRulerLabelEvery(int textWidth, double unitOnScreen);
// The subdivision of a unit ruler: the index of the last pair whose
// subdivision stays longer than 4 screen pixels, or -1 when units are not
// subdivided (labels further apart than every second unit, or a unit of 4
// screen pixels or less).
int ChooseUnitRulerSubdivision(int labelEvery, double unitOnScreen);

struct RulerColors {
    COLORREF background;
    COLORREF text;
    COLORREF shadow;
};
// White and black, or the palette's button colours; the shadow edges in the
// palette's dark colour either way.
RulerColors ChooseRulerColors(const QPalette& palette, bool blackAndWhite);

// What the rulers show, in the frame's client coordinates.
struct RulerLayout {
    RECT client;             // the frame's client rectangle
    RECT visibleScreen;      // the visible image area
    RECT visibleCanvas;      // the same area in canvas coordinates
    SIZE canvas;             // the canvas size in image pixels
    double scale = 1;        // zoom scale
    int unit = 0;            // kRulerUnitInches, kRulerUnitCentimetres, else pixels
    double resolution = 72;  // image pixels per unit (units only)
};

// Both strips of the client rectangle with their shadow edges; with a layout
// (a usable image with a visible area), the ticks and labels in the "Helv"
// font at height -10, unsmoothed.
void PaintRulers(CDC& dc, const RECT& client, const RulerColors& colors, const RulerLayout* layout);
// The rulers' font: "Helv" at height -10, draft quality. False when no face loads.
bool CreateRulerFont(CFont& font);
// The ticks in the text colour and the labels, measured with the font, which
// the caller has selected with its text colour and transparent background.
// PaintRulers calls these.
void DrawPixelRulers(CDC& dc, CFont& font, COLORREF text, const RulerLayout& layout);
void DrawUnitRulers(CDC& dc, CFont& font, COLORREF text, const RulerLayout& layout);

// One tick across the top strip at a screen column (horizontal) or the left
// strip at a row: Long over the whole strip, Medium from 12 pixels off its
// outer edge, Short over its last 2 pixels.
enum class RulerTick { Long, Medium, Short };
void DrawRulerTick(CDC& dc, const RulerLayout& layout, CBrush& brush, bool horizontal, int position,
                   RulerTick tick);
// A label one pixel past its tick: at the top of the top strip, or one digit
// per line 2 pixels inside the left strip.
void DrawRulerLabel(CDC& dc, const RulerLayout& layout, bool horizontal, int position, int value);
// The height of one label line in the ruler font.
int RulerTextHeight(const CFont& font);
// The pixel rulers with label rows the caller chose for each strip.
void DrawPixelRulerTicks(CDC& dc, COLORREF text, const RulerLayout& layout, const PixelRulerTicks& across,
                         const PixelRulerTicks& down);

// Inverts the mouse mark at the point (frame client coordinates) on both
// strips: a bar three pixels wide and a one-pixel tick to the inner edge.
// Inverting twice restores the pixels.
void InvertRulerMark(CDC& dc, const RECT& client, POINT point);

// Shows both strips, each `strip` pixels wide, of the kept surface (which
// covers the whole width x height client area) through the painter.
void ShowRulerStrips(QPainter& painter, const QImage& surface, int width, int height, int strip);

// The label of the vertical ruler: one digit per line.
std::string VerticalRulerLabel(int value);
