#pragma once
// The lower pane of the Layer Palette: a tab strip over six pages that
// always show the active layer of the active image: "General", "Blend
// Curves", the three adjustment panels ("Adjust", "Neg. Adjust", "Self
// Adj.", one per adjustment set) and "Objects". The pages are children of
// the tab strip; the adjustment panels come from the installed factory and
// are missing while none is installed. User-interface thread only.

#include <QTabBar>

#include "document/ui/LayerPropertiesPane.h"
#include "platform/gdi/Font.h"
#include "resources/ids/DocumentControls.h"

class C_AdjustmentsPane;
class C_LayerBlendCurves;
class C_LayerGeneralView;
class C_LayerObjTreeView;

class C_LayerPropertiesView : public C_LayerPropertiesPane {
public:
    static constexpr int kPageCount = 6;
    enum Page { kGeneral, kBlendCurves, kAdjust, kNegAdjust, kSelfAdjust, kObjects };

    explicit C_LayerPropertiesView(QWidget* parent = nullptr);
    ~C_LayerPropertiesView() override;

    void CreatePages() override;
    void OnInitialUpdate() override;
    void Refresh() override;
    void RefreshState() override;

    // Hides every page but the current one, which is shown and given the focus.
    void ShowPage();
    // Pages 2 pixels below tab 0, over the rest of the client area.
    void Layout();

    int GetCurrentPage() const { return m_nPage; }
    QTabBar* GetTabs() const { return m_pTabs; }
    QWidget* GetPage(int index) const { return index >= 0 && index < kPageCount ? m_pages[index] : nullptr; }
    C_LayerGeneralView* GetGeneralPage() const { return m_pGeneral; }
    C_LayerBlendCurves* GetBlendCurvesPage() const { return m_pBlendCurves; }
    C_AdjustmentsPane* GetAdjustmentsPanel(int set) const { return m_pAdjust[set]; }
    C_LayerObjTreeView* GetObjectsPage() const { return m_pObjects; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void RefreshPages();

    QTabBar* m_pTabs = nullptr;  // child; the pages are its children
    CFont m_font;
    bool m_bPagesCreated = false;
    C_LayerGeneralView* m_pGeneral = nullptr;
    C_LayerBlendCurves* m_pBlendCurves = nullptr;
    C_AdjustmentsPane* m_pAdjust[3] = {};
    C_LayerObjTreeView* m_pObjects = nullptr;
    QWidget* m_pages[kPageCount] = {};
    int m_nPage = 0;
};
