#pragma once
// A horizontal slider with several ordered thumbs on one track (the levels
// dialogs' black point, midpoint and white point). The two end thumbs hold
// values; each inner thumb holds its place as a fraction of the span between
// the ends, so it follows when an end moves, and dragging it changes its
// fraction. A moved end stays at least one step per gap from the other end;
// a dragged inner thumb stays between its neighbours. While the user drags,
// the notify message is posted to the parent with wParam 0 at each step that
// moved a thumb and 1 when the button is released; lParam is the control id.
// User-interface thread only.

#include <QWidget>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"

// Posted by the multi-thumb slider of the levels dialogs.
constexpr UINT UM_LEVELS_SLIDER_CHANGED = WM_USER + 26;

class C_MultiThumbSlider : public QWidget {
public:
    explicit C_MultiThumbSlider(QWidget* parent = nullptr);
    ~C_MultiThumbSlider() override;

    // Takes the place of the parent's control with the id (see ReplaceDlgItem).
    bool SubclassDlgItem(int id, QWidget* parent);

    // Replaces the thumbs: count thumbs (at least 2, and with count - 2 inner
    // fractions, else refused with the old thumbs kept), the ends at left and right, inner thumb i
    // (1..count-2) at fraction inner[i-1] of the span; values are not held to the limits. notifyMessage 0
    // posts nothing. Repaints.
    bool SetThumbs(int count, int left, int right, const double* inner, int lower, int upper,
                   UINT notifyMessage);
    // The ends' values and the count - 2 inner fractions in order (inner may be
    // null when there are none). Nothing is written without thumbs.
    void GetThumbs(int& left, int& right, double* inner) const;
    // Moves the ends, then each inner thumb to its fraction of the new span;
    // true when anything moved (then it repaints). Posts nothing. False
    // without thumbs or without the inner fractions they need.
    bool MoveThumbs(int left, int right, const double* inner);
    // Moves one thumb to the value, held to the limits and to its neighbours;
    // true when it moved.
    bool MoveThumb(int index, int value);

    int GetThumbCount() const { return static_cast<int>(m_positions.size()); }
    int GetThumbPos(int index) const;
    // Colour of the last thumb; the others are graded from black. Repaints.
    void SetColor(COLORREF color);

    // The track runs from x = 8 to x = width - 8; equal limits put every
    // thumb at its left end.
    int ValueToX(int value) const;
    int XToValue(int x) const;
    // The thumb nearest to x, a later thumb winning ties; -1 without thumbs.
    int HitThumb(int x) const;

    // Paints into the record's context, or repaints the window at once when
    // the record is null.
    virtual void DrawItem(DRAWITEMSTRUCT* record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DragTo(int x);
    void EndDrag();
    void Notify(WPARAM step);
    void Paint(CDC* dc);

    int m_lower = 0;
    int m_upper = 0;
    std::vector<int> m_positions;
    std::vector<double> m_fractions;
    bool m_dragging = false;
    int m_dragIndex = -1;
    CBitmap m_cache;
    int m_cacheWidth = 0;
    int m_cacheHeight = 0;
    UINT m_notifyMessage = 0;
    COLORREF m_color = 0xFFFFFF;
};
