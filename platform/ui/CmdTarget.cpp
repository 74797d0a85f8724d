/*
 * Dispatches numeric commands to handlers and lets update handlers set the state of the
 * user-interface item that shows a command. DoUpdate first sends an update request through
 * OnCmdMsg; if nobody takes it, a probe for a command handler decides whether the item is enabled.
 * Each target looks up exact ids before ranges. The action-backed variant records every call in
 * its base class and then mirrors it on the QAction.
 */
#include "platform/ui/CmdTarget.h"

#include <QAction>
#include <QString>
#include <utility>

void CCmdUI::Enable(BOOL on) {
    m_bEnableChanged = true;
    m_bEnabled = on != FALSE;
}

void CCmdUI::SetCheck(int check) {
    m_nCheck = check;
}

void CCmdUI::SetText(const std::string& text) {
    m_bTextSet = true;
    m_strText = text;
}

// True only when an update handler took the request; the fallback returns false even if it enables
// the item.
bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
    m_bEnableChanged = false;
    if (!target)
        return false;
    if (target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this))
        return true;
    // No update handler: the command's own handler decides.
    const bool handled = target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, true);
    // With disableIfNoHandler false and no command handler, the item keeps its present state.
    // Enable is virtual, so a CActionCmdUI changes its action here too.
    if (disableIfNoHandler || handled)
        Enable(handled);
    return false;
}

void CActionCmdUI::Enable(BOOL on) {
    CCmdUI::Enable(on);
    if (m_pAction)
        m_pAction->setEnabled(on != FALSE);
}

void CActionCmdUI::SetCheck(int check) {
    CCmdUI::SetCheck(check);
    if (m_pAction) {
        // Qt ignores setChecked on an action that is not checkable, so this comes first.
        m_pAction->setCheckable(true);
        m_pAction->setChecked(check != 0);
    }
}

void CActionCmdUI::SetText(const std::string& text) {
    CCmdUI::SetText(text);
    if (m_pAction)
        m_pAction->setText(QString::fromStdString(text));
}

void CCmdTarget::OnCommandId(UINT id, std::function<void()> handler) {
    if (handler)
        commands_[id] = std::move(handler);
    else
        commands_.erase(id);
}

// Ranges are keyed by their first id alone: installing 100..150 replaces 100..200, and removal
// ignores last.
void CCmdTarget::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
    if (handler)
        commandRanges_[first] = Range{last, std::move(handler), {}};
    else
        commandRanges_.erase(first);
}

void CCmdTarget::OnUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler) {
    if (handler)
        updates_[id] = std::move(handler);
    else
        updates_.erase(id);
}

void CCmdTarget::OnUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler) {
    if (handler)
        updateRanges_[first] = Range{last, {}, std::move(handler)};
    else
        updateRanges_.erase(first);
}

namespace {

// Walks back from the last range starting at or below the id, so the nearest start wins where
// ranges overlap. With 100..200 and 150..160, id 155 finds the second; id 170 is past its end and
// falls back to the first.
template <class Map>
auto FindRange(Map& ranges, UINT id) {
    // The range starting at or below the id that reaches it.
    auto it = ranges.upper_bound(id);
    while (it != ranges.begin()) {
        --it;
        if (id <= it->second.last)
            return it;
    }
    return ranges.end();
}

}  // namespace

bool CCmdTarget::DispatchOwn(UINT id, int code, CCmdUI* ui, bool probe) {
    if (code == CN_COMMAND) {
        if (auto found = commands_.find(id); found != commands_.end()) {
            if (!probe) {
                // The handler runs from a copy, because changing the table during the call could
                // destroy the stored function while it is running.
                const auto handler = found->second;  // may replace itself
                handler();
            }
            return true;
        }
        if (auto range = FindRange(commandRanges_, id); range != commandRanges_.end()) {
            if (!probe) {
                const auto handler = range->second.command;
                handler(id);
            }
            return true;
        }
        return false;
    }
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto found = updates_.find(id); found != updates_.end()) {
            // A probe or a null ui runs nothing, but the update still counts as handled.
            if (!probe && ui) {
                const auto handler = found->second;
                handler(ui);
            }
            return true;
        }
        if (auto range = FindRange(updateRanges_, id); range != updateRanges_.end()) {
            if (!probe && ui) {
                const auto handler = range->second.update;
                handler(ui);
            }
            return true;
        }
    }
    return false;
}

// The base class asks only its own tables; routing on to further targets is left to overrides.
bool CCmdTarget::OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe) {
    return DispatchOwn(id, code, ui, probe);
}
