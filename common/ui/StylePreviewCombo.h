#pragma once
// The pattern or gradient picker beside a C_StyleCombo: the items available
// for the edited style's kind, each previewed in that style, writing the
// chosen index into the style (owned by the dialog). A solid style shows one
// item (its colour) and is locked. On the closed combo the style's geometry
// has a handle: the angle of a pattern or linear gradient (a line from the
// centre), or the centre of the other gradient kinds (a circle); dragging it
// changes the style and posts CBN_SELCHANGE at every step.
//
// Custom entries: with a custom pattern (gradient), list index 0 is the
// custom entry and stored item i is index i + 1; the list index is what the
// style's patternIndex (gradientIndex) holds. User-interface thread only.

#include <QCursor>
#include <cstdint>
#include <string>

#include "common/ui/ImageComboBox.h"
#include "common/ui/StyleComboSources.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"

class C_StylePreviewCombo : public C_ImageComboBox, public C_StyleComboSources {
public:
    explicit C_StylePreviewCombo(QWidget* parent = nullptr);
    ~C_StylePreviewCombo() override;

    int GetCurSel() const override { return curSel; }
    int GetCount() const override { return count; }
    bool HasItemNames() const override { return true; }
    C_Image* GetCurImage() override { return RenderItem(true, curSel); }
    C_Image* GetItemImage(int index) override { return RenderItem(false, index); }
    std::string GetItemName(int index) override;
    void DrawOverlay(CDC* dc, const RECT& rect) override;
    void SetCurSel(int index) override;

    // The style painted for the item; with useOverride the override stops
    // (when set) stand in for the selected gradient. One image serves all
    // items. Null without a preview image or services.
    C_Image* RenderItem(bool useOverride, int index);

    // Edits the style (not owned), then SetFill.
    void Attach(bool isForeground, C_FillStyle* style, COLORREF foreground, COLORREF background);
    // The list for the style's kind, the selection from its index.
    void SetFill(bool isForeground, COLORREF foreground, COLORREF background);
    // Kind 1: an angle (patternAngle); kind 3: an angle (angle); kinds 4..8:
    // a centre; true when either. angleField may be null.
    bool GetKindParams(bool& hasAngle, bool& hasCentre, std::int32_t** angleField) const;
    // The selected pattern: the library's image (and its mask into *mask), or
    // the custom pattern at index 0 (mask left as it was). Null for none.
    C_Image* GetPatternImage(C_Image** mask);
    // The selected gradient's stop sets; false when the selection names none.
    bool GetGradients(C_GradientStops& colorStops, C_GradientStops& opacityStops) const;

    // Where the handle was last drawn (empty without one) and the image area it was drawn on.
    const RECT& GetHandleRect() const { return handleRect; }
    const RECT& GetArea() const { return area; }
    bool IsDragging() const { return dragging; }

protected:
    void PreSubclassWindow() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateGeometry();
    void DrawAngleHandle(CDC* dc, const RECT& rect, int angle);
    void DrawCentreHandle(CDC* dc, const RECT& rect);
    void SetAngleFromPoint(const POINT& point);
    void SetCentreFromPoint(const POINT& point);
    void EndDrag();
    bool HandleKind() const;

    std::int32_t curSel = 0;
    std::int32_t count = 0;
    C_Image preview;
    C_FillStyle* style = nullptr;
    COLORREF foreground = 0;
    COLORREF background = 0xFFFFFF;
    std::string nameText;
    std::int32_t isForeground = 1;
    RECT handleRect{0, 0, 0, 0};
    QCursor cursor;
    std::int32_t handleCentreX = 0;
    std::int32_t handleCentreY = 0;
    RECT area{0, 0, 0, 0};
    std::int32_t dragging = 0;
    std::string currentLabel;
};
