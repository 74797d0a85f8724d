#pragma once
// Tool bars: a row of command buttons. Each button is a command id (its
// object name); a click sends WM_COMMAND with the id (code BN_CLICKED) to the
// bar's owner, by default the window it was made in. A bar sits in a dock
// when it is placed in a tool-bar area of a main window and not floating;
// there a left press on its empty space drags the bar as its grip does (out
// of the dock it floats). User-interface thread only.

#include <QString>
#include <QToolBar>
#include <vector>

#include "platform/Win32Types.h"

class QToolButton;

constexpr UINT ID_SEPARATOR = 0;

// A control's texts from its string "prompt\ntooltip": the status-bar prompt
// is the first line, the tooltip the last (both the whole text when it has one line).
struct ControlTips {
    QString prompt;
    QString tip;
};
ControlTips LoadControlTips(UINT id);

class CToolBar : public QToolBar {
public:
    explicit CToolBar(QWidget* parent = nullptr);

    // One button per id, ID_SEPARATOR a separator; replaces the buttons there were.
    bool SetButtons(const UINT* ids, int count);
    // The buttons and their pictures from the program's tool-bar resource;
    // false (and the bar unchanged) when there is no such resource.
    bool LoadToolBar(UINT resourceId);
    int GetCount() const { return static_cast<int>(ids_.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;  // -1 when no button has the id
    // The button's rectangle in the bar's coordinates; empty for separators and indices out of range.
    RECT GetItemRect(int index) const;
    QToolButton* GetButton(int index) const;

    void SetOwner(QWidget* owner) { owner_ = owner; }
    QWidget* GetOwner() const;

    // The index of the button under a point of the bar, -1 for none (separators and empty space).
    virtual int OnToolHitTest(POINT point) const;
    bool IsDocked() const;

protected:
    bool event(QEvent* event) override;

private:
    std::vector<UINT> ids_;
    std::vector<QAction*> actions_;
    QWidget* owner_ = nullptr;
};
