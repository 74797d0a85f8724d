// The catalog view's slide show in the main frame's full-screen catalog window.
#include <algorithm>

#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogHost.h"
#include "browser/ui/CatalogView.h"
#include "browser/ui/FullScreenWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timers.h"
#include "resources/Resource.h"

// Runs a timed show of the document's records in the full-screen window. Starting saves the
// current record and mode, goes to record 0 and opens the window; if that fails, the current
// record is put back. Each timed record sets a timer with its own delay, and OnTimer passes to
// NextSlide, which steps on, wraps to 0 or ends the show after the last record. EndSlideShow
// selects the record reached, detaches the view from the window and restores the saved mode.
void C_BrowseView::OnStartSlideShow() {
    C_BrowseDoc* doc = GetDocument();
    if (!doc || doc->GetRecordCount() == 0)
        return;
    m_nSavedCurrent = m_nCurrent;
    m_nSavedFirstVisible = GetFirstVisibleIndex();
    m_nCurrent = 0;
    if (!EnterSlideShowWindow()) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        m_nCurrent = m_nSavedCurrent;
        Redraw();
        NotifyCurrentRecord();
        return;
    }
    C_FullScreenWnd* wnd = GetCatalogHost()->GetFullScreenWnd();
    m_nSavedMode = m_nMode;
    m_bSlideShow = TRUE;
    wnd->SetView(this);
    SetMode(kModeOriginal);
    StartSlideTimer();
}

BOOL C_BrowseView::EnterSlideShowWindow() {
    C_CatalogHost* host = GetCatalogHost();
    if (!host || !host->OpenFullScreenPreview(this))
        return FALSE;
    return host->GetFullScreenWnd() ? TRUE : FALSE;
}

void C_BrowseView::StartSlideTimer() {
    C_BrowseDoc* doc = GetDocument();
    if (!doc)
        return;
    UINT period = 0;
    {
        std::lock_guard lock(doc->GetLock());
        const CatalogRecord* record = doc->GetRecord(m_nCurrent);
        // A record without timed advance gets no timer, so the show rests on it until something
        // other than the timer moves it on.
        if (!record || !record->m_bTimedAdvance)
            return;
        // A delay of 3 gives 3000 ms; a zero or negative delay takes kZeroDelayMs instead.
        period = record->m_nSlideDelay > 0 ? static_cast<UINT>(record->m_nSlideDelay) * 1000u : kZeroDelayMs;
    }
    m_nSlideTimer = SetTimer(this, kSlideTimer, period);
}

void C_BrowseView::KillSlideTimer() {
    if (m_nSlideTimer != 0) {
        KillTimer(this, m_nSlideTimer);
        m_nSlideTimer = 0;
    }
}

void C_BrowseView::OnTimer(std::uintptr_t id) {
    if (id != kSlideTimer || id != m_nSlideTimer) {
        KillTimer(this, id);
        return;
    }
    if (m_bSlideShow)
        NextSlide();
    else
        KillSlideTimer();
}

void C_BrowseView::NextSlide() {
    C_BrowseDoc* doc = GetDocument();
    // A running timer would repeat at the old slide's period, so it goes first and StartSlideTimer
    // sets one for the next record.
    KillSlideTimer();
    if (!doc)
        return;
    int next = m_nCurrent + 1;
    if (next >= doc->GetRecordCount()) {
        if (!doc->CyclesSlides()) {
            EndSlideShow();
            return;
        }
        next = 0;
    }
    m_nCurrent = next;
    if (m_nMode == kModeOriginal) {
        LoadOriginalImage();
        Redraw();
    }
    StartSlideTimer();
}

void C_BrowseView::ResetSlideSelection() {
    if (C_BrowseDoc* doc = GetDocument()) {
        doc->ClearSelection();
        if (m_nCurrent >= 0)
            doc->SetSelection(m_nCurrent, m_nCurrent, TRUE);
    }
    KillSlideTimer();
    m_bSlideShow = FALSE;
}

void C_BrowseView::EndSlideShow() {
    if (!m_bSlideShow)
        return;
    // Clears m_bSlideShow before the window and mode change, so a nested call to EndSlideShow
    // returns at once.
    ResetSlideSelection();
    if (C_CatalogHost* host = GetCatalogHost()) {
        if (C_FullScreenWnd* wnd = host->GetFullScreenWnd())
            wnd->SetView(nullptr);
        host->LeaveFullScreen();
    }
    SetMode(m_nSavedMode);
}
