#pragma once
// What the Free Deformation dialog uses of the curve graph control: the
// control lives above this library (colour/ui), which installs a factory at
// start-up. A made control is a widget that takes the place of an
// owner-drawn button of the dialog (SubclassDlgItem); from then on the dialog
// owns it as a child. It posts the notify message given to SetCurve to the
// dialog (wParam its control id) whenever the user changed the curve.
// User-interface thread only.

#include <QWidget>
#include <cstdint>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

class C_DeformCurveGraph {
public:
    virtual ~C_DeformCurveGraph() = default;

    virtual QWidget* GetWindow() = 0;
    // Takes the place of the parent's control with the id; false when there is none.
    virtual bool SubclassDlgItem(int id, QWidget* parent) = 0;
    // Mode non-zero is point mode; points holds 32 entries.
    virtual void SetCurve(int mode, int kind, const BYTE* table, const BYTE* referenceTable, int pointCount,
                          const POINT* points, UINT notifyMessage) = 0;
    // Returns the kind; the tables, the count and all 32 points.
    virtual int GetCurve(BYTE* table, BYTE* referenceTable, int* pointCount, POINT* points) const = 0;
    // Brings a curve the caller holds in step for the mode: table from the
    // points in point mode, points from the table otherwise. The control's
    // own curve is untouched.
    virtual void SyncCurve(int mode, std::int32_t& kind, BYTE* table, BYTE* referenceTable,
                           std::int32_t& pointCount, POINT* points) = 0;
    // One smoothing step of the shown (free-hand) curve; notifies.
    virtual void Smooth() = 0;
    // Non-zero: the position under the cursor goes to the dialog's edits
    // 1341 and 1505.
    virtual void SetShowOption(int flag) = 0;
    // Paints the graph on the record's context (the dialog's WM_DRAWITEM).
    virtual void Draw(const DRAWITEMSTRUCT* item) = 0;
};

// Makes a new control (the caller owns it until it is subclassed); null
// while no factory is installed.
using DeformCurveGraphFactory = C_DeformCurveGraph* (*)();
// Installs the factory (null: none); returns the previous one.
DeformCurveGraphFactory SetDeformCurveGraphFactory(DeformCurveGraphFactory factory);
C_DeformCurveGraph* CreateDeformCurveGraph();
