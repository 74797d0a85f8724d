#pragma once
// The adjustments panel of one adjustment set of the active layer: a
// splitter with the list of the seven adjustments on the left (each with a
// check box that switches it on and off; dragging a row changes the order in
// which they apply) and the adjustment pages on the right, showing the page
// of the adjustment selected in the list. The layer property pages make three
// panels (sets 0, 1, 2) through the factory RegisterAdjustmentsPanel
// installs, and link the panels of sets 0 and 1 so that they show the same
// adjustment. Changes act at once on the active layer, without undo.
// User-interface thread only.

#include <QFont>

#include "document/ui/AdjustmentsPanelFactory.h"
#include "document/ui/LayerAdjView.h"
#include "platform/ui/View.h"
#include "resources/ids/ColourControls.h"

class C_AdjustmentsList;
class C_AdjustmentsSettings;
class C_DragListBox;
class QSplitter;

// The adjustment kind of an adjustment page's child id: 1915..1921 give 0..6, any other id 0.
int AdjustmentPageIndex(int childId);

// Installs the panel as the one the layer property pages make. Called once at start-up.
void RegisterAdjustmentsPanel();

class C_AdjustmentsView : public C_AdjustmentsPane {
public:
    // The splitter's id (the first pane's).
    static constexpr int IDW_PANE_FIRST = 0xE900;

    C_AdjustmentsView();
    ~C_AdjustmentsView() override;

    // Becomes a child of the parent holding the splitter with the list and the settings pane.
    bool Create(QWidget* parent);
    // The other panel's list follows the selections of this one (null: none).
    void Link(C_AdjustmentsPane* other) override;
    void SetAdjustmentSet(int set) override;
    int GetAdjustmentSet() const { return m_nSet; }
    // The list and the shown page from the active layer's set.
    void Refresh() override;
    // Forwarded to the list, which builds itself and the pages.
    void OnInitialUpdate() override;

    QSplitter* GetSplitter() const { return m_pSplitter; }
    C_AdjustmentsList* GetList() const { return m_pList; }
    C_AdjustmentsSettings* GetSettings() const { return m_pSettings; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSplitter* m_pSplitter = nullptr;  // children
    C_AdjustmentsList* m_pList = nullptr;
    C_AdjustmentsSettings* m_pSettings = nullptr;
    int m_nSet = 0;
};

class C_AdjustmentsList : public CView {
public:
    // "Brightness" .. "Threshold".
    static constexpr UINT kFirstTextId = 2222;

    explicit C_AdjustmentsList(QWidget* parent = nullptr);
    ~C_AdjustmentsList() override;

    // The item height and the list's ideal size from the widest and tallest
    // text (50 x 18 when nothing could be measured).
    struct Metrics {
        int itemHeight;
        int idealWidth;
        int idealHeight;
    };
    static Metrics ComputeMetrics(int textWidth, int textHeight);

    // Measures the texts, makes the list box, sizes the splitter column,
    // selects the first adjustment and builds the pages.
    void OnInitialUpdate() override;
    // The rows from the set's order; the current adjustment selected again;
    // the shown page refreshed.
    void Refresh();
    void SetAdjustmentSet(int set) { m_nSet = set; }
    // The linked panel's list (null: none) and this panel's settings pane.
    void SetLinks(C_AdjustmentsList* linked, C_AdjustmentsSettings* settings);
    // Selects the row holding the adjustment (the first row when none does)
    // and shows that adjustment's page, as when the linked list selected it.
    void FollowSelection(int kind);

    C_DragListBox* GetListBox() const { return m_pListBox; }
    int GetCurrentAdjustment() const { return m_nCurrent; }
    const Metrics& GetMetrics() const { return m_metrics; }
    bool IsCreated() const { return m_bCreated; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnDraw(CDC* dc) override;

private:
    friend class AdjustmentListBox;
    friend class AdjustmentItemDelegate;

    // The font of the main frame's layer list (this pane's own without one).
    QFont ListFont() const;
    void SetSplitterColumn();
    void SelectRow(int row);
    void OnSelChange();
    void OnHotClick();
    void OnReorder();
    LRESULT OnDrawItem(const DRAWITEMSTRUCT* item);

    C_DragListBox* m_pListBox = nullptr;  // child
    int m_nSet = 0;
    int m_nCurrent = 0;
    Metrics m_metrics{24, 94, 180};
    bool m_bCreated = false;
    int m_nSelecting = 0;  // the list's selection is being set by the program
    C_AdjustmentsSettings* m_pSettings = nullptr;
    C_AdjustmentsList* m_pLinked = nullptr;
};

class C_AdjustmentsSettings : public CView, public C_AdjustmentPageHost {
public:
    explicit C_AdjustmentsSettings(QWidget* parent = nullptr);
    ~C_AdjustmentsSettings() override;

    // Makes the seven pages through their class records, each on this set, and lays them out.
    void OnInitialUpdate() override;
    // Hides the other pages and shows page i refreshed from the layer.
    void ShowPage(int index);
    // The shown page refreshed from the layer.
    void RefreshShownPage();
    void SetAdjustmentSet(int set);
    void SetList(C_AdjustmentsList* list) { m_pList = list; }

    int AdjustmentPageIndex(int childId) const override;
    void ToggleAdjustment(int kind) override;

    C_LayerAdjView* GetPage(int index) const;
    int GetShownPage() const { return m_nShown; }
    bool IsCreated() const { return m_bCreated; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayoutPages();

    C_LayerAdjView* m_pages[C_LayerAdjView::kPageCount] = {};  // children
    int m_nShown = 0;
    bool m_bCreated = false;
    C_AdjustmentsList* m_pList = nullptr;
    int m_nSet = 0;
};
