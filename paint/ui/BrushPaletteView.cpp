// C_BrushPaletteView: the Brush Palette's grid of brushes and its commands on the set.
#include <unistd.h>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <new>

#include "common/Fonts.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/ui/ShellDialogs.h"
#include "paint/ui/BitmapBrushDlg.h"
#include "paint/ui/BrushPalette.h"
#include "paint/ui/BrushPaletteHost.h"
#include "paint/ui/BrushSettingsDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/BrushPaletteIds.h"

namespace {

// The cursors by pointer action, arrow excepted.
enum CursorSlot { kCursorSelect, kCursorDelete, kCursorNew, kCursorCannot, kCursorMove };
// In CursorSlot order: the constructor fills m_cursors by position and UpdatePointer picks by
// slot, so both lists must change together.
constexpr UINT kCursorIds[5] = {IDC_PREVIEW_HAND, IDC_DELETE_ITEM, IDC_NEW_BRUSH, IDC_CANNOT_DELETE,
                                IDC_MOVE_ITEM};

int ScrollBarWidth() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

}  // namespace

C_BrushPaletteView::C_BrushPaletteView(QWidget* parent) : C_FloatView(parent) {
    // paintEvent fills the whole client area itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is down and the pointer shape
    // would not follow the cells.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // One scratch pair serves RenderTipOf, paintEvent and the settings dialogs. The cached tip has
    // its own image so that those uses cannot overwrite it.
    m_tipImage.CreateGrey(kBrushTipImageSide, kBrushTipImageSide);
    m_colourImage.Create(kBrushTipImageSide, kBrushTipImageSide, true, nullptr, 0);
    m_cachedTip.CreateGrey(kBrushTipImageSide, kBrushTipImageSide);
    for (int i = 0; i < 5; ++i)
        m_cursors[i] = LoadCursorResource(kCursorIds[i]);
    CreateSmallFont(m_smallFont);
    m_set.m_currentIndex = 0;
    if (!m_set.LoadBrushFile(GetStoreFilePath(), false))
        m_set.AddBuiltInBrushes(true);
    // Indexes that came with the set may lie beyond its count, so they are brought into range
    // before anything reads them.
    m_set.ValidateSelection();
    std::unique_ptr<CDC> screen = CDC::GetScreenDC();
    CDC screenLike;
    m_cellBitmap.CreateCompatibleBitmap(screen ? screen.get() : &screenLike, kBrushCellSize, kBrushCellSize);

    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    SetDlgCtrlID(m_pScrollBar, IDC_BRUSH_PALETTE_SCROLL);
    m_pScrollBar->setSingleStep(1);
    m_pScrollBar->setPageStep(1);
    QObject::connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) { SetTopRow(value); });
    UpdateStatus();
}

C_BrushPaletteView::~C_BrushPaletteView() {
    // The path is worked out again here, so a host that names the file must still be installed now
    // for the set to go back to that file.
    if (m_autoSave)
        m_set.SaveBrushFile(GetStoreFilePath());
}

// A host's non-empty path wins. Otherwise an existing data folder is used; if it is missing, a
// writable program folder; if that cannot be written either, the data folder is created.
std::filesystem::path C_BrushPaletteView::GetStoreFilePath() {
    if (C_BrushPaletteHost* host = GetBrushPaletteHost()) {
        std::filesystem::path given = host->GetBrushStoreFile();
        if (!given.empty())
            return given;
    }
    std::error_code ec;
    const std::filesystem::path data =
        std::filesystem::path(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) /
        "quorvista";
    std::string program;
    GetProgramFolder(program);
    if (!std::filesystem::is_directory(data, ec) &&
        ::access(program.empty() ? "/" : program.c_str(), W_OK) == 0)
        return std::filesystem::path(program.empty() ? "/" : program) / kBrushStoreFileName;
    // With the error code this does not throw; a folder that cannot be made shows up later as a
    // failed load or save.
    std::filesystem::create_directories(data, ec);
    return data / kBrushStoreFileName;
}

bool C_BrushPaletteView::IsReady() const {
    return m_tipImage.IsValid() && m_colourImage.IsValid() && m_cachedTip.IsValid() && m_cellBitmap.IsValid();
}

// The cached tip may stay: GetCurrentTipCached takes its modes as arguments and compares them, and
// does not read these members.
void C_BrushPaletteView::SetModes(int threshold, int outline) {
    m_thresholdMode = threshold;
    m_outlineMode = outline;
    MarkAllCells();
    update();
}

bool C_BrushPaletteView::LoadBrushFile(const std::filesystem::path& path, bool append) {
    // The cache knows a brush only by its index, and after a load the same index may name another
    // brush.
    m_cachedIndex = -1;
    return m_set.LoadBrushFile(path, append);
}

bool C_BrushPaletteView::SaveBrushFile(const std::filesystem::path& path) {
    return m_set.SaveBrushFile(path);
}

// An index without a brush is ignored, so callers may pass -1 or an index that has just gone out
// of range.
void C_BrushPaletteView::MarkCell(int index) {
    if (C_BrushDefinition* brush = m_set.GetBrushAt(index))
        brush->m_cellDirty = 1;
}

void C_BrushPaletteView::MarkAllCells() {
    for (int i = 0; i < m_set.GetCount(); ++i)
        MarkCell(i);
}

// When the selection moves, both the old and the new cell are marked, since each shows whether it
// is selected. No repaint is requested here; that is left to the caller.
void C_BrushPaletteView::ValidateSelection() {
    const int before = m_set.m_currentIndex;
    if (m_set.ValidateSelection()) {
        MarkCell(before);
        MarkCell(m_set.m_currentIndex);
        UpdateStatus();
    }
}

// The index is stored unchecked; -1 stands for no brush. The tip cache needs no reset, because a
// different index misses it anyway.
void C_BrushPaletteView::SelectBrush(int index) {
    MarkCell(m_set.m_currentIndex);
    m_set.m_currentIndex = index;
    // Slot 0 is left alone, so a pick is remembered only for a tool with a slot of its own.
    if (m_set.m_currentToolSlot != 0)
        m_set.m_toolSlots[static_cast<size_t>(m_set.m_currentToolSlot)] = index;
    MarkCell(index);
    UpdateStatus();
    update();
}

void C_BrushPaletteView::SetTool(int toolCommand) {
    // The slot must change before SelectBrush runs, because SelectBrush writes the index into the
    // slot that is current.
    m_set.m_currentToolSlot = C_BrushSet::GetToolSlot(toolCommand);
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow. With 10 brushes a remembered 12 becomes 9; with an empty set the result is 0, and
    // the next line passes -1 instead.
    const int index = std::clamp(m_set.m_toolSlots[static_cast<size_t>(m_set.m_currentToolSlot)], 0,
                                 std::max(0, m_set.GetCount() - 1));
    SelectBrush(m_set.GetCount() > 0 ? index : -1);
}

C_BrushDefinition* C_BrushPaletteView::GetCurrentBrush() {
    ValidateSelection();
    return m_set.GetBrushAt(m_set.m_currentIndex);
}

C_BrushDefinition* C_BrushPaletteView::GetToolBrush(int toolCommand) {
    // Validating first pulls stale slots into range. Unlike SetTool, this leaves the current tool
    // and brush selection to that check alone.
    ValidateSelection();
    return m_set.GetBrushAt(m_set.m_toolSlots[static_cast<size_t>(C_BrushSet::GetToolSlot(toolCommand))]);
}

// The results point at the view's scratch images, so they hold only until the next rendering and
// must not be deleted. Without a brush, size and colour are left untouched.
C_Image* C_BrushPaletteView::RenderTipOf(C_BrushDefinition* brush, int& size, bool densityOn, int level,
                                         C_Image** colour) {
    if (!brush)
        return nullptr;
    // Outline mode implies threshold, as in paintEvent, so a tool's tip and the grid are rendered
    // by the same rule.
    const bool threshold = m_thresholdMode || m_outlineMode;
    size =
        brush->RenderTip(m_tipImage, level, threshold, m_outlineMode != 0, true, densityOn, &m_colourImage);
    if (colour)
        *colour = &m_colourImage;
    return &m_tipImage;
}

C_Image* C_BrushPaletteView::GetCurrentTipCached(int& size, bool threshold, bool outline) {
    C_BrushDefinition* brush = GetCurrentBrush();
    if (!brush)
        return nullptr;
    // A single entry keyed by index and both flags: going from brush 3 to 5 and back renders three
    // times. Code that changes the brush behind an index must reset m_cachedIndex to -1, which
    // cannot match here because a brush was found.
    if (m_cachedIndex == m_set.m_currentIndex && m_cachedThreshold == threshold &&
        m_cachedOutline == outline) {
        size = m_cachedSize;
        return &m_cachedTip;
    }
    m_cachedSize = brush->RenderFullTip(m_cachedTip, threshold, outline);
    m_cachedIndex = m_set.m_currentIndex;
    m_cachedThreshold = threshold;
    m_cachedOutline = outline;
    size = m_cachedSize;
    return &m_cachedTip;
}

// The selection is validated before the status line and scroll bar are worked out. The status is
// refreshed even if the index stayed, since another brush may now be at that index.
void C_BrushPaletteView::AfterSetChange() {
    m_cachedIndex = -1;
    ValidateSelection();
    UpdateStatus();
    UpdateScrollBar();
    update();
}

void C_BrushPaletteView::DeleteBrush(int index) {
    // The last remaining brush cannot be deleted, so this command never empties the set.
    if (m_set.GetCount() < 2 || !m_set.GetBrushAt(index))
        return;
    m_set.Delete(index);
    // From the deleted place on, the selected place may hold another brush.
    for (int i = index; i < m_set.GetCount(); ++i)
        MarkCell(i);
    AfterSetChange();
}

void C_BrushPaletteView::MoveBrush(int from, int to) {
    if (m_set.GetCount() < 2 || !m_set.GetBrushAt(from) || !m_set.GetBrushAt(to) || from == to)
        return;
    m_set.Move(from, to);
    // Only places between the two ends can hold a different brush afterwards: a move from 2 to 5
    // marks 2, 3, 4 and 5. The count is unchanged, so the scroll bar needs no update.
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        MarkCell(i);
    m_cachedIndex = -1;
    UpdateStatus();
    update();
}

void C_BrushPaletteView::RestoreBrushes() {
    const int answer = AfxMessageBox(IDS_RESTORE_BRUSHES_PROMPT, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return;
    m_set.AddBuiltInBrushes(answer == IDNO);
    MarkAllCells();
    AfterSetChange();
}

// Replacing also appends first and drops the old brushes only after a successful load, so a failed
// load does not cost the user the set. With 20 old brushes and 5 in the file, the count goes to 25
// and DeleteFirst(20) leaves the 5.
void C_BrushPaletteView::LoadBrushes(bool replace) {
    std::string initial;
    GetProgramFolder(initial);
    initial = ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, initial + "/*.kzb");
    std::string path;
    if (!PromptFileName(true, initial, replace ? IDS_REPLACE_BRUSHES_TITLE : IDS_LOAD_BRUSHES_TITLE,
                        IDS_BRUSH_EXTENSION, IDS_BRUSH_FILTER, this, path, true))
        return;
    const int before = m_set.GetCount();
    // Appending keeps the tool selections: the file's indexes name the file's brushes.
    const auto keptSlots = m_set.m_toolSlots;
    const bool loaded = LoadBrushFile(path, true);
    if (loaded && replace) {
        m_set.DeleteFirst(before);
        MarkAllCells();
    } else {
        // Reached after a plain append and also after any failed load, so in both cases the tools
        // keep the brushes they had.
        m_set.m_toolSlots = keptSlots;
    }
    // The name is stored only on success, so the next prompt does not start from a file that
    // failed to load.
    if (loaded)
        WriteSettingString(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, path);
    else
        AfxMessageBox(LoadStrFilled(IDS_BRUSH_LOAD_ERROR, {path}), MB_OK | MB_ICONEXCLAMATION);
    // The cast gives null when the view sits in another kind of frame; the height is then left
    // alone.
    if (auto* palette = dynamic_cast<C_BrushPalette*>(GetParentFrame()))
        palette->FitHeight();
    AfterSetChange();
}

void C_BrushPaletteView::SaveBrushes() {
    std::string initial;
    GetProgramFolder(initial);
    // Loading and saving share this setting, so the prompt starts from the file last loaded or
    // saved, or from the program folder if there is none.
    initial = ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, initial + "/*.kzb");
    std::string path;
    if (!PromptFileName(false, initial, IDS_SAVE_BRUSHES_TITLE, IDS_BRUSH_EXTENSION, IDS_BRUSH_FILTER, this,
                        path, false))
        return;
    if (SaveBrushFile(path))
        WriteSettingString(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, path);
    else
        AfxMessageBox(LoadStrFilled(IDS_BRUSH_SAVE_ERROR, {path}), MB_OK | MB_ICONEXCLAMATION);
}

void C_BrushPaletteView::DefineBrush(bool twoPictures) {
    C_BrushPaletteHost* host = GetBrushPaletteHost();
    // Its colour and mask pointers may refer to the copies it owns itself, so it has to live until
    // MakePictureBrush has finished.
    C_BrushSource source;
    if (!host || !host->GetBrushSource(source) || !source.colour || !source.mask)
        return;
    if (m_set.GetCount() >= kMaxBrushes)
        return;
    std::unique_ptr<C_BrushDefinition> made(new (std::nothrow) C_BrushDefinition);
    if (!made) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The set owns the brush from here on and the picture is built in place. On failure the brush
    // is the last one, so deleting count - 1 takes out just that one.
    C_BrushDefinition* brush = m_set.Append(std::move(made));
    const RECT& r = source.region;
    if (!brush->MakePictureBrush(*source.colour, *source.mask, r.left, r.top, r.right, r.bottom, twoPictures,
                                 1, 125)) {
        m_set.Delete(m_set.GetCount() - 1);
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    }
    m_cachedIndex = -1;
    UpdateScrollBar();
    update();
}

void C_BrushPaletteView::NewBrush() {
    std::unique_ptr<C_BrushDefinition> brush(new (std::nothrow) C_BrushDefinition);
    bool failed = false;
    const C_BrushDefinition* selected = m_set.GetBrushAt(m_set.m_currentIndex);
    // Only a computed brush serves as the starting point; with a picture brush or nothing
    // selected, the dialog starts from a default-constructed brush.
    if (brush && selected && selected->GetPictureMode() == C_BrushDefinition::kComputedTip)
        brush->CopyFrom(*selected, &failed);
    if (!brush || failed) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    C_BrushSettingsDlg dialog(this);
    dialog.SetBrush(brush.get(), &m_tipImage, IDS_NEW_BRUSH_SETTINGS_TITLE);
    // The new brush still belongs to the local pointer here, so leaving the dialog without OK
    // frees it and the set is untouched.
    if (dialog.DoModal() != IDOK)
        return;
    // A full palette drops the new brush.
    if (m_set.GetCount() < kMaxBrushes)
        m_set.Append(std::move(brush));
    m_cachedIndex = -1;
    SelectBrush(m_set.GetCount() - 1);
    UpdateScrollBar();
    update();
}

void C_BrushPaletteView::EditBrush(int index) {
    C_BrushDefinition* brush = m_set.GetBrushAt(index);
    if (!brush)
        return;
    int result = IDCANCEL;
    if (brush->GetPictureMode() == C_BrushDefinition::kComputedTip) {
        C_BrushSettingsDlg dialog(this);
        dialog.SetBrush(brush, &m_tipImage, IDS_BRUSH_SETTINGS_TITLE);
        result = dialog.DoModal();
    } else {
        C_BitmapBrushDlg dialog(this);
        dialog.SetTarget(brush, &m_tipImage, &m_colourImage, IDS_BRUSH_SETTINGS_TITLE);
        result = dialog.DoModal();
    }
    // Cancel has put the brush back as it was.
    if (result != IDOK)
        return;
    // The dialog changed the brush in place. Its index is the same as before, so the cached tip
    // would still match and show the old shape.
    m_cachedIndex = -1;
    MarkCell(index);
    UpdateStatus();
    update();
}

int C_BrushPaletteView::CellAt(const QPoint& point) const {
    // Integer division rounds toward zero, so without this test a point at x = -5 would count as
    // column 0.
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int column = point.x() / kBrushCellSize;
    if (column >= kBrushColumns)
        return -1;
    // With row 2 at the top, the point (80, 40) is in column 2 and visible row 1, giving (1 + 2) *
    // 8 + 2 = 26.
    const int index = (point.y() / kBrushCellSize + m_topRow) * kBrushColumns + column;
    return index < m_set.GetCount() ? index : -1;
}

C_BrushPaletteView::PointerAction C_BrushPaletteView::ActionAt(const QPoint& point,
                                                               Qt::KeyboardModifiers modifiers) const {
    const int index = CellAt(point);
    const int count = m_set.GetCount();
    // Off the brushes, the strip as wide as the scroll bar at the right edge gives the arrow;
    // other places offer a new brush.
    if (index < 0)
        return point.x() >= width() - ScrollBarWidth() ? PointerAction::kArrow : PointerAction::kNewBrush;
    // Ctrl is tested before Shift, so holding both means delete. Shift on the selected brush
    // itself falls through to a plain select.
    if (modifiers & Qt::ControlModifier)
        return count >= 2 ? PointerAction::kDelete : PointerAction::kCannotDelete;
    if ((modifiers & Qt::ShiftModifier) && count > 1 && m_set.m_currentIndex >= 0 &&
        index != m_set.m_currentIndex)
        return PointerAction::kMove;
    return PointerAction::kSelect;
}

std::string C_BrushPaletteView::GetStatusLine() const {
    const C_BrushDefinition* b = m_set.GetBrushAt(m_set.m_currentIndex);
    if (!b)
        return {};
    // Large enough for the longest line: six 32-bit numbers of up to 11 characters and 35 fixed
    // characters make 101, plus the terminator.
    char text[160];
    if (b->m_spacingOn)
        std::snprintf(text, sizeof text, "#%d    h %d%%    a %d    r %d%%    d %d%%    s %d%%",
                      m_set.m_currentIndex + 1, b->m_hardness, b->m_angle, b->m_roundness, b->m_density,
                      b->m_spacing);
    else
        std::snprintf(text, sizeof text, "#%d    h %d%%    a %d    r %d%%    d %d%%    no spacing",
                      m_set.m_currentIndex + 1, b->m_hardness, b->m_angle, b->m_roundness, b->m_density);
    return text;
}

void C_BrushPaletteView::UpdateStatus() {
    SetStatusText(GetStatusLine());
}

void C_BrushPaletteView::UpdateScrollBar() {
    if (!m_pScrollBar)
        return;
    const int visible = GetVisibleRows();
    // Counts completely filled rows; brushes left over in a last, shorter row are not included.
    const int full = m_set.GetCount() / kBrushColumns;
    const int highest = std::max(0, full - visible);
    if (m_topRow > highest) {
        m_topRow = highest;
        update();
    }
    // Changing the range or value would otherwise emit valueChanged and call SetTopRow in the
    // middle of this, altering m_topRow before it is handed to the bar.
    const QSignalBlocker block(m_pScrollBar);
    // The highest top row is 0 in this case, so m_topRow has already been brought back to 0 above.
    if (full < visible) {
        m_pScrollBar->setRange(0, 0);
        m_pScrollBar->setEnabled(false);
        return;
    }
    m_pScrollBar->setEnabled(true);
    // The extra step brings a partly filled last row into view. With 50 brushes there are 6 full
    // rows and 2 brushes over; with 4 rows visible the range is 0 to 3, and top row 3 shows rows 3
    // to 6.
    m_pScrollBar->setRange(0, full - visible + 1);
    m_pScrollBar->setValue(m_topRow);
}

void C_BrushPaletteView::SetTopRow(int row) {
    row = std::clamp(row, m_pScrollBar->minimum(), m_pScrollBar->maximum());
    if (row == m_topRow)
        return;
    m_topRow = row;
    update();
}

void C_BrushPaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Each brush is drawn into the one cell bitmap through this memory DC and copied to the window
    // before the next brush reuses it.
    std::unique_ptr<CDC> cell = CDC::CreateCompatibleDC(nullptr);
    if (!cell || !m_cellBitmap.IsValid())
        return;
    const bool threshold = m_thresholdMode || m_outlineMode;
    const RECT cellRect = {0, 0, kBrushCellSize, kBrushCellSize};
    // One more than the whole rows, for a row cut off at the bottom: a height of 100 holds 2 whole
    // cells and 28 pixels of a third.
    const int rows = GetVisibleRows() + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kBrushColumns; ++c) {
            const int index = (m_topRow + r) * kBrushColumns + c;
            C_BrushDefinition* brush = m_set.GetBrushAt(index);
            // This leaves only the inner loop; later rows start beyond the last brush and stop at
            // their first column.
            if (!brush)
                break;
            cell->SelectObject(&m_cellBitmap);
            brush->DrawPaletteCell(cell.get(), cellRect, threshold, m_outlineMode != 0,
                                   index == m_set.m_currentIndex, m_tipImage, &m_colourImage, &m_smallFont);
            cell->SelectObject(nullptr);
            painter.drawImage(c * kBrushCellSize, r * kBrushCellSize, m_cellBitmap.GetImage());
        }
    }
}

void C_BrushPaletteView::UpdatePointer(const QPoint& point, Qt::KeyboardModifiers modifiers) {
    const PointerAction action = ActionAt(point, modifiers);
    const QCursor* cursor = nullptr;
    switch (action) {
        case PointerAction::kArrow:
            break;
        case PointerAction::kNewBrush:
            cursor = m_cursors[kCursorNew].get();
            break;
        case PointerAction::kSelect:
            cursor = m_cursors[kCursorSelect].get();
            break;
        case PointerAction::kDelete:
            cursor = m_cursors[kCursorDelete].get();
            break;
        case PointerAction::kCannotDelete:
            cursor = m_cursors[kCursorCannot].get();
            break;
        case PointerAction::kMove:
            cursor = m_cursors[kCursorMove].get();
            break;
    }
    // The arrow, and a cursor resource that did not load, both end up with the pointer inherited
    // from the parent.
    if (cursor)
        setCursor(*cursor);
    else
        unsetCursor();
}

void C_BrushPaletteView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        C_FloatView::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const int index = CellAt(point);
    UpdatePointer(point, event->modifiers());
    switch (ActionAt(point, event->modifiers())) {
        case PointerAction::kMove:
            // The selected brush is the one that moves; the pressed cell is only its destination.
            MoveBrush(m_set.m_currentIndex, index);
            break;
        case PointerAction::kSelect:
            SelectBrush(index);
            break;
        case PointerAction::kDelete:
            DeleteBrush(index);
            break;
        default:
            break;
    }
    // The action may have changed what lies under the point. After a Ctrl press that leaves one
    // brush, for example, the delete pointer must turn into the one for cannot delete.
    UpdatePointer(point, event->modifiers());
}

// A double click on an empty place makes a brush, on a brush edits it (the
// first press has selected it already).
void C_BrushPaletteView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // The action is judged anew on the grid as the first press left it. With Ctrl held it is a
    // delete action and nothing happens, so a double click deletes one brush and not two.
    switch (ActionAt(point, event->modifiers())) {
        case PointerAction::kNewBrush:
            NewBrush();
            break;
        case PointerAction::kSelect:
            EditBrush(CellAt(point));
            break;
        default:
            break;
    }
}

void C_BrushPaletteView::mouseMoveEvent(QMouseEvent* event) {
    UpdatePointer(event->position().toPoint(), event->modifiers());
    C_FloatView::mouseMoveEvent(event);
}

void C_BrushPaletteView::keyPressEvent(QKeyEvent* event) {
    // Key events carry no mouse position, so it is asked for; pressing Ctrl or Shift then changes
    // the pointer even while the mouse is still.
    UpdatePointer(mapFromGlobal(QCursor::pos()), event->modifiers());
    C_FloatView::keyPressEvent(event);
}

void C_BrushPaletteView::keyReleaseEvent(QKeyEvent* event) {
    // Qt reports the modifiers as they are after the release, so letting go of Ctrl brings back
    // the select pointer.
    UpdatePointer(mapFromGlobal(QCursor::pos()), event->modifiers());
    C_FloatView::keyReleaseEvent(event);
}

void C_BrushPaletteView::resizeEvent(QResizeEvent* event) {
    C_FloatView::resizeEvent(event);
    const int w = ScrollBarWidth();
    // The same width is used by ActionAt for its arrow strip. The range is updated afterwards
    // because the number of visible rows follows from the new height.
    m_pScrollBar->setGeometry(width() - w, 0, w, height());
    UpdateScrollBar();
}
