#pragma once
// The status bar: a row of panes, each a command id with a style and a width
// in pixels. Pane 0 with id ID_SEPARATOR (0) is the message pane that
// stretches; the others keep their widths. A pane with the disabled style
// shows no text; the frame's idle update asks each pane's update handler
// (Enable shows the text, SetText sets it). User-interface thread only.

#include <QStatusBar>
#include <string>
#include <vector>

#include "platform/Win32Types.h"

class QLabel;
class CCmdTarget;

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

constexpr UINT AFX_IDW_STATUS_BAR = 59393;

class CStatusBar : public QStatusBar {
public:
    explicit CStatusBar(QWidget* parent = nullptr);

    // One pane per id (ID_SEPARATOR for the stretching message pane); false for a bad count.
    bool SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // False for an index out of range.
    bool SetPaneInfo(int index, UINT id, UINT style, int width);
    bool GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    UINT GetPaneStyle(int index) const;
    bool SetPaneStyle(int index, UINT style);
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;  // -1 when no pane has the id

    bool SetPaneText(int index, const std::string& text);
    // The pane's text (kept while it is disabled, shown when it is enabled again).
    std::string GetPaneText(int index) const;
    // What the pane shows now: empty while disabled.
    std::string GetShownText(int index) const;
    QLabel* GetPaneLabel(int index) const;

    // Runs the update handler of every pane but the message pane through the target's route.
    void OnUpdateCmdUI(CCmdTarget* target);

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        std::string text;
        QLabel* label;  // owned by the bar
    };
    void Apply(int index);
    std::vector<Pane> m_panes;
};
