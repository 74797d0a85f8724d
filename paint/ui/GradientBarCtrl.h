#pragma once
// The gradient bar: one stop set shown as a colour strip with a marker under
// it for every stop and a diamond above it for every midpoint. The user adds
// stops by clicking on or under the strip, drags markers and diamonds, and
// removes a stop by dragging it off the bar or with the Delete key; a set
// always keeps at least two stops and at most 256. After each change the bar
// posts UM_GRADIENT_BAR_CHANGED to its parent (wParam its control id, lParam
// 0) once SetNotifyParent(true) was called. Dialogs may change the stops
// through GetStops and then call Redraw. User-interface thread only.

#include <QCursor>
#include <QWidget>
#include <memory>

#include "image/Image.h"
#include "paint/GradientModel.h"
#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

class CFile;
class QPainter;

constexpr UINT UM_GRADIENT_BAR_CHANGED = WM_USER + 0x1B;

class C_GradientBarCtrl : public QWidget {
public:
    explicit C_GradientBarCtrl(QWidget* parent = nullptr);
    ~C_GradientBarCtrl() override;

    // Takes the place of the parent's control with the id (see ReplaceDlgItem).
    bool SubclassDlgItem(int id, QWidget* parent);

    // Loads the stops; stop 0 becomes selected, no midpoint.
    void SetGradient(const C_GradientStops& gradient);
    void GetGradient(C_GradientStops& gradient) const;
    C_GradientStopArray& GetStops() { return stops; }
    const C_GradientStopArray& GetStops() const { return stops; }

    int GetSelectedStop() const { return selectedStop; }
    int GetSelectedMidpoint() const { return selectedMidpoint; }
    void ClearSelection();

    void SetForeBackColors(COLORREF fore, COLORREF back);
    void SetNewStopColor(int kind, COLORREF color);
    void SetNotifyParent(bool flag) { notifyParent = flag; }
    void SetAllOwnColor() { stops.SetAllOwnColor(); }
    // Repaints at once.
    void Redraw();
    void NotifyParent();

    void AddStop(COLORREF color, int kind, int position, int midpoint) {
        stops.Add(color, kind, position, midpoint);
    }
    void RemoveStop(int index) { stops.RemoveAt(index); }
    void SortKeepingSelection() { stops.SortKeepingSelection(&selectedStop, &selectedMidpoint); }
    int GetStopCount() const { return stops.GetCount(); }
    int WriteStops(CFile& file) const { return stops.Write(file); }
    int ReadStops(CFile& file) { return stops.Read(file); }

    // Draws the whole bar with the painter (its device is the bar's size);
    // sets stripRect and every stop's marker and midpoint rectangles.
    void Draw(QPainter& painter);

    // Client geometry of the current size.
    RECT GetStripRect() const { return stripRect; }
    int MarkerX(int position) const;

    enum class Hit { None, Strip, Stop, Midpoint };
    Hit HitTest(QPoint point, int* index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateCursor(QPoint point);
    void EndDrag();
    void UpdateStripRect();
    // The strip's 256 colours from the stops.
    void UpdatePreview();
    int SampleAt(int x) const;

    int selectedStop = -1;
    int selectedMidpoint = -1;
    C_Image previewImage;
    RECT stripRect = {};
    std::unique_ptr<QCursor> addCursor;
    std::unique_ptr<QCursor> moveCursor;
    std::unique_ptr<QCursor> midpointCursor;
    bool dragging = false;
    bool notifyParent = false;
    COLORREF foreColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;
    COLORREF newStopColor = 0x000000;
    int newStopKind = 2;
    C_GradientStopArray stops;
};
