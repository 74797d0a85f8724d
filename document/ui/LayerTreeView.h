#pragma once
// C_LayerTreeView: the upper pane of the Layer Palette, one owner-drawn row
// per layer of the active layered image, topmost layer first. Each row is a
// strip of push-button cells: name (selects the layer), visibility, mask,
// an opacity slider, a blending-mode drop-down, blend curves, adjustment
// layer and a link-group counter. Rows are dragged to reorder the layers
// (and onto other image windows, which the main frame handles); tips explain
// each cell and show thumbnails of the layer and its mask. Edits change the
// layer at once without undo; only a reorder records an undo step.
// The active image comes from the installed C_LayerPaletteHost.
// User-interface thread only.

#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/ImageTip.h"
#include "image/Image.h"
#include "platform/Win32Types.h"
#include "platform/ui/View.h"

class C_LayerProps;
class C_LayeredImage;
class CBitmap;
class QDrag;
class QMimeData;
class QScrollBar;

// Cells of a row, left to right.
enum LayerRowCell {
    kCellNone = -1,
    kCellName = 0,
    kCellVisibility,
    kCellMask,
    kCellOpacity,
    kCellBlendMode,
    kCellBlendCurves,
    kCellAdjustment,
    kCellLinkGroup,
    kCellCount
};

// Where each part of a row lies (client coordinates, right and bottom exclusive).
struct LayerRowLayout {
    RECT cell[kCellCount];     // the push-button frames
    RECT content[kCellCount];  // the frames inset 2 left, top and bottom, 4 right
    RECT opacityTrack;         // 100 pixels wide
    RECT opacityText;
    RECT blendArrow;  // the combo arrow, T wide at the content's right end
    RECT linkDown;    // T + 2 wide, left
    RECT linkUp;      // T + 2 wide, right
    RECT linkText;
};

// The blending-mode popup's commands, in mode order.
constexpr UINT kBlendModeCommands[12] = {2035, 2027, 2041, 2036, 2045, 2030,
                                         2023, 2022, 2024, 2032, 2026, 2029};
class C_LayerTreeView : public CView {
public:
    explicit C_LayerTreeView(QWidget* parent = nullptr);
    ~C_LayerTreeView() override;

    // The palette's refresh (rows rebuilt unless the same image with the
    // same layer count is shown, when only the selection follows) and state
    // refresh; both run the same algorithm.
    void Rebuild();
    void RefreshItems();

    // While a drag from this list runs: the image and the layer dragged;
    // otherwise null and the last index.
    C_LayeredImage* GetLayeredImage() const { return m_pDragImage; }
    int GetDraggedLayer() const { return m_nDragLayer; }

    // The layout of a row rectangle of width W (T from the style).
    LayerRowLayout ComputeRowLayout(const RECT& row) const;
    // The style's scroll-bar extent (T) and its even part (E).
    int ScrollExtent() const;
    // Widths measured once with the list's font: the widest blending-mode
    // name of menu 221 (100 when none can be measured) and "0000".
    int BlendNameWidth() const;
    int DigitsWidth() const;

    // The rows: item data (layer index) of each row, top first.
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetRowLayer(int row) const;
    int GetSelectedRow() const { return m_nSelected; }
    int GetRowHeight() const { return m_nRowHeight; }
    // The rectangle of a row (client coordinates); empty when it is not shown.
    RECT GetRowRect(int row) const;
    // The row under the point, -1 none.
    int RowAt(POINT point) const;
    // The cell of the row under the point (and for the link cell whether an
    // arrow: -1 down, 1 up, 0 neither).
    LayerRowCell CellAt(POINT point, int* linkArrow = nullptr) const;
    // The drop index for data over the point (see the drag and drop rules).
    int GetDropIndex(const QMimeData* data, POINT point) const;
    bool IsDragging() const { return m_bDragging; }
    int GetDropTarget() const { return m_nDropTarget; }
    bool IsInsertBarShown() const { return m_bInsertBar; }
    bool IsOpacityDragging() const { return m_bOpacityDrag; }

    // The tip's text for the point, and the thumbnail shown with it.
    std::string OnNeedText(POINT point, bool& withThumb);
    C_ImageTip* GetImageTip() const { return m_pTip.get(); }
    const C_ImageTipThumb& GetThumb() const { return m_thumb; }

    // The texts of the opacity ("%d%%" of the percentage) and link-group
    // ("--" for group 0) cells.
    static std::string OpacityText(int opacity);
    static std::string LinkGroupText(int group);

    // The blending-mode commands 2022-2045.
    void OnBlendMode(int mode);

    // Runs a drag (the default runs it with the window system); tests hand
    // the drag's data to the drop targets themselves.
    using DragRunner = std::function<Qt::DropAction(QDrag& drag)>;
    static void SetDragRunner(DragRunner runner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnButtonDown(QMouseEvent* event);
    void OnCellClick(int row, LayerRowCell cell, int linkArrow, const QMouseEvent* event);
    void TrackBlendPopup(int layer, C_LayerProps* props, const RECT& cell, const RECT& arrow);
    void TrackMaskPopup(const QPoint& global);
    void OnOpacityMove(int x);
    void EndOpacityDrag();
    void BeginDrag();
    void SelectRow(int row, bool notify);
    void EnsureVisible(int row);
    void UpdateScrollBar();
    int VisibleRows() const;
    int RowsWidth() const;
    void RepaintRow(int layer);
    void RepaintRect(const RECT& rect);
    void RemoveInsertBar();
    // The data is the block of a drag that runs from this list.
    bool IsOwnDrag(const QMimeData* data) const;
    void UpdateTip(const QPoint& at);
    void PaintRow(QPainter& painter, CDC& dc, int row, const RECT& rect);
    C_LayeredImage* ActiveImage() const;

    std::unique_ptr<CBitmap> m_bitmaps[5];  // mask, eye, blend curves, normal, adjustment
    std::unique_ptr<C_ImageTip> m_pTip;
    std::string m_tipText;
    C_ImageTipThumb m_thumb;
    LayerRowCell m_tipCell = kCellNone;
    int m_tipRow = -1;
    QScrollBar* m_pScroll = nullptr;  // child

    C_LayeredImage* m_pImage = nullptr;  // the image the rows were built for (observed)
    int m_nLayerCount = 0;
    std::vector<int> m_rows;
    int m_nSelected = -1;
    int m_nTop = 0;
    int m_nRowHeight = 20;
    bool m_bSelecting = false;

    // Layer drag.
    C_LayeredImage* m_pDragImage = nullptr;
    int m_nDragLayer = -1;
    bool m_bDragging = false;
    int m_nDropTarget = -1;
    bool m_bInsertBar = false;
    RECT m_insertBar{0, 0, 0, 0};
    bool m_bDragArmed = false;  // a press on the active row's name may start a drag
    QPoint m_dragStart;
    QPoint m_lastMouse{-1, -1};  // where the tip asks about

    // Opacity drag.
    bool m_bOpacityDrag = false;
    RECT m_opacityTrack{0, 0, 0, 0};
    int m_nOpacityLayer = -1;
    C_LayerProps* m_pOpacityProps = nullptr;
    RECT m_opacityCell{0, 0, 0, 0};

    // The blending-mode popup's row.
    int m_nBlendLayer = -1;
    C_LayerProps* m_pBlendProps = nullptr;
    RECT m_blendCell{0, 0, 0, 0};
    // The row last right-clicked.
    int m_nRightLayer = -1;
    C_LayerProps* m_pRightProps = nullptr;

    C_Image m_greyStrip;
};
