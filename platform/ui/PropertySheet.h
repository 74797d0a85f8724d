#pragma once
// CPropertySheet and CPropertyPage: a modal dialog with a row of tabs over a
// set of pages and the buttons OK, Cancel and Apply.
//
// Pages are not owned by the sheet: the caller owns them (members of a derived
// sheet, or objects that outlive it) and adds them with AddPage; a sheet that
// ends first gives its pages back unparented. A page's controls are made the
// first time the page is shown (CreateControls, then OnInitDialog); pages never
// shown take no part in Apply, OK or Cancel. Each page's tab shows its caption
// until someone renames the tab through GetTabControl.
//
// Buttons: OK (IDOK, 1) runs the active page's OnKillActive and every made
// page's OnApply, then ends the sheet with IDOK; Cancel (IDCANCEL, 2) and
// Escape ask the active page's OnQueryCancel, run every made page's OnCancel
// and end with IDCANCEL; Apply (ID_APPLY_NOW) is enabled while some page is
// modified (SetModified) and runs the active page's OnKillActive and every made
// page's OnApply, then marks all pages unmodified. A page that answers false
// stops the run and becomes the active page. A page that ends the sheet while
// it applies (EndDialog on GetParentSheet) stops the run with its result.
// User-interface thread only.

#include <QPointer>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class QKeyEvent;
class QPushButton;
class QStackedWidget;
class QTabBar;
class CPropertySheet;

// The standard ids of the sheet's own controls.
constexpr int ID_APPLY_NOW = 0x3021;      // the Apply button
constexpr int IDC_SHEET_TABS = 0x3020;    // the row of tabs
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;  // sheet flag: no Apply button

class CPropertyPage : public CDialog {
public:
    // templateId: the page's dialog id (its object name); caption: the tab text
    // (empty: the page's window title).
    explicit CPropertyPage(UINT templateId, std::string caption = {});
    // The caption from the string table (0: the page's window title).
    CPropertyPage(UINT templateId, UINT captionId);
    ~CPropertyPage() override;

    // The tab text the page asks for; the sheet's tab may have been renamed since.
    std::string GetCaption() const;
    void SetCaption(std::string caption) { m_strCaption = std::move(caption); }

    // The sheet the page was added to, null before AddPage.
    CPropertySheet* GetParentSheet() const { return m_pSheet; }
    // True once the page's controls were made (its first showing).
    bool IsCreated() const { return m_bCreated; }

    // Marks the page changed (true) or not; the sheet's Apply button is enabled
    // while any of its pages is marked.
    virtual void SetModified(BOOL changed = TRUE);
    bool IsModified() const { return m_bModified; }

    // Asks every made page of the sheet (this one included) in order; the first
    // nonzero answer of OnQuerySiblings, else 0. 0 without a sheet.
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    // Each time the page becomes the active one, after its controls exist.
    // Default: reloads the controls (UpdateData(false)) on every activation
    // but the first, which OnInitDialog has loaded. The answer is not used.
    virtual BOOL OnSetActive();
    // Before another page becomes active and before OK or Apply. Default:
    // saves the controls (UpdateData(true)); false keeps the page active.
    virtual BOOL OnKillActive();
    // The sheet's Apply or OK, for each made page. Default: OnOK, then true;
    // false stops the run and keeps the sheet open.
    virtual BOOL OnApply();
    // Default: nothing (the data were saved by OnKillActive). Never ends the sheet.
    void OnOK() override;
    // The sheet's Cancel, for each made page. Default: nothing. Never ends the sheet.
    void OnCancel() override;
    // The sheet's Cancel, to the active page first. Default: true; false keeps the sheet open.
    virtual BOOL OnQueryCancel();
    // A sibling's QuerySiblings. Default: 0.
    virtual LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam);

protected:
    // Builds the page's controls; called once, when the page is first shown,
    // before OnInitDialog. Pages may build them in their constructor instead.
    virtual void CreateControls() {}

    // Enter and Escape inside a page press the sheet's OK and Cancel.
    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    std::string m_strCaption;
    bool m_bCreated = false;
    bool m_bModified = false;
    bool m_bFirstSetActive = true;
};

class CPropertySheet : public CDialog {
public:
    // caption: the window title; firstPage: the page shown when the sheet starts.
    explicit CPropertySheet(const std::string& caption, QWidget* parent = nullptr, UINT firstPage = 0);
    // The title from the string table.
    explicit CPropertySheet(UINT captionId, QWidget* parent = nullptr, UINT firstPage = 0);
    // Gives the pages that still exist back unparented.
    ~CPropertySheet() override;

    // Appends a page (not owned) and its tab. May be called while the sheet runs.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // The page at the index, null out of range.
    CPropertyPage* GetPage(int index) const;
    // The page's index, -1 for a page not in the sheet.
    int GetPageIndex(const CPropertyPage* page) const;

    // The active page and its index (before the sheet runs: the page it will start on).
    CPropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    int GetActiveIndex() const;
    // Before the sheet runs: the page to start on. While it runs: activates the
    // page (the current one's OnKillActive may refuse). False when refused or
    // out of range.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

    // The row of tabs (object name IDC_SHEET_TABS), one tab per page in
    // page order: setTabText renames a tab.
    QTabBar* GetTabControl() const { return m_pTabs; }
    void SetTitle(const std::string& title);

    // Sheet flags (PSH_NOAPPLYNOW); set before the sheet runs.
    DWORD GetSheetFlags() const { return m_dwFlags; }
    void SetSheetFlags(DWORD flags) { m_dwFlags = flags; }

    // Presses a button as a click would: IDOK, IDCANCEL or ID_APPLY_NOW
    // (ignored while the Apply button is disabled or absent).
    void PressButton(int id);

    // Re-evaluates the Apply button from the pages' modified marks.
    void UpdateApplyButton();

    // Asks every made page in order (see CPropertyPage::QuerySiblings).
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

protected:
    // Hides Apply under PSH_NOAPPLYNOW and shows the first page.
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Apply: true when every made page applied.
    virtual bool OnApplyNow();
    // Ctrl+Tab and Ctrl+Page Down go to the next page, Ctrl+Shift+Tab and
    // Ctrl+Page Up to the previous one, round the ends.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    bool ApplyPages();
    void ShowPage(int index);
    void MakePage(CPropertyPage* page);
    void OnTabChanged(int index);

    std::vector<QPointer<CPropertyPage>> m_pages;
    QTabBar* m_pTabs = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pApply = nullptr;
    DWORD m_dwFlags = 0;
    int m_nStartPage = 0;
    int m_nActive = -1;         // the page shown, -1 before the sheet runs
    bool m_bSwitching = false;  // a tab change made by the sheet itself
};
