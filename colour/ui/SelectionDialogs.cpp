#include "colour/ui/SelectionDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

#include "colour/ui/DialogButtons.h"
#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"

namespace {

constexpr int kHelpBoundary = 1871;

constexpr int kMinPixels = 1;
constexpr int kMaxPixels = 250;

QString Str(UINT id) {
    return QString::fromStdString(LoadStr(id));
}

// The edit's number, held to the edit's range; false when the text is no
// number (the dialog then stays open).
bool ReadEditInt(C_IntEdit* edit, int& value) {
    bool ok = false;
    const int number = edit->text().trimmed().toInt(&ok);
    if (!ok)
        return false;
    value = number;
    ClampInt(value, edit->GetMinimum(), edit->GetMaximum());
    return true;
}

QRadioButton* AddRadio(QWidget* parent, int id, const char* text, QButtonGroup* group) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    SetDlgCtrlID(radio, id);
    group->addButton(radio);
    return radio;
}

QCheckBox* AddCheck(QWidget* parent, int id, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    SetDlgCtrlID(check, id);
    return check;
}

QLabel* AddLabel(QWidget* parent, const char* text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

void FinishLayout(CDialog* dialog, QLayout* column, std::function<int()> helpContext) {
    auto* layout = new QHBoxLayout(dialog);
    layout->addLayout(column, 1);
    layout->addWidget(AddOkCancelHelp(dialog, std::move(helpContext)), 0, Qt::AlignTop);
}

}  // namespace

// C_ExpandContractDlg --------------------------------------------------------

C_ExpandContractDlg::C_ExpandContractDlg(QWidget* parent) : CDialog(IDD_EXPAND_CONTRACT, parent) {
    setWindowTitle(QStringLiteral("Selection Expand/Contract"));
    const SpinEditField amount =
        AddSpinEdit(this, IDC_EXPAND_CONTRACT_AMOUNT, IDC_EXPAND_CONTRACT_AMOUNT_SPIN);
    m_pAmount = amount.edit;
    m_pSpin = amount.spin;

    auto* direction = new QButtonGroup(this);
    m_pExpand = AddRadio(this, IDC_EXPAND, "&Expand", direction);
    m_pContract = AddRadio(this, IDC_CONTRACT, "&Contract", direction);

    auto* expandBox = new QGroupBox(QStringLiteral("Opacity setting for expanded selection area"), this);
    auto* expandColumn = new QVBoxLayout(expandBox);
    auto* expandGroup = new QButtonGroup(this);
    const std::pair<int, const char*> expandRadios[] = {
        {IDC_BOUNDARY_AVERAGE, "Average of current selection boundar&y"},
        {IDC_BOUNDARY_MAXIMUM, "Maximum of current selection &boundary"},
        {IDC_AVERAGE, "&Average of current selection"},
        {IDC_MAXIMUM, "&Maximum of current selection"},
        {IDC_SIMILAR, "&Similar to original selection"}};
    for (const auto& [id, text] : expandRadios) {
        m_expandOptions.push_back(AddRadio(expandBox, id, text, expandGroup));
        expandColumn->addWidget(m_expandOptions.back());
    }
    auto* contractBox = new QGroupBox(QStringLiteral("When contracting"), this);
    auto* contractColumn = new QVBoxLayout(contractBox);
    auto* contractGroup = new QButtonGroup(this);
    m_contractOptions.push_back(AddRadio(contractBox, IDC_EXPAND_CONTRACT_PRESERVE,
                                         "&Preserve original opacity on remaining selection", contractGroup));
    m_contractOptions.push_back(AddRadio(contractBox, IDC_CONTRACT_SIMILAR,
                                         "&Make contracted selection similar to original", contractGroup));
    for (QRadioButton* radio : m_contractOptions)
        contractColumn->addWidget(radio);

    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(AddLabel(this, "Number of &Pixels:", m_pAmount));
    amountRow->addWidget(amount.box);
    amountRow->addWidget(m_pExpand);
    amountRow->addWidget(m_pContract);
    amountRow->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addLayout(amountRow);
    column->addWidget(expandBox);
    column->addWidget(contractBox);
    FinishLayout(this, column, [] { return static_cast<int>(IDD_EXPAND_CONTRACT); });

    // Each radio's value is taken as it is clicked.
    connect(m_pExpand, &QRadioButton::clicked, this, [this] { m_bExpand = 1; });
    connect(m_pContract, &QRadioButton::clicked, this, [this] { m_bExpand = 0; });
    for (int option = 0; option < static_cast<int>(m_expandOptions.size()); ++option)
        connect(m_expandOptions[static_cast<std::size_t>(option)], &QRadioButton::clicked, this,
                [this, option] { m_nExpandOption = option; });
    connect(m_contractOptions[0], &QRadioButton::clicked, this, [this] { m_nContractOption = 3; });
    connect(m_contractOptions[1], &QRadioButton::clicked, this, [this] { m_nContractOption = 4; });
}

bool C_ExpandContractDlg::OnInitDialog() {
    m_nAmount = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "ExpConVal", 1);
    m_bExpand = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "ExpConFlag", 1);
    m_nExpandOption = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "ExpConOpacity", 4);
    m_nContractOption = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "ExpConOpacity2", 4);
    if (m_nExpandOption < 0 || m_nExpandOption > 4)
        m_nExpandOption = 3;
    m_expandOptions[static_cast<std::size_t>(m_nExpandOption)]->setChecked(true);
    if (m_nContractOption == 3 || m_nContractOption == 4)
        m_contractOptions[static_cast<std::size_t>(m_nContractOption - 3)]->setChecked(true);
    (m_bExpand == 1 ? m_pExpand : m_pContract)->setChecked(true);
    m_pSpin->SetRange(kMinPixels, kMaxPixels, true);
    int amount = m_nAmount;
    ClampInt(amount, kMinPixels, kMaxPixels);
    m_pSpin->SetPos(amount);
    return true;
}

bool C_ExpandContractDlg::DoDataExchange(bool save) {
    if (!save)
        return true;
    return ReadEditInt(m_pAmount, m_nAmount);
}

void C_ExpandContractDlg::OnDestroy() {
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "ExpConVal", m_nAmount);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "ExpConFlag", m_bExpand);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "ExpConOpacity", m_nExpandOption);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "ExpConOpacity2", m_nContractOption);
}

void C_ExpandContractDlg::GetResult(int& amount, int& option) const {
    amount = m_bExpand == 1 ? m_nAmount : -m_nAmount;
    option = amount > 0 ? m_nExpandOption : m_nContractOption;
}

// C_SelectionBoundaryDlg -----------------------------------------------------

C_SelectionBoundaryDlg::C_SelectionBoundaryDlg(QWidget* parent) : CDialog(IDD_SELECTION_BOUNDARY, parent) {
    const SpinEditField size = AddSpinEdit(this, IDC_SIZE, IDC_SIZE_SPIN);
    m_pSize = size.edit;
    m_pSpin = size.spin;
    m_pSizeLabel = AddLabel(this, "", m_pSize);
    SetDlgCtrlID(m_pSizeLabel, IDC_SIZE_LABEL);
    m_pWetEdges = AddCheck(this, IDC_WET_EDGES, "&Wet edges");
    m_pElementLabel = AddLabel(this, "Structuring element shape:");
    SetDlgCtrlID(m_pElementLabel, IDC_ELEMENT_LABEL);
    auto* elements = new QButtonGroup(this);
    m_elements.push_back(AddRadio(this, IDC_CIRCLE, "&Circle", elements));
    m_elements.push_back(AddRadio(this, IDC_SQUARE, "&Square", elements));
    m_elements.push_back(AddRadio(this, IDC_LOZENGE, "&Lozenge", elements));

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_pSizeLabel);
    sizeRow->addWidget(size.box);
    sizeRow->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addLayout(sizeRow);
    column->addWidget(m_pWetEdges);
    column->addWidget(m_pElementLabel);
    for (QRadioButton* radio : m_elements)
        column->addWidget(radio);
    column->addStretch(1);
    FinishLayout(this, column, [this] { return HelpContext(); });
}

int C_SelectionBoundaryDlg::HelpContext() const {
    return m_nMode == kModeFeather ? static_cast<int>(IDD_SELECTION_BOUNDARY) : kHelpBoundary;
}

bool C_SelectionBoundaryDlg::OnInitDialog() {
    const bool feather = m_nMode == kModeFeather;
    if (feather) {
        m_nSize = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "SelFeatherIncr", 1);
        m_bWetEdges = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "WetFeather", 0);
        m_nElement = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "FeatherElement", 0);
        // A stored shape we do not know would leave no radio checked and hand back -1.
        if (m_nElement < 0 || m_nElement > 2)
            m_nElement = 0;
    } else {
        m_nSize = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "BoundarySize", 1);
    }
    for (QWidget* control : {static_cast<QWidget*>(m_pElementLabel), static_cast<QWidget*>(m_pWetEdges),
                             static_cast<QWidget*>(m_elements[0]), static_cast<QWidget*>(m_elements[1]),
                             static_cast<QWidget*>(m_elements[2])})
        control->setVisible(feather);
    setWindowTitle(Str(feather ? IDS_FEATHER_TITLE : IDS_BOUNDARY_TITLE));
    m_pSizeLabel->setText(Str(feather ? IDS_FEATHER_SIZE : IDS_BOUNDARY_SIZE));
    ClampInt(m_nSize, kMinPixels, kMaxPixels);
    m_pSpin->SetRange(kMinPixels, kMaxPixels, true);
    m_pSpin->SetPos(m_nSize);
    UpdateData(false);
    return true;
}

bool C_SelectionBoundaryDlg::DoDataExchange(bool save) {
    if (!save) {
        SetWindowInt(m_pSize, m_nSize);
        m_pWetEdges->setChecked(m_bWetEdges != 0);
        for (QRadioButton* radio : m_elements)
            radio->setChecked(false);
        if (m_nElement >= 0 && m_nElement < static_cast<int>(m_elements.size()))
            m_elements[static_cast<std::size_t>(m_nElement)]->setChecked(true);
        return true;
    }
    int size = 0;
    if (!ReadEditInt(m_pSize, size))
        return false;
    m_nSize = size;
    m_bWetEdges = m_pWetEdges->isChecked() ? 1 : 0;
    m_nElement = -1;
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i]->isChecked())
            m_nElement = static_cast<int>(i);
    return true;
}

void C_SelectionBoundaryDlg::OnOK() {
    if (!UpdateData(true))
        return;
    ClampInt(m_nSize, kMinPixels, kMaxPixels);
    if (m_nMode == kModeFeather) {
        WriteSettingIntNamed(IDS_SEC_SELECTIONS, "SelFeatherIncr", m_nSize);
        WriteSettingIntNamed(IDS_SEC_SELECTIONS, "WetFeather", m_bWetEdges);
        WriteSettingIntNamed(IDS_SEC_SELECTIONS, "FeatherElement", m_nElement);
    } else {
        WriteSettingIntNamed(IDS_SEC_SELECTIONS, "BoundarySize", m_nSize);
    }
    EndDialog(IDC_OK);
}

void C_SelectionBoundaryDlg::GetResult(int& size, int& wetEdges, int& element) const {
    size = m_nSize;
    wetEdges = m_bWetEdges;
    element = m_nElement;
}

// C_SelectionOpacityDlg ------------------------------------------------------

C_SelectionOpacityDlg::C_SelectionOpacityDlg(QWidget* parent) : CDialog(IDD_SELECTION_OPACITY, parent) {
    setWindowTitle(QStringLiteral("Change Selection Opacity"));
    const SpinEditField value = AddSpinEdit(this, IDC_VALUE, IDC_VALUE_SPIN);
    m_pValue = value.edit;
    m_pSpin = value.spin;
    m_pRange = new QLabel(this);
    SetDlgCtrlID(m_pRange, IDC_RANGE);
    auto* modes = new QButtonGroup(this);
    m_pAbsolute = AddRadio(this, IDC_ABSOLUTE, "&Absolute (replaces current opacity)", modes);
    m_pRelative = AddRadio(this, IDC_RELATIVE, "&Relative to current opacity", modes);

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(value.box);
    valueRow->addWidget(m_pRange, 1);
    auto* column = new QVBoxLayout;
    column->addLayout(valueRow);
    column->addWidget(m_pAbsolute);
    column->addWidget(m_pRelative);
    column->addStretch(1);
    FinishLayout(this, column, [] { return static_cast<int>(IDD_SELECTION_OPACITY); });

    auto onMode = [this](int absolute) {
        // The number typed so far carries over into the other mode's range.
        bool ok = false;
        const int typed = m_pValue->text().trimmed().toInt(&ok);
        if (ok)
            m_nValue = typed;
        m_bAbsolute = absolute;
        SetRangeForMode();
    };
    connect(m_pAbsolute, &QRadioButton::clicked, this, [onMode] { onMode(1); });
    connect(m_pRelative, &QRadioButton::clicked, this, [onMode] { onMode(0); });
}

void C_SelectionOpacityDlg::SetRangeForMode() {
    const int low = m_bAbsolute ? 1 : 10;
    const int high = m_bAbsolute ? 100 : 1000;
    m_pRange->setText(Str(m_bAbsolute ? IDS_ABSOLUTE_RANGE : IDS_RELATIVE_RANGE));
    m_pSpin->SetRange(low, high, true);
    ClampInt(m_nValue, low, high);
    m_pSpin->SetPos(m_nValue);
    SetWindowInt(m_pValue, m_pSpin->GetPos());
}

bool C_SelectionOpacityDlg::OnInitDialog() {
    m_nValue = ReadSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "SelOpacity", 100);
    m_bAbsolute = ReadSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "ChangeSelOpacityMode", 1) != 0 ? 1 : 0;
    (m_bAbsolute ? m_pAbsolute : m_pRelative)->setChecked(true);
    SetRangeForMode();
    UpdateData(true);
    return true;
}

bool C_SelectionOpacityDlg::DoDataExchange(bool save) {
    if (!save)
        return true;
    int value = 0;
    if (!ReadEditInt(m_pValue, value))
        return false;
    m_nValue = value;
    m_bAbsolute = m_pAbsolute->isChecked() ? 1 : 0;
    return true;
}

void C_SelectionOpacityDlg::OnOK() {
    if (!UpdateData(true))
        return;
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "SelOpacity", m_nValue);
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "ChangeSelOpacityMode", m_bAbsolute);
    EndDialog(IDC_OK);
}

void C_SelectionOpacityDlg::GetResult(int& value, int& absolute) const {
    absolute = m_bAbsolute;
    value = m_bAbsolute ? PercentToByte(m_nValue) : m_nValue;
}

// C_ThresholdSelectionDlg ----------------------------------------------------

C_ThresholdSelectionDlg::C_ThresholdSelectionDlg(QWidget* parent) : CDialog(IDD_THRESHOLD_SELECTION, parent) {
    setWindowTitle(QStringLiteral("Threshold Selection"));
    m_pDeselect = AddCheck(this, IDC_DO_THRESHOLD, "De-select areas that are less than:");
    const SpinEditField threshold = AddSpinEdit(this, IDC_THRESHOLD, IDC_THRESHOLD_SPIN);
    m_pScale = AddCheck(this, IDC_DO_SCALE, "Scale remaining transparency between:");
    const SpinEditField maximum = AddSpinEdit(this, IDC_MAX, IDC_MAX_SPIN, [this] { OnMaximumChanged(); });
    const SpinEditField minimum = AddSpinEdit(this, IDC_MIN, IDC_MIN_SPIN, [this] { OnMinimumChanged(); });
    m_pThreshold = threshold.edit;
    m_pThresholdSpin = threshold.spin;
    m_pMaximum = maximum.edit;
    m_pMaximumSpin = maximum.spin;
    m_pMinimum = minimum.edit;
    m_pMinimumSpin = minimum.spin;

    auto* grid = new QGridLayout;
    grid->addWidget(m_pDeselect, 0, 0, 1, 2);
    grid->addWidget(threshold.box, 0, 2);
    grid->addWidget(m_pScale, 1, 0, 1, 3);
    grid->addWidget(AddLabel(this, "Max:", m_pMaximum), 2, 0);
    grid->addWidget(maximum.box, 2, 1);
    grid->addWidget(AddLabel(this, "Min:", m_pMinimum), 3, 0);
    grid->addWidget(minimum.box, 3, 1);
    grid->setRowStretch(4, 1);
    FinishLayout(this, grid, [] { return static_cast<int>(IDD_THRESHOLD_SELECTION); });

    connect(m_pMaximum, &QLineEdit::editingFinished, this, [this] { OnMaximumChanged(); });
    connect(m_pMinimum, &QLineEdit::editingFinished, this, [this] { OnMinimumChanged(); });
}

bool C_ThresholdSelectionDlg::OnInitDialog() {
    m_bDeselect = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "DoThreshold", 1);
    m_nThreshold = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "Threshold", 50);
    m_bScale = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "DoScale", 1);
    m_nMinimum = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "MinScale", 1);
    m_nMaximum = ReadSettingIntNamed(IDS_SEC_SELECTIONS, "MaxScale", 100);
    m_pDeselect->setChecked(m_bDeselect != 0);
    m_pScale->setChecked(m_bScale != 0);
    ClampInt(m_nThreshold, 1, 100);
    m_pThresholdSpin->SetRange(1, 100, true);
    m_pThresholdSpin->SetPos(m_nThreshold);
    ClampInt(m_nMinimum, 1, 100);
    ClampInt(m_nMaximum, 1, 100);
    if (m_nMaximum < m_nMinimum)
        m_nMinimum = m_nMaximum;
    m_pMaximumSpin->SetRange(1, 100, true);
    m_pMinimumSpin->SetRange(1, 100, true);
    m_pMaximumSpin->SetPos(m_nMaximum);
    m_pMinimumSpin->SetPos(m_nMinimum);
    return true;
}

void C_ThresholdSelectionDlg::OnMaximumChanged() {
    int value = 0;
    if (!ReadEditInt(m_pMaximum, value))
        return;
    m_nMaximum = value;
    int minimum = m_nMinimum;
    ReadEditInt(m_pMinimum, minimum);
    if (m_nMaximum < minimum) {
        m_nMinimum = m_nMaximum;
        m_pMinimumSpin->SetPos(m_nMinimum);
    }
}

void C_ThresholdSelectionDlg::OnMinimumChanged() {
    int value = 0;
    if (!ReadEditInt(m_pMinimum, value))
        return;
    m_nMinimum = value;
    int maximum = m_nMaximum;
    ReadEditInt(m_pMaximum, maximum);
    if (maximum < m_nMinimum) {
        m_nMaximum = m_nMinimum;
        m_pMaximumSpin->SetPos(m_nMaximum);
    }
}

bool C_ThresholdSelectionDlg::DoDataExchange(bool save) {
    if (!save)
        return true;
    int threshold = 0, minimum = 0, maximum = 0;
    if (!ReadEditInt(m_pThreshold, threshold) || !ReadEditInt(m_pMinimum, minimum) ||
        !ReadEditInt(m_pMaximum, maximum))
        return false;
    m_nThreshold = threshold;
    m_nMinimum = minimum;
    m_nMaximum = maximum;
    m_bDeselect = m_pDeselect->isChecked() ? 1 : 0;
    m_bScale = m_pScale->isChecked() ? 1 : 0;
    return true;
}

void C_ThresholdSelectionDlg::OnOK() {
    if (!UpdateData(true))
        return;
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "DoThreshold", m_bDeselect);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "Threshold", m_nThreshold);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "DoScale", m_bScale);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "MinScale", m_nMinimum);
    WriteSettingIntNamed(IDS_SEC_SELECTIONS, "MaxScale", m_nMaximum);
    EndDialog(IDC_OK);
}

void C_ThresholdSelectionDlg::GetResult(int& deselect, int& scale, int& threshold, int& maximum,
                                        int& minimum) const {
    deselect = m_bDeselect;
    scale = m_bScale;
    threshold = PercentToByte(m_nThreshold);
    maximum = PercentToByte(m_nMaximum);
    minimum = PercentToByte(m_nMinimum);
}

// C_SelectImageDlg -----------------------------------------------------------

C_SelectImageDlg::C_SelectImageDlg(QWidget* parent) : CDialog(IDD_SELECT_IMAGE, parent) {
    setWindowTitle(QStringLiteral("Select Image"));
    m_pList = new QListWidget(this);
    SetDlgCtrlID(m_pList, IDC_IMAGES);
    m_pResize = AddCheck(this, IDC_RESIZE,
                         "Resize image its if dimensions to not match the active image's dimensions");
    auto* column = new QVBoxLayout;
    column->addWidget(
        AddLabel(this, "A selection area will be created based on the image you chose:", m_pList));
    column->addWidget(m_pList, 1);
    column->addWidget(m_pResize);
    FinishLayout(this, column, [] { return static_cast<int>(IDD_SELECT_IMAGE); });
}

bool C_SelectImageDlg::OnInitDialog() {
    m_bResize = 0;
    m_pResult = nullptr;
    m_pResize->setChecked(false);
    m_pList->clear();
    for (const SelectImageSource& document : m_documents)
        m_pList->addItem(QString::fromStdString(document.title));
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    return true;
}

bool C_SelectImageDlg::DoDataExchange(bool save) {
    if (!save)
        return true;
    m_bResize = m_pResize->isChecked() ? 1 : 0;
    const int row = m_pList->currentRow();
    m_pResult = row >= 0 && row < static_cast<int>(m_documents.size())
                    ? m_documents[static_cast<std::size_t>(row)].image
                    : nullptr;
    return true;
}

C_Image* C_SelectImageDlg::GetResult(int& resize) const {
    resize = m_bResize;
    return m_pResult;
}

// C_MarqueeOptionsDlg --------------------------------------------------------

C_MarqueeOptionsDlg::C_MarqueeOptionsDlg(QWidget* parent) : CDialog(IDD_MARQUEE_OPTIONS, parent) {
    setWindowTitle(QStringLiteral("Selection Marquee"));
    const SpinEditField percent = AddSpinEdit(this, IDC_MIN_TRANSPARENCY, IDC_MIN_TRANSPARENCY_SPIN);
    m_pPercent = percent.edit;
    m_pSpin = percent.spin;
    m_pWarning =
        AddCheck(this, IDC_WARNING, "&Display warning when no part of selection is above threshold.");
    auto* row = new QHBoxLayout;
    row->addWidget(AddLabel(this, "&Minimum Transparency:", m_pPercent));
    row->addWidget(percent.box);
    row->addWidget(AddLabel(this, "%"));
    row->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addLayout(row);
    column->addWidget(m_pWarning);
    column->addStretch(1);
    FinishLayout(this, column, [] { return static_cast<int>(IDD_MARQUEE_OPTIONS); });
}

void C_MarqueeOptionsDlg::SetValues(int percent, int warning) {
    m_nPercent = percent;
    m_bWarning = warning;
}

bool C_MarqueeOptionsDlg::OnInitDialog() {
    m_pSpin->SetRange(1, 100, true);
    int percent = m_nPercent;
    ClampInt(percent, 1, 100);
    m_pSpin->SetPos(percent);
    m_pWarning->setChecked(m_bWarning != 0);
    return true;
}

bool C_MarqueeOptionsDlg::DoDataExchange(bool save) {
    if (!save)
        return true;
    int percent = 0;
    if (!ReadEditInt(m_pPercent, percent))
        return false;
    m_nPercent = percent;
    m_bWarning = m_pWarning->isChecked() ? 1 : 0;
    return true;
}

void C_MarqueeOptionsDlg::GetValue(int& percent, int& warning) const {
    percent = m_nPercent;
    warning = m_bWarning;
}

// C_MarqueeWarningDlg --------------------------------------------------------

C_MarqueeWarningDlg::C_MarqueeWarningDlg(QWidget* parent) : CDialog(IDD_MARQUEE_WARNING, parent) {
    SetKeepPlacement(false);
    setWindowTitle(QStringLiteral("Selection Marquee Warning"));
    auto* text = new QLabel(QStringLiteral("No selected area is more transparent than the currently selected "
                                           "marquee display threshold.\nThe selection marquee will not be "
                                           "displayed.\nYou can change threshold settings by using "
                                           "File->Preferences->Selection Marquee."),
                            this);
    m_pDoNotDisplay = AddCheck(this, IDC_DO_NOT_DISPLAY, "Next time do not display this message.");
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    SetDlgCtrlID(close, IDC_OK);
    close->setDefault(true);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
    column->addWidget(m_pDoNotDisplay);
    column->addWidget(close, 0, Qt::AlignHCenter);
}

bool C_MarqueeWarningDlg::DoDataExchange(bool save) {
    if (save)
        m_bDoNotDisplay = m_pDoNotDisplay->isChecked() ? 1 : 0;
    else
        m_pDoNotDisplay->setChecked(m_bDoNotDisplay != 0);
    return true;
}
