/*
 * Runs six property pages behind one tab strip. The constructor fills the tabs, CreatePages makes
 * the pages as children of the tab bar, and OnInitialUpdate gives them their first update, so
 * CreatePages has to come first or the pages miss it. A tab change or a focus event stores the
 * page number in m_nPage, and ShowPage turns that into one visible, focused page. Refresh and
 * RefreshState both end in RefreshPages. Adjustment panels may be null, so the loops over the
 * pages and panels check each entry.
 */
#include "document/ui/LayerPropertiesView.h"

#include <QFocusEvent>
#include <QResizeEvent>

#include "common/Fonts.h"
#include "document/ui/AdjustmentsPanelFactory.h"
#include "document/ui/LayerBlendCurves.h"
#include "document/ui/LayerGeneralView.h"
#include "document/ui/LayerObjTreeView.h"
#include "document/ui/LayerPagesSupport.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

constexpr UINT kTabStrings[] = {IDS_TAB_GENERAL, IDS_TAB_BLEND_CURVES, IDS_TAB_ADJUST, IDS_TAB_NEG_ADJUST, 0,
                                IDS_TAB_OBJECTS};
// Id 2556 of the "Self Adj." tab is taken in the string table by the fill
// styles' command text, so its text stands here.
constexpr const char* kSelfAdjustText = "Self Adj.";
constexpr int kPageGap = 2;

}  // namespace

C_LayerPropertiesPane* CreateLayerPropertiesView(QWidget* parent) {
    return new C_LayerPropertiesView(parent);
}

C_LayerPropertiesView::C_LayerPropertiesView(QWidget* parent) : C_LayerPropertiesPane(parent) {
    m_pTabs = new QTabBar(this);
    SetDlgCtrlID(m_pTabs, IDC_LAYER_PROPERTIES_TABS);
    m_pTabs->setExpanding(false);
    m_pTabs->setDrawBase(true);
    // The tabs are added before the signal is connected: adding the first tab already makes it
    // current and would call ShowPage from the constructor.
    for (UINT id : kTabStrings)
        m_pTabs->addTab(id ? QString::fromStdString(LoadStr(id)) : QString::fromUtf8(kSelfAdjustText));
    QObject::connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index >= kPageCount)
            return;
        m_nPage = index;
        ShowPage();
    });
}

C_LayerPropertiesView::~C_LayerPropertiesView() = default;

void C_LayerPropertiesView::CreatePages() {
    // A second call would stack another set of pages on the same tab bar.
    if (m_bPagesCreated)
        return;
    m_pGeneral = new C_LayerGeneralView(m_pTabs);
    m_pBlendCurves = new C_LayerBlendCurves(m_pTabs);
    for (int set = 0; set < 3; ++set) {
        m_pAdjust[set] = CreateAdjustmentsPanel(m_pTabs);
        if (m_pAdjust[set]) {
            m_pAdjust[set]->SetAdjustmentSet(set);
            m_pAdjust[set]->hide();
        }
    }
    // The link runs both ways, so it is made only when the factory delivered both panels; the
    // third panel gets no partner.
    if (m_pAdjust[0] && m_pAdjust[1]) {
        m_pAdjust[0]->Link(m_pAdjust[1]);
        m_pAdjust[1]->Link(m_pAdjust[0]);
    }
    m_pObjects = new C_LayerObjTreeView(m_pTabs);
    m_pages[kGeneral] = m_pGeneral;
    m_pages[kBlendCurves] = m_pBlendCurves;
    m_pages[kAdjust] = m_pAdjust[0];
    m_pages[kNegAdjust] = m_pAdjust[1];
    m_pages[kSelfAdjust] = m_pAdjust[2];
    m_pages[kObjects] = m_pObjects;
    m_bPagesCreated = true;
}

void C_LayerPropertiesView::OnInitialUpdate() {
    C_LayerPropertiesPane::OnInitialUpdate();
    if (!m_font.IsValid() && CreateSmallFont(m_font))
        m_pTabs->setFont(m_font.GetFont());
    // Follows the font change, because Layout measures tab 0 and its height depends on the font.
    Layout();
    if (m_pGeneral)
        m_pGeneral->OnInitialUpdate();
    if (m_pBlendCurves)
        m_pBlendCurves->OnInitialUpdate();
    for (C_AdjustmentsPane* panel : m_pAdjust)
        if (panel)
            panel->OnInitialUpdate();
    if (m_pObjects)
        m_pObjects->OnInitialUpdate();
    ShowPage();
}

void C_LayerPropertiesView::ShowPage() {
    for (int i = 0; i < kPageCount; ++i)
        if (m_pages[i] && i != m_nPage)
            m_pages[i]->hide();
    if (QWidget* page = m_pages[m_nPage]) {
        page->show();
        page->setFocus(Qt::OtherFocusReason);
    }
}

void C_LayerPropertiesView::Layout() {
    if (!m_bPagesCreated)
        return;
    // QRect::bottom() is the last row inside the tab, hence the + 1: a tab covering rows 0 to 21
    // puts the pages at 24.
    const int top = m_pTabs->tabRect(0).bottom() + 1 + kPageGap;
    const QRect area(0, top, width(), std::max(0, height() - top));
    for (QWidget* page : m_pages)
        if (page)
            page->setGeometry(area);
}

void C_LayerPropertiesView::resizeEvent(QResizeEvent* event) {
    C_LayerPropertiesPane::resizeEvent(event);
    // The bar takes the whole client area, not just the strip, since a child page is clipped to
    // its parent.
    m_pTabs->setGeometry(0, 0, width(), height());
    Layout();
}

void C_LayerPropertiesView::focusInEvent(QFocusEvent* event) {
    C_LayerPropertiesPane::focusInEvent(event);
    const int index = m_pTabs->currentIndex();
    if (index >= 0 && index < kPageCount)
        m_nPage = index;
    ShowPage();
}

void C_LayerPropertiesView::paintEvent(QPaintEvent*) {
    // The tab strip and the pages cover everything.
}

void C_LayerPropertiesView::RefreshPages() {
    // Once the flag is set the general, curves and objects pages exist, so only the adjustment
    // panels need a null check below.
    if (!m_bPagesCreated || !layerpages::HasMainFrame())
        return;
    m_pGeneral->Refresh();
    m_pBlendCurves->Refresh();
    for (C_AdjustmentsPane* panel : m_pAdjust)
        if (panel)
            panel->Refresh();
    m_pObjects->Refresh();
}

void C_LayerPropertiesView::Refresh() {
    RefreshPages();
}

void C_LayerPropertiesView::RefreshState() {
    RefreshPages();
}
