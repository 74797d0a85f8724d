#pragma once
// The drop-down grid of an image combo box: a popup window beside its combo
// showing one cell per item (image, and name when the items have names), with
// a vertical scroll bar (child id 1) that is enabled only when the items need
// more rows than are visible. Hidden, never destroyed, when a pick ends; it
// dies with its combo. User-interface thread only.

#include <QWidget>
#include <memory>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"

class C_ImageComboBox;
class QScrollBar;

class C_ImageListWnd : public QWidget {
public:
    C_ImageListWnd();
    ~C_ImageListWnd() override;

    // Makes the hidden popup window (title "Image List") for the owner, which
    // it observes, and its scroll bar; false when the window cannot be made.
    bool Create(C_ImageComboBox* owner);
    // Grid size; the window size follows: borders, scroll bar and columns x
    // cellWidth wide, rows x cellHeight plus borders high.
    void SetGeometry(int columns, int rows, int cellWidth, int cellHeight);
    // Extra DrawText flags for item names.
    void SetTextFormat(UINT flags) { m_textFormat = flags; }
    // In client coordinates: the strip at the right edge, scroll bar wide.
    RECT GetScrollBarRect() const;
    void UpdateScrollBar();
    // Places the window beside the owner inside the work area (dropping columns
    // when neither side has room) and shows it on the owner's selection.
    void ShowBesideOwner();
    // init: starts on the index (the item Esc returns to). Otherwise browses
    // to it through the owner, scrolling it into view.
    void SetHotItem(int index, bool init);
    // Ends the pick with the hot item (or cancels) and hides the window.
    void OnKeyDownClose(bool cancel);
    void DrawCell(CDC* dc, const RECT& cell, int index, bool selected, bool isItem, CBrush* background);

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    const RECT& GetWindowSize() const { return m_windowSize; }
    int GetTopRow() const { return m_topRow; }
    int GetHotItem() const { return m_hotItem; }
    UINT GetTextFormat() const { return m_textFormat; }
    QScrollBar* GetScrollBar() const { return m_scrollBar; }
    // The client area's top-left corner in widget coordinates (inside the border).
    static constexpr int kBorder = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The item index under a client point; not range checked.
    int IndexAt(int x, int y) const;
    int TotalRows() const;
    void ScrollTo(int topRow);
    // Hides the window without treating it as a loss of focus.
    void Close();
    void OnKillFocus();
    int ClientWidth() const { return width() - 2 * kBorder; }
    int ClientHeight() const { return height() - 2 * kBorder; }

    C_ImageComboBox* m_owner = nullptr;
    int m_columns = 1;
    int m_rows = 1;
    int m_cellWidth = 1;
    int m_cellHeight = 1;
    RECT m_windowSize{0, 0, 0, 0};
    QScrollBar* m_scrollBar = nullptr;  // child widget
    int m_topRow = 0;
    std::unique_ptr<CBitmap> m_cacheBitmap;
    int m_cacheWidth = 0;
    int m_cacheHeight = 0;
    UINT m_textFormat = 0;
    int m_openingItem = -1;
    int m_hotItem = -1;
    bool m_open = false;        // shown by ShowBesideOwner and not yet closed
    bool m_settingBar = false;  // the bar is being set: its signals are ours
    bool m_buttonDown = false;  // left button pressed inside: the mouse is captured
};
