#pragma once
// The application's two small dialogs: the document type for File > New and
// the question whether a Multiple Open job opens a browser window. Both run
// modally, keep their placement and show their help topic from Help.

#include <Qt>

#include "platform/ui/Dialog.h"
#include "resources/Resource.h"

class QDialogButtonBox;

// The OK (default), Cancel and Help buttons of a dialog, with their ids; Help
// shows the dialog's own topic.
QDialogButtonBox* AddDialogButtons(CDialog* dialog, Qt::Orientation orientation);

// "Select New Document Type" (1954): one radio button per type that File >
// New makes; m_nType is the chosen template id (101 image unless changed).
class C_NewDocTypeDlg : public CDialog {
public:
    explicit C_NewDocTypeDlg(QWidget* parent = nullptr);

    int m_nType = IDR_IMAGE_TYPE;

protected:
    bool OnInitDialog() override;
};

// "Open Browse Window?" (1867): OK opens a browser, Cancel continues without
// one; the radio group is the AutoBrowse preference (0 automatic, 1 prompt,
// 2 never) and is read back whichever button closes the dialog.
class C_OpenBrowseDlg : public CDialog {
public:
    explicit C_OpenBrowseDlg(QWidget* parent = nullptr);

    int m_nAutoBrowse = 1;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnCancel() override;
};
