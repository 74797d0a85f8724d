/*
 * Lists the patterns or gradients that fit the style's kind, previews them and lets the user drag
 * an angle or centre handle over the picture. SetFill reads the style to set the count and
 * selection; SetCurSel and the drag methods write back into that same style. Painting feeds the
 * mouse code: DrawOverlay and its helpers record the picture area and the handle's place, and the
 * mouse handlers test and convert points against them, so a handle can be grabbed once it has been
 * drawn. A custom pattern or gradient takes entry 0 and moves the stored ones up by one.
 */
#include "common/ui/StylePreviewCombo.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Numbers.h"
#include "common/ui/ControlServices.h"
#include "image/Vector2.h"
#include "paint/GradientModel.h"
#include "paint/ImageLibrary.h"
#include "resources/Cursors.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"

namespace {

constexpr COLORREF kHandleColor = 0x808080;

// storeCount is zeroed first, so a caller can use it even when there are no services and the
// result is null.
const C_GradientModel* StoredGradients(int& storeCount) {
    storeCount = 0;
    C_ControlServices* services = GetControlServices();
    int working = 0;
    return services ? services->GetGradients(true, storeCount, working) : nullptr;
}

C_ImageLibrary* PatternLibrary() {
    C_ControlServices* services = GetControlServices();
    return services ? services->GetPatternLibrary() : nullptr;
}

// The right and bottom edges lie outside: with left 10 and right 15, x 14 is inside and 15 is not.
// An empty rectangle contains no point.
bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

C_StylePreviewCombo::C_StylePreviewCombo(QWidget* parent)
    : C_ImageComboBox(parent),
      cursor(CursorResourceOrArrow(IDC_MOVE_ARROWS)),
      currentLabel(LoadStr(IDS_CURRENT_ENTRY)) {
    // Without tracking, Qt sends moves only while a button is down, and the cursor would not
    // change when the mouse hovers over the handle.
    setMouseTracking(true);
}

C_StylePreviewCombo::~C_StylePreviewCombo() {
    // A combo destroyed in mid-drag still holds the mouse grab.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void C_StylePreviewCombo::PreSubclassWindow() {
    C_ImageComboBox::PreSubclassWindow();
    UpdateGeometry();
}

void C_StylePreviewCombo::UpdateGeometry() {
    const RECT& imageArea = GetImageRect();
    const int w = imageArea.right - imageArea.left;
    const int h = imageArea.bottom - imageArea.top;
    if (!preview.IsValid() && w > 0 && h > 0)
        preview.Create(w, h, true, nullptr, 0);
    SetDropDownGeometry(4, 3, w, h);
}

void C_StylePreviewCombo::Attach(bool foregroundStyle, C_FillStyle* newStyle, COLORREF newForeground,
                                 COLORREF newBackground) {
    // The style has to be in place first, because SetFill takes the kind and the selected index
    // from it.
    style = newStyle;
    SetFill(foregroundStyle, newForeground, newBackground);
}

void C_StylePreviewCombo::SetFill(bool foregroundStyle, COLORREF newForeground, COLORREF newBackground) {
    isForeground = foregroundStyle;
    foreground = newForeground;
    background = newBackground;
    const int kind = style ? style->kind : 0;
    // A solid colour, or no style at all, gives a single entry and a locked combo.
    if (kind == 0) {
        count = 1;
        curSel = 0;
        SetLocked(true);
    } else if (kind == 1) {
        SetLocked(false);
        curSel = style->patternIndex;
        const C_ImageLibrary* library = PatternLibrary();
        // The custom entry counts too: 12 stored patterns and a custom one make 13 entries,
        // numbered 0 to 12.
        count = (library ? library->GetCount() : 0) + (hasCustomPattern ? 1 : 0);
    } else {
        SetLocked(false);
        curSel = style->gradientIndex;
        int storeCount = 0;
        StoredGradients(storeCount);
        count = storeCount + (hasCustomGradient ? 1 : 0);
    }
    // An index past the end falls back to 0, which is also the result for an empty list.
    if (curSel >= count)
        curSel = 0;
    SelectItem(curSel, false, false);
    update();
}

void C_StylePreviewCombo::SetCurSel(int index) {
    curSel = index;
    if (!style)
        return;
    if (style->kind == 0) {
        SetLocked(true);
        return;
    }
    SetLocked(false);
    // The index is stored as listed, custom entry included; RenderItem takes the extra one off
    // again before painting.
    if (style->kind == 1)
        style->patternIndex = index;
    else
        style->gradientIndex = index;
}

// Paints one entry into the shared preview image, so the next call overwrites the result. The
// entry's index goes into a copy of the style, which leaves the selection in the real style
// untouched.
C_Image* C_StylePreviewCombo::RenderItem(bool useOverride, int index) {
    ClampIndex(index, true);
    C_ControlServices* services = GetControlServices();
    if (!preview.IsValid() || !services)
        return nullptr;
    C_FillStyle copy = style ? *style : C_FillStyle{};
    const C_Image* pattern = nullptr;
    const C_Image* mask = nullptr;
    C_GradientStops colorStops;
    C_GradientStops opacityStops;
    bool ownStops = false;
    if (copy.kind == 1) {
        if (hasCustomPattern && index == 0) {
            pattern = &customPattern;
            mask = customPatternMask.IsValid() ? &customPatternMask : nullptr;
            copy.patternIndex = 0;
        } else {
            // With a custom pattern, entry 3 is stored pattern 2; without one it is stored pattern
            // 3.
            copy.patternIndex = hasCustomPattern ? index - 1 : index;
        }
    } else if (copy.kind != 0) {
        // Override stops replace the selected entry's picture when the caller asks for them. This
        // test comes before the custom one, so a selected custom entry shows the override as well.
        if (index == curSel && useOverride && overrideSet && overrideStops) {
            colorStops.Copy(*overrideStops);
            opacityStops.Copy(*overrideOpacityStops);
            ownStops = true;
        } else if (hasCustomGradient && index == 0) {
            colorStops.Copy(customStops);
            opacityStops.Copy(customOpacityStops);
            ownStops = true;
        } else {
            copy.gradientIndex = hasCustomGradient ? index - 1 : index;
        }
    }
    const COLORREF colors[2] = {foreground, background};
    // The side's flag: a solid background style shows the background colour,
    // as its name and the colour bar's button do.
    services->PaintFillStyleFor(isForeground != 0, preview, colors, &copy, ownStops ? &colorStops : nullptr,
                                ownStops ? &opacityStops : nullptr, pattern, mask);
    return &preview;
}

std::string C_StylePreviewCombo::GetItemName(int index) {
    ClampIndex(index, true);
    const int kind = style ? style->kind : 0;
    nameText.clear();
    if (kind == 0) {
        const COLORREF color = isForeground ? foreground : background;
        char text[64];
        // The format comes from the string table and must take three integers, in the order red,
        // green, blue. Text beyond 63 characters is cut.
        std::snprintf(text, sizeof text, LoadStr(IDS_COLOR_RGB).c_str(), GetRValue(color), GetGValue(color),
                      GetBValue(color));
        nameText = text;
        return nameText;
    }
    const bool custom = kind == 1 ? hasCustomPattern : hasCustomGradient;
    if (custom) {
        if (index == 0) {
            nameText = currentLabel;
            return nameText;
        }
        // From here on the index counts stored entries.
        --index;
    }
    if (kind == 1) {
        if (const C_ImageLibrary* library = PatternLibrary())
            nameText = library->GetName(index);
    } else {
        int storeCount = 0;
        const C_GradientModel* records = StoredGradients(storeCount);
        // An index outside the store leaves the name empty.
        if (records && index >= 0 && index < storeCount)
            nameText = records[index].name;
    }
    return nameText;
}

// Kinds 1 and 3 have an angle, kinds 4 to 8 a centre, and the rest neither. angleField is written
// in the angle case alone, so a caller starts its pointer at null; it may pass null when just the
// flags matter.
bool C_StylePreviewCombo::GetKindParams(bool& hasAngle, bool& hasCentre, std::int32_t** angleField) const {
    hasAngle = false;
    hasCentre = false;
    const int kind = style ? style->kind : 0;
    if (kind == 1 || kind == 3) {
        hasAngle = true;
        if (angleField)
            *angleField = kind == 1 ? &style->patternAngle : &style->angle;
    } else if (kind >= 4 && kind <= 8) {
        hasCentre = true;
    }
    return hasAngle || hasCentre;
}

bool C_StylePreviewCombo::HandleKind() const {
    // This must accept the same kinds as GetKindParams, or a press could start a drag that the
    // next move ends at once.
    const int kind = style ? style->kind : 0;
    return kind == 1 || (kind >= 3 && kind <= 8);
}

void C_StylePreviewCombo::DrawOverlay(CDC* dc, const RECT& rect) {
    // SetCentreFromPoint later converts mouse points against this rectangle.
    area = rect;
    bool hasAngle = false;
    bool hasCentre = false;
    std::int32_t* angle = nullptr;
    if (!GetKindParams(hasAngle, hasCentre, &angle)) {
        // The emptied rectangle keeps a press from hitting a handle left over from an earlier
        // kind.
        handleRect = RECT{0, 0, 0, 0};
        return;
    }
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter)
        return;
    // Drawn inverted against the picture so that it shows on any colour.
    painter->save();
    // A centre at 0 or 100 percent puts part of the circle outside the picture; the clip cuts that
    // part off.
    painter->setClipRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    // XOR with 0x80 flips the top bit of each colour channel: 0x20 turns into 0xA0 and 0xA0 into
    // 0x20.
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(
        QPen(QColor(GetRValue(kHandleColor), GetGValue(kHandleColor), GetBValue(kHandleColor)), 0));
    painter->setBrush(Qt::NoBrush);
    if (hasAngle)
        DrawAngleHandle(dc, rect, *angle);
    else
        DrawCentreHandle(dc, rect);
    painter->restore();
}

void C_StylePreviewCombo::DrawAngleHandle(CDC* dc, const RECT& rect, int angle) {
    QPainter* painter = dc->GetPainter();
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const double cx = rect.left + w * 0.5;
    const double cy = rect.top + h * 0.5;
    // The spoke is a quarter of the shorter side. An 80 x 60 picture at 0,0 gives r 15, the centre
    // 40,30 and a handleRect from 25,15 to 56,46.
    const double r = std::min(w, h) * 0.25;
    handleCentreX = static_cast<int>(cx);
    handleCentreY = static_cast<int>(cy);
    const int grow = static_cast<int>(r);
    handleRect =
        RECT{handleCentreX - grow, handleCentreY - grow, handleCentreX + 1 + grow, handleCentreY + 1 + grow};
    // The spoke starts along the positive x axis, so angle 0 points right.
    Vector2 spoke(r, 0.0);
    spoke.Rotate(DegreesToRadians(angle));
    const int startX = static_cast<int>(cx);
    const int startY = static_cast<int>(cy);
    const int endX = static_cast<int>(cx + spoke.x);
    const int endY = static_cast<int>(cy + spoke.y);
    painter->drawLine(startX, startY, endX, endY);
    // Ellipses of the 1 x 1 rectangles grown by 2: 5 x 5 pixels, outline only.
    painter->drawEllipse(QRect(startX - 2, startY - 2, 4, 4));
    painter->drawEllipse(QRect(endX - 2, endY - 2, 4, 4));
}

void C_StylePreviewCombo::DrawCentreHandle(CDC* dc, const RECT& rect) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const int r = std::min(w, h) / 4;
    // Multiplying before dividing keeps the integer result: 30 percent of a width of 80 is 2400 /
    // 100 = 24, whereas 30 / 100 alone would be 0.
    const int x = rect.left + style->centreXPercent * w / 100;
    const int y = rect.top + h * style->centreYPercent / 100;
    // The added 1 brings the circle's right and bottom edge pixels into the hit area, since Inside
    // leaves those edges out.
    handleRect = RECT{x - r, y - r, x + 1 + r, y + 1 + r};
    dc->GetPainter()->drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
}

void C_StylePreviewCombo::SetAngleFromPoint(const POINT& point) {
    bool hasAngle = false;
    bool hasCentre = false;
    std::int32_t* angle = nullptr;
    if (!GetKindParams(hasAngle, hasCentre, &angle) || !angle)
        return;
    // The angle is taken about the centre that DrawAngleHandle stored. atan2 covers the full
    // circle from -180 to 180 degrees, so the result can be negative, and the cast drops the
    // fraction: 44.9 becomes 44.
    Vector2 v;
    v.SetFromPoints(handleCentreX, handleCentreY, point.x, point.y);
    *angle = static_cast<std::int32_t>(RadiansToDegrees(std::atan2(v.y, v.x)));
}

void C_StylePreviewCombo::SetCentreFromPoint(const POINT& point) {
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0)
        return;
    // Reverses DrawCentreHandle: 24 pixels into a width of 80 is 2400 / 80 = 30 percent. During a
    // drag the mouse can leave the picture; 100 pixels in gives 125, which is clamped to 100.
    int x = (point.x - area.left) * 100 / w;
    int y = (point.y - area.top) * 100 / h;
    ClampInt(x, 0, 100);
    ClampInt(y, 0, 100);
    style->centreXPercent = x;
    style->centreYPercent = y;
}

void C_StylePreviewCombo::EndDrag() {
    dragging = 0;
    // The grab may already be gone or belong to another widget, so it is released only when it is
    // this combo's.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void C_StylePreviewCombo::mousePressEvent(QMouseEvent* event) {
    const int kind = style ? style->kind : 0;
    if (kind == 0) {
        event->accept();  // a solid colour has nothing to pick or drag
        return;
    }
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && HandleKind() && Inside(handleRect, p.x(), p.y())) {
        // The grab keeps the moves coming when the pointer leaves the combo.
        grabMouse();
        dragging = 1;
        // The press counts as the first move, so the value jumps to the pointer at once. dragging
        // must already be set, or this call would just choose a cursor.
        mouseMoveEvent(event);
        return;
    }
    C_ImageComboBox::mousePressEvent(event);
}

void C_StylePreviewCombo::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!dragging) {
        // The handle cursor over the handle.
        if (HandleKind() && Inside(handleRect, p.x(), p.y()))
            setCursor(cursor);
        else
            unsetCursor();
        return;
    }
    bool hasAngle = false;
    bool hasCentre = false;
    // A lost grab, or a kind that no longer has a handle, ends the drag before anything is written
    // to the style.
    if (QWidget::mouseGrabber() != this || !GetKindParams(hasAngle, hasCentre, nullptr)) {
        EndDrag();
        return;
    }
    if (hasAngle)
        SetAngleFromPoint(POINT{p.x(), p.y()});
    else
        SetCentreFromPoint(POINT{p.x(), p.y()});
    update();
    // The style already holds the new value when the notification goes out, once for each move of
    // the drag.
    NotifySelChange();
}

void C_StylePreviewCombo::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button leaves the drag running.
    if (dragging && event->button() == Qt::LeftButton)
        EndDrag();
}

C_Image* C_StylePreviewCombo::GetPatternImage(C_Image** mask) {
    // With a custom pattern, entry 0 becomes -1 and leads to customPattern below, while entry 1
    // becomes stored pattern 0.
    const int index = hasCustomPattern ? curSel - 1 : curSel;
    if (index >= 0) {
        C_ImageLibrary* library = PatternLibrary();
        return library ? library->GetImage(index, mask) : nullptr;
    }
    return customPattern.IsValid() ? &customPattern : nullptr;
}

// Copies the selected entry's own stops; override stops play no part here. When it returns false,
// neither output has been touched.
bool C_StylePreviewCombo::GetGradients(C_GradientStops& colorStops, C_GradientStops& opacityStops) const {
    if (hasCustomGradient && curSel == 0) {
        colorStops.Copy(customStops);
        opacityStops.Copy(customOpacityStops);
        return true;
    }
    int storeCount = 0;
    const C_GradientModel* records = StoredGradients(storeCount);
    const int index = hasCustomGradient ? curSel - 1 : curSel;
    if (!records || index < 0 || index >= storeCount)
        return false;
    colorStops.Copy(records[index].colorStops);
    opacityStops.Copy(records[index].opacityStops);
    return true;
}
