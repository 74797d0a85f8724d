#pragma once
// A tooltip window over tools of its owner. When Qt asks a tool for its tip
// (the pointer rests on it), the tip sends WM_NOTIFY with TTN_GETDISPINFO to
// its owner, whose handler fills the record's text or sets the tip's text
// itself; a non-empty text is then shown below the pointer. The tip's size is
// its text's extent plus the margins (which may be negative: the text is then
// cut) and a border; it hides when the pointer leaves the tool or presses.
// User-interface thread only.

#include <QFont>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

constexpr UINT TTN_GETDISPINFO = static_cast<UINT>(-520);

// What the tip asks its owner for.
struct NMTTDISPINFO {
    NMHDR hdr;         // hwndFrom the tip, idFrom the tool's control id
    QWidget* tool;     // the tool the pointer rests on
    std::string text;  // filled by the owner
};

class CToolTipCtrl : public QWidget {
public:
    // The border between the window's edge and the margins.
    static constexpr int kBorder = 2;

    explicit CToolTipCtrl(QWidget* owner);
    ~CToolTipCtrl() override;

    // Tips shown for the tool; the tool must outlive the tip or be removed.
    void AddTool(QWidget* tool);
    void DelTool(QWidget* tool);

    void SetText(const std::string& text);
    const std::string& GetText() const { return text_; }
    // Margins between the border and the text, left, top, right, bottom.
    void SetMargin(const RECT& margins);
    void GetMargin(RECT& margins) const { margins = margins_; }
    // Width of the text in the tip's font.
    int GetTextWidth(const std::string& text) const;

    // Asks the owner for the tool's text and shows it with the top-left at the screen point.
    void Popup(QWidget* tool, const QPoint& globalPos);
    void Pop() { hide(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateSize();

    std::string text_;
    RECT margins_{0, 0, 0, 0};
    std::vector<QWidget*> tools_;
};
