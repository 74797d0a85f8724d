#pragma once
// Scrolling views: a view with a horizontal and a vertical Qt scroll bar along
// its right and bottom edges. Sizes and positions are in scroll units; a unit
// stands for a number of device pixels per axis (1 unless set), so a scroll
// range stays small for a very large document. A bar shows only while the
// total size exceeds the client size; its limit is the total minus the client
// size in units, never below 0. User-interface thread only.

#include "platform/Win32Types.h"
#include "platform/ui/View.h"

class QScrollBar;

constexpr int MM_TEXT = 1;

class CScrollView : public CView {
public:
    explicit CScrollView(QWidget* parent = nullptr);
    ~CScrollView() override;

    // Total, page and line sizes in scroll units; only MM_TEXT is kept.
    void SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line);
    SIZE GetTotalSize() const { return m_totalSize; }
    SIZE GetPageSize() const { return m_pageSize; }
    SIZE GetLineSize() const { return m_lineSize; }
    // Device pixels per scroll unit (at least 1).
    void SetScrollUnits(int unitX, int unitY);
    SIZE GetScrollUnits() const { return {m_unitX, m_unitY}; }

    // The position in scroll units.
    POINT GetScrollPosition() const;
    // Moves to the position, held to 0..the limit.
    void ScrollToPosition(POINT position);
    // Highest position per axis (0 without an enabled bar).
    int GetScrollLimit(int bar) const;  // SB_HORZ or SB_VERT
    bool HasScrollBar(int bar) const;
    QScrollBar* GetScrollBarCtrl(int bar) const;

    // The client rectangle: the widget less the shown bars.
    RECT GetClientRect() const;

    // Scrolls by dx, dy units: an axis without a bar does not move, the new
    // positions are held to 0..the limit; with doScroll the bars move and
    // the client area is repainted. False when nothing would change.
    virtual BOOL OnScrollBy(SIZE delta, BOOL doScroll = TRUE);
    // A WM_HSCROLL/WM_VSCROLL request on the bar: the code in the low word,
    // the thumb position in the high word; moves by a line, a page, to an end
    // or to the thumb through OnScrollBy. Always 0.
    LRESULT OnScrollMessage(int bar, WPARAM wParam);

    static constexpr int SB_HORZ = 0;
    static constexpr int SB_VERT = 1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The bars follow the sizes and the widget's size.
    void UpdateBars();

private:
    void OnBarMoved(int bar, int value);
    QScrollBar* m_pHorz = nullptr;
    QScrollBar* m_pVert = nullptr;
    POINT m_position{0, 0};
    SIZE m_totalSize{0, 0};
    SIZE m_pageSize{0, 0};
    SIZE m_lineSize{0, 0};
    int m_unitX = 1;
    int m_unitY = 1;
    bool m_bUpdatingBars = false;
};
