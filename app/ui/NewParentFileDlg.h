#pragma once
// Watches the file dialog's own file-name field and OK for the preview
// dialog: leaving the field reports a possibly changed name
// (CFilePreviewDialog::OnFileNameChanged with 0), OK reports with 1 before the
// dialog's own OK runs and asks for the preview afterwards. PressOK runs the
// dialog's own OK on whatever the field holds (a folder there is opened).
// Reports do not nest: one that makes the dialog report again is not
// reported twice. User-interface thread only.

#include <QObject>
#include <QPointer>

#include "platform/Win32Types.h"

class CFilePreviewDialog;
class QLineEdit;

class C_NewParentFileDlg : public QObject {
public:
    C_NewParentFileDlg() = default;
    ~C_NewParentFileDlg() override;

    void SetPreviewDialog(CFilePreviewDialog* dialog) { m_pPreviewDialog = dialog; }
    // Starts watching the dialog's file-name field (objectName "1152"); FALSE
    // when it has none.
    BOOL Subclass(CFilePreviewDialog* window);
    // The dialog's own OK, with the field unwatched meanwhile.
    void PressOK();
    // The dialog's OK button (CFilePreviewDialog::accept routes here).
    void OnOK();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Unsubclass();

    CFilePreviewDialog* m_pPreviewDialog = nullptr;  // observed
    QPointer<CFilePreviewDialog> m_window;           // the watched dialog; null while none
    QPointer<QLineEdit> m_field;
};
