#pragma once
// The Exif palette: a floating window of the main frame showing the active
// image's metadata as a two-column tree (tag name, value text) below the root
// row "Exif Information". C_ExifPaletteWnd is the frame (tool bar 2836, a
// one-pane status bar), C_ExifPaletteView the view filling it, C_ExifTree the
// tree, drawn by us with a divider the user drags between the columns. The
// rows are texts of their own (C_ExifRowTable), so the tree never reads the
// tag tree it was filled from. The main frame's bookkeeping is reached through
// the installed C_ExifPaletteHost. User-interface thread only.

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/ui/ExifPaletteHost.h"
#include "common/ui/MiniFloatWnd.h"
#include "platform/gdi/Font.h"
#include "platform/ui/View.h"

class C_ExifInfo;
class C_ExifTag;
class CStatusBar;
class CToolBar;
class QCursor;
class QMenu;

// One row of the tree: its column texts (0 the name, 1 the value) and its
// depth (0 for the root row).
struct C_ExifRow {
    std::vector<std::string> columns;
    int columnCount = 0;
    int depth = 0;
};

class C_ExifRowTable {
public:
    // No rows, the given number of columns.
    void Reset(int columnCount);
    // Appends a row; false when it cannot be allocated.
    bool Add(int depth, const std::string& name, const std::string& value);

    int GetColumnCount() const { return m_columnCount; }
    std::size_t GetCount() const { return m_rows.size(); }
    const C_ExifRow& GetRow(std::size_t i) const { return *m_rows[i]; }

private:
    int m_columnCount = 0;
    std::vector<std::unique_ptr<C_ExifRow>> m_rows;
};

// The rows of a tag tree: emptied, 2 columns, and when the root has children
// the root's row and every displayable tag and named IPTC record below it.
void ExifBuildRows(const C_ExifTag& root, C_ExifRowTable& table);
// The rows a tag and its subtree add, the root's own row not counted.
int ExifCountRows(const C_ExifTag& tag);

// The tag tree: one item per row, not indented (the expander square's shade
// tells the depth), the name left of the divider and the value right of it.
class C_ExifTree : public QAbstractScrollArea {
public:
    // The divider may come no closer than this to the square or the right edge.
    static constexpr int kDividerMargin = 6;
    // The pointer takes the divider cursor this close to it.
    static constexpr int kDividerHitWidth = 3;
    // Texts keep this gap to the divider and the square.
    static constexpr int kTextGap = 3;
    // Tool tips show at most this many characters of a value.
    static constexpr int kMaxTipLength = 79;

    explicit C_ExifTree(QWidget* parent = nullptr);
    ~C_ExifTree() override;

    // Deletes all items and makes one per row (the rows stay the caller's and
    // must outlive the items); expands the root row and its children that
    // have children, and scrolls to the top.
    void FillFromRows(const C_ExifRowTable& table);
    void DeleteAllItems();
    int GetCount() const { return static_cast<int>(m_items.size()); }

    // The divider at half the client width.
    void CenterDivider();
    int GetDivider() const { return m_divider; }
    // The divider at x, kept kDividerMargin from the square and the right edge.
    void SetDividerLimited(int x);
    bool IsDragging() const { return m_bDragging; }

    // Items in the order of their rows: the row, parent (-1 at the top), depth,
    // whether it is expanded and whether it has children.
    const C_ExifRow* GetItemRow(int item) const;
    int GetParentItem(int item) const;
    bool HasChildren(int item) const;
    bool IsExpanded(int item) const;
    void Expand(int item, bool open);
    void Toggle(int item);
    int GetSelectedItem() const { return m_selected; }
    void SelectItem(int item);
    // The items on screen in order (expanded branches only), and the one at a
    // client y (-1 for none).
    const std::vector<int>& GetVisibleItems() const { return m_visible; }
    int HitTest(QPoint point) const;
    // The full-width rectangle of an item on screen (empty when hidden).
    QRect GetItemRect(int item) const;
    int GetRowHeight() const;
    // The square, name and value rectangles of a full-width row rectangle.
    void ComputeItemRects(const QRect& row);
    QRect GetSquareRect() const { return m_square; }
    QRect GetNameRect() const { return m_nameRect; }
    QRect GetValueRect() const { return m_valueRect; }
    // The value text a tool tip at point shows (empty off the items).
    std::string GetToolTipText(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Item {
        const C_ExifRow* row = nullptr;
        int parent = -1;
        std::vector<int> children;
        bool expanded = false;
    };

    void DrawItem(QPainter& painter, int item, const QRect& row);
    // The one-row picture fits the client width and the row height.
    bool PrepareItemBitmap();
    void RebuildVisible();
    void UpdateScrollBar();
    bool NearDivider(int x) const;
    void EndDrag(int x);
    void UpdateCursor(int x);
    void RefreshToolTip(QPoint point);

    std::vector<Item> m_items;
    std::vector<int> m_visible;
    int m_selected = -1;
    int m_divider = 0;
    QRect m_square;
    QRect m_nameRect;
    QRect m_valueRect;
    bool m_bDragging = false;
    QImage m_itemBitmap;
    int m_bitmapWidth = 0;
    int m_bitmapRowHeight = 0;
    std::unique_ptr<QCursor> m_dividerCursor;
};

class C_ExifPaletteView : public CView {
public:
    explicit C_ExifPaletteView(QWidget* parent = nullptr);
    ~C_ExifPaletteView() override;

    // Creates the tree (id 99) with the view's font and lays it out.
    void OnInitialUpdate() override;
    // The tree fills the view; the first layout centres the divider.
    void LayoutTree();
    // Shows the information (null: none). Nothing before the tree exists; the
    // information already shown is not rebuilt while the tree is current.
    void SetExifInfo(C_ExifInfo* info);
    // The rows of a tag at depth and of its subtree; false when a row could
    // not be allocated (the filling stops).
    static bool AddTagToTree(C_ExifRowTable& table, const C_ExifTag& tag, int depth);

    void SetStatusBar(CStatusBar* status) { m_pStatus = status; }
    bool IsTreeCreated() const { return m_bTreeCreated; }
    C_ExifTree* GetTree() const { return m_pTree; }
    const C_ExifRowTable& GetRows() const { return m_rows; }
    C_ExifInfo* GetExifInfo() const { return m_pInfo; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_bTreeCreated = false;
    bool m_bFirstLayout = true;
    CStatusBar* m_pStatus = nullptr;  // the frame's
    CFont m_font;
    C_ExifTree* m_pTree = nullptr;  // child of the view
    C_ExifRowTable m_rows;
    C_ExifInfo* m_pInfo = nullptr;  // not owned: compared, never read unless given again
    std::string m_shownPath;
};

class C_ExifPaletteWnd : public C_MiniFloatWnd {
public:
    // Creates the window (hidden) over the main window, 260 x 300, with its
    // bars and view; auto-collapse is the opposite of "ExifPaletteKeepVisible".
    explicit C_ExifPaletteWnd(QWidget* mainWindow = nullptr);
    // Writes "ExifPaletteKeepVisible" and tells the main frame to forget the palette.
    ~C_ExifPaletteWnd() override;

    // Once after creation: the remembered rectangle, then the view's initial update.
    void InitialUpdate();
    // Retitles the palette with the information's file name and passes it to the view.
    void SetExifInfo(C_ExifInfo* info);

    void OnMenuButton();
    // Close box: the show preference goes off and the palette hides.
    void OnClose() override;
    // The bar follows its update handlers while the palette shows.
    void OnTimer(std::uintptr_t id) override;

    C_ExifPaletteView* GetView() const { return m_pView; }
    CToolBar* GetToolBar() const { return m_pToolBar; }
    CStatusBar* GetPaletteStatusBar() const { return m_pStatus; }
    // The menu button's popup; null before its first use.
    QMenu* GetPopupMenu() const { return m_pMenu.get(); }

protected:
    // The owner frame going away closes the palette too (the application's
    // end closes every window and stops when one refuses).
    void closeEvent(QCloseEvent* event) override;

private:
    void RegisterCommands();

    std::unique_ptr<QMenu> m_pMenu;
    CToolBar* m_pToolBar = nullptr;  // children of the palette
    CStatusBar* m_pStatus = nullptr;
    C_ExifPaletteView* m_pView = nullptr;
};
