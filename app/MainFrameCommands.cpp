// CMainFrame: the end of a modal edit, refused exits, the Draw bar's button
// sets, the grid spacing and unit, the path tolerances, the eraser and
// modal-edit settings buttons of the Draw Options bar and the tips of the
// colour bar's style and texture buttons.
#include <QAbstractButton>
#include <QComboBox>
#include <QHelpEvent>
#include <QPointer>
#include <QString>
#include <QToolTip>
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "app/ColorBar.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "colour/ui/CustomShapeEditorDlg.h"
#include "colour/ui/SelectionDialogs.h"
#include "common/Numbers.h"
#include "common/OptionGroupTables.h"
#include "common/TextFormats.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/WindowHelpers.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "paint/ImageLibrary.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace {

// The limit counts the UTF-16 units of a QString, not the bytes of the std::string that carries
// the tip.
constexpr qsizetype kMaxTipLength = 80;

// A step that would pass a limit is clamped to it, so the last step before a limit may be shorter
// than the values here.
constexpr double kFreeToleranceStep = 0.5;
constexpr int kContrastStep = 10;

// A path setting's range, as its group keeps it.
const option_fields::Field& PathSettingField(std::size_t offset) {
    // The result of Find is dereferenced unchecked, so the offset must be that of a field
    // registered in the path settings group.
    return *PathSettingsGroup().Find(offset);
}

// Pixel spacings are whole numbers with limits of their own; the real limits below serve the inch
// and the cent spacing alike.
constexpr int kMinGridPixels = 8;
constexpr int kMaxGridPixels = 100;
constexpr double kMinGridReal = 0.01;
constexpr double kMaxGridReal = 100.0;

// This list drives both the click handlers and the tip filter. A new button also needs its place
// in the tests for side and kind, in the click handler and in GetStyleButtonTip.
constexpr UINT kStyleButtons[] = {IDC_COLORBAR_FOREGROUND_STYLE, IDC_COLORBAR_BACKGROUND_STYLE,
                                  IDC_COLORBAR_FOREGROUND_TEXTURE, IDC_COLORBAR_BACKGROUND_TEXTURE};

// The bar is looked up afresh at each use and may be null, which callers have to test before
// looking for a control in it.
QWidget* DrawOptionsBarOf(const QWidget* frame) {
    return FindDlgItem(frame, ID_VIEW_DRAW_OPTIONS);
}

// "%-7.3lf" pads on the right; the box shows the number alone, with the
// point it is read back with.
std::string FormatRealSpacing(double value) {
    // For 2.5 the format gives "2.500" and two spaces to fill seven places; trimming leaves
    // "2.500".
    return QString::asprintf("%-7.3lf", value).trimmed().toStdString();
}

// Asks the frame for the tip of a style or texture button each time Qt asks
// the button for one, so the tip names the style as it is then.
class StyleTipFilter : public QObject {
public:
    // The parent is the colour bar, so Qt deletes the filter together with the bar whose buttons
    // it watches.
    StyleTipFilter(CMainFrame* frame, QObject* parent) : QObject(parent), frame_(frame) {}

protected:
    // Returning true ends the event here, so the button's own tool tip does not follow. Events of
    // other types, and buttons without a tip, take the default path.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QWidget*>(watched);
        if (!button || event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        // The button is known by its control id alone, which lets one filter serve the whole list
        // of buttons.
        const std::string tip = frame_->GetStyleButtonTip(static_cast<UINT>(GetDlgCtrlID(button)));
        if (tip.empty())
            return QObject::eventFilter(watched, event);
        // Qt delivers a ToolTip event as a QHelpEvent, so the cast holds after the type test
        // above.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromStdString(tip), button);
        return true;
    }

private:
    CMainFrame* frame_;  // observed; owns the bar this filter lives in
};

}  // namespace

// Called from the constructor, before the bars are created. The handlers therefore look up their
// bar, controls and view when they run and hold no pointers to them.
void CMainFrame::RegisterFrameCommands() {
    SetMessageHandler(this, UM_EXIT_BLOCKED,
                      [this](WPARAM reason, LPARAM l) { return OnExitBlocked(reason, l); });
    SetMessageHandler(this, UM_MARQUEE_WARNING,
                      [this](WPARAM w, LPARAM l) { return OnMarqueeWarning(w, l); });
    SetMessageHandler(this, UM_PAGE_SETUP_CLOSED,
                      [this](WPARAM w, LPARAM l) { return OnPageSetupClosed(w, l); });
    OnCommandId(ID_PREF_SELECTION_MARQUEE, [this] { OnPrefSelectionMarquee(); });
    OnCommandId(IDC_DRAW_OPTIONS_CUSTOM_SHAPE_BROWSE, [this] { OnCustomShapeEditor(); });
    RegisterPathSettingsCommands();
    // The spacing is taken when the field loses the focus, not at each key. Clamping while typing
    // would turn the "1" of an intended "12" into 8.
    SetCommandHandler(this, IDC_DRAW_OPTIONS_GRID_SIZE, EN_KILLFOCUS, [this] { OnGridSpacingKillFocus(); });
    OnCommandId(IDC_DRAW_OPTIONS_GRID_SETTINGS, [this] { OnAdditionalGridSettings(); });
    SetCommandHandler(this, IDC_DRAW_OPTIONS_GRID_UNIT, CBN_SELCHANGE, [this] {
        QWidget* bar = DrawOptionsBarOf(this);
        auto* combo = bar ? FindDlgItem<QComboBox>(bar, IDC_DRAW_OPTIONS_GRID_UNIT) : nullptr;
        // A combo box without a selection has the index -1, which must not become the unit.
        if (!combo || combo->currentIndex() < 0)
            return;
        // The combo index is itself the unit: 0 uses m_gridSize, 1 uses m_gridSizeInch and other
        // values use m_gridSizeCent. The order of the entries must keep to this.
        m_rulerUnit = combo->currentIndex();
        // Nothing is converted here. Each unit keeps its own spacing, so the box has to be
        // refilled from the member that belongs to the new unit.
        SetGridSpacingText();
        ApplyGridSettings();
        if (C_ImageViewAccess* view = GetActiveImageViewAccess())
            view->ShowRulers();
    });
    OnCommandId(IDC_DRAW_OPTIONS_ERASER, [this] {
        // Without the bar there is no button state to read; the option stays as it was, and the
        // view is still notified.
        if (DrawOptionsBarOf(this))
            m_toolOptions.Working().eraser = IsBarButtonChecked(IDC_DRAW_OPTIONS_ERASER);
        NotifyActiveImageView();
    });
    OnCommandId(ID_MODAL_EDIT_SETTINGS, [this] {
        if (C_ImageViewModalAccess* view = ImageViewModalOf(GetModalEditView()))
            view->OnToolSettings();
    });
    // The modal edit's option buttons go to the view of its document; the
    // crop buttons with the Simple Crop tool to the active image view.
    auto modalButton = [this](UINT id, void (C_ImageViewModalAccess::*call)()) {
        // The command outlives this function, so id and call are captured by value; references
        // would dangle once registration returns.
        OnCommandId(id, [this, id, call] {
            const bool simpleCrop =
                (id == IDC_DRAW_OPTIONS_REDIMENSION || id == IDC_DRAW_OPTIONS_NEW_PRINT_AREA) &&
                GetCurrentTool() == kToolSimpleCrop;
            // Either view may be missing or of another kind; the access lookup below then yields
            // null and the click does nothing.
            CView* target = simpleCrop ? GetActiveView() : GetModalEditView();
            if (C_ImageViewModalAccess* view = ImageViewModalOf(target))
                (view->*call)();
        });
    };
    modalButton(IDC_DRAW_OPTIONS_APPLY, &C_ImageViewModalAccess::ApplyModalOperation);
    modalButton(IDC_DRAW_OPTIONS_CANCEL, &C_ImageViewModalAccess::DiscardModalOperation);
    modalButton(IDC_DRAW_OPTIONS_UNDO_ALL, &C_ImageViewModalAccess::OnModalUndoAll);
    modalButton(IDC_DRAW_OPTIONS_REDO_ALL, &C_ImageViewModalAccess::OnModalRedoAll);
    modalButton(IDC_DRAW_OPTIONS_REDIMENSION, &C_ImageViewModalAccess::RedimensionToCrop);
    modalButton(IDC_DRAW_OPTIONS_NEW_PRINT_AREA, &C_ImageViewModalAccess::NewPrintAreaFromCrop);
    // Items whose state follows the frame: most wait while a modal edit or a
    // tool dialog runs.
    OnUpdateCommandUI(ID_VIEW_UNDO_PALETTE, [this](CCmdUI* ui) {
        ui->Enable(IsImageViewActive() && IsIdle());
        ui->SetCheck(m_showUndoHistory ? 1 : 0);
    });
    // Not offered, nor ticked, while the palette does not exist.
    OnUpdateCommandUI(ID_VIEW_EXIF_PALETTE, [this](CCmdUI* ui) {
        ui->Enable(m_pExifPalette && IsIdle());
        ui->SetCheck(m_pExifPalette && m_viewExifPalette ? 1 : 0);
    });
    OnUpdateCommandUI(ID_FILE_CATALOG, [this](CCmdUI* ui) { ui->Enable(IsIdle()); });
    OnUpdateCommandUI(ID_VIEW_MARQUEE, [this](CCmdUI* ui) {
        // A transform edit keeps the marquee switchable.
        const int tool = GetCurrentTool();
        ui->Enable(IsIdle() || tool == kToolFreeTransform || tool == kToolAdvancedCrop ||
                   tool == kToolFreeDeform);
        ui->SetCheck(m_bSelectionMarquee ? 1 : 0);
    });
    OnUpdateCommandUI(ID_VIEW_HIDE_TOOLS, [this](CCmdUI* ui) {
        ui->Enable(IsIdle());
        // The label tells what the next click does, so it changes with m_bToolsHidden.
        ui->SetText(LoadStr(m_bToolsHidden ? IDS_UNDO_HIDE : IDS_HIDE_TOOLS));
    });
    // A click on a style or texture button opens its pop-up from the arrow
    // zone; elsewhere on the button the Styles dialog for its side.
    for (UINT id : kStyleButtons) {
        // One handler is made per button, with its id copied in, since the loop variable is gone
        // when the click comes.
        OnCommandId(id, [this, id] {
            const bool foreground =
                id == IDC_COLORBAR_FOREGROUND_STYLE || id == IDC_COLORBAR_FOREGROUND_TEXTURE;
            POINT at{0, 0};
            if (!IsCursorInPopupZone(id, &at)) {
                ShowStylesDialog(foreground ? TRUE : FALSE);
                return;
            }
            // The command sent below carries the chosen item's id and nothing about the side, so
            // the target has to be set before the menu opens.
            SetStylePopupTarget(foreground);
            const UINT menu = id == IDC_COLORBAR_FOREGROUND_STYLE || id == IDC_COLORBAR_BACKGROUND_STYLE
                                  ? IDR_STYLE_POPUP
                                  : IDR_TEXTURE_POPUP;
            // A menu closed without a choice gives 0 and sends nothing. A chosen item goes through
            // WM_COMMAND and so reaches its ordinary command handler.
            if (const UINT chosen = TrackMenuResource(menu, at.x, at.y, this))
                SendMessage(this, WM_COMMAND, chosen, 0);
        });
    }
}

// ---- Modal edits and refused exits ----

void CMainFrame::EndModalSession() {
    // The running flag and the document are cleared before the tool is chosen. While
    // m_pModalEditDocument is set, SwitchDrawToolBar refuses to change the button set.
    m_bModalEditRunning = 0;
    m_pModalEditDocument = nullptr;
    PressDrawToolButton(m_nModalEditButton, false);
    // The id is reset before SelectTool, as OnCreate does, so the earlier tool is not selected on
    // top of the edit's tool.
    SetCurrentToolId(-1);
    SelectTool(m_nToolBeforeEdit);
    ShowPalettesPerPreferences();
}

// Reason 0 is a running operation, 1 an open dialog, and other values fall through to the text
// about tasks set at the start.
LRESULT CMainFrame::OnExitBlocked(WPARAM reason, LPARAM) {
    UINT text = IDS_EXIT_TASKS;
    if (reason == 0) {
        text = IDS_EXIT_OPERATION;
    } else if (reason == 1) {
        // The dialog is raised before the message appears, so the user can see what to close.
        // Without an owner view the message is shown alone.
        if (C_ImageViewSessionAccess* owner = ImageViewSessionOf(m_pDialogOwnerView))
            owner->RaiseSessionDialog();
        text = IDS_EXIT_DIALOG;
    }
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    return 0;
}

// ---- The Draw bar's button sets ----

void CMainFrame::SwitchDrawToolBar(UINT resourceId, int* variable) {
    // A set that is already linked is not loaded again, and the bar stays as it is while a dialog
    // belongs to a view or a modal edit runs, since both depend on the current tool.
    if (!variable || variable == m_pLinkedToolVariable || m_pDialogOwnerView || m_pModalEditDocument)
        return;
    CToolBar* draw = GetDrawToolBar();
    // The hide and show apply to a visible bar only, so a bar the user has put away does not
    // reappear.
    if (draw && draw->LoadToolBar(resourceId) && draw->isVisible()) {
        // Hidden and shown again, the dock lays the bar out at its new size.
        draw->hide();
        draw->show();
    }
    // The link is moved before SelectTool runs, so the tool is selected with the new set in force.
    m_pLinkedToolVariable = variable;
    // When the variable is m_nCurrentTool itself there is nothing to mirror, hence the null.
    SetCurrentToolMirror(variable == &m_nCurrentTool ? nullptr : variable);
    // The variable holds the tool last kept for this set, which becomes the current tool again.
    SelectTool(*variable);
}

// ---- Grid ----

void CMainFrame::SetGridSpacingText() {
    QWidget* bar = DrawOptionsBarOf(this);
    QWidget* edit = bar ? FindDlgItem(bar, IDC_DRAW_OPTIONS_GRID_SIZE) : nullptr;
    // A missing box is no error: the spacing lives in the members, and the box merely shows it.
    if (!edit)
        return;
    // Pixels are shown as a whole number, the other units with three decimals: an inch spacing of
    // 0.5 appears as "0.500".
    if (m_rulerUnit == 0)
        SetWindowInt(edit, m_gridSize);
    else
        SetWindowText(edit, FormatRealSpacing(m_rulerUnit == 1 ? m_gridSizeInch : m_gridSizeCent));
}

void CMainFrame::OnGridSpacingKillFocus() {
    QWidget* bar = DrawOptionsBarOf(this);
    QWidget* edit = bar ? FindDlgItem(bar, IDC_DRAW_OPTIONS_GRID_SIZE) : nullptr;
    // The box is read only while the grid tool is current; otherwise the stored spacing stands.
    if (m_nCurrentTool != kToolGrid || !edit)
        return;
    if (m_rulerUnit == 0) {
        const int typed = GetWindowInt(edit);
        // A typed 5 becomes 8 and 250 becomes 100. The box is rewritten just when the value had to
        // change, so an accepted entry stays as typed.
        const int value = std::clamp(typed, kMinGridPixels, kMaxGridPixels);
        if (value != typed)
            SetWindowInt(edit, value);
        m_gridSize = value;
    } else {
        // Read as atof in the C locale; what is not a finite number counts as 0.
        const double typed = TextToReal(GetWindowText(edit));
        // Text such as "abc" reads as 0, is raised to 0.01 and comes back in the box as "0.010".
        const double value = std::clamp(typed, kMinGridReal, kMaxGridReal);
        if (value != typed)
            SetWindowText(edit, FormatRealSpacing(value));
        (m_rulerUnit == 1 ? m_gridSizeInch : m_gridSizeCent) = value;
    }
    // Runs at the end of either branch, even if the spacing is the same as before.
    ApplyGridSettings();
}

// ---- Path tolerances ----

void CMainFrame::IncreaseFreePathTolerance() {
    // A reference into the shared options: the clamped result is stored by the assignment itself,
    // before the gauge is redrawn.
    double& tolerance = m_toolOptions.Shared().path.freeTolerance;
    // The range comes from the field freehandTolerance of PathSettingsOptions, while the value is
    // kept as freeTolerance in the shared options. The two names stand for one setting and must
    // stay paired.
    const option_fields::Field& range = PathSettingField(offsetof(PathSettingsOptions, freehandTolerance));
    // A tolerance 0.2 below range.hi stops at range.hi instead of gaining the full 0.5.
    tolerance = std::clamp(tolerance + kFreeToleranceStep, range.lo, range.hi);
    DrawPathGauge(nullptr);
}

void CMainFrame::DecreaseFreePathTolerance() {
    double& tolerance = m_toolOptions.Shared().path.freeTolerance;
    const option_fields::Field& range = PathSettingField(offsetof(PathSettingsOptions, freehandTolerance));
    // Both limits are checked although the step goes down, which also brings a stored value above
    // the range back to range.hi.
    tolerance = std::clamp(tolerance - kFreeToleranceStep, range.lo, range.hi);
    DrawPathGauge(nullptr);
}

void CMainFrame::IncreaseMagneticContrast() {
    int& contrast = m_toolOptions.Shared().path.magContrast;
    const option_fields::Field& range = PathSettingField(offsetof(PathSettingsOptions, magContrast));
    // The group keeps its limits as reals; the casts make them whole, as std::clamp needs three
    // arguments of one type.
    contrast = std::clamp(contrast + kContrastStep, static_cast<int>(range.lo), static_cast<int>(range.hi));
    DrawPathGauge(nullptr);
}

void CMainFrame::DecreaseMagneticContrast() {
    int& contrast = m_toolOptions.Shared().path.magContrast;
    const option_fields::Field& range = PathSettingField(offsetof(PathSettingsOptions, magContrast));
    // With a contrast 4 above the lower limit, one step lands on the limit rather than 6 below it.
    contrast = std::clamp(contrast - kContrastStep, static_cast<int>(range.lo), static_cast<int>(range.hi));
    DrawPathGauge(nullptr);
}

// ---- The active image view ----

void CMainFrame::NotifyActiveImageView() {
    CView* view = GetActiveView();
    // The screen saver's frame and views that hold no image are left alone; the bars are not
    // refreshed for them either.
    if (!m_bNormalMode || !ImageViewAccessOf(view))
        return;
    RefreshToolOptionsBar();
    RefreshColorBar();
    // The pointer travels as an integer, so it is converted to QWidget* first. The receiver has to
    // cast it back to that same type, or the address may be wrong for a class with several bases.
    SendMessage(view, WM_USER, reinterpret_cast<WPARAM>(static_cast<QWidget*>(view)), 0);
}

// ---- Tips of the style and texture buttons ----

void CMainFrame::InstallStyleButtonTips() {
    // Needs the colour bar, so CreateToolBars calls this after CreateColorBar.
    if (!m_pColorBar)
        return;
    auto* filter = new StyleTipFilter(this, m_pColorBar);
    for (UINT id : kStyleButtons) {
        // A button missing from the bar is skipped, and the others still get their tips.
        if (QWidget* button = m_pColorBar->GetItem(static_cast<int>(id)))
            button->installEventFilter(filter);
    }
}

// Puts together a name, a bracket text for the kind of fill and an ending for the side. For an id
// outside the four buttons the result is empty, which makes StyleTipFilter pass the event on.
std::string CMainFrame::GetStyleButtonTip(UINT controlId) {
    const bool style =
        controlId == IDC_COLORBAR_FOREGROUND_STYLE || controlId == IDC_COLORBAR_BACKGROUND_STYLE;
    if (!style && controlId != IDC_COLORBAR_FOREGROUND_TEXTURE &&
        controlId != IDC_COLORBAR_BACKGROUND_TEXTURE)
        return {};
    const bool foreground =
        controlId == IDC_COLORBAR_FOREGROUND_STYLE || controlId == IDC_COLORBAR_FOREGROUND_TEXTURE;
    // Entry 0 of the working styles is the foreground and entry 1 the background, the same order
    // as the colours below.
    const C_FillStyle& fill = GetWorkingFillStyles()[foreground ? 0 : 1];
    std::string name;
    // Textures and plain colours keep this bracket; patterns and gradients replace it.
    UINT bracket = IDS_PLAIN_BRACKET;
    if (!style) {
        // A texture switched off (a negative index) is no texture: item 0.
        if (m_pTextureLibrary)
            name = m_pTextureLibrary->GetName(std::max(fill.textureIndex, 0));
    } else if (fill.kind == kFillColor) {
        COLORREF colors[2] = {0, 0};
        GetCurrentColors(colors[0], colors[1]);
        const COLORREF color = colors[foreground ? 0 : 1];
        char text[64];
        // The format comes from the string table and must take three integers, in the order red,
        // green, blue. The size argument cuts a longer text to 63 characters and the final zero.
        std::snprintf(text, sizeof text, LoadStr(IDS_RGB_TIP).c_str(), GetRValue(color), GetGValue(color),
                      GetBValue(color));
        name = text;
    } else if (fill.kind == kFillPattern) {
        // Without the library the name stays empty, and the tip consists of the bracket and the
        // side.
        if (m_pPatternLibrary)
            name = m_pPatternLibrary->GetName(fill.patternIndex);
        bracket = IDS_PATTERN_BRACKET;
    } else {
        // Whatever is neither colour nor pattern is taken as a gradient. The index is checked
        // against the list, and one outside it leaves the name empty.
        if (fill.gradientIndex >= 0 && fill.gradientIndex < static_cast<int>(m_gradients.size()))
            name = m_gradients[static_cast<size_t>(fill.gradientIndex)].name;
        bracket = IDS_GRADIENT_BRACKET;
    }
    const std::string tip =
        name + LoadStr(bracket) + LoadStr(foreground ? IDS_FOREGROUND_END : IDS_BACKGROUND_END);
    // Cut as a QString, because cutting the bytes could split a UTF-8 sequence. A name of 90
    // characters fills the whole tip and pushes out the bracket and the side.
    return QString::fromStdString(tip).left(kMaxTipLength).toStdString();
}

// ---- The selection marquee and picking an open image ----

namespace {

// Pauses the marquee of the view while a modal dialog runs.
class MarqueePause {
public:
    // A null view is allowed, so callers can pass the active view without testing it.
    explicit MarqueePause(CKZRView* view) : view_(view) {
        if (view_)
            view_->EnableMarquee(0);
    }
    // Resuming in the destructor covers every way out of the scope, a cancelled dialog included.
    ~MarqueePause() {
        if (view_)
            view_->EnableMarquee(1);
    }
    // A copy would turn the marquee on when it goes, while the dialog of the first one may still
    // be running.
    MarqueePause(const MarqueePause&) = delete;
    MarqueePause& operator=(const MarqueePause&) = delete;

private:
    QPointer<CKZRView> view_;  // observed; the window may close meanwhile
};

}  // namespace

void CMainFrame::OnCustomShapeEditor() {
    C_CustomShapeEditorDlg dialog(this);
    dialog.SetShapes(m_selectionShapes, m_currentSelectionShape);
    int result = IDCANCEL;
    {
        // The inner scope ends the pause as soon as the dialog closes, before the frame's shapes
        // are replaced.
        MarqueePause pause(GetActiveImageView());
        result = dialog.DoModal();
    }
    if (result != IDOK)
        return;
    std::vector<std::unique_ptr<C_SelectionShape>> shapes;
    int current = 0;
    // The new shapes are moved into the frame, which drops the old list. If the dialog hands over
    // none, the frame keeps its own.
    if (dialog.TakeShapes(shapes, current))
        SetSelectionShapes(std::move(shapes), current);
    FillCustomShapeCombo();
}

void CMainFrame::OnPrefSelectionMarquee() {
    CKZRView* view = GetActiveImageView();
    C_MarqueeOptionsDlg dialog(this);
    // The frame keeps the threshold as a byte and the dialog shows a percentage; the way back is
    // PercentToByte below.
    dialog.SetValues(ByteToPercent(m_marqueeThreshold), m_warnOpaque);
    int accepted = 0;
    {
        MarqueePause pause(view);
        accepted = dialog.DoModal() == IDOK;
    }
    // Cancel leaves threshold and warning untouched, since the dialog worked on its own copies of
    // the values.
    if (!accepted)
        return;
    int percent = 0;
    int warning = 0;
    dialog.GetValue(percent, warning);
    m_marqueeThreshold = static_cast<BYTE>(PercentToByte(percent));
    m_warnOpaque = warning ? 1 : 0;
    // The view may have closed while the dialog ran.
    view = GetActiveImageView();
    // The outline is worked out again before the repaint is requested, so the new threshold shows
    // at once. A view without a layered image is just repainted.
    if (C_LayeredImage* image = view ? view->GetLayeredImage() : nullptr)
        image->UpdateSelectionOutline();
    if (view)
        view->update();
}

LRESULT CMainFrame::OnMarqueeWarning(WPARAM, LPARAM) {
    // Once the user has switched the warning off, the message is answered without a dialog.
    if (!m_warnOpaque)
        return 0;
    C_MarqueeWarningDlg dialog(this);
    // The box starts ticked; clearing it sets m_warnOpaque to 0, and OnPrefSelectionMarquee can
    // switch the warning on again.
    dialog.SetShowAgain(1);
    dialog.DoModal();
    int show = 1;
    dialog.GetShowAgain(show);
    m_warnOpaque = show ? 1 : 0;
    return 0;
}

LRESULT CMainFrame::OnPageSetupClosed(WPARAM, LPARAM) {
    // Nothing on the frame follows the printer: the views read it as they print.
    return 0;
}

C_Image* CMainFrame::SelectOpenImage(int& value) {
    // Set first, so the caller finds 0 and not an old value when the dialog is cancelled.
    value = 0;
    std::vector<SelectImageSource> sources;
    CQuorvistApp* app = GetApp();
    // Without an application or template the list stays empty, and the dialog still opens.
    if (CDocTemplate* images = app ? app->GetImageTemplate() : nullptr) {
        for (CDocument* document : images->GetDocuments()) {
            // Documents of another type under this template are passed over.
            if (auto* image = dynamic_cast<CKZRDoc*>(document))
                sources.push_back({image->GetTitle(), image->GetActiveImage()});
        }
    }
    C_SelectImageDlg dialog(this);
    dialog.SetSource(std::move(sources));
    // Lives to the end of the function and, being declared after the dialog, ends before the
    // dialog is destroyed.
    MarqueePause pause(GetActiveImageView());
    if (dialog.DoModal() != IDOK)
        return nullptr;
    return dialog.GetResult(value);
}
