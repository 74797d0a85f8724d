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
#include "platform/TextCodec.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/ViewIds.h"

namespace {

constexpr int kRowTop = 3;
constexpr int kRowHeight = 22;
constexpr int kGap = 3;
constexpr int kEditWidth = 44;
constexpr int kSpinWidth = 14;
constexpr int kPictureButtonWidth = 24;
constexpr const char* kNotifierName = "DrawOptionsKillFocus";

// Combo lists (string ids in list order).
constexpr UINT kGridStyleIds[] = {56055, 56056, 2190, 2189, 56070};
constexpr UINT kRulerUnitIds[] = {2193, 2192, 2191};
constexpr UINT kMatchModeIds[] = {ID_MATCH_RGB, ID_MATCH_HUE, ID_MATCH_BRIGHTNESS, ID_MATCH_NONE};
constexpr UINT kFadingIds[] = {2005, 2006, 2004};
constexpr int kZoomEntries = 31;
constexpr int kZoomIndexOffset = 14;

const std::vector<UINT> kSelectionShapeButtons = {ID_SELECTION_SHAPE_RECTANGLE, ID_SELECTION_SHAPE_SQUARE,
                                                  ID_SELECTION_SHAPE_OVAL, ID_SELECTION_SHAPE_CIRCLE,
                                                  ID_SELECTION_SHAPE_CUSTOM};
const std::vector<UINT> kShapeButtons = {ID_SHAPE_RECTANGLE, ID_SHAPE_OVAL, ID_SHAPE_SQUARE, ID_SHAPE_CIRCLE,
                                         ID_SHAPE_CUSTOM};
const std::vector<UINT> kPathPenButtons = {848, 841, 853, 852, 842, 843, 846};
const std::vector<UINT> kTextAlignButtons = {946, 944, 947};

// Edits tell the frame when they lose the keyboard focus.
class KillFocusNotifier : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            SendCommandToParent(static_cast<QWidget*>(watched), EN_KILLFOCUS);
        return QObject::eventFilter(watched, event);
    }
};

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
        tool->setCheckable(control.kind != DrawOptionKind::Button);
        button = tool;
    }
    if (control.kind == DrawOptionKind::Radio)
        radios->addButton(button);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button] { SendCommandToParent(button, BN_CLICKED); });
    return button;
}

void SetComboIndex(QWidget* bar, UINT id, int index) {
    if (auto* combo = FindDlgItem<QComboBox>(bar, static_cast<int>(id)))
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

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
    auto* panel = new QWidget(parent);
    // As a dialog bar does, the panel hands its controls' messages to the frame.
    for (UINT message : {WM_COMMAND, WM_NOTIFY, WM_DRAWITEM}) {
        SetMessageHandler(panel, message,
                          [this, message](WPARAM w, LPARAM l) { return SendMessage(this, message, w, l); });
    }
    auto* radios = new QButtonGroup(panel);
    radios->setExclusive(true);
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
                if (picture.isNull()) {
                    if (std::unique_ptr<CBitmap> bitmap = LoadSysColorBitmap(control.id))
                        picture = bitmap->GetImage();
                }
                widget = MakeButton(panel, control, picture, radios);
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
                widget->setGeometry(x - kGap - kSpinWidth, kRowTop, kSpinWidth, kRowHeight);
                SetDlgCtrlID(widget, static_cast<int>(control.id));
                continue;
            }
            case DrawOptionKind::Combo: {
                auto* combo = new QComboBox(panel);
                QObject::connect(combo, &QComboBox::activated, combo,
                                 [combo] { SendCommandToParent(combo, CBN_SELCHANGE); });
                widget = combo;
                break;
            }
            case DrawOptionKind::Gauge:
                widget = new COwnerDrawButton(panel);
                break;
        }
        SetDlgCtrlID(widget, static_cast<int>(control.id));
        const ControlTips tips = LoadControlTips(control.id);
        widget->setToolTip(tips.tip);
        widget->setStatusTip(tips.prompt);
        widget->setGeometry(x, kRowTop, width, kRowHeight);
        x += width + kGap;
    }
    panel->setFixedSize(x, kRowTop * 2 + kRowHeight + 2);
    return panel;
}

void CMainFrame::DestroyDrawOptionsBar() {
    if (!m_pDrawOptionsBar)
        return;
    // An edit that still holds the focus must not report to the next tool's options.
    for (QObject* notifier : m_pDrawOptionsBar->findChildren<QObject*>(kNotifierName))
        delete notifier;
    removeToolBar(m_pDrawOptionsBar);
    delete m_pDrawOptionsBar.data();
    m_barSpins.clear();
}

void CMainFrame::UpdateDrawOptionsBar(int toolId, bool remake) {
    const int index = std::max(GetOptionsBarIndex(toolId), 0);
    if (remake || index != m_nDrawOptionsLayout) {
        BarDockState dock;
        if (m_pDrawOptionsBar)
            SaveBarDockState(dock, ID_VIEW_DRAW_OPTIONS);
        DestroyDrawOptionsBar();
        m_nDrawOptionsLayout = index;
        CreateDrawOptionsBar(static_cast<UINT>(GetLayoutTool(index)), toolId);
        RestoreBarDockState(dock);
    } else if (toolId != m_nCurrentTool) {
        SetDrawOptionsBarTitle(static_cast<UINT>(toolId));
        BuildDrawOptionsBar(toolId);
    }
}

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
        if (!spin->SubclassDlgItem(static_cast<int>(control.id), panel)) {
            delete spin;
            continue;
        }
        const ControlTips tips = LoadControlTips(control.id);
        spin->setToolTip(tips.tip);
        spin->setStatusTip(tips.prompt);
        m_barSpins.emplace_back(spin);
    }
    SetDrawOptionsBarTitle(static_cast<UINT>(toolId));
    BuildDrawOptionsBar(toolId);
    return 0;
}

CToolBar* CMainFrame::GetDrawOptionsBar() const {
    return m_pDrawOptionsBar;
}

C_SpinSliderCtrl* CMainFrame::GetBarSpinSlider(UINT spinId) const {
    for (const QPointer<C_SpinSliderCtrl>& spin : m_barSpins) {
        if (spin && GetDlgCtrlID(spin) == static_cast<int>(spinId))
            return spin;
    }
    return nullptr;
}

void CMainFrame::SetDrawOptionsBarTitle(UINT stringId) {
    // A floating tool bar is its own window, so the title serves both places.
    if (m_pDrawOptionsBar)
        m_pDrawOptionsBar->setWindowTitle(QString::fromStdString(LoadStrLine(stringId, 2)));
}

void CMainFrame::SaveBarDockState(BarDockState& state, UINT barId) const {
    state = BarDockState{};
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (GetDlgCtrlID(bar) == static_cast<int>(barId) || FindDlgItem(bar, static_cast<int>(barId)))
            state.bars.push_back(bar->objectName().toStdString());
    }
    if (!state.bars.empty())
        state.layout = saveState().toStdString();
}

void CMainFrame::RestoreBarDockState(const BarDockState& state) {
    if (!state.bars.empty())
        restoreState(QByteArray::fromStdString(state.layout));
}

// ---- Filling the controls ----

void CMainFrame::FillBarCombo(UINT controlId, const UINT* ids, int count, int selection) {
    auto* combo =
        m_pDrawOptionsBar ? FindDlgItem<QComboBox>(m_pDrawOptionsBar, static_cast<int>(controlId)) : nullptr;
    if (combo == nullptr)
        return;
    combo->clear();
    for (int i = 0; i < count; ++i)
        combo->addItem(QString::fromStdString(LoadStr(ids[i])));
    combo->setCurrentIndex(selection >= 0 && selection < count ? selection : -1);
}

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
    int& index = m_toolOptions.Working().blendIndex;
    const int count = static_cast<int>(list.size());
    auto* combo = m_pDrawOptionsBar ? FindDlgItem<QComboBox>(m_pDrawOptionsBar, 505) : nullptr;
    if (combo == nullptr)
        return;
    // A freshly made combo shows nothing yet: the index keeps its place when it fits.
    if (combo->count() > 0)
        index = FindBarComboEntry(505, index, list.data(), count);
    else if (index < 0 || index >= count)
        index = 0;
    FillBarCombo(505, list.data(), count, index);
}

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

void CMainFrame::SetMatchModeIndex(int index) {
    m_toolOptions.Working().matchMode = index;
    BuildDrawOptionsBar(m_nCurrentTool);
}

void CMainFrame::FillCustomShapeCombo() {
    auto* combo = m_pDrawOptionsBar ? FindDlgItem<QComboBox>(m_pDrawOptionsBar, 2524) : nullptr;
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
        FillFontCombo(FindDlgItem<QComboBox>(m_pDrawOptionsBar, 950), m_toolOptions.Shared().text.fontName);
}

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

void CMainFrame::ShowBarRadio(const std::vector<UINT>& ids, int index) {
    if (index >= 0 && index < static_cast<int>(ids.size()))
        SetBarCheck(ids[static_cast<size_t>(index)], 1);
}

void CMainFrame::BuildDrawOptionsBar(int toolId) {
    CToolBar* bar = m_pDrawOptionsBar;
    if (bar == nullptr)
        return;
    ToolOptions& w = m_toolOptions.Working();
    const SharedToolValues& shared = m_toolOptions.Shared();
    auto opacity = [&] { SetBarSpin(819, 820, 1, 100, w.opacity); };
    auto tolerance = [&] { SetBarSpin(953, 937, 0, 255, w.tolerance); };
    auto steps = [&] { SetBarSpin(595, 596, 1, 200, w.fadingSteps); };
    auto feather = [&] { SetBarSpin(597, 598, 0, 250, w.feather); };
    auto width = [&] { SetBarSpin(929, 930, 1, 80, w.lineWidth); };
    auto fading = [&] { FillBarCombo(594, kFadingIds, 3, w.fadingMode); };
    auto match = [&] { FillBarCombo(801, kMatchModeIds, 4, w.matchMode); };
    switch (toolId) {
        case kToolZoom:
        case kToolObjectSelector:
        case kToolLayerMover:
        case kToolHandScroller:
        case kToolColorDropper: {
            std::vector<std::string> texts;
            char entry[16];
            for (int n = 16; n >= 2; --n) {
                std::snprintf(entry, sizeof entry, "1:%d", n);
                texts.emplace_back(entry);
            }
            for (int n = 1; n <= 16; ++n) {
                std::snprintf(entry, sizeof entry, "%d:1", n);
                texts.emplace_back(entry);
            }
            // The active image view's zoom; without one the last level stays
            // (the web-page editor's view answers here when it exists).
            if (C_ImageViewAccess* view = GetActiveImageViewAccess())
                m_nBarZoomLevel = view->GetZoomLevel();
            if (auto* combo = FindDlgItem<QComboBox>(bar, 1027)) {
                combo->clear();
                for (const std::string& text : texts)
                    combo->addItem(QString::fromStdString(text));
                SetComboIndex(bar, 1027, std::clamp(m_nBarZoomLevel + kZoomIndexOffset, 0, kZoomEntries - 1));
            }
            break;
        }
        case kToolGrid: {
            SetBarCheck(923, m_showGrid);
            SetBarCheck(924, m_viewRulers);
            SetBarCheck(817, m_normalGrid);
            SetBarCheck(856, m_pixelGrid);
            SetBarCheck(1154, m_bwRuler);
            SetBarCheck(935, m_snapToGrid);
            SetBarSpin(804, 805, 8, 16, m_minZoomGrid);
            FillBarCombo(695, kGridStyleIds, 5, m_gridStyle);
            FillBarCombo(696, kRulerUnitIds, 3, m_rulerUnit);
            QString size;
            if (m_rulerUnit == 0)
                size = QString::number(m_gridSize);
            else
                size = QString::number(m_rulerUnit == 1 ? m_gridSizeInch : m_gridSizeCent, 'f', 2);
            if (auto* edit = FindDlgItem<QLineEdit>(bar, 927))
                edit->setText(size);
            break;
        }
        case kToolFreeTransform:
        case kToolAdvancedCrop:
        case kToolFreeDeform:
            SetBarCheck(537, m_confirmApply);
            SetBarCheck(557, m_draft);
            break;
        case kToolPath:
            SetBarCheck(854, shared.path.visible);
            SetBarCheck(850, shared.path.rubberBand);
            ShowBarRadio(kPathPenButtons, shared.path.pen);
            SetBarCheck(942, w.tabletSize);
            SetBarCheck(940, w.tabletColor);
            break;
        case kToolPencil:
            opacity();
            tolerance();
            steps();
            SetBarCheck(922, m_showBrushPalette);
            RefreshPaintBlendCombo();
            fading();
            match();
            SetBarCheck(942, w.tabletSize);
            SetBarCheck(941, w.tabletOpacity);
            SetBarCheck(940, w.tabletColor);
            SetBarCheck(876, shared.pencilReplacer);
            SetBarCheck(964, shared.pencilUpdatesMatching);
            break;
        case kToolPaintBrush:
        case kToolAirbrush:
            SetBarCheck(922, m_showBrushPalette);
            RefreshPaintBlendCombo();
            fading();
            opacity();
            steps();
            SetBarCheck(1025, w.wetEdges);
            SetBarCheck(942, w.tabletSize);
            SetBarCheck(940, w.tabletColor);
            SetBarCheck(941, w.tabletOpacity);
            SetBarCheck(591, w.eraser);
            if (QWidget* buildInk = FindDlgItem(bar, 514)) {
                // The Airbrush has no build-up of ink.
                if (toolId == kToolPaintBrush)
                    SetBarCheck(514, w.buildInk);
                buildInk->setVisible(toolId == kToolPaintBrush);
            }
            break;
        case kToolCloneBrush:
            SetBarCheck(922, m_showBrushPalette);
            RefreshCloneBlendCombo();
            fading();
            opacity();
            steps();
            SetBarCheck(1025, w.wetEdges);
            SetBarCheck(942, w.tabletSize);
            SetBarCheck(941, w.tabletOpacity);
            SetBarCheck(533, shared.cloneMode);
            SetBarCheck(534, shared.cloneStationary);
            SetBarCheck(514, w.buildInk);
            SetBarCheck(591, w.eraser);
            break;
        case kToolFill:
        case kToolSelectionFill:
            opacity();
            match();
            tolerance();
            if (toolId == kToolFill)
                RefreshFillBlendCombo();
            else
                RefreshSelectionFillBlendCombo();
            SetBarCheck(884, w.antiAlias);
            feather();
            SetBarCheck(1025, w.wetEdges);
            SetBarCheck(636, w.unrestrictedFill);
            SetBarCheck(631, w.mergedMatching);
            break;
        case kToolText:
            RefreshFontCombo();
            SetBarSpin(933, 934, 6, 200, shared.text.size);
            SetBarCheck(943, shared.text.bold);
            SetBarCheck(945, shared.text.italic);
            SetBarCheck(949, shared.text.underline);
            SetBarCheck(948, shared.text.strikeOut);
            ShowBarRadio(kTextAlignButtons, shared.text.align);
            SetBarCheck(884, w.antiAlias);
            break;
        case kToolFreeSelection:
            feather();
            opacity();
            SetBarCheck(884, w.antiAlias);
            SetBarCheck(1025, w.wetEdges);
            break;
        case kToolShapeSelection:
            ShowBarRadio(kSelectionShapeButtons, shared.selShape);
            FillCustomShapeCombo();
            feather();
            opacity();
            SetBarCheck(884, w.antiAlias);
            SetBarCheck(1025, w.wetEdges);
            break;
        case kToolLine:
        case kToolLine2:
            width();
            SetBarCheck(884, w.antiAlias);
            if (toolId == kToolLine) {
                SetBarCheck(766, w.linesConnected);
                SetBarCheck(2567, w.createObject);
            }
            break;
        case kToolShape:
        case kToolShape2:
            SetBarCheck(920, shared.shapeFilled);
            width();
            ShowBarRadio(kShapeButtons, shared.shapeShape);
            SetBarCheck(884, w.antiAlias);
            FillCustomShapeCombo();
            if (toolId == kToolShape) {
                SetBarCheck(766, w.linesConnected);
                SetBarCheck(2567, w.createObject);
            }
            break;
        default:
            // Simple Crop and any other tool show nothing.
            break;
    }
}
