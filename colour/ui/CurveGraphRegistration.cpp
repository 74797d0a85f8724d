#include "colour/ui/CurveGraphRegistration.h"

#include "colour/ui/CurveGraphCtrl.h"
#include "document/ui/CurveGraphFactory.h"

namespace {

// The curve graph control as the pages see it.
class PageCurveGraph final : public C_CurveGraphCtrl, public C_CurveGraph {
public:
    QWidget* GetWindow() override { return this; }
    bool SubclassDlgItem(int id, QWidget* parent) override {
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
    void Draw(const DRAWITEMSTRUCT* item) override { C_CurveGraphCtrl::Draw(item); }
};

C_CurveGraph* MakePageCurveGraph() {
    return new PageCurveGraph;
}

}  // namespace

void RegisterCurveGraphControl() {
    SetCurveGraphFactory(&MakePageCurveGraph);
}
