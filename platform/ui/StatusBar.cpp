/*
 * Keeps a record of id, style, width, text and label for each pane and shows it in a Qt status
 * bar. The setters change the record in m_panes and then call Apply, which brings the label in
 * line with it. OnUpdateCmdUI wraps each pane with a nonzero id in a PaneCmdUI, whose calls come
 * back as style and text changes. Text lives in the record, so disabling a pane blanks its label
 * without losing the text.
 */
#include "platform/ui/StatusBar.h"

#include <QLabel>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Window.h"

namespace {

// Turns the answers for one command into changes of the pane at m_index. An object lives for a
// single turn of the loop in OnUpdateCmdUI, so the index must not be kept across a call of
// SetIndicators.
class PaneCmdUI : public CCmdUI {
public:
    PaneCmdUI(UINT id, CStatusBar* bar, int index) : CCmdUI(id), m_bar(bar), m_index(index) {}
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        const UINT style = m_bar->GetPaneStyle(m_index);
        // Only the one bit changes, so a stretching pane still stretches while it is disabled.
        m_bar->SetPaneStyle(m_index, on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int check) override {
        CCmdUI::SetCheck(check);
        const UINT style = m_bar->GetPaneStyle(m_index);
        m_bar->SetPaneStyle(m_index, check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(const std::string& text) override {
        CCmdUI::SetText(text);
        m_bar->SetPaneText(m_index, text);
    }

private:
    CStatusBar* m_bar;
    int m_index;
};

}  // namespace

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent) {
    SetDlgCtrlID(this, static_cast<int>(AFX_IDW_STATUS_BAR));
    setSizeGripEnabled(false);
}

bool CStatusBar::SetIndicators(const UINT* ids, int count) {
    // A null list is accepted with a count of 0, which empties the bar; a rejected call leaves the
    // old panes in place.
    if (count < 0 || (count > 0 && !ids))
        return false;
    for (Pane& pane : m_panes) {
        // removeWidget takes the label out of the bar but does not destroy it, hence the delete
        // that follows.
        removeWidget(pane.label);
        delete pane.label;
    }
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(this);
        const bool message = ids[i] == 0;
        // Stretching and permanent labels go to separate areas of the bar, so the order on screen
        // can differ from the pane index.
        if (message)
            addWidget(label, 1);
        else
            addPermanentWidget(label);
        m_panes.push_back(Pane{
            ids[i], message ? SBPS_NOBORDERS | SBPS_STRETCH : SBPS_NORMAL, message ? 0 : 100, {}, label});
        SetDlgCtrlID(label, static_cast<int>(ids[i]));
        Apply(i);
    }
    return true;
}

bool CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= GetCount())
        return false;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = width < 0 ? 0 : width;
    SetDlgCtrlID(pane.label, static_cast<int>(id));
    Apply(index);
    return true;
}

bool CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    if (index < 0 || index >= GetCount())
        return false;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
    return true;
}

UINT CStatusBar::GetPaneStyle(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

bool CStatusBar::SetPaneStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount())
        return false;
    m_panes[static_cast<size_t>(index)].style = style;
    Apply(index);
    return true;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i) {
        // The first match wins when several panes share an id.
        if (m_panes[static_cast<size_t>(i)].id == id)
            return i;
    }
    return -1;
}

bool CStatusBar::SetPaneText(int index, const std::string& text) {
    if (index < 0 || index >= GetCount())
        return false;
    m_panes[static_cast<size_t>(index)].text = text;
    Apply(index);
    return true;
}

std::string CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : std::string();
}

std::string CStatusBar::GetShownText(int index) const {
    const QLabel* label = GetPaneLabel(index);
    return label ? label->text().toStdString() : std::string();
}

QLabel* CStatusBar::GetPaneLabel(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].label : nullptr;
}

void CStatusBar::Apply(int index) {
    // The index is not checked here; callers pass only indices they have checked or just added.
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.label->setText((pane.style & SBPS_DISABLED) ? QString() : QString::fromStdString(pane.text));
    if (pane.style & SBPS_STRETCH) {
        // A stretching pane takes its width as a minimum. The maximum has to be lifted again
        // because an earlier setFixedWidth pinned both.
        pane.label->setMinimumWidth(pane.width);
        pane.label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        pane.label->setFixedWidth(pane.width);
    }
    pane.label->setFrameShape((pane.style & SBPS_NOBORDERS) ? QFrame::NoFrame : QFrame::Panel);
    pane.label->setFrameShadow((pane.style & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken);
}

void CStatusBar::OnUpdateCmdUI(CCmdTarget* target) {
    for (int i = 0; i < GetCount(); ++i) {
        const UINT id = m_panes[static_cast<size_t>(i)].id;
        if (id == 0)
            continue;
        PaneCmdUI ui(id, this, i);
        ui.DoUpdate(target, false);
    }
}
