// CMainFrame: the Draw Options bar, which shows the current tool's options.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

#include "app/DrawOptionsTemplates.h"
#include "app/MainFrame.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/SpinSliderCtrl.h"
#include "document/ImageWindowAccess.h"
#include "image/Image.h"
#include "jobs/ui/EditorView.h"
#include "platform/TextCodec.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/ColourControls.h"
#include "resources/ids/ColourIds.h"
#include "resources/ids/ViewIds.h"

namespace {

// Pixel geometry of the bar's single row of controls. MakeDrawOptionsPanel derives the panel
// height from it: 3 * 2 + 22 + 2 = 30.
constexpr int kRowTop = 3;
constexpr int kRowHeight = 22;
constexpr int kGap = 3;
constexpr int kEditWidth = 44;
constexpr int kSpinWidth = 14;
constexpr int kPictureButtonWidth = 24;
// The object name under which DestroyDrawOptionsBar finds the focus notifiers again.
constexpr const char* kNotifierName = "DrawOptionsKillFocus";

// Combo lists (string ids in list order).
constexpr UINT kGridStyleIds[] = {IDS_GRID_WHITE, IDS_GRID_BLACK, IDS_GRID_LIGHT_GRAY, IDS_GRID_DARK_GRAY,
                                  IDS_GRID_CUSTOM};
// The position is the value kept in m_rulerUnit, so the order matters: 0 is pixels, 1 inches and 2
// centimeters, and BuildDrawOptionsBar picks the grid size by it.
constexpr UINT kRulerUnitIds[] = {IDS_PIXELS, IDS_INCHES, IDS_CENTIMETERS};
// The position in this list is the value stored as matchMode, so reordering it changes what stored
// options mean.
constexpr UINT kMatchModeIds[] = {ID_MATCH_RGB, ID_MATCH_HUE, ID_MATCH_BRIGHTNESS, ID_MATCH_NONE};
constexpr UINT kFadingIds[] = {IDS_FADE_NONE, IDS_FADE_TRANSPARENT, IDS_FADE_BACKGROUND};
// The zoom list holds 1:16 to 1:2 (15 entries) and then 1:1 to 16:1 (16 entries), 31 in all. A
// zoom level plus the offset gives the list index: level 1 becomes 15, which is 1:1.
constexpr int kZoomEntries = 31;
constexpr int kZoomIndexOffset = 14;

// In this and the following button lists the position is the stored option value, which
// ShowBarRadio turns into a button id. Adding or moving an entry shifts the values after it.
const std::vector<UINT> kSelectionShapeButtons = {ID_SELECTION_SHAPE_RECTANGLE, ID_SELECTION_SHAPE_SQUARE,
                                                  ID_SELECTION_SHAPE_OVAL, ID_SELECTION_SHAPE_CIRCLE,
                                                  ID_SELECTION_SHAPE_CUSTOM};
const std::vector<UINT> kShapeButtons = {ID_SHAPE_RECTANGLE, ID_SHAPE_OVAL, ID_SHAPE_SQUARE, ID_SHAPE_CIRCLE,
                                         ID_SHAPE_CUSTOM};
const std::vector<UINT> kPathPenButtons = {IDC_DRAW_OPTIONS_PEN,          IDC_DRAW_OPTIONS_PEN_ADD,
                                           IDC_DRAW_OPTIONS_PEN_SUBTRACT, IDC_DRAW_OPTIONS_PEN_SELECT,
                                           IDC_DRAW_OPTIONS_PEN_ANGLE,    IDC_DRAW_OPTIONS_PEN_FREEHAND,
                                           IDC_DRAW_OPTIONS_PEN_MAGNETIC};
const std::vector<UINT> kTextAlignButtons = {IDC_DRAW_OPTIONS_ALIGN_LEFT, IDC_DRAW_OPTIONS_ALIGN_CENTER,
                                             IDC_DRAW_OPTIONS_ALIGN_RIGHT};

// Edits tell the frame when they lose the keyboard focus.
class KillFocusNotifier : public QObject {
public:
    using QObject::QObject;

protected:
    // The event is passed on after the command is sent, so the edit still handles its own loss of
    // focus. The cast holds because the filter is installed on line edits only.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            SendCommandToParent(static_cast<QWidget*>(watched), EN_KILLFOCUS);
        return QObject::eventFilter(watched, event);
    }
};

// A check option without a picture becomes a real check box. Everything else becomes a tool button
// that shows its picture or, failing that, its label.
QAbstractButton* MakeButton(QWidget* panel, const DrawOptionControl& control, const QImage& picture,
                            QButtonGroup* radios) {
    QAbstractButton* button = nullptr;
    if (control.kind == DrawOptionKind::Check && picture.isNull()) {
        button = new QCheckBox(QString::fromUtf8(control.label), panel);
    } else {
        auto* tool = new QToolButton(panel);
        if (!picture.isNull()) {
            tool->setIcon(QIcon(QPixmap::fromImage(picture)));
            tool->setIconSize(picture.size());
        } else {
            tool->setText(QString::fromUtf8(control.label));
        }
        // Checks and radios keep a pressed state; a plain button does not.
        tool->setCheckable(control.kind != DrawOptionKind::Button);
        button = tool;
    }
    if (control.kind == DrawOptionKind::Radio)
        radios->addButton(button);
    // The clicked signal comes from a click, not from setChecked, so filling the bar with stored
    // values does not send commands back to the frame.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button] { SendCommandToParent(button, BN_CLICKED); });
    return button;
}

// An index outside the combo's entries clears the selection instead of being clamped.
void SetComboIndex(QWidget* bar, UINT id, int index) {
    if (auto* combo = FindDlgItem<QComboBox>(bar, static_cast<int>(id)))
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// Lists the blend mode names for dialogs. Codes 0 to 10, 13 and 14 are offered for every image,
// and 15 to 18 only for 24-bit images or when no image is given. Codes 11 and 12 are left out, so
// a list index is not a blend code: code 13 sits at index 11.
std::vector<UINT> DialogBlendList(const C_Image* image) {
    std::vector<UINT> ids;
    const bool full = image == nullptr || image->Is24Bit();
    for (int code = 0; code < kBlendModeCount; ++code) {
        const bool take = code <= 10 || code == 13 || code == 14 || (full && code >= 15 && code <= 18);
        if (take)
            ids.push_back(BlendModeNameId(code));
    }
    return ids;
}

}  // namespace

// ---- The bar ----

QWidget* CMainFrame::MakeDrawOptionsPanel(const DrawOptionsTemplate& layout, QWidget* parent) {
    // Places the controls from left to right in template order. x is the left edge of the next
    // control and ends up as the panel's width.
    auto* panel = new QWidget(parent);
    // As a dialog bar does, the panel hands its controls' messages to the frame.
    for (UINT message : {WM_COMMAND, WM_NOTIFY, WM_DRAWITEM}) {
        SetMessageHandler(panel, message,
                          [this, message](WPARAM w, LPARAM l) { return SendMessage(this, message, w, l); });
    }
    // One exclusive group takes all radios of the panel, so a template can hold only one set of
    // alternatives.
    auto* radios = new QButtonGroup(panel);
    radios->setExclusive(true);
    // One notifier serves all edits of the panel and belongs to it.
    auto* notifier = new KillFocusNotifier(panel);
    notifier->setObjectName(kNotifierName);
    int x = kGap;
    for (const DrawOptionControl& control : layout.controls) {
        QWidget* widget = nullptr;
        int width = control.width;
        switch (control.kind) {
            case DrawOptionKind::Check:
            case DrawOptionKind::Radio:
            case DrawOptionKind::Button: {
                QImage picture = GetOptionBitmap(control.id);
                // The option bitmap has priority, and the system color bitmap of the same id is
                // the fallback. If both are missing, the picture stays null and MakeButton uses
                // the label.
                if (picture.isNull()) {
                    if (std::unique_ptr<CBitmap> bitmap = LoadSysColorBitmap(control.id))
                        picture = bitmap->GetImage();
                }
                widget = MakeButton(panel, control, picture, radios);
                // A template width of 0 asks for a default: the fixed picture width, or the size
                // hint of a button that shows text.
                if (width == 0)
                    width = picture.isNull() ? widget->sizeHint().width() : kPictureButtonWidth;
                break;
            }
            case DrawOptionKind::Edit: {
                auto* edit = new QLineEdit(panel);
                edit->installEventFilter(notifier);
                widget = edit;
                if (width == 0)
                    width = kEditWidth;
                break;
            }
            case DrawOptionKind::Spin: {
                // A stand-in at the end of its edit; the frame's spin-slider takes its place.
                widget = new QWidget(panel);
                // x is already past the preceding edit and its gap, so the spin covers the edit's
                // last 14 pixels. An edit at 3 with width 44 moves x to 50, and the spin runs from
                // 33 to 47, where the edit ends. The template must therefore list each spin right
                // after its edit.
                widget->setGeometry(x - kGap - kSpinWidth, kRowTop, kSpinWidth, kRowHeight);
                SetDlgCtrlID(widget, static_cast<int>(control.id));
                // Goes on with the next control without advancing x, as the spin takes no room of
                // its own. Its tips are set later, on the spin-slider made by
                // CreateDrawOptionsBar.
                continue;
            }
            case DrawOptionKind::Combo: {
                auto* combo = new QComboBox(panel);
                // The activated signal is sent when the user picks an entry, not by
                // setCurrentIndex, so refilling a combo does not report a change.
                QObject::connect(combo, &QComboBox::activated, combo,
                                 [combo] { SendCommandToParent(combo, CBN_SELCHANGE); });
                widget = combo;
                break;
            }
            case DrawOptionKind::Gauge:
                // Like a combo, a gauge has no default width, so the template must give one.
                widget = new COwnerDrawButton(panel);
                break;
        }
        // The fill code looks the controls up by this id.
        SetDlgCtrlID(widget, static_cast<int>(control.id));
        const ControlTips tips = LoadControlTips(control.id);
        widget->setToolTip(tips.tip);
        widget->setStatusTip(tips.prompt);
        widget->setGeometry(x, kRowTop, width, kRowHeight);
        x += width + kGap;
    }
    // x already includes the gap after the last control, which serves as the right margin.
    panel->setFixedSize(x, kRowTop * 2 + kRowHeight + 2);
    return panel;
}

void CMainFrame::DestroyDrawOptionsBar() {
    if (!m_pDrawOptionsBar)
        return;
    // An edit that still holds the focus must not report to the next tool's options.
    for (QObject* notifier : m_pDrawOptionsBar->findChildren<QObject*>(kNotifierName))
        delete notifier;
    // Qt's removeToolBar only takes the bar out of the layout and hides it, so it has to be
    // deleted separately. Deleting at once, and not later from the event loop, keeps the old bar
    // from existing beside its successor with the same id.
    removeToolBar(m_pDrawOptionsBar);
    delete m_pDrawOptionsBar.data();
    m_barSpins.clear();
}

// Rebuilds the bar when asked to or when the tool uses another layout. With the same layout but
// another tool, only the title and the values change, and for the same tool nothing happens. Call
// it while m_nCurrentTool still holds the previous tool, or the second case is missed.
void CMainFrame::UpdateDrawOptionsBar(int toolId, bool remake) {
    // A tool without a layout gives a negative index and falls back to layout 0.
    const int index = std::max(GetOptionsBarIndex(toolId), 0);
    if (remake || index != m_nDrawOptionsLayout) {
        BarDockState dock;
        // The dock state has to be taken before the old bar is destroyed, and put back after the
        // new one is added at the bottom. When there was no bar, the state stays empty and the
        // restore does nothing.
        if (m_pDrawOptionsBar)
            SaveBarDockState(dock, ID_VIEW_DRAW_OPTIONS);
        DestroyDrawOptionsBar();
        m_nDrawOptionsLayout = index;
        // The template is chosen by the tool that stands for the layout, while title and values
        // follow the actual tool, since several tools can share one layout.
        CreateDrawOptionsBar(static_cast<UINT>(GetLayoutTool(index)), toolId);
        RestoreBarDockState(dock);
    } else if (toolId != m_nCurrentTool) {
        SetDrawOptionsBarTitle(static_cast<UINT>(toolId));
        BuildDrawOptionsBar(toolId);
    }
}

// Returns -1 and makes no bar when the template is unknown, otherwise 0.
int CMainFrame::CreateDrawOptionsBar(UINT templateId, int toolId) {
    const DrawOptionsTemplate* layout = FindDrawOptionsTemplate(templateId);
    if (layout == nullptr)
        return -1;
    auto* bar = new CToolBar(this);
    SetDlgCtrlID(bar, static_cast<int>(ID_VIEW_DRAW_OPTIONS));
    bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    QWidget* panel = MakeDrawOptionsPanel(*layout, bar);
    bar->addWidget(panel);
    addToolBar(Qt::BottomToolBarArea, bar);
    m_pDrawOptionsBar = bar;
    m_barSpins.clear();
    for (const DrawOptionControl& control : layout->controls) {
        if (control.kind != DrawOptionKind::Spin)
            continue;
        auto* spin = new C_SpinSliderCtrl;
        // If the takeover fails, the spin-slider is deleted and the bar goes on without it.
        if (!spin->SubclassDlgItem(static_cast<int>(control.id), panel)) {
            delete spin;
            continue;
        }
        const ControlTips tips = LoadControlTips(control.id);
        spin->setToolTip(tips.tip);
        spin->setStatusTip(tips.prompt);
        m_barSpins.emplace_back(spin);
    }
    // Title and values come last, when the bar, its controls and the spin list are all in place.
    SetDrawOptionsBarTitle(static_cast<UINT>(toolId));
    BuildDrawOptionsBar(toolId);
    return 0;
}

CToolBar* CMainFrame::GetDrawOptionsBar() const {
    return m_pDrawOptionsBar;
}

// Entries whose spin has been destroyed are null and are skipped. The result is null when the
// current layout has no such spin.
C_SpinSliderCtrl* CMainFrame::GetBarSpinSlider(UINT spinId) const {
    for (const QPointer<C_SpinSliderCtrl>& spin : m_barSpins) {
        if (spin && GetDlgCtrlID(spin) == static_cast<int>(spinId))
            return spin;
    }
    return nullptr;
}

// Callers pass the tool id, which doubles as the id of the string that holds the title.
void CMainFrame::SetDrawOptionsBarTitle(UINT stringId) {
    // A floating tool bar is its own window, so the title serves both places.
    if (m_pDrawOptionsBar)
        m_pDrawOptionsBar->setWindowTitle(QString::fromStdString(LoadStrLine(stringId, 2)));
}

// Finds the bar by its own id or by a control inside it, then saves the layout of the whole main
// window, not of this bar alone. Nothing but the cleared state is returned when no bar matches.
void CMainFrame::SaveBarDockState(BarDockState& state, UINT barId) const {
    state = BarDockState{};
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (GetDlgCtrlID(bar) == static_cast<int>(barId) || FindDlgItem(bar, static_cast<int>(barId)))
            state.bars.push_back(bar->objectName().toStdString());
    }
    if (!state.bars.empty())
        state.layout = saveState().toStdString();
}

// An empty bar list means that nothing was saved. Qt matches tool bars by object name here, so a
// remade bar gets its old place back only under the same name.
void CMainFrame::RestoreBarDockState(const BarDockState& state) {
    if (!state.bars.empty())
        restoreState(QByteArray::fromStdString(state.layout));
}

// ---- Filling the controls ----

void CMainFrame::FillBarCombo(UINT controlId, const UINT* ids, int count, int selection) {
    // The combo is missing when there is no bar or when the current layout lacks it, so callers
    // may ask for any control.
    auto* combo =
        m_pDrawOptionsBar ? FindDlgItem<QComboBox>(m_pDrawOptionsBar, static_cast<int>(controlId)) : nullptr;
    if (combo == nullptr)
        return;
    combo->clear();
    for (int i = 0; i < count; ++i)
        combo->addItem(QString::fromStdString(LoadStr(ids[i])));
    // A selection outside the list shows no entry, where FindBarComboEntry would fall back to the
    // first.
    combo->setCurrentIndex(selection >= 0 && selection < count ? selection : -1);
}

// Carries a selection over to a new list by its visible text, since the same entry can stand at
// another position there. If the text at old index 3 is entry 1 of the new list, the result is 1.
// It must run before the combo is cleared, and it returns 0 when nothing matches.
int CMainFrame::FindBarComboEntry(UINT controlId, int oldIndex, const UINT* ids, int count) const {
    auto* combo =
        m_pDrawOptionsBar ? FindDlgItem<QComboBox>(m_pDrawOptionsBar, static_cast<int>(controlId)) : nullptr;
    if (combo == nullptr || oldIndex < 0 || oldIndex >= combo->count())
        return 0;
    const QString shown = combo->itemText(oldIndex);
    for (int i = 0; i < count; ++i) {
        if (shown.compare(QString::fromStdString(LoadStr(ids[i])), Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

void CMainFrame::RefreshBlendCombo(const std::vector<UINT>& list) {
    // This is a reference into the working options, so a refresh can change the stored index as
    // well as the display. Without a combo it is left as it is.
    int& index = m_toolOptions.Working().blendIndex;
    const int count = static_cast<int>(list.size());
    auto* combo =
        m_pDrawOptionsBar ? FindDlgItem<QComboBox>(m_pDrawOptionsBar, IDC_DRAW_OPTIONS_BLEND_MODE) : nullptr;
    if (combo == nullptr)
        return;
    // A freshly made combo shows nothing yet: the index keeps its place when it fits.
    if (combo->count() > 0)
        index = FindBarComboEntry(IDC_DRAW_OPTIONS_BLEND_MODE, index, list.data(), count);
    else if (index < 0 || index >= count)
        index = 0;
    // Filling comes after the lookup, because it clears the texts that the lookup reads.
    FillBarCombo(IDC_DRAW_OPTIONS_BLEND_MODE, list.data(), count, index);
}

// The four blend refreshes differ only in the list they ask for; RefreshBlendCombo does the rest.
void CMainFrame::RefreshPaintBlendCombo() {
    std::vector<UINT> list;
    GetPaintBlendList(list);
    RefreshBlendCombo(list);
}

void CMainFrame::RefreshCloneBlendCombo() {
    std::vector<UINT> list;
    GetCloneBlendList(list);
    RefreshBlendCombo(list);
}

void CMainFrame::RefreshFillBlendCombo() {
    std::vector<UINT> list;
    GetFillBlendList(list);
    RefreshBlendCombo(list);
}

void CMainFrame::RefreshSelectionFillBlendCombo() {
    std::vector<UINT> list;
    GetSelectionFillBlendList(list);
    RefreshBlendCombo(list);
}

// Refreshes the color bar, and for the tools named here also the blend list. The other controls
// keep what they show.
void CMainFrame::RefreshToolOptionsBar() {
    RefreshColorBar();
    switch (m_nCurrentTool) {
        case kToolPencil:
        case kToolPaintBrush:
        case kToolAirbrush:
            RefreshPaintBlendCombo();
            break;
        case kToolCloneBrush:
            RefreshCloneBlendCombo();
            break;
        case kToolFill:
            RefreshFillBlendCombo();
            break;
        default:
            break;
    }
}

// Stores the index as given and fills the bar again. An index outside the four match modes is
// shown as no selection.
void CMainFrame::SetMatchModeIndex(int index) {
    m_toolOptions.Working().matchMode = index;
    BuildDrawOptionsBar(m_nCurrentTool);
}

// Combo positions equal positions in m_selectionShapes, which is what lets m_currentSelectionShape
// serve as the combo index. The names are held in code page 1252 and converted for Qt.
void CMainFrame::FillCustomShapeCombo() {
    auto* combo = m_pDrawOptionsBar ? FindDlgItem<QComboBox>(m_pDrawOptionsBar, IDC_DRAW_OPTIONS_CUSTOM_SHAPE)
                                    : nullptr;
    if (combo == nullptr)
        return;
    combo->clear();
    for (const std::unique_ptr<C_SelectionShape>& shape : m_selectionShapes)
        combo->addItem(QString::fromStdString(Cp1252ToUtf8(shape->m_name)));
    combo->setCurrentIndex(m_currentSelectionShape >= 0 && m_currentSelectionShape < combo->count()
                               ? m_currentSelectionShape
                               : -1);
}

void CMainFrame::RefreshFontCombo() {
    if (m_pDrawOptionsBar)
        FillFontCombo(FindDlgItem<QComboBox>(m_pDrawOptionsBar, IDC_DRAW_OPTIONS_FONT),
                      m_toolOptions.Shared().text.fontName);
}

// The selection goes in and out. It is clamped to the list for this image even when the control is
// missing, so the caller gets a usable index either way: 16, the last of 17 entries for a 24-bit
// image, becomes 12 in the list of 13 for other images.
void CMainFrame::FillBlendModeList(QWidget* window, UINT controlId, const C_Image* image, int& selection) {
    auto* list = FindDlgItem<QListWidget>(window, static_cast<int>(controlId));
    const std::vector<UINT> ids = DialogBlendList(image);
    selection = std::clamp(selection, 0, static_cast<int>(ids.size()) - 1);
    if (list == nullptr)
        return;
    list->clear();
    for (UINT id : ids)
        list->addItem(QString::fromStdString(LoadStr(id)));
    list->setCurrentRow(selection);
}

// The same as FillBlendModeList, clamping included, for a combo box instead of a list.
void CMainFrame::FillBlendModeCombo(QWidget* window, UINT controlId, const C_Image* image, int& selection) {
    auto* combo = FindDlgItem<QComboBox>(window, static_cast<int>(controlId));
    const std::vector<UINT> ids = DialogBlendList(image);
    selection = std::clamp(selection, 0, static_cast<int>(ids.size()) - 1);
    if (combo == nullptr)
        return;
    combo->clear();
    for (UINT id : ids)
        combo->addItem(QString::fromStdString(LoadStr(id)));
    combo->setCurrentIndex(selection);
}

// Checks one button and relies on the exclusive group to release the others. An index outside the
// list leaves the buttons as they are.
void CMainFrame::ShowBarRadio(const std::vector<UINT>& ids, int index) {
    if (index >= 0 && index < static_cast<int>(ids.size()))
        SetBarCheck(ids[static_cast<size_t>(index)], 1);
}

// Writes the stored options of a tool into the controls that already exist; it creates none. The
// bar must therefore have the tool's layout when this is called. Values come from the working
// options, from the shared ones, or from members of the frame.
void CMainFrame::BuildDrawOptionsBar(int toolId) {
    CToolBar* bar = m_pDrawOptionsBar;
    if (bar == nullptr)
        return;
    ToolOptions& w = m_toolOptions.Working();
    const SharedToolValues& shared = m_toolOptions.Shared();
    // These helpers keep a control's ids and range in one place, so that tools with the same
    // control agree on its limits, such as 1 to 100 for opacity.
    auto opacity = [&] {
        SetBarSpin(IDC_DRAW_OPTIONS_OPACITY, IDC_DRAW_OPTIONS_OPACITY_SPIN, 1, 100, w.opacity);
    };
    auto tolerance = [&] {
        SetBarSpin(IDC_DRAW_OPTIONS_TOLERANCE, IDC_DRAW_OPTIONS_TOLERANCE_SPIN, 0, 255, w.tolerance);
    };
    auto steps = [&] {
        SetBarSpin(IDC_DRAW_OPTIONS_FADING_STEPS, IDC_DRAW_OPTIONS_FADING_STEPS_SPIN, 1, 200, w.fadingSteps);
    };
    auto feather = [&] {
        SetBarSpin(IDC_DRAW_OPTIONS_FEATHER, IDC_DRAW_OPTIONS_FEATHER_SPIN, 0, 250, w.feather);
    };
    auto width = [&] {
        SetBarSpin(IDC_DRAW_OPTIONS_LINE_WIDTH, IDC_DRAW_OPTIONS_LINE_WIDTH_SPIN, 1, 80, w.lineWidth);
    };
    // The counts passed here and for the match modes must follow the lengths of kFadingIds and
    // kMatchModeIds.
    auto fading = [&] { FillBarCombo(IDC_DRAW_OPTIONS_FADING, kFadingIds, 3, w.fadingMode); };
    auto match = [&] { FillBarCombo(IDC_DRAW_OPTIONS_MATCH_MODE, kMatchModeIds, 4, w.matchMode); };
    switch (toolId) {
        case kToolZoom:
        case kToolObjectSelector:
        case kToolLayerMover:
        case kToolHandScroller:
        case kToolColorDropper: {
            std::vector<std::string> texts;
            char entry[16];
            // Builds the entries from the smallest zoom to the largest. The order and number must
            // agree with kZoomIndexOffset and kZoomEntries.
            for (int n = 16; n >= 2; --n) {
                std::snprintf(entry, sizeof entry, "1:%d", n);
                texts.emplace_back(entry);
            }
            for (int n = 1; n <= 16; ++n) {
                std::snprintf(entry, sizeof entry, "%d:1", n);
                texts.emplace_back(entry);
            }
            // The active image or editor view's zoom; without one the last level stays.
            if (C_ImageViewAccess* view = GetActiveImageViewAccess())
                m_nBarZoomLevel = view->GetZoomLevel();
            else if (C_EditorView* editor = GetActiveEditorView())
                m_nBarZoomLevel = editor->GetZoomLevel();
            if (auto* combo = FindDlgItem<QComboBox>(bar, IDC_DRAW_OPTIONS_ZOOM)) {
                combo->clear();
                for (const std::string& text : texts)
                    combo->addItem(QString::fromStdString(text));
                // Levels beyond the list show its nearest end: 20 gives 34, which is clamped to
                // 30, or 16:1, and -20 gives -6, which becomes 0, or 1:16.
                SetComboIndex(bar, IDC_DRAW_OPTIONS_ZOOM,
                              std::clamp(m_nBarZoomLevel + kZoomIndexOffset, 0, kZoomEntries - 1));
            }
            break;
        }
        case kToolGrid: {
            SetBarCheck(IDC_DRAW_OPTIONS_SHOW_GRID, m_showGrid);
            SetBarCheck(IDC_DRAW_OPTIONS_RULERS, m_viewRulers);
            SetBarCheck(IDC_DRAW_OPTIONS_NORMAL_GRID, m_normalGrid);
            SetBarCheck(IDC_DRAW_OPTIONS_PIXEL_GRID, m_pixelGrid);
            SetBarCheck(IDC_DRAW_OPTIONS_BW_RULERS, m_bwRuler);
            SetBarCheck(IDC_DRAW_OPTIONS_SNAP, m_snapToGrid);
            SetBarSpin(IDC_DRAW_OPTIONS_MIN_GRID_ZOOM, IDC_DRAW_OPTIONS_MIN_GRID_ZOOM_SPIN, 8, 16,
                       m_minZoomGrid);
            FillBarCombo(IDC_DRAW_OPTIONS_GRID_STYLE, kGridStyleIds, 5, m_gridStyle);
            FillBarCombo(IDC_DRAW_OPTIONS_GRID_UNIT, kRulerUnitIds, 3, m_rulerUnit);
            QString size;
            // Each unit has a grid size of its own, so changing the unit shows another stored
            // value, not a converted one. Inches and centimeters have two decimals, so 0.5 appears
            // as 0.50.
            if (m_rulerUnit == 0)
                size = QString::number(m_gridSize);
            else
                size = QString::number(m_rulerUnit == 1 ? m_gridSizeInch : m_gridSizeCent, 'f', 2);
            if (auto* edit = FindDlgItem<QLineEdit>(bar, IDC_DRAW_OPTIONS_GRID_SIZE))
                edit->setText(size);
            break;
        }
        case kToolFreeTransform:
        case kToolAdvancedCrop:
        case kToolFreeDeform:
            SetBarCheck(IDC_DRAW_OPTIONS_CONFIRM, m_confirmApply);
            SetBarCheck(IDC_DRAW_OPTIONS_DRAFT, m_draft);
            break;
        case kToolPath:
            SetBarCheck(IDC_DRAW_OPTIONS_PATH_VISIBLE, shared.path.visible);
            SetBarCheck(IDC_DRAW_OPTIONS_RUBBER_BAND, shared.path.rubberBand);
            // The stored pen is an index into kPathPenButtons.
            ShowBarRadio(kPathPenButtons, shared.path.pen);
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_SIZE, w.tabletSize);
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_COLOR, w.tabletColor);
            break;
        case kToolPencil:
            opacity();
            tolerance();
            steps();
            SetBarCheck(ID_VIEW_BRUSH_PALETTE, m_showBrushPalette);
            RefreshPaintBlendCombo();
            fading();
            match();
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_SIZE, w.tabletSize);
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_OPACITY, w.tabletOpacity);
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_COLOR, w.tabletColor);
            SetBarCheck(IDC_DRAW_OPTIONS_REPLACER, shared.pencilReplacer);
            SetBarCheck(IDC_DRAW_OPTIONS_DYNAMIC, shared.pencilUpdatesMatching);
            break;
        case kToolPaintBrush:
        case kToolAirbrush:
            SetBarCheck(ID_VIEW_BRUSH_PALETTE, m_showBrushPalette);
            RefreshPaintBlendCombo();
            fading();
            opacity();
            steps();
            SetBarCheck(IDC_WET_EDGES, w.wetEdges);
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_SIZE, w.tabletSize);
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_COLOR, w.tabletColor);
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_OPACITY, w.tabletOpacity);
            SetBarCheck(IDC_DRAW_OPTIONS_ERASER, w.eraser);
            if (QWidget* buildInk = FindDlgItem(bar, IDC_DRAW_OPTIONS_BUILD_INK)) {
                // The Airbrush has no build-up of ink.
                if (toolId == kToolPaintBrush)
                    SetBarCheck(IDC_DRAW_OPTIONS_BUILD_INK, w.buildInk);
                // Visibility is set both ways, because UpdateDrawOptionsBar can keep the same
                // controls when the tool changes, and a button hidden for one tool must come back
                // for the other.
                buildInk->setVisible(toolId == kToolPaintBrush);
            }
            break;
        case kToolCloneBrush:
            SetBarCheck(ID_VIEW_BRUSH_PALETTE, m_showBrushPalette);
            RefreshCloneBlendCombo();
            fading();
            opacity();
            steps();
            SetBarCheck(IDC_WET_EDGES, w.wetEdges);
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_SIZE, w.tabletSize);
            SetBarCheck(IDC_DRAW_OPTIONS_PRESSURE_OPACITY, w.tabletOpacity);
            SetBarCheck(IDC_DRAW_OPTIONS_CLONE_ALIGNED, shared.cloneMode);
            SetBarCheck(IDC_DRAW_OPTIONS_CLONE_STATIONARY, shared.cloneStationary);
            SetBarCheck(IDC_DRAW_OPTIONS_BUILD_INK, w.buildInk);
            SetBarCheck(IDC_DRAW_OPTIONS_ERASER, w.eraser);
            break;
        case kToolFill:
        case kToolSelectionFill:
            opacity();
            match();
            tolerance();
            // The two fill tools share all their other options and differ only in the blend list
            // they offer.
            if (toolId == kToolFill)
                RefreshFillBlendCombo();
            else
                RefreshSelectionFillBlendCombo();
            SetBarCheck(IDC_DRAW_OPTIONS_ANTI_ALIAS, w.antiAlias);
            feather();
            SetBarCheck(IDC_WET_EDGES, w.wetEdges);
            SetBarCheck(IDC_DRAW_OPTIONS_UNRESTRICTED, w.unrestrictedFill);
            SetBarCheck(IDC_DRAW_OPTIONS_MERGED, w.mergedMatching);
            break;
        case kToolText:
            RefreshFontCombo();
            SetBarSpin(IDC_DRAW_OPTIONS_FONT_SIZE, IDC_DRAW_OPTIONS_FONT_SIZE_SPIN, 6, 200, shared.text.size);
            SetBarCheck(IDC_DRAW_OPTIONS_BOLD, shared.text.bold);
            SetBarCheck(IDC_DRAW_OPTIONS_ITALIC, shared.text.italic);
            SetBarCheck(IDC_DRAW_OPTIONS_UNDERLINE, shared.text.underline);
            SetBarCheck(IDC_DRAW_OPTIONS_STRIKE_OUT, shared.text.strikeOut);
            // The alignment is an index into kTextAlignButtons: 0 left, 1 center, 2 right.
            ShowBarRadio(kTextAlignButtons, shared.text.align);
            SetBarCheck(IDC_DRAW_OPTIONS_ANTI_ALIAS, w.antiAlias);
            break;
        case kToolFreeSelection:
            feather();
            opacity();
            SetBarCheck(IDC_DRAW_OPTIONS_ANTI_ALIAS, w.antiAlias);
            SetBarCheck(IDC_WET_EDGES, w.wetEdges);
            break;
        case kToolShapeSelection:
            // The radio shows the kind of shape, and the combo filled next names the custom shape.
            // The combo is filled whichever kind is selected.
            ShowBarRadio(kSelectionShapeButtons, shared.selShape);
            FillCustomShapeCombo();
            feather();
            opacity();
            SetBarCheck(IDC_DRAW_OPTIONS_ANTI_ALIAS, w.antiAlias);
            SetBarCheck(IDC_WET_EDGES, w.wetEdges);
            break;
        case kToolLine:
        case kToolLine2:
            width();
            SetBarCheck(IDC_DRAW_OPTIONS_ANTI_ALIAS, w.antiAlias);
            // The second line tool shares the width and anti-alias options but does not set these
            // two.
            if (toolId == kToolLine) {
                SetBarCheck(IDC_DRAW_OPTIONS_CONNECTED, w.linesConnected);
                SetBarCheck(IDC_DRAW_OPTIONS_OBJECT, w.createObject);
            }
            break;
        case kToolShape:
        case kToolShape2:
            SetBarCheck(IDC_DRAW_OPTIONS_FILLED, shared.shapeFilled);
            width();
            ShowBarRadio(kShapeButtons, shared.shapeShape);
            SetBarCheck(IDC_DRAW_OPTIONS_ANTI_ALIAS, w.antiAlias);
            FillCustomShapeCombo();
            // As with the lines, the connected and object options are set for the first shape tool
            // only.
            if (toolId == kToolShape) {
                SetBarCheck(IDC_DRAW_OPTIONS_CONNECTED, w.linesConnected);
                SetBarCheck(IDC_DRAW_OPTIONS_OBJECT, w.createObject);
            }
            break;
        default:
            // Simple Crop and any other tool show nothing.
            break;
    }
}
