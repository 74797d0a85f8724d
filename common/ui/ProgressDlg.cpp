/*
 * Builds the progress window's controls in the constructor and gives them the ids by which
 * DoDataExchange and SetProgress find them. The bar must be attached to m_progress before
 * OnInitDialog sets its range. After that, SetProgress moves the bar and the percentage together.
 */
#include "common/ui/ProgressDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "resources/Resource.h"

C_ProgressDlg::C_ProgressDlg(QWidget* parent) : CDialog(IDD_PROGRESS, parent) {
    SetKeepPlacement(false);  // it centres itself
    auto* text = new QLabel(QStringLiteral("Press the ESC key to cancel."), this);
    SetDlgCtrlID(text, IDC_PROGRESS_TEXT);
    auto* bar = new QProgressBar(this);
    bar->setTextVisible(false);
    SetDlgCtrlID(bar, IDC_PROGRESS_BAR);
    auto* percent = new QLabel(QStringLiteral("0"), this);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetDlgCtrlID(percent, IDC_PROGRESS_PERCENT);
    auto* sign = new QLabel(QStringLiteral("%"), this);

    auto* row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(percent);
    row->addWidget(sign);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(row);
    setMinimumWidth(280);
}

// The direction flag is ignored, as there is only a control to attach and no data to carry.
bool C_ProgressDlg::DoDataExchange(bool) {
    m_progress.Attach(GetDlgItem<QProgressBar>(IDC_PROGRESS_BAR));
    return true;
}

bool C_ProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Sized before centring, because a later change of size would leave the window off centre.
    adjustSize();
    CenterWindow(this);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    m_progress.SetStep(5);
    return true;
}

void C_ProgressDlg::SetProgress(int done, int total) {
    if (total <= 0)
        return;
    // Multiplying as double avoids the int overflow that done x 100 would reach above about 21
    // million. 2 of 3 gives 66.67 + 0.5, cut to 67.
    const int percent = static_cast<int>(static_cast<double>(done) * 100.0 / total + 0.5);
    m_progress.SetPos(percent);
    SetDlgItemText(IDC_PROGRESS_PERCENT, std::to_string(percent));
}

void C_ProgressDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
}
