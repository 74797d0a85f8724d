#pragma once
// The Brush Palette: a floating window in which the user keeps, picks,
// makes, deletes, reorders, loads and saves paint brushes. The frame
// (C_BrushPalette) holds the tool bar, the one-pane status bar and the menu;
// its view (C_BrushPaletteView) owns the brush set, remembers one brush per
// painting tool and draws the brushes as a grid of 36 x 36 cells, 8 to a
// row, with a scroll bar at the right. The main frame makes the palette at
// start-up and asks it for the brush (or rendered tip) of the active tool.
// User-interface thread only.

#include <QCursor>
#include <filesystem>
#include <memory>
#include <string>

#include "common/ui/FloatView.h"
#include "common/ui/MiniFloatWnd.h"
#include "image/Image.h"
#include "paint/BrushSet.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

class C_PaletteToolBar;
class CStatusBar;
class QMenu;
class QScrollBar;

constexpr int kBrushCellSize = 36;
constexpr int kBrushColumns = 8;
constexpr int kBrushTipImageSide = 400;
constexpr const char* kBrushPaletteCaption = "Brush Palette";

class C_BrushPaletteView : public C_FloatView {
public:
    // What a press on the grid does, by the pointer shown.
    enum class PointerAction { kArrow, kNewBrush, kSelect, kDelete, kCannotDelete, kMove };

    // Makes the images, cursors and cell bitmap and loads the palette's own
    // set (the built-in brushes when it cannot be read).
    explicit C_BrushPaletteView(QWidget* parent = nullptr);
    // Saves the set to the palette's file when autoSave is on (silently).
    ~C_BrushPaletteView() override;

    // Where the palette's own set is read and written: the user's data
    // folder when it exists or the program folder cannot be written, else
    // the program folder.
    static std::filesystem::path GetStoreFilePath();

    C_BrushSet& GetSet() { return m_set; }
    int GetCount() const { return m_set.GetCount(); }
    // None outside 0..count-1.
    C_BrushDefinition* GetBrushAt(int index) const { return m_set.GetBrushAt(index); }
    int GetCurrentIndex() const { return m_set.m_currentIndex; }
    int GetTopRow() const { return m_topRow; }
    int GetThresholdMode() const { return m_thresholdMode; }
    int GetOutlineMode() const { return m_outlineMode; }
    void SetModes(int threshold, int outline);
    void SetAutoSave(bool on) { m_autoSave = on; }
    bool GetAutoSave() const { return m_autoSave; }
    bool IsReady() const;
    QScrollBar* GetScrollBar() const { return m_pScrollBar; }

    // Whole brush files (replace or append), see C_BrushSet; the tip cache
    // is dropped.
    bool LoadBrushFile(const std::filesystem::path& path, bool append);
    bool SaveBrushFile(const std::filesystem::path& path);

    // A current index or tool slot at or beyond the count becomes count - 1.
    void ValidateSelection();
    // Makes the brush current; the active tool's slot remembers it.
    void SelectBrush(int index);
    // The active tool's slot from its command; its brush becomes current.
    void SetTool(int toolCommand);
    C_BrushDefinition* GetCurrentBrush();
    // The brush of a tool's slot, none when the slot is outside the palette.
    C_BrushDefinition* GetToolBrush(int toolCommand);

    // The brush rendered at a level into tipImage (inverted); size gets the
    // side, colour (when asked) the colour image. None without a brush.
    C_Image* RenderTipOf(C_BrushDefinition* brush, int& size, bool densityOn, int level, C_Image** colour);
    // The selected brush's full tip (not inverted), kept while the mode and
    // the selection stay.
    C_Image* GetCurrentTipCached(int& size, bool threshold, bool outline);
    void InvalidateTipCache() { m_cachedIndex = -1; }

    // The commands on the set.
    void DeleteBrush(int index);
    void MoveBrush(int from, int to);
    // Yes appends the built-in brushes, No replaces the set by them.
    void RestoreBrushes();
    // The file prompt, then the file appended (replace: the old brushes then
    // dropped, so the file's tool selections hold); a failure is told.
    void LoadBrushes(bool replace);
    void SaveBrushes();
    // Step one of Define Brush and Picture Brush: a picture brush from the
    // active image's selection.
    void DefineBrush(bool twoPictures);
    // A brush made in the Brush Settings dialog (from the selected computed
    // brush's values) and added, selected, on OK.
    void NewBrush();
    // The brush edited in its settings dialog (computed or picture tip).
    void EditBrush(int index);

    // The index of the brush under a client point, -1 for none.
    int CellAt(const QPoint& point) const;
    // What a press at the point with the modifiers would do.
    PointerAction ActionAt(const QPoint& point, Qt::KeyboardModifiers modifiers) const;
    // The status line of the selected brush ("" for none).
    std::string GetStatusLine() const;
    void UpdateStatus();
    // The range, position and enabling from the count and the visible rows.
    void UpdateScrollBar();
    int GetVisibleRows() const { return height() / kBrushCellSize; }

    // Every cell marked for redrawing.
    void MarkAllCells();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MarkCell(int index);
    void UpdatePointer(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void SetTopRow(int row);
    void AfterSetChange();

    C_BrushSet m_set;
    int m_topRow = 0;
    C_Image m_tipImage;
    C_Image m_colourImage;
    C_Image m_cachedTip;
    bool m_cachedThreshold = false;
    bool m_cachedOutline = false;
    int m_cachedIndex = -1;
    int m_cachedSize = 0;
    int m_thresholdMode = 0;
    int m_outlineMode = 0;
    CBitmap m_cellBitmap;
    CFont m_smallFont;
    std::unique_ptr<QCursor> m_cursors[5];
    QScrollBar* m_pScrollBar = nullptr;  // child
    bool m_autoSave = true;
};

class C_BrushPalette : public C_MiniFloatWnd {
public:
    // Creates the window (hidden) over the main window, with its view.
    explicit C_BrushPalette(QWidget* mainWindow = nullptr);
    // Writes Windows/BrushPaletteKeepVisible and tells the main frame.
    ~C_BrushPalette() override;

    // The width the palette keeps while open.
    static int GetPaletteWidth();

    C_BrushPaletteView* GetView() const { return m_pView; }
    C_PaletteToolBar* GetToolBar() const { return m_pToolBar; }
    CStatusBar* GetPaletteStatusBar() const { return m_pStatus; }
    // The menu button's popup (menu 200's first sub-menu); null before its first use.
    QMenu* GetPopupMenu() const { return m_pMenu.get(); }

    // Services to the main frame and the tools; each validates the selection first.
    C_BrushDefinition* GetCurrentBrush();
    C_BrushDefinition* GetBrush(int toolCommand);
    void SetTool(int toolCommand);
    C_Image* RenderBrushTip(int toolCommand, int& size, bool densityOn, int level, C_Image** colour);
    C_Image* RenderCurrentTip(int& size, bool densityOn, int level, C_Image** colour);
    C_Image* GetCurrentTipCached(int& size, bool threshold, bool outline);
    int GetCurrentTipSize();
    int GetToolTipSize(int toolCommand);
    void SetAutoSave(bool on);
    bool IsReady() const;
    // Remembers the window rectangle and sets up the view's scroll bar.
    void FinishCreation();
    // The height fitted to the rows of brushes, within the screen.
    void FitHeight();

    void OnClose() override;
    void OnTimer(std::uintptr_t id) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void RegisterCommands();

    C_BrushPaletteView* m_pView = nullptr;  // children of the palette
    C_PaletteToolBar* m_pToolBar = nullptr;
    CStatusBar* m_pStatus = nullptr;
    std::unique_ptr<QMenu> m_pMenu;
};
