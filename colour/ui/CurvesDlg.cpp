#include "colour/ui/CurvesDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "colour/ui/CurveGraphCtrl.h"
#include "common/PresetFiles.h"
#include "common/Settings.h"
#include "common/ToneTables.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/DropperButton.h"
#include "common/ui/ShellDialogs.h"
#include "platform/gdi/DC.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"

namespace {

constexpr UINT IDS_SEC_PREFERENCES = 45088;
constexpr UINT IDS_SEC_COLOR_CONV = 45009;
constexpr const char* kCurvesFileKey = "CurvesIOFileName";
constexpr UINT IDS_OPEN_CURVES = 2305;
constexpr UINT IDS_SAVE_CURVES = 2393;
constexpr UINT IDS_CURVES_EXT = 2108;
constexpr UINT IDS_CURVES_FILTER = 2109;
constexpr UINT IDS_STANDARD = 2431;  // "<< St&andard"
constexpr UINT IDS_ADVANCED = 2003;  // "&Advanced >>"

constexpr UINT IDB_DROPPER = 1047;
constexpr UINT IDB_OPEN = 1051;
constexpr UINT IDB_SAVE = 1052;
constexpr UINT IDB_FREEHAND = 1068;
constexpr UINT IDB_POINT_MODE = 1044;

constexpr COLORREF kDropperColors[3] = {0x000000, 0x808080, 0xFFFFFF};
constexpr int kDropperIds[3] = {C_CurvesDlg::IDC_DROPPER_LOW, C_CurvesDlg::IDC_DROPPER_MID,
                                C_CurvesDlg::IDC_DROPPER_HIGH};

// Layout in pixels.
constexpr int kMargin = 8;
constexpr int kCurveSide = 258;  // a 256-pixel plot inside the frame
constexpr int kCurveTop = 34;
constexpr int kSide = kMargin + kCurveSide + 10;  // the column right of the curve
constexpr int kRight = kSide + 180;               // the buttons' column
constexpr int kWidth = kRight + 108;
constexpr int kGroupTop = 384;
constexpr int kGroupHeight = 96;
constexpr int kThumbSide = 150;

std::string FormatTwo(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%-5.2lf", value);
    std::string out(text);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

// The control at its place, with its id (0: none).
template <class T>
T* Place(T* control, int id, int x, int y, int w, int h) {
    if (id != 0)
        SetDlgCtrlID(control, id);
    control->setGeometry(x, y, w, h);
    return control;
}

void SetIcon(QAbstractButton* button, const std::unique_ptr<CBitmap>& bitmap) {
    if (bitmap && bitmap->IsValid())
        button->setIcon(QPixmap::fromImage(bitmap->GetImage()));
}

}  // namespace

// Focus in selects an advanced edit's text; focus out rewrites the group.
class C_CurvesDlg::EditWatcher : public QObject {
public:
    explicit EditWatcher(C_CurvesDlg* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            m_dialog->WriteAdvancedEdits();
        }
        return false;
    }

private:
    C_CurvesDlg* m_dialog;
};

C_CurvesDlg::C_CurvesDlg(QWidget* parent)
    : CDialog(IDD, parent), m_pCurve(std::make_unique<C_CurveGraphCtrl>()) {
    setWindowTitle(QStringLiteral("Curves"));
    setModal(false);
    m_pWatcher = new EditWatcher(this);

    const char* channelTexts[4] = {"All &channels", "&R", "&G", "&B"};
    const int channelX[4] = {kMargin, kMargin + 100, kMargin + 144, kMargin + 188};
    auto* channels = new QButtonGroup(this);
    for (int c = 0; c < 4; ++c) {
        m_pChannels[c] = Place(new QRadioButton(QString::fromUtf8(channelTexts[c]), this), kChannelIds[c],
                               channelX[c], 8, c == 0 ? 96 : 40, 22);
        channels->addButton(m_pChannels[c]);
        QObject::connect(m_pChannels[c], &QRadioButton::clicked, this, [this, c] { SelectChannel(c); });
    }
    // The curve control takes this slot's place at initialisation.
    Place(new QWidget(this), IDC_CURVE, kMargin, kCurveTop, kCurveSide, kCurveSide);
    const int readouts = kCurveTop + kCurveSide + 6;
    Place(new QLabel(QStringLiteral("Input:"), this), 0, kMargin, readouts, 44, 22);
    Place(new QLineEdit(this), IDC_INPUT, kMargin + 46, readouts, 44, 22)->setReadOnly(true);
    Place(new QLabel(QStringLiteral("Output:"), this), 0, kMargin + 100, readouts, 52, 22);
    Place(new QLineEdit(this), IDC_OUTPUT, kMargin + 154, readouts, 44, 22)->setReadOnly(true);

    m_pPointMode = Place(new QRadioButton(this), IDC_POINT_MODE, kSide, kCurveTop, 48, 26);
    m_pFreehandMode = Place(new QRadioButton(this), IDC_FREEHAND_MODE, kSide, kCurveTop + 30, 48, 26);
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_pPointMode);
    modes->addButton(m_pFreehandMode);
    QObject::connect(m_pPointMode, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    QObject::connect(m_pFreehandMode, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    m_pSmooth =
        Place(new QPushButton(QStringLiteral("&Smooth"), this), IDC_SMOOTH, kSide, kCurveTop + 62, 70, 24);
    QObject::connect(m_pSmooth, &QPushButton::clicked, this, [this] {
        if (m_bCurvePlaced)
            m_pCurve->Smooth();
    });
    auto* open = Place(new QPushButton(this), IDC_OPEN, kSide, kCurveTop + 96, 28, 26);
    auto* save = Place(new QPushButton(this), IDC_SAVE, kSide + 32, kCurveTop + 96, 28, 26);
    QObject::connect(open, &QPushButton::clicked, this, [this] { OnOpenPreset(); });
    QObject::connect(save, &QPushButton::clicked, this, [this] { OnSavePreset(); });
    for (int i = 0; i < 3; ++i) {
        Place(new COwnerDrawButton(this), kDropperIds[i], kSide + i * 36, kCurveTop + 132, 32, 38);
        const int id = kDropperIds[i];
        OnCommand(id, BN_CLICKED, [this, id] { OnDropperClicked(id); });
    }
    m_pThumbnail =
        Place(new COwnerDrawButton(this), IDC_THUMBNAIL, kSide, kCurveTop + 180, kThumbSide, kThumbSide);

    m_pImagePreview = Place(new QCheckBox(QStringLiteral("Image preview"), this), IDC_IMAGE_PREVIEW, kMargin,
                            readouts + 30, 200, 22);
    QObject::connect(m_pImagePreview, &QCheckBox::clicked, this, [this] { ApplyPreview(); });
    m_pIndependent = Place(new QCheckBox(QStringLiteral("Auto-adjust color channels independently"), this),
                           IDC_INDEPENDENT, kMargin, readouts + 54, 320, 22);

    // The buttons' column.
    auto* buttons = AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD); });
    buttons->setGeometry(kRight, kMargin, 100, 96);
    const struct {
        int id;
        const char* text;
        int y;
    } rightButtons[] = {{IDC_REVERT, "&Revert", 110},          {IDC_MAKE_LAYER, "&Make Layer", 140},
                        {IDC_AUTO_NORMAL, "&Normal", 190},     {IDC_AUTO_LOW_KEY, "&Low key", 220},
                        {IDC_AUTO_HIGH_KEY, "&High key", 250}, {IDC_ADVANCED, "&Advanced >>", 300}};
    for (const auto& b : rightButtons) {
        auto* button = Place(new QPushButton(QString::fromUtf8(b.text), this), b.id, kRight, b.y, 100, 26);
        button->setAutoDefault(false);
    }
    Place(new QLabel(QStringLiteral("Auto"), this), 0, kRight, 170, 100, 18);
    m_pAdvanced = GetDlgItem<QPushButton>(IDC_ADVANCED);
    QObject::connect(GetDlgItem<QPushButton>(IDC_REVERT), &QPushButton::clicked, this, [this] { Revert(); });
    QObject::connect(GetDlgItem<QPushButton>(IDC_MAKE_LAYER), &QPushButton::clicked, this,
                     [this] { OnMakeLayer(); });
    for (int id : {IDC_AUTO_NORMAL, IDC_AUTO_LOW_KEY, IDC_AUTO_HIGH_KEY})
        QObject::connect(GetDlgItem<QPushButton>(id), &QPushButton::clicked, this,
                         [this, id] { AutoAdjust(id); });
    QObject::connect(m_pAdvanced, &QPushButton::clicked, this, [this] {
        m_settings.advanced = m_settings.advanced ? 0 : 1;
        ApplyAdvancedState();
    });

    // The advanced options.
    m_pGroup = Place(new QGroupBox(QStringLiteral("Auto adjustment options"), this), IDC_ADVANCED_GROUP,
                     kMargin, kGroupTop, kWidth - 2 * kMargin, kGroupHeight);
    const struct {
        int id;
        const char* label;
        int x;
        int y;
    } edits[5] = {{IDC_WHITE_CLIP, "White clip %:", 12, 24},
                  {IDC_BLACK_CLIP, "Black clip %:", 12, 56},
                  {IDC_GAMMA_NORMAL, "Normal:", 190, 24},
                  {IDC_GAMMA_LOW_KEY, "Low key:", 190, 56},
                  {IDC_GAMMA_HIGH_KEY, "Hi key:", 340, 24}};
    for (int i = 0; i < 5; ++i) {
        Place(new QLabel(QString::fromUtf8(edits[i].label), m_pGroup), 0, edits[i].x, edits[i].y, 84, 22);
        QLineEdit* edit = Place(new QLineEdit(m_pGroup), edits[i].id, edits[i].x + 86, edits[i].y, 56, 22);
        m_pAdvancedEdits[i] = edit;
        edit->installEventFilter(m_pWatcher);
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, edit] { ReadAdvancedEdit(edit); });
    }
    m_pDefaults = Place(new QPushButton(QStringLiteral("Defaults"), m_pGroup), IDC_DEFAULTS, 340, 56, 90, 26);
    m_pDefaults->setAutoDefault(false);
    QObject::connect(m_pDefaults, &QPushButton::clicked, this, [this] { OnDefaults(); });
    m_fullHeight = kGroupTop + kGroupHeight + kMargin;
    m_standardHeight = kGroupTop;
    resize(kWidth, m_fullHeight);

    for (CurveState& curve : m_curves)
        SetNeutralCurve(curve);
    ResetCurvesLevels(m_levels);

    OnMessage(kCurveNotify, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (static_cast<int>(wParam) == IDC_CURVE)
            ApplyPreview();
        return 0;
    });
    OnMessage(UM_COLOR_PICKED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnColorPicked(static_cast<COLORREF>(wParam));
        return 0;
    });
    OnMessage(WM_DRAWITEM, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const int id = static_cast<int>(wParam);
        if (id == IDC_CURVE && m_bCurvePlaced) {
            m_pCurve->Draw(item);
            return TRUE;
        }
        if (id == IDC_THUMBNAIL && item && item->pDC) {
            DrawThumbnail(*item->pDC);
            return TRUE;
        }
        if (std::find(std::begin(kDropperIds), std::end(kDropperIds), id) != std::end(kDropperIds)) {
            DrawDropper(id, item);
            return TRUE;
        }
        return FALSE;
    });
}

C_CurvesDlg::~C_CurvesDlg() = default;

void C_CurvesDlg::SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                                    C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult,
                                    C_Image* thumbMask, int hasSelection, int useMask) {
    m_ctx = C_EffectPreviewContext{};
    m_ctx.hasSelection = hasSelection;
    m_ctx.view = view;
    m_ctx.source = source;
    m_ctx.work = work;
    m_ctx.mask = useMask ? mask : nullptr;
    m_ctx.thumb = thumb;
    m_ctx.thumbOriginal = thumbOriginal;
    m_ctx.thumbResult = thumbResult;
    m_ctx.thumbMask = useMask ? thumbMask : nullptr;
    m_ctx.drawMask = thumbMask;
    m_bModified = false;
}

BOOL C_CurvesDlg::GetResult(BYTE (*tables)[256], std::int32_t* counts,
                            POINT (*points)[kCurveStatePoints]) const {
    std::memcpy(tables, m_resultTables, sizeof m_resultTables);
    std::memcpy(counts, m_resultCounts, sizeof m_resultCounts);
    std::memcpy(points, m_resultPoints, sizeof m_resultPoints);
    return m_bMakeLayer;
}

// ---- Settings ----

void C_CurvesDlg::LoadSettings() {
    Settings& s = m_settings;
    s.lowDiscard = ReadSettingDoubleClampedNamed(IDS_SEC_PREFERENCES, "LowDiscard", 0.005, 0.0, 0.2);
    s.hiDiscard = ReadSettingDoubleClampedNamed(IDS_SEC_PREFERENCES, "HiDiscard", 0.005, 0.0, 0.2);
    s.midPointNormal = ReadSettingDoubleClampedNamed(IDS_SEC_PREFERENCES, "MidPointNormal",
                                                     GammaToMidPoint(1.0), 0.01, 0.99);
    s.midPointLow =
        ReadSettingDoubleClampedNamed(IDS_SEC_PREFERENCES, "MidPointLow", GammaToMidPoint(1.3), 0.01, 0.99);
    s.midPointHi =
        ReadSettingDoubleClampedNamed(IDS_SEC_PREFERENCES, "MidPointHi", GammaToMidPoint(0.7), 0.01, 0.99);
    s.previewImage = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "PreviewImage", 1);
    s.independent = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "IndepChanAutoAdj", 1);
    s.advanced = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "HistAdvanced", 0);
    // Any stored value but 0 is point mode: the two modes are all there is.
    s.mode = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "CurvesCurves", 1) != 0 ? 1 : 0;
}

void C_CurvesDlg::SaveSettings() {
    const Settings& s = m_settings;
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "LowDiscard", s.lowDiscard);
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "HiDiscard", s.hiDiscard);
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "MidPointNormal", s.midPointNormal);
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "MidPointLow", s.midPointLow);
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "MidPointHi", s.midPointHi);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "PreviewImage", m_pImagePreview->isChecked() ? 1 : 0);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "IndepChanAutoAdj", m_pIndependent->isChecked() ? 1 : 0);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "HistAdvanced", s.advanced);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "CurvesCurves", s.mode);
}

// ---- Initialisation and closing ----

bool C_CurvesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadSettings();
    m_pImagePreview->setChecked(m_settings.previewImage != 0);
    m_pIndependent->setChecked(m_settings.independent != 0);
    std::memset(&m_histogram, 0, sizeof m_histogram);
    if (m_ctx.source)
        m_ctx.source->ComputeHistogram(m_histogram, m_ctx.mask);
    m_histogramBackup = m_histogram;
    ResetCurvesAndLevels();
    WriteAdvancedEdits();
    if (!m_bitmaps[0]) {
        const UINT ids[5] = {IDB_DROPPER, IDB_OPEN, IDB_SAVE, IDB_FREEHAND, IDB_POINT_MODE};
        for (int i = 0; i < 5; ++i)
            m_bitmaps[i] = LoadSysColorBitmap(ids[i]);
        SetIcon(GetDlgItem<QPushButton>(IDC_OPEN), m_bitmaps[1]);
        SetIcon(GetDlgItem<QPushButton>(IDC_SAVE), m_bitmaps[2]);
        SetIcon(m_pFreehandMode, m_bitmaps[3]);
        SetIcon(m_pPointMode, m_bitmaps[4]);
    }
    SetModeButtons(m_settings.mode);
    if (!m_bCurvePlaced)
        m_bCurvePlaced = m_pCurve->SubclassDlgItem(IDC_CURVE, this);
    m_nDropper = 0;
    m_nChannel = 0;
    m_pChannels[0]->setChecked(true);
    LoadControl();
    m_pSmooth->setVisible(m_settings.mode == 0);
    if (m_registrar)
        m_registrar(this);
    ApplyAdvancedState();
    m_bMakeLayer = FALSE;
    return true;
}

void C_CurvesDlg::Close() {
    SaveSettings();
    if (m_registrar)
        m_registrar(nullptr);
    const BOOL apply = m_bModified ? TRUE : FALSE;
    DestroyWindow();
    std::function<void(BOOL)> end = m_endRun;
    m_ctx = C_EffectPreviewContext{};
    if (end)
        end(apply);
}

void C_CurvesDlg::OnOK() {
    TakeBack();
    if (!m_pImagePreview->isChecked() && m_ctx.source) {
        BeginWaitCursor();
        ApplyMappings(m_ctx.source, m_ctx.mask);
        EndWaitCursor();
    }
    Close();
}

void C_CurvesDlg::OnCancel() {
    Revert();
    Close();
}

void C_CurvesDlg::OnMakeLayer() {
    TakeBack();
    for (int c = 0; c < kCurveChannels; ++c) {
        std::memcpy(m_resultTables[c], m_curves[c].table, kCurveLevels);
        m_resultCounts[c] = m_curves[c].pointCount;
        std::memcpy(m_resultPoints[c], m_curves[c].points, sizeof m_resultPoints[c]);
    }
    m_bMakeLayer = TRUE;
    Revert();
    Close();
}

void C_CurvesDlg::Revert() {
    if (m_bModified) {
        RestoreImages();
        m_bModified = false;
    }
    ResetCurvesAndLevels();
    LoadControl();
    SelectChannel(0);
    RestoreImages();
}

// ---- Curves and channels ----

void C_CurvesDlg::ResetCurvesAndLevels() {
    m_histogram = m_histogramBackup;
    ResetCurvesLevels(m_levels);
    ResetCurves(m_curves);
}

void C_CurvesDlg::TakeBack() {
    if (!m_bCurvePlaced)
        return;
    CurveState& curve = m_curves[m_nChannel];
    int count = 0;
    curve.dirty = m_pCurve->GetCurve(curve.table, curve.freehandTable, &count, curve.points);
    curve.pointCount = count;
}

void C_CurvesDlg::LoadControl() {
    if (!m_bCurvePlaced)
        return;
    const CurveState& curve = m_curves[m_nChannel];
    m_pCurve->SetCurve(m_settings.mode, curve.dirty, curve.table, curve.freehandTable, curve.pointCount,
                       curve.points, kCurveNotify);
}

void C_CurvesDlg::SetModeButtons(int mode) {
    m_pPointMode->setChecked(mode != 0);
    m_pFreehandMode->setChecked(mode == 0);
}

void C_CurvesDlg::SelectChannel(int channel) {
    if (channel < 0 || channel >= kCurveChannels)
        return;
    m_pChannels[channel]->setChecked(true);
    TakeBack();
    m_nChannel = channel;
    m_pSmooth->setVisible(m_settings.mode == 0);
    LoadControl();
}

void C_CurvesDlg::OnModeClicked() {
    const int mode = m_pPointMode->isChecked() ? 1 : 0;
    if (mode == m_settings.mode)
        return;
    TakeBack();
    for (CurveState& curve : m_curves)
        SyncCurveState(m_settings.mode, curve);
    if (m_bCurvePlaced)
        m_pCurve->SyncPoints();
    m_settings.mode = mode;
    SelectChannel(m_nChannel);
}

// ---- Preview ----

void C_CurvesDlg::RefreshView() {
    if (!m_ctx.view)
        return;
    if (m_ctx.hasSelection)
        m_ctx.view->RedrawSelection(FALSE);
    else
        m_ctx.view->RefreshActiveLayer();
}

void C_CurvesDlg::RestoreImages() {
    if (m_ctx.thumb && m_ctx.thumbOriginal) {
        m_ctx.thumb->CopyBits(*m_ctx.thumbOriginal);
        if (m_ctx.thumbResult)
            m_ctx.thumbResult->CopyBits(*m_ctx.thumbOriginal);
    }
    if (m_ctx.source && m_ctx.work)
        m_ctx.source->CopyBits(*m_ctx.work);
    m_pThumbnail->update();
    RefreshView();
}

void C_CurvesDlg::ApplyMappings(C_Image* target, const C_Image* mask) {
    BYTE red[kCurveLevels], green[kCurveLevels], blue[kCurveLevels];
    BuildCurvesMappings(m_curves, red, green, blue);
    target->ApplyChannelMaps(red, green, blue, mask);
}

void C_CurvesDlg::ApplyPreview() {
    BeginWaitCursor();
    RestoreImages();
    m_bModified = true;
    if (m_ctx.thumb && m_ctx.thumbResult)
        m_ctx.thumbResult->CopyBits(*m_ctx.thumb);
    TakeBack();
    if (m_ctx.thumb)
        ApplyMappings(m_ctx.thumb, m_ctx.thumbMask);
    if (m_pImagePreview->isChecked() && m_ctx.source) {
        ApplyMappings(m_ctx.source, m_ctx.mask);
        RefreshView();
    }
    m_pThumbnail->update();
    EndWaitCursor();
}

// ---- Automatic adjustment and droppers ----

void C_CurvesDlg::AutoAdjust(int button) {
    m_autoMidPoint = button == IDC_AUTO_LOW_KEY    ? m_settings.midPointLow
                     : button == IDC_AUTO_HIGH_KEY ? m_settings.midPointHi
                                                   : m_settings.midPointNormal;
    ResetCurvesAndLevels();
    m_settings.mode = 1;
    SetModeButtons(1);
    AutoCurvesLevels(m_levels, m_histogram.red, m_histogram.green, m_histogram.blue,
                     m_pIndependent->isChecked(), m_settings.lowDiscard, m_settings.hiDiscard,
                     m_autoMidPoint);
    CurvesFromLevels(m_curves, m_levels, 1, 3);
    LoadControl();
    SelectChannel(m_nChannel);
    ApplyPreview();
}

void C_CurvesDlg::OnDropperClicked(int id) {
    const int old = m_nDropper;
    m_nDropper = m_nDropper == id ? 0 : id;
    if (QWidget* button = GetDlgItem(id))
        button->update();
    if (old != 0 && old != id)
        if (QWidget* button = GetDlgItem(old))
            button->update();
}

void C_CurvesDlg::OnColorPicked(COLORREF color) {
    const CurvesDropper dropper = m_nDropper == IDC_DROPPER_LOW    ? CurvesDropper::low
                                  : m_nDropper == IDC_DROPPER_MID  ? CurvesDropper::mid
                                  : m_nDropper == IDC_DROPPER_HIGH ? CurvesDropper::high
                                                                   : CurvesDropper::none;
    TakeBack();
    int first = 0, last = 0;
    if (!ApplyCurvesDropper(m_levels, dropper, color, m_nChannel, first, last))
        return;
    m_settings.mode = 1;
    SetModeButtons(1);
    CurvesFromLevels(m_curves, m_levels, first, last);
    LoadControl();
    SelectChannel(m_nChannel);
    ApplyPreview();
}

// ---- Presets ----

void C_CurvesDlg::OnOpenPreset() {
    std::string path = ReadSettingStringNamed(IDS_SEC_COLOR_CONV, kCurvesFileKey, "");
    if (!PromptFileName(true, path, IDS_OPEN_CURVES, IDS_CURVES_EXT, IDS_CURVES_FILTER, this, path, true))
        return;
    BYTE tables[kCurveChannels * kCurveLevels];
    if (!ReadCurvesPresetFile(path, tables))
        return;
    for (int c = 0; c < kCurveChannels; ++c) {
        CurveState& curve = m_curves[c];
        std::memcpy(curve.table, tables + c * kCurveLevels, kCurveLevels);
        std::memcpy(curve.freehandTable, curve.table, kCurveLevels);
        curve.dirty = 1;
    }
    m_settings.mode = 0;
    SetModeButtons(0);
    WriteSettingStringNamed(IDS_SEC_COLOR_CONV, kCurvesFileKey, path);
    LoadControl();
    SelectChannel(m_nChannel);
    ApplyPreview();
}

void C_CurvesDlg::OnSavePreset() {
    TakeBack();
    std::string path = ReadSettingStringNamed(IDS_SEC_COLOR_CONV, kCurvesFileKey, "");
    if (!PromptFileName(false, path, IDS_SAVE_CURVES, IDS_CURVES_EXT, IDS_CURVES_FILTER, this, path, false))
        return;
    WriteSettingStringNamed(IDS_SEC_COLOR_CONV, kCurvesFileKey, path);
    BYTE tables[kCurveChannels * kCurveLevels];
    for (int c = 0; c < kCurveChannels; ++c)
        std::memcpy(tables + c * kCurveLevels, m_curves[c].table, kCurveLevels);
    WriteCurvesPresetFile(path, tables);
}

// ---- Advanced options ----

void C_CurvesDlg::ApplyAdvancedState() {
    const bool advanced = m_settings.advanced != 0;
    for (QLineEdit* edit : m_pAdvancedEdits)
        edit->setEnabled(advanced);
    m_pDefaults->setEnabled(advanced);
    m_pAdvanced->setText(QString::fromStdString(LoadStr(advanced ? IDS_STANDARD : IDS_ADVANCED)));
    const int height = advanced ? m_fullHeight : m_standardHeight;
    QRect frame = geometry();
    frame.setHeight(height);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (frame.right() > area.right())
            frame.moveRight(area.right());
        if (frame.bottom() > area.bottom())
            frame.moveBottom(area.bottom());
    }
    setFixedSize(kWidth, height);
    if (isVisible())
        move(frame.topLeft());
}

void C_CurvesDlg::WriteAdvancedEdits() {
    m_bWritingEdits = true;
    const double values[5] = {
        m_settings.hiDiscard * 100, m_settings.lowDiscard * 100, MidPointToGamma(m_settings.midPointNormal),
        MidPointToGamma(m_settings.midPointLow), MidPointToGamma(m_settings.midPointHi)};
    for (int i = 0; i < 5; ++i)
        m_pAdvancedEdits[i]->setText(QString::fromStdString(FormatTwo(values[i])));
    m_bWritingEdits = false;
}

void C_CurvesDlg::ReadAdvancedEdit(QLineEdit* edit) {
    if (m_bWritingEdits)
        return;
    bool ok = false;
    double value = edit->text().trimmed().toDouble(&ok);
    if (!ok)
        return;
    const int index =
        static_cast<int>(std::find(std::begin(m_pAdvancedEdits), std::end(m_pAdvancedEdits), edit) -
                         std::begin(m_pAdvancedEdits));
    if (index < 2) {
        value /= 100;
        ClampDiscardFraction(value);
        (index == 0 ? m_settings.hiDiscard : m_settings.lowDiscard) = value;
        return;
    }
    value = GammaToMidPoint(value);
    ClampMidPoint(value);
    double* mids[3] = {&m_settings.midPointNormal, &m_settings.midPointLow, &m_settings.midPointHi};
    *mids[index - 2] = value;
}

void C_CurvesDlg::OnDefaults() {
    m_settings.lowDiscard = 0.005;
    m_settings.hiDiscard = 0.005;
    m_settings.midPointNormal = GammaToMidPoint(1.0);
    m_settings.midPointLow = GammaToMidPoint(1.3);
    m_settings.midPointHi = GammaToMidPoint(0.7);
    WriteAdvancedEdits();
}

// ---- Drawing ----

void C_CurvesDlg::DrawThumbnail(CDC& dc) {
    const C_Image* thumb = m_ctx.thumb;
    if (!thumb) {
        DrawPushButtonFrame(m_pThumbnail, &dc, false, nullptr);
        return;
    }
    if (!m_ctx.drawMask || !m_display.Copy(thumb)) {
        thumb->DrawInWindow(m_pThumbnail, &dc);
        return;
    }
    if (m_ctx.view)
        m_display.SetBackgroundColor(m_ctx.view->GetEffectBackgroundColor());
    m_display.FillRectMasked(0, m_ctx.drawMask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    m_display.DrawInWindow(m_pThumbnail, &dc);
}

void C_CurvesDlg::DrawDropper(int id, const DRAWITEMSTRUCT* item) {
    const int index = static_cast<int>(std::find(std::begin(kDropperIds), std::end(kDropperIds), id) -
                                       std::begin(kDropperIds));
    DrawDropperButton(id, item, m_bitmaps[0].get(), m_nDropper == id, kDropperColors[index]);
}
