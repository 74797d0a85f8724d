/*
 * Edits the horizontal and vertical curves, the centre options and the shape preset of the free
 * deformation tool. SetTool copies the tool's state into m_working, LoadBuffers spreads that
 * record over the two entries of m_curves, and one graph control shows one entry at a time. The
 * control holds the live edits of the shown curve, so TakeBack has to run before another curve is
 * shown, the mode switches or OK reads the buffers. OK gathers everything into m_working and hands
 * it to the tool with the preset.
 */
#include "effects/ui/FreeDeformationDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "common/Paths.h"
#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/ShellDialogs.h"
#include "effects/FreeDeformTool.h"
#include "effects/ui/FreeDeformCurveGraph.h"
#include "image/PixelBlend.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "resources/Bitmaps.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/EffectsIds.h"

namespace {

constexpr int kCurveSize = 260;
// Indexed by the enum below, so both orders have to match.
constexpr UINT kBitmapIds[4] = {IDB_OPEN, IDB_SAVE, IDB_FREEHAND_MODE, IDB_POINTS_MODE};
enum { kOpenBitmap, kSaveBitmap, kFreehandBitmap, kPointsBitmap };

// The combo's items in preset order.
constexpr UINT kShapeNames[kDeformShapeCount] = {
    IDS_DEFORM_SHAPE_SAME,        IDS_DEFORM_SHAPE_RECTANGULAR, IDS_DEFORM_SHAPE_PENTAGONAL,
    IDS_DEFORM_SHAPE_HEXAGONAL,   IDS_DEFORM_SHAPE_OCTAGONAL,   IDS_DEFORM_SHAPE_OCTAGONAL_2,
    IDS_DEFORM_SHAPE_OVAL,        IDS_DEFORM_SHAPE_OVAL_2,      IDS_DEFORM_SHAPE_DROP,
    IDS_DEFORM_SHAPE_DOUBLE_DROP, IDS_DEFORM_SHAPE_HEART,       IDS_DEFORM_SHAPE_STAR};

// A bitmap that is null or invalid leaves the button without an icon but still working.
void SetIcon(QAbstractButton* button, const CBitmap* bitmap) {
    if (bitmap != nullptr && bitmap->IsValid()) {
        button->setIcon(QPixmap::fromImage(bitmap->GetImage()));
    }
}

// The record stores its 32 points flat, x before y: point 5 comes from pairs[10] and pairs[11].
// The array must hold 64 values.
void PointsFromRecord(const std::int32_t* pairs, POINT* points) {
    for (int i = 0; i < 32; ++i) {
        points[i] = POINT{pairs[2 * i], pairs[2 * i + 1]};
    }
}

// Writes all 32 points whatever the point count, so the entries past the count are stored as well.
void PointsToRecord(const POINT* points, std::int32_t* pairs) {
    for (int i = 0; i < 32; ++i) {
        pairs[2 * i] = points[i].x;
        pairs[2 * i + 1] = points[i].y;
    }
}

}  // namespace

C_FreeDeformationDlg::C_FreeDeformationDlg(QWidget* parent) : CDialog(IDD_FREE_DEFORMATION, parent) {
    setWindowTitle(QStringLiteral("Free Deformation"));
    // Gives the record valid contents at once, so the dialog has curves to show even when no tool
    // is set.
    InitChannelMapRecord(m_working, true);

    // The owner-drawn button the curve control takes the place of.
    m_pCurvePlace = new QPushButton(this);
    SetDlgCtrlID(m_pCurvePlace, IDC_DEFORM_CURVE);
    m_pCurvePlace->setFixedSize(kCurveSize, kCurveSize);

    m_pPoints = new QRadioButton(this);
    SetDlgCtrlID(m_pPoints, IDC_DEFORM_POINTS_MODE);
    m_pFreehand = new QRadioButton(this);
    SetDlgCtrlID(m_pFreehand, IDC_DEFORM_FREEHAND_MODE);
    // Qt makes radio buttons with the same parent exclude each other unless they are grouped. The
    // separate groups keep the mode pair and the horizontal/vertical pair independent.
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_pPoints);
    modes->addButton(m_pFreehand);
    m_pSmooth = new QPushButton(QStringLiteral("&Smooth"), this);
    SetDlgCtrlID(m_pSmooth, IDC_DEFORM_SMOOTH);
    m_pInput = new QLineEdit(this);
    SetDlgCtrlID(m_pInput, IDC_DEFORM_INPUT);
    m_pInput->setReadOnly(true);
    m_pInput->setFixedWidth(48);
    m_pOutput = new QLineEdit(this);
    SetDlgCtrlID(m_pOutput, IDC_DEFORM_OUTPUT);
    m_pOutput->setReadOnly(true);
    m_pOutput->setFixedWidth(48);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(m_pPoints);
    modeRow->addWidget(m_pFreehand);
    modeRow->addWidget(m_pSmooth);
    modeRow->addStretch(1);
    modeRow->addWidget(new QLabel(QStringLiteral("Input:"), this));
    modeRow->addWidget(m_pInput);
    modeRow->addWidget(new QLabel(QStringLiteral("Output:"), this));
    modeRow->addWidget(m_pOutput);

    m_pHorizontal = new QRadioButton(QStringLiteral("&Horizontal"), this);
    SetDlgCtrlID(m_pHorizontal, IDC_DEFORM_HORIZONTAL);
    m_pVertical = new QRadioButton(QStringLiteral("&Vertical"), this);
    SetDlgCtrlID(m_pVertical, IDC_DEFORM_VERTICAL);
    auto* curves = new QButtonGroup(this);
    curves->addButton(m_pHorizontal);
    curves->addButton(m_pVertical);
    m_pReset = new QPushButton(QStringLiteral("&Reset to linear distances"), this);
    SetDlgCtrlID(m_pReset, IDC_DEFORM_RESET);
    auto* curveRow = new QHBoxLayout;
    curveRow->addWidget(m_pHorizontal);
    curveRow->addWidget(m_pVertical);
    curveRow->addStretch(1);
    curveRow->addWidget(m_pReset);

    auto* centre = new QGroupBox(QStringLiteral("Measure From Center"), this);
    m_pFromCentreH = new QCheckBox(QStringLiteral("Hori&zontal distances"), centre);
    SetDlgCtrlID(m_pFromCentreH, IDC_DEFORM_FROM_CENTRE_H);
    m_pFromCentreV = new QCheckBox(QStringLiteral("Ver&tical distances"), centre);
    SetDlgCtrlID(m_pFromCentreV, IDC_DEFORM_FROM_CENTRE_V);
    auto* centreLayout = new QHBoxLayout(centre);
    centreLayout->addWidget(m_pFromCentreH);
    centreLayout->addWidget(m_pFromCentreV);

    m_pShape = new QComboBox(this);
    SetDlgCtrlID(m_pShape, IDC_DEFORM_SHAPE);
    auto* shapeLabel = new QLabel(QStringLiteral("Select S&hape:"), this);
    shapeLabel->setBuddy(m_pShape);
    m_pOpen = new QPushButton(this);
    SetDlgCtrlID(m_pOpen, IDC_DEFORM_OPEN);
    m_pSave = new QPushButton(this);
    SetDlgCtrlID(m_pSave, IDC_DEFORM_SAVE);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(shapeLabel);
    shapeRow->addWidget(m_pShape, 1);
    shapeRow->addWidget(m_pOpen);
    shapeRow->addWidget(m_pSave);

    auto* fields = new QVBoxLayout;
    fields->addWidget(m_pCurvePlace, 0, Qt::AlignHCenter);
    fields->addLayout(modeRow);
    fields->addLayout(curveRow);
    fields->addWidget(centre);
    fields->addLayout(shapeRow);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(
        AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_FREE_DEFORMATION); }), 0,
        Qt::AlignTop);

    // The handlers hang on clicked, which setChecked does not emit, so SelectCurve, OnReset and
    // OnInitDialog can set the buttons without re-entering them.
    QObject::connect(m_pPoints, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    QObject::connect(m_pFreehand, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    QObject::connect(m_pHorizontal, &QRadioButton::clicked, this, [this] { SelectCurve(0); });
    QObject::connect(m_pVertical, &QRadioButton::clicked, this, [this] { SelectCurve(1); });
    QObject::connect(m_pSmooth, &QPushButton::clicked, this, [this] { OnSmooth(); });
    QObject::connect(m_pReset, &QPushButton::clicked, this, [this] { OnReset(); });
    QObject::connect(m_pOpen, &QPushButton::clicked, this, [this] { OnOpen(); });
    QObject::connect(m_pSave, &QPushButton::clicked, this, [this] { OnSave(); });
    // Nothing to do on a change: the dialog fetches the curve through TakeBack when it needs it.
    OnMessage(UM_DEFORM_CURVE_CHANGED, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    // Forwards the owner-draw request for the curve control to the graph. Returning 1 reports it
    // as painted; other controls, or a missing graph, return 0.
    OnMessage(WM_DRAWITEM, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (static_cast<int>(wParam) != IDC_DEFORM_CURVE || m_pGraph == nullptr) {
            return 0;
        }
        m_pGraph->Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
    });
}

// The curve control is a child widget and goes with the dialog.
C_FreeDeformationDlg::~C_FreeDeformationDlg() = default;

// Must come before the dialog opens, since OnInitDialog fills the buffers from m_working. The
// dialog edits this copy, so the tool does not see the changes until OK. The pointer is kept and
// used again by OK, Open and Save.
void C_FreeDeformationDlg::SetTool(C_FreeDeformTool* tool) {
    m_pTool = tool;
    if (tool != nullptr) {
        tool->CopyState(m_working);
    }
}

// The running state is the tool as well (the modal tools join both).
void C_FreeDeformationDlg::SetToolState(C_ModalToolState* state) {
    // A state that is null or not a free deformation tool casts to null; the dialog then has no
    // tool and m_working stays as it was.
    SetTool(dynamic_cast<C_FreeDeformTool*>(state));
}

// Entry 0 is the horizontal curve and entry 1 the vertical one, the same numbers SelectCurve
// takes. The mode is shared by both. The table and the reference table start out as copies of the
// same 256-byte map.
void C_FreeDeformationDlg::LoadBuffers() {
    m_mode = m_working.curveMode;
    const BYTE* maps[2] = {m_working.horizontalMap, m_working.verticalMap};
    const std::int32_t counts[2] = {m_working.horizontalPointCount, m_working.verticalPointCount};
    const std::int32_t* points[2] = {m_working.horizontalPoints, m_working.verticalPoints};
    for (int k = 0; k < 2; ++k) {
        CurveBuffers& c = m_curves[k];
        c.kind = 1;
        std::memcpy(c.table, maps[k], 256);
        std::memcpy(c.reference, maps[k], 256);
        c.pointCount = counts[k];
        PointsFromRecord(points[k], c.points);
    }
}

// Overwrites whatever the control holds, so edits not yet taken back are lost.
void C_FreeDeformationDlg::LoadControl(int k) {
    if (m_pGraph == nullptr) {
        return;
    }
    const CurveBuffers& c = m_curves[k];
    m_pGraph->SetCurve(m_mode, c.kind, c.table, c.reference, c.pointCount, c.points, UM_DEFORM_CURVE_CHANGED);
}

// Stores the control's curve in the entry named by m_shown, which must therefore still name the
// curve on display. Without a graph the buffers keep what LoadBuffers put there, and OK returns
// the curves unchanged.
void C_FreeDeformationDlg::TakeBack() {
    if (m_pGraph == nullptr) {
        return;
    }
    CurveBuffers& c = m_curves[m_shown];
    int count = 0;
    c.kind = m_pGraph->GetCurve(c.table, c.reference, &count, c.points);
    c.pointCount = count;
    // The kind is 1 for both curves, whatever the control reports.
    c.kind = 1;
}

bool C_FreeDeformationDlg::OnInitDialog() {
    // Sets m_mode as well, which the mode buttons below depend on.
    LoadBuffers();
    for (int i = 0; i < 4; ++i) {
        m_bitmaps[i] = LoadSysColorBitmap(kBitmapIds[i]);
    }
    SetIcon(m_pPoints, m_bitmaps[kPointsBitmap].get());
    SetIcon(m_pFreehand, m_bitmaps[kFreehandBitmap].get());
    SetIcon(m_pOpen, m_bitmaps[kOpenBitmap].get());
    SetIcon(m_pSave, m_bitmaps[kSaveBitmap].get());
    m_pPoints->setChecked(m_mode == 1);
    m_pFreehand->setChecked(m_mode == 0);
    m_pFromCentreH->setChecked(m_working.horizontalFromCentre != 0);
    m_pFromCentreV->setChecked(m_working.verticalFromCentre != 0);
    // Makes the graph once; opening the same dialog object again reuses the control already in
    // place.
    if (m_pGraph == nullptr) {
        C_DeformCurveGraph* graph = CreateDeformCurveGraph();
        // Either no factory or a failed placement leaves m_pGraph null. The functions that use the
        // graph test for that, so the rest of the dialog keeps working.
        if (graph != nullptr && graph->SubclassDlgItem(IDC_DEFORM_CURVE, this)) {
            graph->SetShowOption(1);
            graph->GetWindow()->setFixedSize(kCurveSize, kCurveSize);
            m_pGraph = graph;
        } else {
            delete graph;  // never placed in the dialog: nothing else holds it
        }
    }

    m_shown = 0;
    // Emptied first so that opening the dialog again does not list the shapes twice. The item's
    // index is the preset number OK passes to the tool, and it starts at 0 each time.
    m_pShape->clear();
    for (UINT id : kShapeNames) {
        m_pShape->addItem(QString::fromStdString(LoadStr(id)));
    }
    m_shape = 0;
    m_pShape->setCurrentIndex(0);

    // Has to precede SelectCurve, which begins by taking the control's curve back into entry 0: an
    // unloaded control would overwrite the horizontal curve just read from the record.
    LoadControl(0);
    SelectCurve(0);
    return CDialog::OnInitDialog();
}

// Serves both the horizontal/vertical buttons and the initial display. Selecting the curve already
// shown just stores and reloads it.
void C_FreeDeformationDlg::SelectCurve(int k) {
    m_pHorizontal->setChecked(k == 0);
    m_pVertical->setChecked(k == 1);
    // Before m_shown changes, or the edits of the curve being left would land in the other entry.
    TakeBack();
    m_shown = k;
    // Smoothing applies to free-hand curves, so the button is hidden in point mode.
    m_pSmooth->setVisible(m_mode == 0);
    LoadControl(k);
}

// A click on the button already checked also arrives here and changes nothing, as the mode is the
// same.
void C_FreeDeformationDlg::OnModeClicked() {
    const int mode = m_pPoints->isChecked() ? 1 : 0;
    if (mode == m_mode) {
        return;
    }
    // The shown curve's edits live in the control until taken back.
    TakeBack();
    if (m_pGraph != nullptr) {
        for (CurveBuffers& c : m_curves) {
            // Passes a copy, so the kind in the buffer stays as it is whatever the graph writes.
            std::int32_t kind = c.kind;
            // Called with the mode being left, while m_mode still holds it. Leaving point mode (1)
            // rebuilds the tables from the points; leaving free-hand mode (0) derives the points
            // from the table. Both curves are converted because they share the mode, and the new
            // mode would otherwise show stale data.
            m_pGraph->SyncCurve(m_mode, kind, c.table, c.reference, c.pointCount, c.points);
        }
    }
    m_mode = mode;
    m_pSmooth->setVisible(m_mode == 0);
    LoadControl(m_shown);
}

void C_FreeDeformationDlg::OnSmooth() {
    if (m_pGraph != nullptr) {
        m_pGraph->Smooth();
    }
}

// Resets both curves, not just the shown one, and drops the control's edits by loading over them
// without TakeBack. The centre boxes and the shape stay as chosen. The tool is untouched until OK.
void C_FreeDeformationDlg::OnReset() {
    InitChannelMapRecord(m_working, false);
    LoadBuffers();
    LoadControl(m_shown);
    // The buttons are set to point mode outright, which has to agree with the curveMode
    // LoadBuffers just took from the record.
    m_pPoints->setChecked(true);
    m_pFreehand->setChecked(false);
    m_pSmooth->setVisible(false);
}

void C_FreeDeformationDlg::OnOK() {
    // A combo without a selection reports -1, which becomes preset 0.
    m_shape = std::max(0, m_pShape->currentIndex());
    // Fetches the shown curve's last edits; the other curve was stored when it was left.
    TakeBack();
    m_working.curveMode = m_mode;
    m_working.horizontalFromCentre = m_pFromCentreH->isChecked() ? 1 : 0;
    std::memcpy(m_working.horizontalMap, m_curves[0].table, 256);
    m_working.horizontalPointCount = m_curves[0].pointCount;
    PointsToRecord(m_curves[0].points, m_working.horizontalPoints);
    m_working.verticalFromCentre = m_pFromCentreV->isChecked() ? 1 : 0;
    std::memcpy(m_working.verticalMap, m_curves[1].table, 256);
    m_working.verticalPointCount = m_curves[1].pointCount;
    PointsToRecord(m_curves[1].points, m_working.verticalPoints);
    if (m_pTool != nullptr) {
        m_pTool->SetStateAndPreset(&m_working, m_shape);
    }
    EndDialog(IDOK);
}

// Until a path has been stored, the file prompt starts from the pattern *.kzd in the program
// folder. Open and Save share the setting, so each starts where the other left off.
std::string C_FreeDeformationDlg::RememberedFileName() const {
    std::string folder;
    GetProgramFolder(folder);
    std::string fallback = "*.kzd";
    ChangeFileFolder(fallback, folder);
    return ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_DFORMIOFILENAME, fallback);
}

void C_FreeDeformationDlg::OnOpen() {
    std::string path;
    if (!PromptFileName(true, RememberedFileName(), IDS_DEFORM_OPEN_TITLE, IDS_DEFORM_EXTENSION,
                        IDS_DEFORM_FILTER, this, path, false)) {
        return;
    }
    // Stored before the file is read, so the next prompt starts here even if loading fails.
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_DFORMIOFILENAME, path);
    if (m_pTool != nullptr && m_pTool->LoadFromFile(path)) {
        // Closes directly instead of through OnOK, which would write the dialog's own curves over
        // the state the tool has just loaded.
        EndDialog(IDOK);
        return;
    }
    // Also reached when there is no tool; the dialog stays open with its curves intact.
    AfxMessageBox(IDS_FILE_NOT_RECOGNIZED);
}

void C_FreeDeformationDlg::OnSave() {
    std::string path;
    if (!PromptFileName(false, RememberedFileName(), IDS_DEFORM_SAVE_TITLE, IDS_DEFORM_EXTENSION,
                        IDS_DEFORM_FILTER, this, path, false)) {
        return;
    }
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_DFORMIOFILENAME, path);
    // A missing tool is reported like a failed write. The dialog stays open either way.
    if (m_pTool == nullptr || !m_pTool->SaveToFile(path)) {
        AfxMessageBox(IDS_WRITE_ERROR);
    }
}
