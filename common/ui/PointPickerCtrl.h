#pragma once
// A child control on which an effect dialog drags one of a few handle points,
// each held inside its own rectangle, or drags the background to move them
// all. It edits the caller's arrays in place and posts every step to its
// parent; it draws nothing (the dialog paints its preview and the handles).
// Only the left button drags. User-interface thread only.

#include <QWidget>
#include <memory>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

class QCursor;

// Posted to the parent: wParam the control's id, lParam 0..count-1 the point
// moved, count a drag began, count + 1 it ended, count + 2 the background was
// dragged (the offset from the press point is in the background offset). The
// preview pad's report uses the same number; a dialog with both tells them
// apart by the sender's id in wParam.
constexpr UINT UM_POINT_PICKER = WM_USER + 9;

class C_PointPickerCtrl : public QWidget {
public:
    explicit C_PointPickerCtrl(QWidget* parent = nullptr);
    ~C_PointPickerCtrl() override;

    // Takes the place of the dialog's control with the id; false when there is none.
    bool SubclassDlgItem(int id, QWidget* dialog);

    // The arrays stay the caller's and must outlive the control: points and
    // clamps hold count entries each; the background offset receives the
    // background drag; limit (copied) clamps the cursor during it; radius is
    // half the side of each point's hit square.
    void Setup(POINT* points, const RECT* clamps, int count, POINT* backgroundOffset, const RECT& limit,
               int radius);

    POINT GetPressPoint() const { return m_press; }
    // The point being dragged; -1 for the background or no drag.
    int GetDragIndex() const { return m_nDragIndex; }
    BOOL IsDragging() const { return m_bDragging; }
    // The lowest index whose square (px - r, py - r)..(px + r, py + r), right
    // and bottom excluded, holds the point; -1 for none.
    int HitTest(int x, int y) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ButtonDown(int x, int y);
    void MoveTo(int x, int y);
    void ButtonUp();
    void Notify(int what);
    // The cursor over a point or elsewhere, when both could be loaded.
    void UpdateCursor(int x, int y);

    POINT* m_pPoints = nullptr;
    POINT* m_pBackgroundOffset = nullptr;
    const RECT* m_pClamps = nullptr;
    RECT m_limit{0, 0, 0, 0};
    int m_nCount = 0;
    int m_nRadius = 0;
    std::unique_ptr<QCursor> m_pOverCursor;
    std::unique_ptr<QCursor> m_pOtherCursor;
    int m_nDragIndex = -1;
    BOOL m_bDragging = FALSE;
    POINT m_press{0, 0};
};
