/*
 * Runs a dialog from initialisation to its end. DoModal and Create both go through InitDialog,
 * which marks the dialog running before OnInitDialog, so an EndDialog made there is noticed and
 * nothing is shown. OK saves through UpdateData first, cancel does not, and both finish in
 * EndDialog. The placement hooks are shared by all dialogs and act only on those that start or end
 * after they are installed.
 */
#include "platform/ui/Dialog.h"

#include <QAbstractButton>

namespace {
CDialog::PlacementHook g_restore = nullptr;
CDialog::PlacementHook g_save = nullptr;
}  // namespace

CDialog::CDialog(UINT templateId, QWidget* parent) : QDialog(parent), m_nIDTemplate(templateId) {
    setObjectName(QStringLiteral("dialog%1").arg(templateId));
}

void CDialog::SetDialogPlacementHooks(PlacementHook restore, PlacementHook save) {
    g_restore = restore;
    g_save = save;
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
    SetWindowText(GetDlgItem(id), text);
}

std::string CDialog::GetDlgItemText(int id) const {
    return GetWindowText(GetDlgItem(id));
}

bool CDialog::UpdateData(bool save) {
    return DoDataExchange(save);
}

bool CDialog::DoDataExchange(bool) {
    return true;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true))
        return;
    EndDialog(QDialog::Accepted);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL_RESULT);
}

void CDialog::InitDialog() {
    static const int kButtons[] = {1, 2};
    for (int id : kButtons) {
        if (auto* button = GetDlgItem<QAbstractButton>(id)) {
            // Drops connections left by an earlier run, so a reused dialog does not answer one
            // click twice; a subclass's own connections from this button to the dialog go too.
            button->disconnect(this);
            connect(button, &QAbstractButton::clicked, this, id == 1 ? &CDialog::OnOK : &CDialog::OnCancel);
        }
    }
    m_bRunning = true;
    OnInitDialog();
    // A dialog that ended in its initialisation is never placed or shown.
    if (m_bRunning && m_bKeepPlacement && g_restore)
        g_restore(this, m_nIDTemplate);
}

int CDialog::DoModal() {
    if (m_bRunning)
        return -1;
    InitDialog();
    if (!m_bRunning)
        return result();
    return exec();
}

bool CDialog::Create() {
    if (m_bRunning)
        return false;
    InitDialog();
    if (!m_bRunning)
        return false;
    show();
    return true;
}

void CDialog::EndDialog(int result) {
    if (m_bRunning) {
        // Cleared first, so an EndDialog called from OnDestroy does not run OnDestroy or the save
        // hook again.
        m_bRunning = false;
        OnDestroy();
        if (m_bKeepPlacement && g_save)
            g_save(this, m_nIDTemplate);
    }
    done(result);
}
