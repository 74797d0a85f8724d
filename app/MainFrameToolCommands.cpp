// CMainFrame: the tool commands of the "Draw" bar, the notifications of the
// Draw Options bar's controls and the commands on the active image view.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WindowHelpers.h"
#include "document/ImageWindowAccess.h"
#include "jobs/ui/EditorView.h"
#include "jobs/ui/GridSettingsDlg.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/ColourControls.h"
#include "resources/ids/EditorIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

namespace {

// The zoom combo's first entry (1:16) is zoom level -14.
constexpr int kZoomIndexOffset = 14;
constexpr double kFreeToleranceScale = 0.10526315789473684;  // 2/19: 0.5..10 fills the height

// The tools that become current at once; the transform tools start a modal edit instead.
constexpr int kSelectableTools[] = {
    kToolZoom,          kToolGrid,       kToolPath,          kToolShapeSelection, kToolFreeSelection,
    kToolPencil,        kToolPaintBrush, kToolCloneBrush,    kToolFill,           kToolText,
    kToolLine,          kToolShape,      kToolSelectionFill, kToolLayerMover,     kToolHandScroller,
    kToolColorDropper,  kToolAirbrush,   kToolLine2,         kToolShape2,         kToolSimpleCrop,
    kToolObjectSelector};
constexpr int kTransformTools[] = {kToolFreeTransform, kToolAdvancedCrop, kToolFreeDeform};

// Pen buttons of the Path bar by pen mode.
constexpr UINT kPathPenButtons[] = {IDC_DRAW_OPTIONS_PEN,          IDC_DRAW_OPTIONS_PEN_ADD,
                                    IDC_DRAW_OPTIONS_PEN_SUBTRACT, IDC_DRAW_OPTIONS_PEN_SELECT,
                                    IDC_DRAW_OPTIONS_PEN_ANGLE,    IDC_DRAW_OPTIONS_PEN_FREEHAND,
                                    IDC_DRAW_OPTIONS_PEN_MAGNETIC};
// A button's position in this array is the value stored in selShape. The order differs from
// kDrawingShapeButtons: index 1 is the square here and the oval there, so the two arrays can't be
// swapped or merged. Index 4 is the custom shape in both.
constexpr UINT kSelectionShapeButtons[] = {ID_SELECTION_SHAPE_RECTANGLE, ID_SELECTION_SHAPE_SQUARE,
                                           ID_SELECTION_SHAPE_OVAL, ID_SELECTION_SHAPE_CIRCLE,
                                           ID_SELECTION_SHAPE_CUSTOM};
// The position is the value stored in shapeShape. Keep this array the same length as
// kSelectionShapeButtons, because one loop registers both and OnCustomShape picks either through a
// single array reference.
constexpr UINT kDrawingShapeButtons[] = {ID_SHAPE_RECTANGLE, ID_SHAPE_OVAL, ID_SHAPE_SQUARE, ID_SHAPE_CIRCLE,
                                         ID_SHAPE_CUSTOM};
// The Path bar's operations.
constexpr int kPathCommandIds[] = {IDC_DRAW_OPTIONS_PATH_PAINT,          IDC_DRAW_OPTIONS_PATH_FILL,
                                   IDC_DRAW_OPTIONS_PATH_FILL_SUBPATHS,  IDC_DRAW_OPTIONS_PATH_STROKE,
                                   IDC_DRAW_OPTIONS_PATH_SELECTION_FILL, IDC_DRAW_OPTIONS_PATH_SAVE,
                                   IDC_DRAW_OPTIONS_PATH_FROM_SELECTION, IDC_DRAW_OPTIONS_PATH_OPEN};
constexpr UINT kTextAlignButtons[] = {IDC_DRAW_OPTIONS_ALIGN_LEFT, IDC_DRAW_OPTIONS_ALIGN_CENTER,
                                      IDC_DRAW_OPTIONS_ALIGN_RIGHT};

// These are the spins named in the edit rows of RegisterToolCommands. A new row needs its spin
// here too, to get the handler that keeps it enabled.
constexpr UINT kSpinIds[] = {IDC_DRAW_OPTIONS_FADING_STEPS_SPIN, IDC_DRAW_OPTIONS_MIN_GRID_ZOOM_SPIN,
                             IDC_DRAW_OPTIONS_TOLERANCE_SPIN,    IDC_DRAW_OPTIONS_OPACITY_SPIN,
                             IDC_DRAW_OPTIONS_FONT_SIZE_SPIN,    IDC_DRAW_OPTIONS_FEATHER_SPIN,
                             IDC_DRAW_OPTIONS_LINE_WIDTH_SPIN};

// The bar is looked up by id on each call and not cached, since changing tools can rebuild it. The
// result may be null, which callers test before using it.
QWidget* DrawOptionsBar(const QWidget* frame) {
    return FindDlgItem(frame, ID_VIEW_DRAW_OPTIONS);
}

void SetButtonChecked(QWidget* bar, UINT id, bool checked) {
    if (auto* button = FindDlgItem<QAbstractButton>(bar, static_cast<int>(id))) {
        // Radio buttons of one group would refuse to clear one by one.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(checked);
        // Putting the flag back restores the radio behaviour for the user's own clicks. The flag
        // is saved per button, so one that wasn't exclusive stays that way.
        button->setAutoExclusive(exclusive);
    }
}

// Turns the grid style index into a colour. Styles 1 to 3 are black, light grey and mid grey, 4
// takes the user's custom colour, and anything else, including 0, gives white.
COLORREF GridColor(int style, COLORREF custom) {
    switch (style) {
        case 1:
            return RGB(0, 0, 0);
        case 2:
            return RGB(0xC0, 0xC0, 0xC0);
        case 3:
            return RGB(0x80, 0x80, 0x80);
        case 4:
            return custom;
        default:
            return RGB(0xFF, 0xFF, 0xFF);
    }
}

}  // namespace

// Pins the layout of the settings record that is passed to the views: 48 bytes, with sizeInch at
// 16 and snap at 44. Moving or resizing a field that breaks these numbers stops the build.
static_assert(sizeof(CMainFrame::GridSettings) == 48);
static_assert(offsetof(CMainFrame::GridSettings, sizeInch) == 16);
static_assert(offsetof(CMainFrame::GridSettings, snap) == 44);

// ---- Registration ----

void CMainFrame::RegisterToolCommands() {
    // The tool id is captured by value, as the loop variable is gone by the time the command runs.
    for (int tool : kSelectableTools)
        OnCommandId(static_cast<UINT>(tool), [this, tool] { SelectTool(tool); });
    for (int tool : kTransformTools)
        OnCommandId(static_cast<UINT>(tool), [this, tool] { StartTransformTool(tool); });

    // Every transform tool and the Simple Crop need an active image view (its
    // per-tool answer is always yes); Advanced Crop also needs its layered
    // image. The two crops that cannot stay current give way to the Zoom tool.
    auto needsImageView = [this](CCmdUI* ui) {
        // The view is asked for again on each update, so the enabled state follows the active
        // window. The layered image matters for Advanced Crop alone; for the other three tools a
        // view is enough.
        C_ImageViewAccess* view = GetActiveImageViewAccess();
        const bool enable = view && (ui->m_nID != static_cast<UINT>(kToolAdvancedCrop) ||
                                     view->GetViewLayeredImage() != nullptr);
        ui->Enable(enable ? TRUE : FALSE);
        if (!enable && (ui->m_nID == static_cast<UINT>(kToolAdvancedCrop) ||
                        ui->m_nID == static_cast<UINT>(kToolSimpleCrop))) {
            // Updating the button can therefore change the current tool. With Simple Crop current
            // and the last image view gone, the next update disables its button and selects Zoom;
            // if another tool is current, only the button is disabled.
            if (m_nCurrentTool == static_cast<int>(ui->m_nID))
                SelectTool(kToolZoom);
        }
    };
    for (UINT id : {kToolFreeTransform, kToolAdvancedCrop, kToolFreeDeform, kToolSimpleCrop})
        OnUpdateCommandUI(id, needsImageView);

    // Check boxes: each stores whether it is checked.
    struct Check {
        UINT id;
        int* value;
        // Optional follow-up, run after the value is stored. It takes no argument and reads the
        // new state from the frame.
        void (CMainFrame::*after)();
    };
    // The tables below keep pointers into these two objects, taken once at registration. The
    // objects must stay at the same address for as long as the handlers can run, so switching
    // tools has to change their contents and not replace them.
    ToolOptions& working = m_toolOptions.Working();
    SharedToolValues& shared = m_toolOptions.Shared();
    const Check checks[] = {
        {IDC_DRAW_OPTIONS_BUILD_INK, &working.buildInk, nullptr},
        {IDC_WET_EDGES, &working.wetEdges, nullptr},
        {IDC_DRAW_OPTIONS_PRESSURE_SIZE, &working.tabletSize, nullptr},
        {IDC_DRAW_OPTIONS_PRESSURE_OPACITY, &working.tabletOpacity, nullptr},
        {IDC_DRAW_OPTIONS_PRESSURE_COLOR, &working.tabletColor, nullptr},
        {IDC_DRAW_OPTIONS_CONNECTED, &working.linesConnected, nullptr},
        {IDC_DRAW_OPTIONS_ANTI_ALIAS, &working.antiAlias, nullptr},
        {IDC_DRAW_OPTIONS_OBJECT, &working.createObject, nullptr},
        {IDC_DRAW_OPTIONS_MERGED, &working.mergedMatching, nullptr},
        {IDC_DRAW_OPTIONS_UNRESTRICTED, &working.unrestrictedFill, nullptr},
        {IDC_DRAW_OPTIONS_DYNAMIC, &shared.pencilUpdatesMatching, nullptr},
        {IDC_DRAW_OPTIONS_REPLACER, &shared.pencilReplacer, nullptr},
        {IDC_DRAW_OPTIONS_FILLED, &shared.shapeFilled, nullptr},
        {IDC_DRAW_OPTIONS_BOLD, &shared.text.bold, nullptr},
        {IDC_DRAW_OPTIONS_ITALIC, &shared.text.italic, nullptr},
        {IDC_DRAW_OPTIONS_UNDERLINE, &shared.text.underline, nullptr},
        {IDC_DRAW_OPTIONS_STRIKE_OUT, &shared.text.strikeOut, nullptr},
        {IDC_DRAW_OPTIONS_CONFIRM, &m_confirmApply, nullptr},
        {IDC_DRAW_OPTIONS_DRAFT, &m_draft, nullptr},
        {IDC_DRAW_OPTIONS_PATH_VISIBLE, &shared.path.visible, &CMainFrame::RedrawImageViews},
        {IDC_DRAW_OPTIONS_RUBBER_BAND, &shared.path.rubberBand, nullptr},
        {IDC_DRAW_OPTIONS_SHOW_GRID, &m_showGrid, &CMainFrame::ApplyGridSettings},
        {IDC_DRAW_OPTIONS_SNAP, &m_snapToGrid, &CMainFrame::ApplyGridSettings},
        {IDC_DRAW_OPTIONS_PIXEL_GRID, &m_pixelGrid, &CMainFrame::ApplyGridSettings},
        {IDC_DRAW_OPTIONS_NORMAL_GRID, &m_normalGrid, &CMainFrame::ApplyGridSettings},
        {IDC_DRAW_OPTIONS_RULERS, &m_viewRulers, &CMainFrame::OnViewRulersChanged},
        {IDC_DRAW_OPTIONS_BW_RULERS, &m_bwRuler, &CMainFrame::OnRulerColorsChanged},
    };
    for (const Check& check : checks) {
        // The row is captured by copy because the table is local to this function; the pointer
        // inside it still leads to the live value.
        OnCommandId(check.id, [this, check] {
            // Without the bar IsBarButtonChecked answers 0, so going on would overwrite the stored
            // option with "off".
            if (!DrawOptionsBar(this))
                return;
            *check.value = IsBarButtonChecked(check.id);
            // The value has to be stored first: ApplyGridSettings, for one, builds its record from
            // the very members these rows write.
            if (check.after)
                (this->*check.after)();
        });
    }
    // Aligned and stationary cloning exclude each other; clearing one leaves the other.
    OnCommandId(IDC_DRAW_OPTIONS_CLONE_ALIGNED, [this] {
        if (!DrawOptionsBar(this))
            return;
        SharedToolValues& values = m_toolOptions.Shared();
        values.cloneMode = IsBarButtonChecked(IDC_DRAW_OPTIONS_CLONE_ALIGNED);
        // Checking Aligned clears the stationary value and its box together, so the bar and the
        // stored values agree. Unchecking it touches neither.
        if (values.cloneMode) {
            values.cloneStationary = 0;
            SetBarCheck(IDC_DRAW_OPTIONS_CLONE_STATIONARY, 0);
        }
    });
    OnCommandId(IDC_DRAW_OPTIONS_CLONE_STATIONARY, [this] {
        if (!DrawOptionsBar(this))
            return;
        SharedToolValues& values = m_toolOptions.Shared();
        values.cloneStationary = IsBarButtonChecked(IDC_DRAW_OPTIONS_CLONE_STATIONARY);
        if (values.cloneStationary)
            values.cloneMode = 0;
        // The Aligned box is set from the stored value in both cases: cleared when Stationary was
        // just checked, otherwise set again to what it already was.
        SetBarCheck(IDC_DRAW_OPTIONS_CLONE_ALIGNED, values.cloneMode);
    });

    // Radio buttons.
    for (UINT id : kTextAlignButtons)
        OnCommandId(id, [this] { OnTextAlign(); });
    // Five is the length of both shape arrays. The index is stored as it stands, so the array
    // order defines the meaning of the saved number.
    for (int index = 0; index < 5; ++index) {
        OnCommandId(kSelectionShapeButtons[index],
                    [this, index] { m_toolOptions.Shared().selShape = index; });
        OnCommandId(kDrawingShapeButtons[index],
                    [this, index] { m_toolOptions.Shared().shapeShape = index; });
    }
    // Seven matches kPathPenButtons, where the position is the pen mode; GetPathToolControl maps
    // the mode back to the button.
    for (int pen = 0; pen < 7; ++pen)
        OnCommandId(kPathPenButtons[pen], [this, pen] { m_toolOptions.Shared().path.pen = pen; });

    // Edits with a spin: on leaving the edit and on every spin step.
    struct EditRow {
        UINT edit;
        UINT spin;
        int minimum;
        int maximum;
        int* value;
        void (CMainFrame::*after)();
    };
    auto updateOpacity = &CMainFrame::UpdateOpacityByteAfterEdit;
    // Minimum and maximum are inclusive limits that ApplyBarEdit forces on the typed number. With
    // the tolerance row, 300 becomes 255 and -5 becomes 0.
    const EditRow edits[] = {
        {IDC_DRAW_OPTIONS_OPACITY, IDC_DRAW_OPTIONS_OPACITY_SPIN, 1, 100, &working.opacity, updateOpacity},
        {IDC_DRAW_OPTIONS_TOLERANCE, IDC_DRAW_OPTIONS_TOLERANCE_SPIN, 0, 255, &working.tolerance, nullptr},
        {IDC_DRAW_OPTIONS_FADING_STEPS, IDC_DRAW_OPTIONS_FADING_STEPS_SPIN, 1, 200, &working.fadingSteps,
         nullptr},
        {IDC_DRAW_OPTIONS_FEATHER, IDC_DRAW_OPTIONS_FEATHER_SPIN, 0, 250, &working.feather, nullptr},
        {IDC_DRAW_OPTIONS_LINE_WIDTH, IDC_DRAW_OPTIONS_LINE_WIDTH_SPIN, 1, 80, &working.lineWidth, nullptr},
        {IDC_DRAW_OPTIONS_FONT_SIZE, IDC_DRAW_OPTIONS_FONT_SIZE_SPIN, 6, 200, &shared.text.size, nullptr},
        {IDC_DRAW_OPTIONS_MIN_GRID_ZOOM, IDC_DRAW_OPTIONS_MIN_GRID_ZOOM_SPIN, 8, 16, &m_minZoomGrid,
         &CMainFrame::ApplyGridSettings},
    };
    // The notification handler outlives this function, so it needs its own copy of the rows. The
    // shared pointer lets copies of the handler use one vector.
    auto spinRows = std::make_shared<std::vector<EditRow>>(std::begin(edits), std::end(edits));
    for (const EditRow& row : edits) {
        SetCommandHandler(this, static_cast<int>(row.edit), EN_KILLFOCUS, [this, row] {
            ApplyBarEdit(row.edit, row.spin, row.minimum, row.maximum, *row.value, row.after);
        });
    }
    // One handler serves the spins of all rows and finds the row by the sender's id. Other
    // notifications, and spins that are not in the table, get 0 and change nothing.
    SetMessageHandler(this, WM_NOTIFY, [this, spinRows](WPARAM, LPARAM lParam) -> LRESULT {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header || header->code != UDN_DELTAPOS)
            return 0;
        for (const EditRow& row : *spinRows) {
            if (header->idFrom != static_cast<std::intptr_t>(row.spin))
                continue;
            // This step has to come before ApplyBarEdit, which takes its number from the edit and
            // not from the notification.
            OnSpinSliderDeltaPos(reinterpret_cast<NMUPDOWN*>(lParam), false);
            ApplyBarEdit(row.edit, row.spin, row.minimum, row.maximum, *row.value, row.after);
            return 0;
        }
        return 0;
    });

    // Combo boxes: the selected index.
    auto onSelection = [this](UINT id, std::function<void(int index, QComboBox* combo)> store) {
        // The combo is looked up when the selection changes, not at registration, because the
        // bar's controls may have been rebuilt since. If the bar or combo is missing, nothing is
        // stored.
        SetCommandHandler(this, static_cast<int>(id), CBN_SELCHANGE, [this, id, store] {
            QWidget* bar = DrawOptionsBar(this);
            if (auto* combo = bar ? FindDlgItem<QComboBox>(bar, static_cast<int>(id)) : nullptr)
                store(combo->currentIndex(), combo);
        });
    };
    onSelection(IDC_DRAW_OPTIONS_BLEND_MODE,
                [this](int index, QComboBox*) { m_toolOptions.Working().blendIndex = index; });
    onSelection(IDC_DRAW_OPTIONS_FADING,
                [this](int index, QComboBox*) { m_toolOptions.Working().fadingMode = index; });
    onSelection(IDC_DRAW_OPTIONS_MATCH_MODE,
                [this](int index, QComboBox*) { m_toolOptions.Working().matchMode = index; });
    // The font is kept twice: as the list index in the frame and as a name in the text settings.
    // The name doesn't depend on the order of the list.
    onSelection(IDC_DRAW_OPTIONS_FONT, [this](int index, QComboBox* combo) {
        m_nFontIndex = index;
        m_toolOptions.Shared().text.fontName = combo->itemText(index).toStdString();
    });
    // Writes the same field as the drawing shape buttons, so whichever control was used last
    // decides the shape.
    onSelection(IDC_DRAW_OPTIONS_SHAPE_LIST,
                [this](int index, QComboBox*) { m_toolOptions.Shared().shapeShape = index; });
    onSelection(IDC_DRAW_OPTIONS_GRID_STYLE, [this](int index, QComboBox*) {
        m_gridStyle = index;
        ApplyGridSettings();
    });
    // The active image view takes the zoom level; without one the bar shows
    // the chosen level again when it is refilled.
    onSelection(IDC_DRAW_OPTIONS_ZOOM, [this](int index, QComboBox*) {
        // The first entry, index 0, gives level -14, index 14 gives 0 and index 20 gives 6. Adding
        // entries at the front of the combo means changing kZoomIndexOffset as well.
        m_nZoomEntry = index - kZoomIndexOffset;
        SetBarZoomLevel(m_nZoomEntry);
        if (CKZRView* view = GetActiveImageView())
            view->SetZoomLevel(m_nZoomEntry, FALSE);
        else if (C_EditorView* editor = GetActiveEditorView())
            editor->SetZoom(m_nZoomEntry);
    });
    // The chosen shape becomes the store's current one, the shape the tools draw
    // and the combo shows when it is refilled.
    onSelection(IDC_DRAW_OPTIONS_CUSTOM_SHAPE, [this](int index, QComboBox*) {
        m_nCustomShapeIndex = index;
        // The index is handed to the shape store before OnCustomShape switches the bar and the
        // current tool's shape setting to "custom".
        SetCurrentSelectionShape(index);
        OnCustomShape();
    });

    auto enable = [](CCmdUI* ui) { ui->Enable(TRUE); };
    for (UINT id : kSpinIds)
        OnUpdateCommandUI(id, enable);
    for (int id : {IDC_DRAW_OPTIONS_UNDO_ALL, IDC_DRAW_OPTIONS_REDO_ALL})
        OnUpdateCommandUI(id, enable);
    OnUpdateCommandUI(ID_CROP_NOW, enable);

    // Apply, Undo all and Redo all go to the modal edit's
    // view (the frame's commands).
    // Crop Now! and Restart act on the active image view's Simple Crop
    // rectangle and need one.
    OnCommandId(IDC_DRAW_OPTIONS_CROP_NOW, [this] {
        if (C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView()))
            view->ApplySimpleCrop();
    });
    OnCommandId(IDC_DRAW_OPTIONS_CROP_RESTART, [this] {
        if (C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView()))
            view->ClearCropRect();
    });
    for (int id : {IDC_DRAW_OPTIONS_CROP_NOW, IDC_DRAW_OPTIONS_CROP_RESTART}) {
        OnUpdateCommandUI(id, [this](CCmdUI* ui) {
            // The rectangle is checked at each update, so the two buttons turn on and off as it is
            // drawn or cleared. Without an image view they are disabled.
            const C_ImageViewToolAccess* view = ImageViewToolsOf(GetActiveView());
            ui->Enable(view && view->HasCropRect());
        });
    }
    // Redimension and New print area need an image view (and the Simple
    // Crop's rectangle when that tool is current).
    for (int id : {IDC_DRAW_OPTIONS_REDIMENSION, IDC_DRAW_OPTIONS_NEW_PRINT_AREA}) {
        OnCommandId(id, [] {});
        OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(FALSE); });
    }
    // The Path bar's operations; each needs an image view, most a path too.
    for (int id : kPathCommandIds) {
        OnCommandId(id, [this, id] { OnPathCommand(static_cast<UINT>(id)); });
        // The path buttons stay enabled even without an image or a path. OnPathCommand makes the
        // check on the click and tells the user what is needed.
        OnUpdateCommandUI(id, enable);
    }
    // An active image view takes these first; the frame's own handlers do nothing.
    for (UINT id : {ID_CROP_NOW, ID_CROP_CANCEL, ID_CROP_NUMERIC})
        OnCommandId(id, [] {});
    OnUpdateCommandUI(ID_CROP_CANCEL, [](CCmdUI*) {});

    // The colour bar's swap buttons.
    OnCommandId(IDC_COLORBAR_SWAP_COLORS, [this] { SwapDrawingColors(); });
    OnCommandId(IDC_COLORBAR_SWAP_STYLES, [this] { SwapFillStyles(); });

    // The command just flips the flag; the check mark follows when the update handler below next
    // runs.
    OnCommandId(ID_SELECT_ACROSS_LAYERS, [this] { m_selAcrossLayers = !m_selAcrossLayers; });
    OnUpdateCommandUI(ID_SELECT_ACROSS_LAYERS, [this](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(m_selAcrossLayers ? 1 : 0);
    });
    OnCommandId(ID_ALWAYS_SELECTABLE, [this] { m_alwaysSelectable = !m_alwaysSelectable; });
    OnUpdateCommandUI(ID_ALWAYS_SELECTABLE, [this](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(m_alwaysSelectable ? 1 : 0);
    });
}

// ---- Option-bar helpers ----

int CMainFrame::IsBarButtonChecked(UINT controlId) const {
    // Gives exactly 0 or 1, ready to be stored in the int options. A missing bar or button also
    // reads as 0, so callers that store the result test for the bar first.
    QWidget* bar = DrawOptionsBar(this);
    auto* button = bar ? FindDlgItem<QAbstractButton>(bar, static_cast<int>(controlId)) : nullptr;
    return button && button->isChecked() ? 1 : 0;
}

// Gives the opacity row a function of the type that ApplyBarEdit takes as its follow-up. It runs
// only after working.opacity has received a new value.
void CMainFrame::UpdateOpacityByteAfterEdit() {
    UpdateOpacityByte();
}

// Takes the number from the edit, limits it, writes it back, and then updates the spin, the stored
// value and whatever depends on it. Leaving the edit and stepping the spin both end here. The
// minimum must not exceed the maximum, as std::clamp requires.
void CMainFrame::ApplyBarEdit(UINT editId, UINT spinId, int minimum, int maximum, int& stored,
                              void (CMainFrame::*after)()) {
    QWidget* bar = DrawOptionsBar(this);
    QWidget* edit = bar ? FindDlgItem(bar, static_cast<int>(editId)) : nullptr;
    if (!edit)
        return;
    const int value = std::clamp(GetWindowInt(edit), minimum, maximum);
    // Written back even if the value turns out unchanged, so that out-of-range text is corrected.
    // With 255 stored as the tolerance, typing 300 shows 255 again and stops at the next test.
    SetWindowInt(edit, value);
    if (value == stored)
        return;
    if (auto* spin = FindDlgItem<C_SpinSliderCtrl>(bar, static_cast<int>(spinId)))
        spin->SetPos(value);
    // The follow-up reads the option from its stored place, so the assignment has to come before
    // the call.
    stored = value;
    if (after)
        (this->*after)();
}

void CMainFrame::OnTextAlign() {
    if (!DrawOptionsBar(this))
        return;
    // Alignment is 0 for left, 1 for centre and 2 for right. Right is the starting value, so it
    // also results when neither of the other two buttons is checked.
    int align = 2;
    if (IsBarButtonChecked(IDC_DRAW_OPTIONS_ALIGN_LEFT))
        align = 0;
    else if (IsBarButtonChecked(IDC_DRAW_OPTIONS_ALIGN_CENTER))
        align = 1;
    m_toolOptions.Shared().text.align = align;
}

// Makes "custom" the shape of the current tool: the selection shape when the shape selection tool
// is current, otherwise the drawing shape. The setting changes even if there is no bar to show it.
void CMainFrame::OnCustomShape() {
    QWidget* bar = DrawOptionsBar(this);
    const bool selection = m_nCurrentTool == kToolShapeSelection;
    const auto& buttons = selection ? kSelectionShapeButtons : kDrawingShapeButtons;
    if (bar) {
        // The four fixed shapes are cleared by hand and then the fifth button is set, because
        // SetButtonChecked switches off the automatic exclusion while it works.
        for (int index = 0; index < 4; ++index)
            SetButtonChecked(bar, buttons[index], false);
        SetButtonChecked(bar, buttons[4], true);
    }
    (selection ? m_toolOptions.Shared().selShape : m_toolOptions.Shared().shapeShape) = 4;
}

void CMainFrame::SetAntiAlias(int flag) {
    m_toolOptions.Working().antiAlias = flag;
    SetBarCheck(IDC_DRAW_OPTIONS_ANTI_ALIAS, flag);
}

void CMainFrame::SetPathVisible(int visible) {
    m_toolOptions.Shared().path.visible = visible;
    // The check box belongs to the Path tool's bar, so it is touched only while that tool is
    // current. The stored value and the redraw of the image views don't depend on the tool.
    if (m_nCurrentTool == kToolPath)
        SetBarCheck(IDC_DRAW_OPTIONS_PATH_VISIBLE, visible);
    RedrawImageViews();
}

UINT CMainFrame::GetPathToolControl(int pen) {
    // Pen modes outside 1 to 6 fall back to the first button, which keeps the index inside the
    // array: 3 gives the select pen, while 7 or -1 gives the plain pen.
    return kPathPenButtons[pen >= 1 && pen <= 6 ? pen : 0];
}

// ---- Drawing colours ----

void CMainFrame::SetDrawingColors(COLORREF foreground, COLORREF background) {
    // The active image, if there is one, gets the colours as well as the colour bar. Without an
    // image just the bar changes.
    if (C_Image* image = GetActivePaintImage()) {
        image->SetForegroundColor(foreground);
        image->SetBackgroundColor(background);
    }
    SetColorBarDrawingColors(foreground, background);
}

void CMainFrame::SwapDrawingColors() {
    COLORREF foreground = 0;
    COLORREF background = 0;
    GetCurrentColors(foreground, background);
    SetDrawingColors(background, foreground);
}

void CMainFrame::SwapFillStyles() {
    C_FillStyle* styles = GetWorkingFillStyles();
    // When both styles are plain colours, the drawing colours are exchanged instead of the style
    // records, so the active image receives them too. If either side is another kind, the whole
    // records change places and the bar is refreshed.
    if (styles[0].kind == kFillColor && styles[1].kind == kFillColor) {
        SwapDrawingColors();
        return;
    }
    std::swap(styles[0], styles[1]);
    RefreshColorBar();
}

// ---- Transform tools ----

BOOL CMainFrame::CanStartModalEdit() {
    // This is more than a query: if an edit is open it asks that edit to finish, and a TRUE answer
    // means it is over. A caller should ask only when it is about to start a new edit.
    if (m_pModalEditDocument) {
        // The first view of that document finishes its modal edit (the user
        // may cancel); a document without views keeps its edit.
        C_ImageViewModalAccess* first = ImageViewModalOf(GetModalEditView());
        // A refusal leaves m_pModalEditDocument set, so the open edit stays registered and the new
        // tool doesn't start.
        if (!first || !first->FinishModalOperation())
            return FALSE;
        m_pModalEditDocument = nullptr;
        return TRUE;
    }
    // With no document registered, a view that owns an open dialog or a running edit still blocks
    // the start.
    return !m_pDialogOwnerView && !m_bModalEditRunning;
}

void CMainFrame::StartTransformTool(int toolId) {
    // The order counts: CanStartModalEdit may finish another edit first, so the current tool and
    // the active view are read after it.
    if (CanStartModalEdit() && toolId != m_nCurrentTool && GetActiveImageViewAccess()) {
        // SelectTool remembers the tool before, has the active view begin the
        // edit and makes the tool current (with the modal edit document and
        // the running flag) only when it began.
        SelectTool(toolId);
        // SelectTool's success is read from the frame's state. Both conditions are needed, since
        // the palettes should be hidden only while the edit is really running with this tool.
        if (m_nCurrentTool == toolId && m_bModalEditRunning) {
            HidePalettes();
            return;
        }
    }
    // Nothing started: the button of the tool that stays current shows pressed.
    PressDrawToolButton(m_nCurrentTool, true);
}

// ---- Grid ----

void CMainFrame::GetGridSettings(GridSettings& record) const {
    // The record carries a finished colour, not the style index, so the views needn't know the
    // grid styles.
    record.color = GridColor(m_gridStyle, m_customGridColor);
    record.penStyle = m_gridPenStyle;
    record.size = m_gridSize;
    record.minZoom = m_minZoomGrid;
    record.sizeInch = m_gridSizeInch;
    record.sizeCent = m_gridSizeCent;
    record.show = m_showGrid;
    record.normal = m_normalGrid;
    record.pixel = m_pixelGrid;
    record.snap = m_snapToGrid;
}

// Takes over sizes, minimum zoom and switches, but not the record's colour or pen style; those
// members keep their values. It doesn't pass the settings on to a view.
void CMainFrame::SetGridSettings(const GridSettings& record) {
    m_gridSize = record.size;
    m_minZoomGrid = record.minZoom;
    m_gridSizeInch = record.sizeInch;
    m_gridSizeCent = record.sizeCent;
    m_showGrid = record.show;
    m_normalGrid = record.normal;
    m_pixelGrid = record.pixel;
    m_snapToGrid = record.snap;
    // The grid controls are on show only with the grid tool, so the bar is rebuilt just then to
    // display the new values.
    if (m_nCurrentTool == kToolGrid)
        BuildDrawOptionsBar(kToolGrid);
}

void CMainFrame::RedrawImageViews() {
    CQuorvistApp* app = GetApp();
    // Without an application object or image template there is nothing to redraw and the loop is
    // skipped.
    if (CDocTemplate* images = app ? app->GetImageTemplate() : nullptr)
        for (CDocument* document : images->GetDocuments())
            document->UpdateAllViews(nullptr);
}

// Sends the frame's current grid members to the active view, an image view first and otherwise an
// editor view. Other open views are not told here, and with neither active nothing is sent.
void CMainFrame::ApplyGridSettings() {
    GridSettings record;
    GetGridSettings(record);
    if (CKZRView* view = GetActiveImageView())
        view->SetGridSettings(record);
    else if (C_EditorView* editor = GetActiveEditorView())
        editor->SetGridSettings(record);
}

void CMainFrame::OnAdditionalGridSettings() {
    // Shift steps to the next pen style without the dialog. The remainder wraps the last style,
    // kGridPenStyleCount - 1, round to 0.
    if (IsShiftKeyDown()) {
        m_gridPenStyle = (m_gridPenStyle + 1) % kGridPenStyleCount;
    } else {
        C_GridSettingsDlg dialog(this);
        dialog.SetValues(m_gridPenStyle, m_customGridColor);
        // Cancel leaves both values as they were and sends nothing to the view.
        if (dialog.DoModal() != IDOK)
            return;
        dialog.GetValues(&m_gridPenStyle, &m_customGridColor);
    }
    ApplyGridSettings();
}

// ---- Path tools ----

BOOL CMainFrame::RequirePath() {
    if (CKZRView* view = GetActiveImageView(); view && view->HasPath())
        return TRUE;
    AfxMessageBox(IDS_NEED_PATH, MB_OK);
    return FALSE;
}

void CMainFrame::OnPathCommand(UINT id) {
    // These two commands create or load a path, so they must work without one and are handled
    // before RequirePath. An image view is all they need.
    if (id == IDC_DRAW_OPTIONS_PATH_FROM_SELECTION || id == IDC_DRAW_OPTIONS_PATH_OPEN) {
        CKZRView* view = GetActiveImageView();
        if (!view) {
            AfxMessageBox(IDS_NEED_IMAGE, MB_OK);
            return;
        }
        if (id == IDC_DRAW_OPTIONS_PATH_FROM_SELECTION)
            view->PathFromSelection();
        else
            view->OpenPath();
        return;
    }
    if (!RequirePath())
        return;
    // No null test is needed here, because RequirePath has just found an active image view with a
    // path.
    CKZRView* view = GetActiveImageView();
    switch (id) {
        case IDC_DRAW_OPTIONS_PATH_PAINT:
            view->StrokePathWithBrush();
            break;
        case IDC_DRAW_OPTIONS_PATH_FILL:
            view->FillPath();
            break;
        case IDC_DRAW_OPTIONS_PATH_FILL_SUBPATHS:
            view->FillEachSubPath();
            break;
        case IDC_DRAW_OPTIONS_PATH_STROKE:
            view->StrokePathWithColor();
            break;
        case IDC_DRAW_OPTIONS_PATH_SELECTION_FILL:
            view->FillPathWithSelectionFill();
            break;
        case IDC_DRAW_OPTIONS_PATH_SAVE:
            view->SavePath();
            break;
        default:
            break;
    }
}

void CMainFrame::DecreaseMagneticRadius() {
    // A reference into the shared settings, so the assignment below changes the stored radius
    // itself. It stays within 1 to 40: lowering 1 leaves 1.
    int& radius = m_toolOptions.Shared().path.magRadius;
    radius = std::clamp(radius - 1, 1, 40);
}

void CMainFrame::IncreaseMagneticRadius() {
    int& radius = m_toolOptions.Shared().path.magRadius;
    radius = std::clamp(radius + 1, 1, 40);
}

int CMainFrame::ScaleByPressure(int value, int pressure, int maximum) {
    // Pressure runs from 0 to 255 and lowers the value as it rises. With value 20, pressure 0
    // gives 5150 / 255 = 20, pressure 128 gives 2590 / 255 = 10, and pressure 255 gives 0, which
    // is raised to 1. The result never falls below 1.
    return std::clamp(((255 - pressure) * value + 50) / 255, 1, maximum);
}

int CMainFrame::GetMagneticRadiusWithPressure() const {
    // A harder press narrows the search while the pen is in use.
    const int radius = m_toolOptions.Shared().path.magRadius;
    // The radius follows the tablet's size option; with that off or no tablet loaded, the stored
    // value is returned unchanged.
    if (!IsTabletLoaded() || m_toolOptions.Working().tabletSize == 0)
        return radius;
    int active = 0;
    const int pressure = GetTabletPressure(&active);
    // The pressure is used only if the tablet reports itself active; otherwise the stored radius
    // applies. The upper limit of 40 is the same as for the radius commands.
    return active ? ScaleByPressure(radius, pressure, 40) : radius;
}

int CMainFrame::GetMagneticContrastWithPressure() const {
    const int contrast = m_toolOptions.Shared().path.magContrast;
    // The contrast follows the tablet's colour option, so radius and contrast can be made
    // pressure-sensitive separately. Its upper limit is 100.
    if (!IsTabletLoaded() || m_toolOptions.Working().tabletColor == 0)
        return contrast;
    int active = 0;
    const int pressure = GetTabletPressure(&active);
    return active ? ScaleByPressure(contrast, pressure, 100) : contrast;
}

// Draws two vertical bars, the free tolerance in green on the left and the magnetic contrast in
// red on the right. It serves an owner-draw request through item, or repaints the gauge directly
// when item is null, in which case a bar without a gauge ends the call.
void CMainFrame::DrawPathGauge(DRAWITEMSTRUCT* item) {
    QWidget* gauge = nullptr;
    if (!item) {
        QWidget* bar = DrawOptionsBar(this);
        gauge = bar ? FindDlgItem(bar, static_cast<int>(ID_PATH_GAUGE)) : nullptr;
        if (!gauge)
            return;
    }
    // Holds a device context made here and releases it on return. It stays empty when the request
    // brings its own, which must not be released by this function.
    std::unique_ptr<CClientDC> own;
    CDC* dc = item ? item->pDC : nullptr;
    RECT rect = item ? item->rcItem : GetClientRect(gauge);
    if (!dc) {
        own = std::make_unique<CClientDC>(gauge ? gauge : item->hwndItem);
        if (!own->IsValid())
            return;
        dc = own.get();
        // The context made here covers the control's client area, so the rectangle has to come
        // from there and not from the request.
        if (item)
            rect = GetClientRect(item->hwndItem);
    }
    QWidget* control = gauge ? gauge : (item ? item->hwndItem : nullptr);
    // The background uses the control's own button colour so that the empty part of the gauge
    // blends in; the application palette stands in if there is no control.
    const QColor face = (control ? control->palette() : QApplication::palette()).color(QPalette::Button);
    CBrush faceBrush;
    faceBrush.CreateSolidBrush(RGB(face.red(), face.green(), face.blue()));
    CBrush green;
    green.CreateSolidBrush(RGB(0, 255, 0));
    CBrush red;
    red.CreateSolidBrush(RGB(255, 0, 0));

    const int height = rect.bottom - rect.top;
    const int half = (rect.right - rect.left) / 2;
    const PathToolSettings& path = m_toolOptions.Shared().path;
    CBrush* old = dc->SelectObject(&faceBrush);
    // Each half is painted first with the face colour over its full height and then with the
    // coloured bar from the bottom up, which erases the previous level.
    dc->Rectangle(rect.left, rect.top, rect.left + half, rect.bottom);
    dc->SelectObject(&green);
    // A greater tolerance moves the top edge up. With a height of 100 and a tolerance of 5, the
    // bar takes 4.5 * 100 * 2/19 = 47.4, so the top lies at 52.6, cut to 52 below rect.top.
    const int toleranceTop =
        rect.top +
        static_cast<int>(std::trunc(height - (path.freeTolerance - 0.5) * height * kFreeToleranceScale));
    dc->Rectangle(rect.left, toleranceTop, rect.left + half, rect.bottom);
    dc->SelectObject(&faceBrush);
    // Starting one pixel to the left makes the two halves share a border column instead of drawing
    // a double line.
    dc->Rectangle(rect.left + half - 1, rect.top, rect.right, rect.bottom);
    dc->SelectObject(&red);
    // The contrast is a percentage of the height, with 50 added to round it. At a height of 40 and
    // a contrast of 25 this gives 1050 / 100 = 10, so the bar fills the lowest 10 pixels.
    dc->Rectangle(rect.left + half - 1, rect.top + height - (path.magContrast * height + 50) / 100,
                  rect.right, rect.bottom);
    // The earlier brush must go back before the local brushes are destroyed, or the context would
    // still have one of them selected.
    dc->SelectObject(old);
}
