// The About sheet, its page and the agreement text viewer.
#include "app/AboutDlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

// The null entry at the end is what stops the loop in C_AgreementTextDlg::OnInitDialog, so new
// lines must go above it. An empty string is a real entry and gives a blank line, because the loop
// tests the pointer and not the text. Long sentences are broken by hand here, since the viewer
// does not wrap.
const char* const kAgreementLines[] = {
    "QUORVISTA END USER LICENSE AGREEMENT",
    "",
    "Please read this agreement before you use the software. By installing, copying or using",
    "Quorvista you agree to its terms. If you do not agree, do not use the software.",
    "",
    "1. Grant. You may install and use one copy of the software on each computer you use.",
    "2. Restrictions. You may not rent, lease or sell the software, nor remove its notices.",
    "3. Your files. Images and documents you make with the software are yours.",
    "4. No warranty. The software is provided \"as is\", without warranty of any kind. The whole",
    "   risk as to its quality and performance is with you.",
    "5. Limitation of liability. In no event shall the authors be liable for any damages arising",
    "   out of the use of or the inability to use the software.",
    "6. Third-party components. Parts of the software are based on the work of the Independent",
    "   JPEG Group and other libraries, each under its own licence.",
    "",
    "Copyright (C) 2006 The Quorvista developers. All rights reserved.",
    nullptr,
};

// The label becomes a child of parent, so Qt deletes it together with the page. The return value
// lets the caller restyle a line, as the constructor does with the product name.
QLabel* AddLine(QVBoxLayout* column, QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    column->addWidget(label);
    return label;
}

}  // namespace

const char* const* GetAgreementText() {
    return kAgreementLines;
}

C_AboutDlg::C_AboutDlg() : CPropertyPage(IDD_ABOUT, std::string("About")) {
    SetDlgCtrlID(this, static_cast<int>(IDD_ABOUT));
    auto* column = new QVBoxLayout(this);
    QLabel* product = AddLine(column, this, "Quorvista 2006  Version 1.0");
    QFont bold = product->font();
    bold.setBold(true);
    // The size is scaled from the page's own font, so the heading follows the desktop setting: a
    // 10 point font gives a 13 point heading.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    product->setFont(bold);
    AddLine(column, this, "Standard Edition");
    AddLine(column, this, "For Linux desktops running X11 or Wayland");
    column->addSpacing(8);
    AddLine(column, this, "Copyright (C) 2006 The Quorvista developers.");
    AddLine(column, this, "All rights reserved. Quorvista is a trademark of its developers.");
    column->addSpacing(8);
    AddLine(column, this, "Edit, paint, browse and share your pictures.");
    AddLine(column, this, "https://quorvista.example/");
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);
    AddLine(column, this, "This software is based in part on the work");
    AddLine(column, this, "of the Independent JPEG Group.");
    auto* agreement = new QPushButton(QStringLiteral("Read the End User License Agreement"), this);
    SetDlgCtrlID(agreement, IDC_ABOUT_AGREEMENT);
    // An auto-default button takes over the Enter key when it gets the focus; turned off, Enter
    // stays with the sheet's default button.
    agreement->setAutoDefault(false);
    connect(agreement, &QPushButton::clicked, this, [this] { OnReadAgreement(); });
    column->addWidget(agreement, 0, Qt::AlignLeft);
    column->addStretch(1);
}

// The sheet's buttons are adjusted here and not in the constructor because the page is built first
// and added to its sheet afterwards, so there is no sheet to search at that time.
BOOL C_AboutDlg::OnSetActive() {
    if (!m_bButtonsAdjusted) {
        // Set before the lookups, so the work is tried once even if a button is not found. Each
        // lookup is tested on its own, and a missing OK does not keep Cancel from being renamed.
        m_bButtonsAdjusted = 1;
        const QWidget* sheet = GetParentSheet();
        if (QWidget* ok = FindDlgItem(sheet, IDC_OK))
            ok->hide();
        if (auto* cancel = FindDlgItem<QPushButton>(sheet, IDC_CANCEL)) {
            cancel->setText(QStringLiteral("Close"));
            cancel->setDefault(true);
        }
    }
    return CPropertyPage::OnSetActive();
}

// The viewer lives on the stack for the length of the modal run. SetLines must come before
// DoModal, as the text is joined during initialisation; the list itself is static and outlives the
// viewer.
void C_AboutDlg::OnReadAgreement() {
    C_AgreementTextDlg viewer(window());
    viewer.SetLines(GetAgreementText());
    viewer.DoModal();
}

// The page is a member of the sheet, so it is already built when AddPage gets its address, and the
// sheet keeps ownership of it.
C_AboutSheet::C_AboutSheet(QWidget* parent) : CPropertySheet(IDS_ABOUT_TITLE, parent) {
    SetSheetFlags(PSH_NOAPPLYNOW);
    AddPage(&m_aboutPage);
}

C_AgreementTextDlg::C_AgreementTextDlg(QWidget* parent) : CDialog(IDD_AGREEMENT_TEXT, parent) {
    SetKeepPlacement(false);
    setWindowTitle(QStringLiteral("End User License Agreement"));
    auto* edit = new QPlainTextEdit(this);
    SetDlgCtrlID(edit, IDC_AGREEMENT_TEXT);
    edit->setReadOnly(true);
    // The agreement lines carry their own breaks and indents, which wrapping would spoil; a line
    // wider than the edit is reached by scrolling.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setMinimumSize(560, 320);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    SetDlgCtrlID(close, IDC_OK);
    close->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    layout->addWidget(buttons);
}

// Clearing first keeps a second run from appending the text twice. A null list ends the loop at
// once and leaves the edit empty. The entries "A", "" and null give "A", CR LF, CR LF.
bool C_AgreementTextDlg::OnInitDialog() {
    m_strText.clear();
    for (const char* const* line = m_pLines; line && *line; ++line) {
        m_strText += *line;
        m_strText += "\r\n";
    }
    GetDlgItem<QPlainTextEdit>(IDC_AGREEMENT_TEXT)->setPlainText(QString::fromStdString(m_strText));
    return true;
}

int ShowAboutBox(QWidget* parent) {
    C_AboutSheet sheet(parent);
    return sheet.DoModal();
}

// The marquee is off while the modal sheet runs and is switched on afterwards whatever the sheet
// returned. Without a main frame the sheet still opens, with no parent.
void CQuorvistApp::OnAppAbout() {
    CMainFrame* frame = GetMainFrame();
    if (frame)
        frame->EnableMarquee(0);
    ShowAboutBox(frame);
    if (frame)
        frame->EnableMarquee(1);
}
