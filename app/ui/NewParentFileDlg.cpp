/*
 * Stands between the file-name field, the OK button and the preview dialog. An event filter turns
 * the field's loss of focus into a report, and OnOK runs report, the dialog's own OK and preview
 * refresh in that order. One flag shared by both paths stops a report from starting another.
 */
#include "app/ui/NewParentFileDlg.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

#include "app/ui/FilePreviewDialog.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"

namespace {
// A report can make the dialog move focus or accept again.
bool g_reporting = false;
}  // namespace

C_NewParentFileDlg::~C_NewParentFileDlg() {
    // The dialog is not ours: forget it without touching it.
    m_window = nullptr;
    m_field = nullptr;
}

BOOL C_NewParentFileDlg::Subclass(CFilePreviewDialog* window) {
    QLineEdit* field = window ? FindDlgItem<QLineEdit>(window, IDC_FILE_NAME_EDIT) : nullptr;
    if (!field)
        return FALSE;
    field->installEventFilter(this);
    m_window = window;
    m_field = field;
    return TRUE;
}

void C_NewParentFileDlg::Unsubclass() {
    if (m_field)
        m_field->removeEventFilter(this);
}

void C_NewParentFileDlg::PressOK() {
    if (!m_window)
        return;
    // The filter is off during the accept, so focus lost meanwhile reports nothing. The field
    // pointer is tested again afterwards because it becomes null if the field is destroyed.
    CFilePreviewDialog* window = m_window;
    Unsubclass();
    window->AcceptDefault();
    if (m_field)
        m_field->installEventFilter(this);
}

void C_NewParentFileDlg::OnOK() {
    if (!g_reporting && m_pPreviewDialog) {
        g_reporting = true;
        m_pPreviewDialog->OnFileNameChanged(1);
        g_reporting = false;
    }
    if (m_window)
        PressOK();
    if (m_pPreviewDialog)
        m_pPreviewDialog->UpdatePreviewFromEdit();
}

bool C_NewParentFileDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::FocusOut && !g_reporting && m_pPreviewDialog &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // A popup such as the field's context menu takes focus without the user leaving the field,
        // hence the reason test above.
        g_reporting = true;
        m_pPreviewDialog->OnFileNameChanged(0);
        g_reporting = false;
    }
    return QObject::eventFilter(watched, event);
}
