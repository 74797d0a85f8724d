#pragma once
// "File Type Associations" (1896): which image file types the desktop opens
// with this program. A check list of fourteen extensions, checked where the
// image documents' ProgID owns the extension; OK makes the checked ones ours
// and gives the others back (see common/FileTypes.h), then brings the
// desktop in line. Cancel changes nothing. The dialog restores its placement
// but does not save it. User-interface thread only.

#include <array>

#include "platform/ui/Dialog.h"

class CMainFrame;
class QListWidget;

class C_FileTypeAssocDlg : public CDialog {
public:
    // The extensions in list order, each shown and used with a leading dot.
    static constexpr std::array<const char*, 14> kExtensions = {
        "bmp", "dib", "gif", "jfif", "jpg", "jpeg", "pbm", "pcx", "png", "ppm", "raw", "tga", "tif", "tiff"};

    explicit C_FileTypeAssocDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SetAllChecks(bool checked);

    QListWidget* m_pList = nullptr;  // owned by the dialog
};

// Installs the frame's File > Preferences > File Type Associations command (613).
void RegisterFileTypeCommands(CMainFrame& frame);
