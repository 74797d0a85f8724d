#pragma once
// What the layer property pages use of the curve graph control: the control
// lives above this library (colour/ui), which installs a factory at start-up.
// A made control is a widget that takes the place of an owner-drawn button
// of its page (SubclassDlgItem); from then on the page owns it as a child.
// It posts the notify message given to SetCurve to the page (wParam its
// control id) whenever the user changed the curve. User-interface thread only.

#include <QWidget>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

class C_CurveGraph {
public:
    virtual ~C_CurveGraph() = default;

    // The control's window.
    virtual QWidget* GetWindow() = 0;
    // Takes the place of the parent's control with the id; false when there is none.
    virtual bool SubclassDlgItem(int id, QWidget* parent) = 0;
    // Mode non-zero is point mode; points holds 32 entries.
    virtual void SetCurve(int mode, int dirty, const BYTE* table, const BYTE* freehandTable, int pointCount,
                          const POINT* points, UINT notifyMessage) = 0;
    // Returns dirty; the tables, the count and all 32 points.
    virtual int GetCurve(BYTE* table, BYTE* freehandTable, int* pointCount, POINT* points) const = 0;
    // Brings table and points of the control's curve in step for its mode.
    virtual void SyncPoints() = 0;
    // One smoothing step of the drawn table; notifies.
    virtual void Smooth() = 0;
    // Non-zero: the position under the cursor goes to the page's edits
    // 1341 and 1505 as percentages.
    virtual void SetShowOption(int flag) = 0;
    virtual void SetCurveColor(COLORREF color) = 0;
    // Paints the graph on the record's context (the page's WM_DRAWITEM).
    virtual void Draw(const DRAWITEMSTRUCT* item) = 0;
};

// Makes a new control (the caller owns it until it is subclassed); null
// while no factory is installed.
using CurveGraphFactory = C_CurveGraph* (*)();
// Installs the factory (null: none); returns the previous one.
CurveGraphFactory SetCurveGraphFactory(CurveGraphFactory factory);
C_CurveGraph* CreateCurveGraph();
