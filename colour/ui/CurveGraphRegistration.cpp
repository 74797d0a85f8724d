/*
 * Lets code that knows only the interfaces C_CurveGraph and C_DeformCurveGraph work with the curve
 * control. Two small classes inherit both the control and one interface, and pass each call on to
 * the control. RegisterCurveGraphControl hands their makers to the two factories, so it has to run
 * before a dialog asks either factory for a graph.
 */
#include "colour/ui/CurveGraphRegistration.h"

#include "colour/ui/CurveGraphCtrl.h"
#include "document/ui/CurveGraphFactory.h"
#include "effects/ui/FreeDeformCurveGraph.h"

namespace {

// The curve graph control as the pages see it.
class PageCurveGraph final : public C_CurveGraphCtrl, public C_CurveGraph {
public:
    QWidget* GetWindow() override { return this; }
    bool SubclassDlgItem(int id, QWidget* parent) override {
        // The class name is required here and in the other forwarders: an unqualified call would
        // find the override itself and recurse.
        return C_CurveGraphCtrl::SubclassDlgItem(id, parent);
    }
    void SetCurve(int mode, int dirty, const BYTE* table, const BYTE* freehandTable, int pointCount,
                  const POINT* points, UINT notifyMessage) override {
        C_CurveGraphCtrl::SetCurve(mode, dirty, table, freehandTable, pointCount, points, notifyMessage);
    }
    int GetCurve(BYTE* table, BYTE* freehandTable, int* pointCount, POINT* points) const override {
        return C_CurveGraphCtrl::GetCurve(table, freehandTable, pointCount, points);
    }
    void SyncPoints() override { C_CurveGraphCtrl::SyncPoints(); }
    void Smooth() override { C_CurveGraphCtrl::Smooth(); }
    void SetShowOption(int flag) override { C_CurveGraphCtrl::SetShowOption(flag); }
    void SetCurveColor(COLORREF color) override { C_CurveGraphCtrl::SetCurveColor(color); }
    // The control's own redraws arrive here too, because Draw is virtual in the control.
    void Draw(const DRAWITEMSTRUCT* item) override { C_CurveGraphCtrl::Draw(item); }
};

C_CurveGraph* MakePageCurveGraph() {
    // Made without a parent widget. The result points at the interface part of the object, so the
    // widget is reached through GetWindow.
    return new PageCurveGraph;
}

// The same control as the Free Deformation dialog sees it.
class DeformCurveGraph final : public C_CurveGraphCtrl, public C_DeformCurveGraph {
public:
    QWidget* GetWindow() override { return this; }
    bool SubclassDlgItem(int id, QWidget* parent) override {
        return C_CurveGraphCtrl::SubclassDlgItem(id, parent);
    }
    void SetCurve(int mode, int kind, const BYTE* table, const BYTE* referenceTable, int pointCount,
                  const POINT* points, UINT notifyMessage) override {
        // kind travels as the control's dirty flag: an edit sets it to 1, and GetCurve returns it.
        C_CurveGraphCtrl::SetCurve(mode, kind, table, referenceTable, pointCount, points, notifyMessage);
    }
    int GetCurve(BYTE* table, BYTE* referenceTable, int* pointCount, POINT* points) const override {
        return C_CurveGraphCtrl::GetCurve(table, referenceTable, pointCount, points);
    }
    void SyncCurve(int mode, std::int32_t& kind, BYTE* table, BYTE* referenceTable, std::int32_t& pointCount,
                   POINT* points) override {
        // A static function cannot implement a virtual one, so this member forwards to it.
        C_CurveGraphCtrl::SyncCurve(mode, kind, table, referenceTable, pointCount, points);
    }
    void Smooth() override { C_CurveGraphCtrl::Smooth(); }
    void SetShowOption(int flag) override { C_CurveGraphCtrl::SetShowOption(flag); }
    void Draw(const DRAWITEMSTRUCT* item) override { C_CurveGraphCtrl::Draw(item); }
};

C_DeformCurveGraph* MakeDeformCurveGraph() {
    return new DeformCurveGraph;
}

}  // namespace

void RegisterCurveGraphControl() {
    SetCurveGraphFactory(&MakePageCurveGraph);
    SetDeformCurveGraphFactory(&MakeDeformCurveGraph);
}
