/*
 * Paints pixel or unit rulers along the top and left edges of an image window. PaintRulers fills
 * both strips, then sets up font, text colour and background mode, which the label drawing relies
 * on, and picks DrawPixelRulers or DrawUnitRulers. Each of these measures the widest label the
 * canvas can need, turns that into a label spacing, and walks the visible range with one shared
 * loop per ruler kind. The loops know nothing of direction: callbacks send their ticks and labels
 * to DrawRulerTick and DrawRulerLabel for the right strip.
 */
#include "view/Rulers.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/ui/WindowHelpers.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

// Label steps must stay in ascending order, because ChoosePixelRulerTicks takes the first that is
// large enough. Each step must also divide evenly by its subdivisions: {300, 12, 4} gives a tick
// every 25 pixels and a medium one every 100. A quotient of zero would make PixelRuler divide by
// zero.
const PixelRulerTicks kPixelRulerTicks[kPixelRulerTickCount] = {
    {5, 5, 5},      {10, 10, 5},    {20, 10, 5},    {50, 10, 2},   {100, 10, 5},  {200, 10, 5},
    {300, 12, 4},   {400, 10, 5},   {500, 10, 5},   {600, 12, 4},  {700, 7, 7},   {800, 8, 2},
    {900, 9, 3},    {1000, 10, 2},  {1200, 12, 4},  {1500, 12, 4}, {3000, 12, 4}, {5000, 10, 5},
    {10000, 10, 2}, {20000, 10, 2}, {40000, 10, 2},
};

// Sorted by rising subdivision count, since ChooseUnitRulerSubdivision keeps the last entry that
// fits. The first entry, {1, 1}, adds no ticks between units.
const UnitRulerSubdivision kUnitRulerSubdivisions[kUnitRulerSubdivisionCount] = {
    {1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 4}, {10, 5}, {20, 5}, {40, 10}, {80, 20}, {100, 25}, {100000, 50000},
};

namespace {

constexpr int kMediumTick = 12;  // from the strip's outer edge
constexpr int kShortTick = 14;
// With a 16 pixel strip this is 9: the mouse mark's wide bar ends there and its thin tick covers
// the remaining 7 pixels.
constexpr int kMarkBarEnd = kRulerStrip - 7;
constexpr BYTE kDraftQuality = 1;
// The strip's own line height at the ruler font's size when the font has no outlines.
constexpr int kFallbackTextHeight = 10;

using Tick = RulerTick;

// Offset from the strip's outer edge at which a tick begins. Ticks all end at the inner edge, so a
// larger offset means a shorter tick: 16, 4 or 2 pixels.
int TickStart(Tick tick) {
    return tick == Tick::Long ? 0 : tick == Tick::Medium ? kMediumTick : kShortTick;
}

void FillSolid(CDC& dc, const RECT& rect, COLORREF color) {
    CBrush brush;
    brush.CreateSolidBrush(color);
    dc.FillRect(rect, &brush);
}

void HorizontalTick(CDC& dc, const RulerLayout& layout, CBrush& brush, int x, Tick tick) {
    DrawRulerTick(dc, layout, brush, true, x, tick);
}

void VerticalTick(CDC& dc, const RulerLayout& layout, CBrush& brush, int y, Tick tick) {
    DrawRulerTick(dc, layout, brush, false, y, tick);
}

void HorizontalLabel(CDC& dc, const RulerLayout& layout, int x, int value) {
    DrawRulerLabel(dc, layout, true, x, value);
}

void VerticalLabel(CDC& dc, const RulerLayout& layout, int y, int value) {
    DrawRulerLabel(dc, layout, false, y, value);
}

int TextHeight(const CFont& font) {
    return RulerTextHeight(font);
}

// Counts characters, so a minus sign would count too. VerticalRulerLabel puts one character on
// each line, which makes this the number of lines in a vertical label.
int DigitCount(int value) {
    return static_cast<int>(std::to_string(value).size());
}

// The ticks of one pixel ruler: first..last canvas positions drawn from the
// screen start at the zoom scale.
template <typename TickFn, typename LabelFn>
void PixelRuler(int first, int last, int screenStart, double scale, const PixelRulerTicks& ticks,
                TickFn tickAt, LabelFn labelAt) {
    const int step = ticks.labelStep;
    // For {50, 10, 2} this gives a tick every 5 pixels and a medium one every 10. Where
    // mediumEvery equals subdivisions, as in {5, 5, 5}, the medium positions coincide with the
    // labels and no medium tick appears.
    const int tickStep = step / ticks.subdivisions;
    const int mediumStep = tickStep * ticks.mediumEvery;
    for (int x = first, i = 0; x < last; ++x, ++i) {
        // i counts from the first visible pixel while x is the canvas position shown in the label.
        // With first 100, scale 2 and screenStart 16, x = 105 lands at 5 * 2 + 16 = 26.
        const int position = static_cast<int>(i * scale + screenStart);
        if (x % step == 0) {
            tickAt(position, Tick::Long);
            labelAt(position, x);
        } else if (x % tickStep == 0) {
            tickAt(position, x % mediumStep == 0 ? Tick::Medium : Tick::Short);
        }
    }
}

// The ticks of one unit ruler over the visible canvas range [first, last)
// drawn on the screen range [screenFirst, screenLast).
template <typename TickFn, typename LabelFn>
void UnitRuler(double first, double last, int screenFirst, int screenLast, double resolution, double scale,
               int labelEvery, TickFn tickAt, LabelFn labelAt) {
    if (last <= first || resolution <= 0 || scale <= 0)
        return;
    const double unitOnScreen = resolution * scale;
    // Positions come from the ratio of the two ranges, not from scale, so first maps to
    // screenFirst and last to screenLast. The scale only decides how dense the ticks are.
    const double perCanvas = (screenLast - screenFirst) / (last - first);
    const auto screenOf = [&](double canvas) {
        return static_cast<int>(std::floor(screenFirst + (canvas - first) * perCanvas));
    };
    const int subdivision = ChooseUnitRulerSubdivision(labelEvery, unitOnScreen);
    // Rounding down starts at the unit at or before the visible edge, whose subdivisions may still
    // be in view. With first 100 and resolution 72, unit 1 lies at 72 and is skipped, but its
    // tenth at 100.8 is drawn.
    const long long firstUnit = static_cast<long long>(std::floor(first / resolution));
    const long long lastUnit = static_cast<long long>(std::floor(last / resolution));
    // Units closer than two pixels keep only their labels, so a tiny
    // resolution never means a tick per pixel or a loop per unit.
    const long long step = unitOnScreen < 2 ? labelEvery : 1;
    // When stepping by labelEvery, the start must be a multiple of it, or no visited unit would
    // get a label. For firstUnit 17 and labelEvery 5 the loop starts at 15, and the range check
    // below drops it if it is out of view.
    const long long start = step == 1 ? firstUnit : (firstUnit / step) * step;
    for (long long unit = start; unit <= lastUnit; unit += step) {
        const double canvas = unit * resolution;
        if (canvas >= first && canvas <= last) {
            const int position = screenOf(canvas);
            if (unit % labelEvery == 0) {
                tickAt(position, Tick::Long);
                labelAt(position, static_cast<int>(unit));
            } else {
                // The medium tick marks the midpoint between two labels, which exists only for an
                // even interval: with labelEvery 4, units 2, 6 and 10 are medium.
                const bool medium = labelEvery % 2 == 0 && unit % (labelEvery / 2) == 0;
                tickAt(position, medium ? Tick::Medium : Tick::Short);
            }
        }
        // Covers both -1, no subdivision, and entry 0, which has nothing to draw between units.
        if (subdivision < 1)
            continue;
        const UnitRulerSubdivision& pair = kUnitRulerSubdivisions[subdivision];
        for (int j = 1; j < pair.subdivisions; ++j) {
            const double at = canvas + resolution * j / pair.subdivisions;
            if (at < first || at > last)
                continue;
            tickAt(screenOf(at), j % pair.mediumEvery == 0 ? Tick::Medium : Tick::Short);
        }
    }
}

}  // namespace

void DrawRulerTick(CDC& dc, const RulerLayout& layout, CBrush& brush, bool horizontal, int position,
                   RulerTick tick) {
    const int top = layout.client.top;
    const int left = layout.client.left;
    if (horizontal)
        dc.FillRect(RECT{position, top + TickStart(tick), position + 1, top + kRulerStrip}, &brush);
    else
        dc.FillRect(RECT{left + TickStart(tick), position, left + kRulerStrip, position + 1}, &brush);
}

// The far edge of the rectangle is only generous room, as DT_NOCLIP lets the text run past it. The
// vertical case leaves out DT_SINGLELINE, which would ignore the line breaks between digits.
void DrawRulerLabel(CDC& dc, const RulerLayout& layout, bool horizontal, int position, int value) {
    if (horizontal) {
        RECT rect{position + 1, layout.client.top, position + 1000, layout.client.top + kRulerStrip};
        dc.DrawText(std::to_string(value), rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    } else {
        RECT rect{layout.client.left + 2, position + 1, layout.client.left + kRulerStrip, position + 1000};
        dc.DrawText(VerticalRulerLabel(value), rect, DT_LEFT | DT_TOP | DT_NOCLIP | DT_NOPREFIX);
    }
}

int RulerTextHeight(const CFont& font) {
    const int height = font.GetLineHeight();
    return height > 0 ? height : kFallbackTextHeight;
}

// A scale of zero or less yields the largest label step, for which ChoosePixelRulerTicks falls
// back to its last entry. Otherwise a 20 pixel label at scale 0.5 needs 80 image pixels.
int MinimumLabelDistance(int textExtent, double scale) {
    if (scale <= 0)
        return kPixelRulerTicks[kPixelRulerTickCount - 1].labelStep;
    return static_cast<int>(2.0 * textExtent / scale);
}

const PixelRulerTicks& ChoosePixelRulerTicks(int minimumDistance) {
    for (const PixelRulerTicks& ticks : kPixelRulerTicks) {
        // The comparison is strict: a distance of 80 selects 100, and a distance of exactly 100
        // selects 200.
        if (ticks.labelStep > minimumDistance)
            return ticks;
    }
    return kPixelRulerTicks[kPixelRulerTickCount - 1];
}

int UnitRulerLabelEvery(int textWidth, double unitOnScreen) {
    if (unitOnScreen <= 0)
        return 1;
    // Adding one keeps the result at 1 or more, so it can serve as a divisor in UnitRuler. A 12
    // pixel label with 10 pixel units gives round(2.4) + 1 = 3. The cap keeps the conversion
    // within int range when units are tiny.
    const double every = std::round(2.0 * textWidth / unitOnScreen) + 1;
    return static_cast<int>(std::min(every, 1e9));
}

int ChooseUnitRulerSubdivision(int labelEvery, double unitOnScreen) {
    if (labelEvery > 2 || unitOnScreen <= 4)
        return -1;
    int chosen = -1;
    for (int i = 0; i < kUnitRulerSubdivisionCount; ++i) {
        // For a unit of 72 screen pixels, 10 parts of 7.2 pixels pass and 20 parts of 3.6 do not,
        // so the result is index 5. Entry 0 passes for any unit that gets this far.
        if (unitOnScreen / kUnitRulerSubdivisions[i].subdivisions > 4)
            chosen = i;
    }
    return chosen;
}

// Turns 120 into "1\n2\n0", with no break after the last digit, so the line count matches
// DigitCount.
std::string VerticalRulerLabel(int value) {
    const std::string digits = std::to_string(value);
    std::string label;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i)
            label += '\n';
        label += digits[i];
    }
    return label;
}

void DrawPixelRulerTicks(CDC& dc, COLORREF text, const RulerLayout& layout, const PixelRulerTicks& across,
                         const PixelRulerTicks& down) {
    CBrush brush;
    brush.CreateSolidBrush(text);
    const double scale = layout.scale;
    const RECT& screen = layout.visibleScreen;
    const RECT& canvas = layout.visibleCanvas;
    PixelRuler(
        canvas.left, canvas.right, screen.left, scale, across,
        [&](int x, Tick tick) { HorizontalTick(dc, layout, brush, x, tick); },
        [&](int x, int value) { HorizontalLabel(dc, layout, x, value); });
    PixelRuler(
        canvas.top, canvas.bottom, screen.top, scale, down,
        [&](int y, Tick tick) { VerticalTick(dc, layout, brush, y, tick); },
        [&](int y, int value) { VerticalLabel(dc, layout, y, value); });
}

void DrawPixelRulers(CDC& dc, CFont& font, COLORREF text, const RulerLayout& layout) {
    // Measured on the full canvas size rather than the visible part, so scrolling does not change
    // the label spacing.
    const int width = font.GetTextWidth(std::to_string(layout.canvas.cx));
    // Vertical labels are stacked digits, so their extent is lines times line height. A canvas
    // 1000 pixels high at scale 1 with 10 pixel lines needs 80 pixels and gets a label every 100.
    const int height = DigitCount(layout.canvas.cy) * TextHeight(font);
    DrawPixelRulerTicks(dc, text, layout, ChoosePixelRulerTicks(MinimumLabelDistance(width, layout.scale)),
                        ChoosePixelRulerTicks(MinimumLabelDistance(height, layout.scale)));
}

void DrawUnitRulers(CDC& dc, CFont& font, COLORREF text, const RulerLayout& layout) {
    if (layout.resolution <= 0 || layout.scale <= 0)
        return;
    CBrush brush;
    brush.CreateSolidBrush(text);
    const double r = layout.resolution;
    const double unitOnScreen = layout.scale * r;
    const RECT& screen = layout.visibleScreen;
    const RECT& canvas = layout.visibleCanvas;

    const int width = font.GetTextWidth(std::to_string(static_cast<int>(layout.canvas.cx / r)));
    UnitRuler(
        canvas.left, canvas.right, screen.left, screen.right, r, layout.scale,
        UnitRulerLabelEvery(width, unitOnScreen),
        [&](int x, Tick tick) { HorizontalTick(dc, layout, brush, x, tick); },
        [&](int x, int value) { HorizontalLabel(dc, layout, x, value); });

    // The left strip gets its own label interval from the stacked height, so the two rulers may
    // label at different steps.
    const int height = DigitCount(static_cast<int>(layout.canvas.cy / r)) * TextHeight(font);
    UnitRuler(
        canvas.top, canvas.bottom, screen.top, screen.bottom, r, layout.scale,
        UnitRulerLabelEvery(height, unitOnScreen),
        [&](int y, Tick tick) { VerticalTick(dc, layout, brush, y, tick); },
        [&](int y, int value) { VerticalLabel(dc, layout, y, value); });
}

bool CreateRulerFont(CFont& font) {
    LOGFONT logFont{};
    // Multiplying before dividing matters in integer arithmetic: 16 * 2 / 3 is 10. The negative
    // sign asks for character height instead of cell height.
    logFont.lfHeight = -(kRulerStrip * 2 / 3);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfQuality = kDraftQuality;
    std::strcpy(logFont.lfFaceName, "Helv");
    return font.CreateFontIndirect(&logFont);
}

void PaintRulers(CDC& dc, const RECT& c, const RulerColors& colors, const RulerLayout* layout) {
    FillSolid(dc, RECT{c.left, c.top, c.left + kRulerStrip, c.bottom}, colors.background);
    FillSolid(dc, RECT{c.left, c.top, c.right, c.top + kRulerStrip}, colors.background);
    // The shadow lines go on after both backgrounds, which would otherwise cover them. Long ticks
    // are drawn later still and cross the shadow.
    FillSolid(dc, RECT{c.left, c.top, c.right, c.top + 1}, colors.shadow);
    FillSolid(dc, RECT{c.left, c.top, c.left + 1, c.bottom}, colors.shadow);
    if (!layout)
        return;
    CFont font;
    // Without a font the strips stay filled but bare, with neither ticks nor labels.
    if (!CreateRulerFont(font))
        return;
    const bool smoothing = SetFontSmoothing(false);
    CFont* oldFont = dc.SelectObject(&font);
    const COLORREF oldText = dc.SetTextColor(colors.text);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    if (layout->unit == kRulerUnitInches || layout->unit == kRulerUnitCentimetres)
        DrawUnitRulers(dc, font, colors.text, *layout);
    else
        DrawPixelRulers(dc, font, colors.text, *layout);
    // Undoes the setup above. The old font has to be selected back before the local font is
    // destroyed, since a font must not be deleted while a device context holds it.
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SelectObject(oldFont);
    SetFontSmoothing(smoothing);
}

void InvertRulerMark(CDC& dc, const RECT& client, POINT point) {
    QPainter* painter = dc.GetPainter();
    if (!painter)
        return;
    painter->save();
    // This mode flips the destination pixels whatever the source colour, so the black passed to
    // fillRect has no effect on the result.
    painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto invert = [&](int left, int top, int right, int bottom) {
        painter->fillRect(QRect(left, top, right - left, bottom - top), Qt::black);
    };
    const int top = client.top;
    const int left = client.left;
    // The right and bottom edges are exclusive. For point.x = 50 the bar covers columns 49 to 51
    // from row 1, sparing the shadow line, and the tick takes column 50 from row 9. Bar and tick
    // must not overlap, as a pixel inverted twice would look unmarked.
    invert(point.x - 1, top + 1, point.x + 2, top + kMarkBarEnd);
    invert(point.x, top + kMarkBarEnd, point.x + 1, top + kRulerStrip);
    invert(left + 1, point.y - 1, left + kMarkBarEnd, point.y + 2);
    invert(left + kMarkBarEnd, point.y, left + kRulerStrip, point.y + 1);
    painter->restore();
}

void ShowRulerStrips(QPainter& painter, const QImage& surface, int width, int height, int strip) {
    const QRect top(0, 0, width, strip);
    const QRect left(0, 0, strip, height);
    // Source and target are the same rectangle, so the surface has to be laid out in client
    // coordinates. The corner is copied twice with the same pixels.
    painter.drawImage(top, surface, top);
    painter.drawImage(left, surface, left);
}

RulerColors ChooseRulerColors(const QPalette& palette, bool blackAndWhite) {
    const auto colorRef = [](const QColor& color) { return RGB(color.red(), color.green(), color.blue()); };
    const COLORREF shadow = colorRef(palette.color(QPalette::Dark));
    if (blackAndWhite)
        return {RGB(255, 255, 255), RGB(0, 0, 0), shadow};
    return {colorRef(palette.color(QPalette::Button)), colorRef(palette.color(QPalette::ButtonText)), shadow};
}
