/*
 * Builds the dialog and carries its choices in and out. The constructor makes the controls;
 * OnInitDialog fills them from the application's document list and the stored options; OnOK reads
 * them back into m_options, copies that into m_record and saves it, and GetResult then hands out
 * the record with the two images. The four numeric edits travel through m_binding, while the radio
 * buttons and the blending mode are moved by hand. SetSources has to come before the dialog runs,
 * since OnInitDialog already reads the documents.
 */
#include "effects/ui/OperateImagesDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstddef>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/ui/Window.h"

namespace {

// Compared with what GetBlendModeByIndex returns, not with a position in the combo.
constexpr int kBlendDissolve = 1;

// The operation radio buttons in table order, with the operation each stands for.
struct OperationButton {
    int id;
    const char* text;
    // The number kept in the stored record. OnInitDialog finds the button by it and OnOK writes
    // it, so changing a code changes what existing settings mean.
    int code;
};
// A position here is also the position in m_operations, so the size must agree with that array and
// with the loops that run to 7. Entry 1, "&Add", is the fallback of OnInitDialog.
constexpr OperationButton kOperations[7] = {
    {IDC_OPERATE_REPLACE, "&Replace", 0},       {IDC_OPERATE_ADD, "&Add", 1},
    {IDC_OPERATE_SUBTRACT, "&Subtract", 2},     {IDC_OPERATE_MULTIPLY, "&Multiply", 3},
    {IDC_OPERATE_DIFFERENCE, "Di&fference", 4}, {IDC_OPERATE_DARKER, "&Darker", 5},
    {IDC_OPERATE_LIGHTER, "&Lighter", 6},
};

// The edits bound to the stored record; the operation, the overflow choice
// and the blending mode the dialog moves itself.
constexpr C_OptionControl kOperateImagesControls[] = {
    {IDC_OPERATE_DIVISOR, offsetof(ImageOperationOptions, divisor)},
    {IDC_OPERATE_BIAS, offsetof(ImageOperationOptions, bias)},
    {IDC_OPERATE_OPACITY, offsetof(ImageOperationOptions, opacity)},
    {IDC_OPERATE_DISSOLVE, offsetof(ImageOperationOptions, dissolve)},
};

// The operation record of the stored choices (the same seven numbers).
ImageOperationSettings OperationRecord(const ImageOperationOptions& o) {
    // The values go in by position, with bias ahead of divisor, unlike the order of the control
    // table. Two swapped integers would still compile.
    return {o.operation, o.bias, o.divisor, o.truncate, o.opacity, o.dissolve, o.blendMode};
}

// An integer edit with its spin-slider in a box of their own, where the
// spin-slider finds its buddy; steps of the spin-slider set its position.
QWidget* AddSpinField(QWidget* parent, int editId, int spinId, C_IntEdit*& edit, C_SpinSliderCtrl*& spin) {
    constexpr int kWidth = 70;
    auto* box = new QWidget(parent);
    box->setFixedSize(kWidth, 30);
    edit = new C_IntEdit(box);
    SetDlgCtrlID(edit, editId);
    edit->setGeometry(0, 2, kWidth, 24);
    spin = new C_SpinSliderCtrl(box);
    // The spin-slider covers the right end of the edit: with a width of 70 it starts at 54 and is
    // 16 wide.
    spin->setGeometry(kWidth - 16, 0, 16, 28);
    spin->Attach(box, spinId);
    // The box is the parent the spin-slider is attached to, so the box has to answer its
    // notifications. Anything but a position step gets 1 and is otherwise ignored.
    SetMessageHandler(box, WM_NOTIFY, [](WPARAM, LPARAM lParam) -> LRESULT {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
        if (nm == nullptr || nm->hdr.code != UDN_DELTAPOS)
            return 1;
        OnSpinSliderDeltaPos(nm, true);
        return 0;
    });
    // Callers lay out the box, not the edit; the edit and the spin-slider come back through the
    // reference parameters.
    return box;
}

// The buddy makes the label's & shortcut move the focus to the control. The box of a spin field
// would be the wrong buddy, so callers pass the edit itself.
QLabel* AddLabel(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// The binding keeps the address of m_options and m_record is computed from it, so m_options must
// stay declared before both in the class.
C_OperateImagesDlg::C_OperateImagesDlg(QWidget* parent)
    : CDialog(IDD_OPERATE_IMAGES, parent),
      m_binding(this, &m_options, kOperateImagesControls),
      m_record(OperationRecord(m_options)) {
    setWindowTitle(QStringLiteral("Operate Images"));
    m_pSource1 = new QComboBox(this);
    SetDlgCtrlID(m_pSource1, IDC_OPERATE_SOURCE1);
    m_pSource2 = new QComboBox(this);
    SetDlgCtrlID(m_pSource2, IDC_OPERATE_SOURCE2);

    // Radio buttons exclude each other within one parent. The separate group boxes keep the
    // operation and the overflow choice from clearing one another.
    auto* operations = new QGroupBox(QStringLiteral("Select Pixel Operation:"), this);
    auto* operationRows = new QVBoxLayout(operations);
    for (int i = 0; i < 7; ++i) {
        m_operations[i] = new QRadioButton(QString::fromUtf8(kOperations[i].text), operations);
        SetDlgCtrlID(m_operations[i], kOperations[i].id);
        operationRows->addWidget(m_operations[i]);
    }

    QWidget* divisor =
        AddSpinField(this, IDC_OPERATE_DIVISOR, IDC_OPERATE_DIVISOR_SPIN, m_pDivisorEdit, m_pDivisorSpin);
    QWidget* bias = AddSpinField(this, IDC_OPERATE_BIAS, IDC_OPERATE_BIAS_SPIN, m_pBiasEdit, m_pBiasSpin);
    auto* overflow = new QGroupBox(QStringLiteral("When Over/Underflow Occurs:"), this);
    auto* overflowRows = new QVBoxLayout(overflow);
    m_pTruncate = new QRadioButton(QStringLiteral("&Truncate Result to [0..255] Range"), overflow);
    SetDlgCtrlID(m_pTruncate, IDC_OPERATE_TRUNCATE);
    m_pWrap = new QRadioButton(QStringLiteral("Let Result &Wrap Around [0..255] Range"), overflow);
    SetDlgCtrlID(m_pWrap, IDC_OPERATE_WRAP);
    overflowRows->addWidget(m_pTruncate);
    overflowRows->addWidget(m_pWrap);

    m_pBlend = new QComboBox(this);
    SetDlgCtrlID(m_pBlend, IDC_OPERATE_BLEND);
    QWidget* opacity =
        AddSpinField(this, IDC_OPERATE_OPACITY, IDC_OPERATE_OPACITY_SPIN, m_pOpacityEdit, m_pOpacitySpin);
    QWidget* dissolve =
        AddSpinField(this, IDC_OPERATE_DISSOLVE, IDC_OPERATE_DISSOLVE_SPIN, m_pDissolveEdit, m_pDissolveSpin);
    m_pDissolveLabel = AddLabel(this, "Dissol&ve %", m_pDissolveEdit);
    SetDlgCtrlID(m_pDissolveLabel, IDC_OPERATE_DISSOLVE_LABEL);

    auto* grid = new QGridLayout;
    // The row advances only with the last widget placed on it. The operations box starts at row 2
    // and spans rows 2 to 4 in columns 0 and 1, while divisor, bias and overflow take rows 2, 3
    // and 4 beside it; the blending mode follows in row 5.
    int row = 0;
    grid->addWidget(AddLabel(this, "Select Source Image &1:", m_pSource1), row, 0);
    grid->addWidget(m_pSource1, row++, 1, 1, 3);
    grid->addWidget(AddLabel(this, "Select Source Image &2:", m_pSource2), row, 0);
    grid->addWidget(m_pSource2, row++, 1, 1, 3);
    grid->addWidget(operations, row, 0, 3, 2);
    grid->addWidget(AddLabel(this, "Di&visor:", m_pDivisorEdit), row, 2);
    grid->addWidget(divisor, row++, 3);
    grid->addWidget(AddLabel(this, "&Bias:", m_pBiasEdit), row, 2);
    grid->addWidget(bias, row++, 3);
    grid->addWidget(overflow, row++, 2, 1, 2);
    grid->addWidget(AddLabel(this, "Blendin&g mode:", m_pBlend), row, 0);
    grid->addWidget(m_pBlend, row++, 1, 1, 3);
    grid->addWidget(AddLabel(this, "&Opacity", m_pOpacityEdit), row, 0);
    grid->addWidget(opacity, row, 1);
    grid->addWidget(m_pDissolveLabel, row, 2);
    grid->addWidget(dissolve, row++, 3);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_OPERATE_IMAGES); }),
                      0, Qt::AlignTop);
    // The dissolve controls follow the chosen mode at once.
    connect(m_pBlend, &QComboBox::currentIndexChanged, this, [this](int) { OnBlendModeChange(); });
}

C_OperateImagesDlg::~C_OperateImagesDlg() = default;

// Only the pointers are kept. The source is asked again at each change of the blending mode, so it
// must outlive the dialog's run.
void C_OperateImagesDlg::SetSources(C_OperateImagesSource* source, const void* activeDocument) {
    m_pSource = source;
    m_pActiveDocument = activeDocument;
}

// Both images stay null until OnOK has run, and are null after it too when there was no document
// to pick.
void C_OperateImagesDlg::GetResult(C_Image*& first, C_Image*& second, ImageOperationSettings& record) const {
    first = m_pFirst;
    second = m_pSecond;
    record = m_record;
}

// Finds the active document by comparing addresses, afresh at each call. The result is null
// without a source, without an active document, or when the list doesn't hold that document.
const C_Image* C_OperateImagesDlg::ActiveImage() const {
    if (m_pSource == nullptr || m_pActiveDocument == nullptr)
        return nullptr;
    for (int i = 0; i < m_pSource->GetImageDocumentCount(); ++i) {
        if (m_pSource->GetImageDocument(i) == m_pActiveDocument)
            return m_pSource->GetImageDocumentImage(i);
    }
    return nullptr;
}

bool C_OperateImagesDlg::OnInitDialog() {
    m_pSource1->clear();
    m_pSource2->clear();
    int active = 0;
    const int count = m_pSource ? m_pSource->GetImageDocumentCount() : 0;
    for (int i = 0; i < count; ++i) {
        const QString title = QString::fromStdString(m_pSource->GetImageDocumentTitle(i));
        // The image pointer travels with the entry, so OnOK needs no second lookup by index. It is
        // taken here once and must stay valid until the caller has used the result.
        const QVariant image = QVariant::fromValue(static_cast<void*>(m_pSource->GetImageDocumentImage(i)));
        m_pSource1->addItem(title, image);
        m_pSource2->addItem(title, image);
        if (m_pActiveDocument != nullptr && m_pSource->GetImageDocument(i) == m_pActiveDocument)
            active = i;
    }
    // The first source starts on the active document and the second on the first in the list, so
    // both show the same image when the active document is entry 0. Index -1 leaves nothing
    // selected, and OnOK then gets null pointers.
    m_pSource1->setCurrentIndex(count > 0 ? active : -1);
    m_pSource2->setCurrentIndex(count > 0 ? 0 : -1);

    // Everything below reads m_options, so the stored values have to arrive first.
    m_binding.Load();
    m_record = OperationRecord(m_options);
    QRadioButton* checked = m_operations[1];  // "&Add" when the stored operation matches none
    for (int i = 0; i < 7; ++i) {
        if (kOperations[i].code == m_options.operation)
            checked = m_operations[i];
    }
    checked->setChecked(true);

    // A copy, because the call may change it to fit the list; m_options keeps the stored index
    // until OnOK.
    int selection = m_options.blendMode;
    if (m_pSource)
        m_pSource->FillBlendModeCombo(this, IDC_OPERATE_BLEND, ActiveImage(), selection);
    // Set after the fill, so that it replaces any index OnBlendModeChange picked up while entries
    // were being added. Without a source the stored index stays.
    m_nBlendMode = selection;

    (m_options.truncate ? m_pTruncate : m_pWrap)->setChecked(true);
    // The edits' ranges and values.
    UpdateData(false);
    // Called directly because the combo signals only a change of index, and it needs the final
    // m_nBlendMode.
    ShowDissolve();
    return true;
}

// A false result on saving reaches OnOK through UpdateData and keeps the dialog open.
bool C_OperateImagesDlg::DoDataExchange(bool save) {
    if (!save) {
        m_binding.Put();
        return true;
    }
    return m_binding.TakeNumbers();
}

void C_OperateImagesDlg::ShowDissolve() {
    // The combo index has to be translated for the active image first, since the list offered
    // depends on the image.
    const bool dissolve =
        m_pSource != nullptr && m_pSource->GetBlendModeByIndex(ActiveImage(), m_nBlendMode) == kBlendDissolve;
    m_pDissolveLabel->setVisible(dissolve);
    // Hiding the edit's parent box takes the spin-slider along with it.
    m_pDissolveEdit->parentWidget()->setVisible(dissolve);
}

void C_OperateImagesDlg::OnBlendModeChange() {
    m_nBlendMode = m_pBlend->currentIndex();
    ShowDissolve();
}

void C_OperateImagesDlg::OnOK() {
    // When an edit holds no number, nothing has been changed yet and the user can correct it. The
    // dissolve edit is read even while hidden.
    if (!UpdateData(true))
        return;
    m_pFirst = static_cast<C_Image*>(m_pSource1->currentData().value<void*>());
    m_pSecond = static_cast<C_Image*>(m_pSource2->currentData().value<void*>());
    // The same fallback as in OnInitDialog, should no button be checked.
    m_options.operation = 1;
    for (int i = 0; i < 7; ++i) {
        if (m_operations[i]->isChecked()) {
            m_options.operation = kOperations[i].code;
            break;
        }
    }
    m_options.truncate = m_pTruncate->isChecked() ? 1 : 0;
    m_options.blendMode = m_nBlendMode;
    // Built only after the radio choices and the blending mode are in m_options; built earlier, it
    // would hand the caller the old ones.
    m_record = OperationRecord(m_options);
    m_binding.Save();
    EndDialog(QDialog::Accepted);
}
