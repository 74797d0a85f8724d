// The catalog view's selection, mouse, navigation keys and finding.
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>

#include "browser/ui/BrowserHost.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogHost.h"
#include "browser/ui/CatalogView.h"
#include "image/Image.h"
#include "platform/System.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"
#include "resources/Cursors.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_view_mouse {

// Upper case for the find: ASCII letters only, so that multibyte UTF-8
// sequences stay whole and a match never starts inside one.
std::string Upper(std::string text) {
    // Bytes of multibyte sequences fall outside a to z and pass through unchanged, so accented
    // letters match only in the same case.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace catalog_view_mouse

// ---- Selection ----

void C_BrowseView::SelectRecord(int index, BOOL byMouse) {
    // Keys and mouse both come through here, and the modifiers are read live from the keyboard, so
    // Ctrl or Shift held with an arrow key acts as it does with a click. The caller redraws and
    // scrolls; this method only changes the selection, the anchor and the current record.
    C_BrowseDoc* doc = GetDocument();
    if (!doc || doc->GetRecordCount() == 0)
        return;
    // Clearing the flag first means that a Ctrl or Shift press can never arm a drag in
    // OnLButtonDown, nor have its selection collapsed on release.
    m_bDeferredSelect = FALSE;
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    if (keys & Qt::ControlModifier) {
        doc->ToggleSelection(index, index);
        m_nAnchor = -1;
    } else if (keys & Qt::ShiftModifier) {
        // The anchor is taken from the record that was current before this call, which is why
        // SetCurrentRecord comes last. With record 4 current, Shift and 7 select 4 to 7; Shift and
        // 2 after that start again from 4, because the anchor stays until a plain or Ctrl
        // selection resets it to -1.
        if (m_nAnchor == -1)
            m_nAnchor = std::max(0, m_nCurrent);
        doc->ClearSelection();
        doc->SetSelection(m_nAnchor, index, TRUE);
    } else {
        if (byMouse) {
            // A mouse press adds the record without clearing the rest, so that several selected
            // records can be dragged together. The deferred flag leaves it to OnLButtonUp to
            // reduce the selection to this one record if no drag follows. When every record is
            // selected, or one original image is shown, nothing is deferred and so no drag can
            // start.
            doc->SetSelection(index, index, TRUE);
            if (doc->GetSelectedCount() != doc->GetRecordCount() && m_nMode != kModeOriginal)
                m_bDeferredSelect = TRUE;
        } else {
            doc->ClearSelection();
            doc->SetSelection(index, index, TRUE);
        }
        m_nAnchor = -1;
    }
    SetCurrentRecord(index);
    NotifyCurrentRecord();
    if (C_CatalogHost* host = GetCatalogHost())
        host->UpdateCatalogStatus(this);
}

void C_BrowseView::AfterListChange() {
    C_BrowseDoc* doc = GetDocument();
    if (!doc)
        return;
    // The old current index may lie past the end of the changed list, so it is clamped: with
    // record 9 current and 9 records left, record 8 becomes current. A current index of -1 becomes
    // 0 once there are records.
    const int count = doc->GetRecordCount();
    if (count == 0) {
        m_nCurrent = -1;
        doc->ClearSelection();
        UpdateLayout();
        ScrollToPosition({0, 0});
    } else {
        m_nCurrent = std::clamp(m_nCurrent, 0, count - 1);
        doc->ClearSelection();
        doc->SetSelection(m_nCurrent, m_nCurrent, TRUE);
        EnsureCurrentVisible();
    }
    Redraw();
    NotifyCurrentRecord();
}

void C_BrowseView::EnsureCurrentVisible() {
    UpdateLayout();
    if (m_nMode == kModeOriginal || m_nCurrent < 0)
        return;
    // Scrolls only when the record lies outside the visible page, and then by the least that shows
    // its whole row. With 4 columns, 3 rows, a page of 12 and first index 0, record 13 is in row
    // 3, so the view scrolls to row 3 - 3 + 1 = 1 and shows rows 1 to 3.
    const int first = GetFirstVisibleIndex();
    const int row = m_nCurrent / m_nColumns;
    if (m_nCurrent < first) {
        ScrollToRowPosition(0, row * m_nCellHeight);
    } else if (m_nCurrent >= first + m_nPageRecords) {
        // The record's row becomes the last whole row.
        ScrollToRowPosition(0, (row - m_nRows + 1) * m_nCellHeight);
    }
}

void C_BrowseView::SetMode(int mode) {
    C_BrowseDoc* doc = GetDocument();
    // The mode is stored before anything else because EnsureCurrentVisible, called below, tests
    // it.
    m_nMode = mode;
    if (doc) {
        doc->SetDisplayMode(mode);
        if (mode != kModeOriginal) {
            // Leaving the original mode releases the full-size image, and the index of -1 goes
            // with it so that the document does not keep naming a record whose image is gone.
            doc->GetOriginalImage(nullptr)->Free();
            doc->SetOriginalImageIndex(-1);
        } else {
            LoadOriginalImage();
        }
    }
    UpdateLayout();
    EnsureCurrentVisible();
    Redraw();
    NotifyCurrentRecord();
}

void C_BrowseView::SetFindText(const std::string& text, BOOL inTitles) {
    m_strFind = text;
    m_bFindInTitles = inTitles;
}

void C_BrowseView::FindFrom(int start) {
    C_BrowseDoc* doc = GetDocument();
    if (!doc)
        return;
    // The search runs forward to the end of the list and does not wrap. The start record is tested
    // too, so a caller that wants the next match must pass the index after the last one; -1 means
    // the current record. An empty search text matches the first record that is tested.
    const std::string wanted = catalog_view_mouse::Upper(m_strFind);
    const int count = doc->GetRecordCount();
    if (start == -1)
        start = std::max(0, m_nCurrent);
    for (int index = std::max(0, start); index < count; ++index) {
        std::string text;
        {
            // The record pointer is used only while the lock is held. The text is copied out so
            // that the comparison, and the loading and drawing after a match, run without the
            // lock.
            std::lock_guard lock(doc->GetLock());
            const CatalogRecord* record = doc->GetRecord(index);
            if (!record)
                continue;
            text = m_bFindInTitles ? record->m_strTitle : record->m_strDescription;
        }
        if (catalog_view_mouse::Upper(text).find(wanted) == std::string::npos)
            continue;
        // The match is set directly and not through SelectRecord, so a Ctrl or Shift key still
        // held down cannot turn it into a toggle or a range.
        m_nCurrent = index;
        if (m_nMode == kModeOriginal)
            LoadOriginalImage();
        doc->ClearSelection();
        doc->SetSelection(index, index, TRUE);
        EnsureCurrentVisible();
        Redraw();
        NotifyCurrentRecord();
        return;
    }
    AfxMessageBox(LoadStrFilled(IDS_CATALOG_FIND_NOT_FOUND, {m_strFind}), MB_OK | MB_ICONEXCLAMATION);
}

// ---- Navigation ----

void C_BrowseView::OnRecordHome() {
    C_BrowseDoc* doc = GetDocument();
    if (m_bSlideShow || !doc || doc->GetRecordCount() == 0)
        return;
    SelectRecord(0, FALSE);
    ScrollLines(kTop);
    Redraw();
}

void C_BrowseView::OnRecordEnd() {
    C_BrowseDoc* doc = GetDocument();
    if (m_bSlideShow || !doc || doc->GetRecordCount() == 0)
        return;
    SelectRecord(doc->GetRecordCount() - 1, FALSE);
    ScrollLines(kBottom);
    Redraw();
}

void C_BrowseView::OnRecordLeft() {
    C_BrowseDoc* doc = GetDocument();
    if (m_bSlideShow || !doc || doc->GetRecordCount() == 0 || m_nCurrent <= 0)
        return;
    // The old index is kept because SelectRecord changes m_nCurrent. Stepping back from the first
    // visible record leads into the row above, which needs a scroll of one line; otherwise a
    // redraw is enough.
    const int old = m_nCurrent;
    SelectRecord(old - 1, FALSE);
    if (m_nMode != kModeOriginal && old == GetFirstVisibleIndex())
        ScrollLines(kLineUp);
    else
        Redraw();
}

void C_BrowseView::OnRecordUp() {
    C_BrowseDoc* doc = GetDocument();
    if (m_bSlideShow || !doc || doc->GetRecordCount() == 0 || m_nCurrent < 0 || IsInFirstListRow(m_nCurrent))
        return;
    const int old = m_nCurrent;
    // The row test is made on the old record before the selection moves. The guard above has ruled
    // out the first row of the list, so subtracting a row's worth of columns cannot go below zero.
    const BOOL topRow = IsInFirstVisibleRow(old);
    SelectRecord(old - m_nColumns, FALSE);
    if (m_nMode != kModeOriginal && topRow)
        ScrollLines(kLineUp);
    else
        Redraw();
}

void C_BrowseView::OnRecordDown() {
    C_BrowseDoc* doc = GetDocument();
    if (m_bSlideShow || !doc || doc->GetRecordCount() == 0 || m_nCurrent < 0 || IsInLastListRow(m_nCurrent))
        return;
    const int old = m_nCurrent;
    const BOOL lastRows = IsInLastVisibleRows(old);
    // The row below may be shorter, so the target is limited to the last record: with 10 records
    // in 4 columns, going down from 7 gives min(11, 9) = 9.
    SelectRecord(std::min(old + m_nColumns, doc->GetRecordCount() - 1), FALSE);
    if (m_nMode != kModeOriginal && lastRows) {
        OnScrollBy({0, m_nCellHeight}, TRUE);
        doc->UpdateAllViews(nullptr);
    } else {
        Redraw();
    }
}

void C_BrowseView::OnRecordRight() {
    C_BrowseDoc* doc = GetDocument();
    // During a slide show this key advances the show instead of moving the selection, whereas the
    // other arrow keys are ignored.
    if (m_bSlideShow) {
        NextSlide();
        return;
    }
    if (!doc || doc->GetRecordCount() == 0 || m_nCurrent >= doc->GetRecordCount() - 1)
        return;
    const int old = m_nCurrent;
    SelectRecord(old + 1, FALSE);
    // The old record was the last one on the page, so its successor lies in the next row. With
    // first index 0 and a page of 12, moving on from record 11 scrolls one cell height.
    if (m_nMode != kModeOriginal && old >= GetFirstVisibleIndex() + m_nPageRecords - 1) {
        OnScrollBy({0, m_nCellHeight}, TRUE);
        doc->UpdateAllViews(nullptr);
    } else {
        Redraw();
    }
}

void C_BrowseView::OnRecordPageUp() {
    C_BrowseDoc* doc = GetDocument();
    if (m_bSlideShow || !doc || doc->GetRecordCount() == 0 || m_nCurrent <= 0)
        return;
    // A page step keeps the position within the page where it can: from 20 with a page of 12 it
    // goes to 8, and from 5 it stops at 0.
    const int target = std::max(0, m_nCurrent - m_nPageRecords);
    // Visibility is tested before the selection moves, and a target already on screen causes no
    // scroll.
    const BOOL visible = IsRecordVisible(target);
    SelectRecord(target, FALSE);
    if (visible) {
        Redraw();
    } else {
        OnScrollBy({0, -m_nRows * m_nCellHeight}, TRUE);
        doc->UpdateAllViews(nullptr);
    }
}

void C_BrowseView::OnRecordPageDown() {
    C_BrowseDoc* doc = GetDocument();
    if (m_bSlideShow || !doc || doc->GetRecordCount() == 0 || m_nCurrent >= doc->GetRecordCount() - 1)
        return;
    // Near the end the step is cut short: with 30 records and a page of 12, going on from 22 gives
    // min(34, 29) = 29.
    const int target = std::min(m_nCurrent + m_nPageRecords, doc->GetRecordCount() - 1);
    const BOOL visible = IsRecordVisible(target);
    SelectRecord(target, FALSE);
    if (visible) {
        Redraw();
    } else {
        OnScrollBy({0, m_nRows * m_nCellHeight}, TRUE);
        doc->UpdateAllViews(nullptr);
    }
}

void C_BrowseView::OnRecordOpen() {
    if (m_bSlideShow) {
        NextSlide();
        return;
    }
    OpenRecordFile(m_nCurrent);
}

void C_BrowseView::OpenRecordFile(int index) {
    C_BrowseDoc* doc = GetDocument();
    std::string path;
    // An index for which the document gives no path, as may happen with no current record, ends
    // here without a message.
    if (!doc || !doc->GetRecordFullPath(index, path))
        return;
    if (C_BrowserHost* host = GetBrowserHost())
        host->OpenDocumentFile(path);
}

// ---- Mouse ----

void C_BrowseView::OnLButtonDown(UINT, QPoint point) {
    if (m_bSlideShow) {
        NextSlide();
        return;
    }
    // A press on empty space leaves the selection as it is.
    const int index = IndexAtPoint(point.x(), point.y());
    if (index >= 0) {
        SelectRecord(index, TRUE);
        // Only a plain press that deferred its selection can become a drag. The press point is the
        // reference for the distance test in OnMouseMove, and m_bCaptured marks the moves up to
        // the release as belonging to this press.
        if (m_bDeferredSelect) {
            m_pressPoint = point;
            m_bDragPending = TRUE;
            m_bDragging = FALSE;
            m_bCaptured = true;
        }
    }
    Redraw();
}

void C_BrowseView::SetDragCursor(bool overDropPlace) {
    // Both cursors are loaded on first use and kept. If one cannot be loaded, the present cursor
    // stays and loading is tried again on the next call.
    if (!m_pDropCursor)
        m_pDropCursor = LoadCursorResource(kToolCursorIds[kDropCursorRow]);
    if (!m_pNoDropCursor)
        m_pNoDropCursor = LoadCursorResource(kToolCursorIds[kNoDropCursorRow]);
    QCursor* cursor = overDropPlace ? m_pDropCursor.get() : m_pNoDropCursor.get();
    if (cursor)
        setCursor(*cursor);
}

void C_BrowseView::OnMouseMove(UINT, QPoint point) {
    if (m_bCaptured && !m_bSlideShow) {
        if (m_bDragPending && !m_bDragging) {
            // Reaching the system drag distance on either axis turns the press into a drag.
            // Clearing the deferred flag here is what sends OnLButtonUp to its move branch instead
            // of the collapse to one record.
            if (std::abs(point.x() - m_pressPoint.x()) >= GetSystemMetrics(SM_CXDRAG) ||
                std::abs(point.y() - m_pressPoint.y()) >= GetSystemMetrics(SM_CYDRAG)) {
                m_bDragging = TRUE;
                m_bDeferredSelect = FALSE;
            }
        }
        if (m_bDragging) {
            C_BrowseDoc* doc = GetDocument();
            const int index = IndexAtPoint(point.x(), point.y());
            // The selection can only be dropped on a record outside it, the same test that
            // OnLButtonUp makes before moving.
            const bool dropPlace = doc && index >= 0 && !doc->IsSelected(index);
            SetDragCursor(dropPlace);
            if (!dropPlace) {
                const RECT client = GetClientRect();
                // Above or below the client area the list scrolls one line for each move event, so
                // a pointer held still does not scroll.
                if (point.y() < client.top)
                    ScrollLines(kLineUp);
                else if (point.y() > client.bottom)
                    ScrollLines(kLineDown);
            }
        }
    }
    if (C_CatalogHost* host = GetCatalogHost())
        host->OnCatalogMouseMove(this);
}

void C_BrowseView::EndDrag() {
    // Cancels a drag while the button may still be down. The deferred flag is set again so that
    // the coming release acts like a plain click and selects the current record alone, moving
    // nothing.
    if (!m_bDragPending && !m_bDragging)
        return;
    m_bDragPending = FALSE;
    m_bDragging = FALSE;
    m_bDeferredSelect = TRUE;
    unsetCursor();
}

void C_BrowseView::OnCaptureChanged() {
    // The flag is already clear after a normal release, so only a press cut short reaches EndDrag.
    if (!m_bCaptured)
        return;
    m_bCaptured = false;
    EndDrag();
}

void C_BrowseView::OnLButtonUp(UINT, QPoint point) {
    if (m_bSlideShow)
        return;
    m_bCaptured = false;
    // The drag state is saved before the flags are reset, because the branches below still need
    // it.
    const bool dragged = m_bDragging;
    m_bDragPending = FALSE;
    m_bDragging = FALSE;
    unsetCursor();
    C_BrowseDoc* doc = GetDocument();
    if (!doc)
        return;
    if (m_bDeferredSelect) {
        m_bDeferredSelect = FALSE;
        m_nAnchor = -1;
        doc->ClearSelection();
        if (m_nCurrent >= 0)
            doc->SetSelection(m_nCurrent, m_nCurrent, TRUE);
        Redraw();
    } else if (dragged) {
        m_nAnchor = -1;
        const int index = IndexAtPoint(point.x(), point.y());
        if (index < 0 || doc->IsSelected(index))
            return;  // a drop onto the selection or nowhere does nothing
        doc->MoveSelectionTo(index);
        // The move changes the record indexes, so the current record is read again from the
        // selection; the anchor was dropped above for the same reason.
        SetCurrentRecord(doc->GetFirstSelected());
        EnsureCurrentVisible();
        Redraw();
    }
    NotifyCurrentRecord();
}

void C_BrowseView::OnLButtonDblClk(UINT, QPoint point) {
    // Qt delivers an ordinary press before the double click, so the show has already advanced one
    // slide when it ends here.
    if (m_bSlideShow) {
        EndSlideShow();
        return;
    }
    const int index = IndexAtPoint(point.x(), point.y());
    if (index >= 0)
        OpenRecordFile(index);
}

void C_BrowseView::OnRButtonDown(UINT, QPoint) {
    if (m_bSlideShow)
        NextSlide();
}

void C_BrowseView::OnRButtonUp(UINT, QPoint) {}

void C_BrowseView::OnRButtonDblClk(UINT, QPoint) {
    if (m_bSlideShow)
        EndSlideShow();
}

void C_BrowseView::mousePressEvent(QMouseEvent* event) {
    // The Qt events are turned into the button handlers above. Accepting the event for every
    // button keeps it from passing on to the parent widget.
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(UINT(MouseKeyFlags(*event)), point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(UINT(MouseKeyFlags(*event)), point);
    event->accept();
}

void C_BrowseView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(UINT(MouseKeyFlags(*event)), point);
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(UINT(MouseKeyFlags(*event)), point);
    event->accept();
}

void C_BrowseView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(UINT(MouseKeyFlags(*event)), point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDblClk(UINT(MouseKeyFlags(*event)), point);
    event->accept();
}

void C_BrowseView::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(UINT(MouseKeyFlags(*event)), event->position().toPoint());
    event->accept();
}

void C_BrowseView::focusOutEvent(QFocusEvent* event) {
    // Losing the focus with the left button down counts as losing the capture, so a drag cannot
    // continue after the user has switched away.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        OnCaptureChanged();
    CScrollView::focusOutEvent(event);
}
