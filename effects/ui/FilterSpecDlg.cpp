/*
 * Edits a C_UserFilterSpec in place: DoDataExchange copies the record into the fields and, when
 * saving, the corrected fields back into the record. The number fields are RangeEdit objects kept
 * behind QLineEdit pointers, so they correct themselves on focus loss and are corrected once more
 * on saving. With no record set, the exchange does nothing and succeeds.
 */
#include "effects/ui/FilterSpecDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "common/UserFilterSpec.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NumericEdit.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

// Counts the characters in the field; toStdString yields UTF-8, so a name with accented letters
// can take more than 25 bytes in the record.
constexpr int kMaxNameChars = 25;

// An edit whose signed number is clamped to its range, and written back as
// that number, whenever it loses the focus.
class RangeEdit : public QLineEdit {
public:
    RangeEdit(int low, int high, QWidget* parent) : QLineEdit(parent), m_low(low), m_high(high) {}

    // The text itself may be out of range while typing: 300 in a kernel field reads as 255, 0 in
    // the divisor as 1.
    int Value() const { return std::clamp(GetWindowInt(this), m_low, m_high); }
    void Correct() { setText(QString::number(Value())); }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        // Corrects before the base class runs, because QLineEdit emits editingFinished there and
        // listeners should find the clamped number.
        Correct();
        QLineEdit::focusOutEvent(event);
    }

private:
    int m_low;
    int m_high;
};

// Unchecked cast: valid for the kernel, divisor and bias fields, which the constructor makes as
// RangeEdit, but not for m_pName.
RangeEdit* AsRange(QLineEdit* edit) {
    return static_cast<RangeEdit*>(edit);
}

}  // namespace

C_FilterSpecDlg::C_FilterSpecDlg(QWidget* parent) : CDialog(IDD_FILTER_SPEC, parent) {
    setWindowTitle(QStringLiteral("Filter Definition"));
    m_pName = new QLineEdit(this);
    SetDlgCtrlID(m_pName, IDC_FILTER_NAME);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(m_pName);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_pName, 1);

    auto* kernel = new QGridLayout;
    // Row by row, so field 24 lands in row 3, column 3, the kernel's centre. The control ids need
    // 49 consecutive values.
    for (int i = 0; i < 49; ++i) {
        auto* edit = new RangeEdit(-255, 255, this);
        SetDlgCtrlID(edit, IDC_FILTER_KERNEL_FIRST + i);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-0000")) + 12);
        kernel->addWidget(edit, i / 7, i % 7);
        m_pKernel[i] = edit;
    }

    m_pDivisor = new RangeEdit(1, 255, this);
    SetDlgCtrlID(m_pDivisor, IDC_FILTER_DIVISOR);
    m_pBias = new RangeEdit(-255, 255, this);
    SetDlgCtrlID(m_pBias, IDC_FILTER_BIAS);
    m_pRgb = new QCheckBox(QStringLiteral("&RGB"), this);
    SetDlgCtrlID(m_pRgb, IDC_FILTER_RGB);
    auto* divisorLabel = new QLabel(QStringLiteral("Divisor"), this);
    divisorLabel->setBuddy(m_pDivisor);
    auto* biasLabel = new QLabel(QStringLiteral("Bias"), this);
    biasLabel->setBuddy(m_pBias);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(divisorLabel);
    numbers->addWidget(m_pDivisor);
    numbers->addWidget(biasLabel);
    numbers->addWidget(m_pBias);
    numbers->addWidget(m_pRgb);
    numbers->addStretch(1);

    auto* fields = new QVBoxLayout;
    fields->addLayout(nameRow);
    fields->addLayout(kernel);
    fields->addLayout(numbers);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_FILTER_SPEC); }), 0,
                      Qt::AlignTop);
}

bool C_FilterSpecDlg::OnInitDialog() {
    // The limit also cuts a longer stored name when it is put into the field, and saving then
    // writes the shortened name.
    m_pName->setMaxLength(kMaxNameChars);
    return CDialog::OnInitDialog();
}

bool C_FilterSpecDlg::DoDataExchange(bool save) {
    if (m_pFilter == nullptr)
        return true;
    C_UserFilterSpec& record = *m_pFilter;
    if (!save) {
        m_pName->setText(QString::fromStdString(record.name));
        for (int i = 0; i < 49; ++i)
            m_pKernel[i]->setText(QString::number(record.kernel[i]));
        m_pDivisor->setText(QString::number(record.divisor));
        m_pBias->setText(QString::number(record.bias));
        // The flag is inverted: 0 means the RGB box is checked, 1 that it is not. Saving uses the
        // same mapping.
        m_pRgb->setChecked(record.flag == 0);
        return true;
    }
    // The numbers as leaving their fields would leave them, so a divisor is never 0.
    const std::string name = m_pName->text().toStdString();
    record.name = name.empty() ? LoadStr(IDS_UNTITLED) : name;
    for (int i = 0; i < 49; ++i) {
        AsRange(m_pKernel[i])->Correct();
        record.kernel[i] = AsRange(m_pKernel[i])->Value();
    }
    AsRange(m_pDivisor)->Correct();
    AsRange(m_pBias)->Correct();
    record.divisor = AsRange(m_pDivisor)->Value();
    record.bias = AsRange(m_pBias)->Value();
    record.flag = m_pRgb->isChecked() ? 0 : 1;
    return true;
}
