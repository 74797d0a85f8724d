#pragma once
// Commands and their update handlers. A command is its numeric id. Each
// command target keeps tables of handlers; OnCmdMsg asks the target's own
// table and then the targets it routes to, and the first handler wins:
// active view -> its document -> its document's template -> its frame ->
// main frame -> application. Update handlers get a CCmdUI with which they
// enable, check and relabel the menu item, tool-bar button or status pane
// that shows the command. User-interface thread only.

#include <functional>
#include <map>
#include <string>

#include "platform/Win32Types.h"

class QAction;
class CStatusBar;

// The notification codes OnCmdMsg routes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// The state of one menu item, button or pane, handed to update handlers.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    // 0 cleared, 1 checked, 2 indeterminate (shown as checked).
    virtual void SetCheck(int check = 1);
    virtual void SetText(const std::string& text);

    // Asks the route for an update handler; without one, a command nothing
    // handles is disabled when disableIfNoHandler is set.
    bool DoUpdate(class CCmdTarget* target, bool disableIfNoHandler);

    UINT m_nID;
    bool m_bEnableChanged = false;  // set by Enable
    // What the handler last asked for, for callers that look (tests, panes).
    bool m_bEnabled = true;
    int m_nCheck = -1;  // -1: never set
    bool m_bTextSet = false;
    std::string m_strText;
};

// A CCmdUI that shows its calls on a QAction (menu item or tool-bar button).
class CActionCmdUI : public CCmdUI {
public:
    CActionCmdUI(UINT id, QAction* action) : CCmdUI(id), m_pAction(action) {}
    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetText(const std::string& text) override;

private:
    QAction* m_pAction;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Handler tables; installing again replaces, an empty function removes.
    void OnCommandId(UINT id, std::function<void()> handler);
    // One handler for ids first..last, given the id.
    void OnCommandRange(UINT first, UINT last, std::function<void(UINT id)> handler);
    void OnUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler);
    void OnUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler);

    // Routes a command (CN_COMMAND) or an update (CN_UPDATE_COMMAND_UI with
    // ui). With probe set nothing runs: the result says whether a handler
    // exists on the route. True when a handler took it.
    virtual bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false);

protected:
    // Only this target's own tables.
    bool DispatchOwn(UINT id, int code, CCmdUI* ui, bool probe);

private:
    struct Range {
        UINT last;
        std::function<void(UINT)> command;
        std::function<void(CCmdUI*)> update;
    };
    std::map<UINT, std::function<void()>> commands_;
    std::map<UINT, std::function<void(CCmdUI*)>> updates_;
    std::map<UINT, Range> commandRanges_;  // by first id
    std::map<UINT, Range> updateRanges_;
};
