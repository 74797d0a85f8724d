/*
 * Runs dialog pages behind a tab row, one shown at a time in a stacked widget. Tab clicks, Ctrl
 * keys and SetActivePage let the current page refuse through OnKillActive, then meet in ShowPage,
 * which makes a page's controls on its first showing. Until OnInitDialog shows a page, m_nActive
 * is -1 and clicks or SetActivePage only move m_nStartPage. OK and Apply share ApplyPages.
 * m_bSwitching tells OnTabChanged that the sheet itself moved the tabs.
 */
#include "platform/ui/PropertySheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"

CPropertyPage::CPropertyPage(UINT templateId, std::string caption)
    : CDialog(templateId), m_strCaption(std::move(caption)) {
    setWindowFlags(Qt::Widget);
    SetKeepPlacement(false);
}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : CPropertyPage(templateId, captionId ? LoadStr(captionId) : std::string()) {}

CPropertyPage::~CPropertyPage() = default;

// AddPage reads this once for the tab text, so a caption set later does not reach the tab.
std::string CPropertyPage::GetCaption() const {
    return m_strCaption.empty() ? windowTitle().toStdString() : m_strCaption;
}

// Without a sheet only the mark is kept; AddPage refreshes the Apply button, so a page marked
// beforehand still enables it.
void CPropertyPage::SetModified(BOOL changed) {
    m_bModified = changed != FALSE;
    if (m_pSheet)
        m_pSheet->UpdateApplyButton();
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
    return m_pSheet ? m_pSheet->QuerySiblings(wParam, lParam) : 0;
}

// Only this base version clears m_bFirstSetActive: an override that wants the reload on later
// activations must call it each time, the first included.
BOOL CPropertyPage::OnSetActive() {
    // The first activation follows OnInitDialog, which loaded the controls.
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(false);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(true) ? TRUE : FALSE;
}

BOOL CPropertyPage::OnApply() {
    // A page's OnOK therefore runs for Apply as well as for OK, and cannot report a failure; a
    // page that may refuse has to override OnApply.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}

LRESULT CPropertyPage::OnQuerySiblings(WPARAM, LPARAM) {
    return 0;
}

void CPropertyPage::accept() {
    if (m_pSheet)
        m_pSheet->PressButton(IDOK);
}

void CPropertyPage::reject() {
    if (m_pSheet)
        m_pSheet->PressButton(IDCANCEL);
}

void CPropertyPage::keyPressEvent(QKeyEvent* event) {
    // A page has no default button of its own: Enter goes on to the sheet's.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pSheet) {
        // Qt passes an ignored key event to the parent widget, so it climbs from the page through
        // the stack to the sheet.
        event->ignore();
        return;
    }
    CDialog::keyPressEvent(event);
}

CPropertySheet::CPropertySheet(const std::string& caption, QWidget* parent, UINT firstPage)
    : CDialog(0, parent), m_nStartPage(static_cast<int>(firstPage)) {
    setWindowTitle(QString::fromStdString(caption));
    Build();
}

CPropertySheet::CPropertySheet(UINT captionId, QWidget* parent, UINT firstPage)
    : CPropertySheet(LoadStr(captionId), parent, firstPage) {}

CPropertySheet::~CPropertySheet() {
    // The pages belong to the caller: keep Qt from deleting the made ones with the sheet.
    for (const QPointer<CPropertyPage>& page : m_pages) {
        // Null for a page already destroyed, such as a member of a derived sheet, which goes
        // before this base destructor runs.
        if (page) {
            page->m_pSheet = nullptr;
            if (page->parentWidget())
                page->setParent(nullptr);
        }
    }
}

void CPropertySheet::Build() {
    // Placement is the derived sheet's business: a sheet has no template of its own.
    SetKeepPlacement(false);
    m_pTabs = new QTabBar(this);
    SetDlgCtrlID(m_pTabs, IDC_SHEET_TABS);
    m_pTabs->setExpanding(false);
    m_pTabs->setDrawBase(true);
    m_pStack = new QStackedWidget(this);
    m_pStack->setFrameShape(QFrame::StyledPanel);

    // The buttons are the sheet's direct children, so that id lookups find them before any page's.
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    SetDlgCtrlID(m_pOk, IDOK);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgCtrlID(m_pCancel, IDCANCEL);
    // With auto-default on, a focused Cancel would become the default button and take Enter from
    // OK; the same holds for Apply.
    m_pCancel->setAutoDefault(false);
    m_pApply = new QPushButton(QStringLiteral("&Apply"), this);
    SetDlgCtrlID(m_pApply, ID_APPLY_NOW);
    m_pApply->setAutoDefault(false);
    m_pApply->setEnabled(false);
    connect(m_pApply, &QPushButton::clicked, this, [this] { PressButton(ID_APPLY_NOW); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    buttons->addWidget(m_pApply);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setSpacing(0);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pStack, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->m_pSheet = this;
    m_pages.emplace_back(page);
    // Without the flag OnTabChanged(0) would overwrite m_nStartPage. With firstPage 2, the first
    // two additions leave tab 0 current and the third, making the count 3, selects tab 2.
    m_bSwitching = true;  // the first tab becomes current on its own
    m_pTabs->addTab(QString::fromStdString(page->GetCaption()));
    if (m_nActive >= 0)
        m_pTabs->setCurrentIndex(m_nActive);
    else if (m_nStartPage < m_pTabs->count())
        m_pTabs->setCurrentIndex(m_nStartPage);
    m_bSwitching = false;
    UpdateApplyButton();
}

// Null also for a page destroyed since it was added: its slot stays, so page and tab indexes keep
// matching.
CPropertyPage* CPropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)].data();
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (page && m_pages[i].data() == page)
            return static_cast<int>(i);
    }
    return -1;
}

int CPropertySheet::GetActiveIndex() const {
    return m_nActive >= 0 ? m_nActive : m_nStartPage;
}

bool CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return false;
    if (m_nActive < 0) {
        m_nStartPage = index;
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(index);
        m_bSwitching = false;
        return true;
    }
    if (index == m_nActive)
        return true;
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    ShowPage(index);
    return true;
}

void CPropertySheet::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

// The flag is tested apart from isEnabled because UpdateApplyButton can enable the button even
// while it is hidden.
void CPropertySheet::PressButton(int id) {
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else if (id == ID_APPLY_NOW && m_pApply->isEnabled() && !(m_dwFlags & PSH_NOAPPLYNOW))
        OnApplyNow();
}

void CPropertySheet::UpdateApplyButton() {
    bool modified = false;
    for (const QPointer<CPropertyPage>& page : m_pages)
        modified = modified || (page && page->m_bModified);
    m_pApply->setEnabled(modified);
}

LRESULT CPropertySheet::QuerySiblings(WPARAM wParam, LPARAM lParam) {
    for (const QPointer<CPropertyPage>& page : m_pages) {
        if (page && page->m_bCreated) {
            if (LRESULT answer = page->OnQuerySiblings(wParam, lParam))
                return answer;
        }
    }
    return 0;
}

bool CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pApply->setVisible(!(m_dwFlags & PSH_NOAPPLYNOW));
    m_nActive = -1;
    // A start page out of range falls back to 0: firstPage 5 with three pages shows page 0.
    if (GetPageCount() > 0)
        ShowPage(m_nStartPage >= 0 && m_nStartPage < GetPageCount() ? m_nStartPage : 0);
    UpdateApplyButton();
    return true;
}

void CPropertySheet::OnOK() {
    if (!ApplyPages() || !IsRunning())
        return;
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    // Before the sheet runs GetActivePage gives the start page, whose controls may not exist,
    // hence the m_bCreated test. Only this page can refuse; the others just get OnCancel.
    if (CPropertyPage* active = GetActivePage(); active && active->m_bCreated && !active->OnQueryCancel())
        return;
    for (const QPointer<CPropertyPage>& page : m_pages) {
        if (page && page->m_bCreated)
            page->OnCancel();
    }
    if (IsRunning())
        EndDialog(IDCANCEL);
}

bool CPropertySheet::OnApplyNow() {
    return ApplyPages();
}

void CPropertySheet::keyPressEvent(QKeyEvent* event) {
    const int count = GetPageCount();
    if ((event->modifiers() & Qt::ControlModifier) && count > 0 && m_nActive >= 0) {
        int step = 0;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        if (event->key() == Qt::Key_PageDown || (event->key() == Qt::Key_Tab && !shift))
            step = 1;
        else if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_Backtab ||
                 (event->key() == Qt::Key_Tab && shift))
            step = count - 1;
        // Going back is a step of count - 1, which avoids a negative sum: with 4 pages, back from
        // page 0 is (0 + 3) % 4 = 3, and forward from 3 is (3 + 1) % 4 = 0. With one page the
        // backward step is 0 and the key goes on to CDialog.
        if (step != 0) {
            SetActivePage((m_nActive + step) % count);
            return;
        }
    }
    CDialog::keyPressEvent(event);
}

// Asks just the active page to save, since the others went through OnKillActive when they were
// left. The modified marks are cleared only after every made page has accepted, so a refusal
// halfway does not clear those of pages already applied.
bool CPropertySheet::ApplyPages() {
    if (CPropertyPage* active = GetActivePage(); active && active->m_bCreated && !active->OnKillActive())
        return false;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i].data();
        if (!page || !page->m_bCreated)
            continue;
        const BOOL applied = page->OnApply();
        // A page may end the sheet while it applies (a failed apply cancels it).
        if (!IsRunning())
            return false;
        if (!applied) {
            if (static_cast<int>(i) != m_nActive)
                ShowPage(static_cast<int>(i));
            return false;
        }
    }
    for (const QPointer<CPropertyPage>& page : m_pages) {
        if (page)
            page->m_bModified = false;
    }
    UpdateApplyButton();
    return true;
}

// m_bCreated is set ahead of OnInitDialog, so a QuerySiblings call made from there reaches this
// page too.
void CPropertySheet::MakePage(CPropertyPage* page) {
    m_pStack->addWidget(page);
    page->CreateControls();
    page->m_bCreated = true;
    page->OnInitDialog();
}

// Does not ask the page being left; that is up to the caller. m_nActive changes after MakePage, so
// during the new page's OnInitDialog the old page still counts as active, and before OnSetActive,
// which already sees the new one.
void CPropertySheet::ShowPage(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page)
        return;
    if (!page->m_bCreated)
        MakePage(page);
    m_pStack->setCurrentWidget(page);
    m_nActive = index;
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(index);
    m_bSwitching = false;
    page->OnSetActive();
}

// Runs when the tab row has already moved but the stack has not, which is why a refusal must move
// the tab back.
void CPropertySheet::OnTabChanged(int index) {
    if (m_bSwitching)
        return;
    if (m_nActive < 0) {
        m_nStartPage = index;
        return;
    }
    if (index == m_nActive)
        return;
    CPropertyPage* current = GetActivePage();
    if (current && !current->OnKillActive()) {
        // The page refused to be left: the tab row goes back to it.
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_nActive);
        m_bSwitching = false;
        return;
    }
    ShowPage(index);
}
