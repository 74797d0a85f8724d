#pragma once
// "Manage Print Areas" (dialog 2610): lists the layered image's print areas
// after "All Image", previews the selected one, renames and deletes them and
// offers Crop To and Redimension To, which the caller carries out after the
// dialog. Renames and deletions are made in the list box and reach the
// layered image's list only on OK; Cancel leaves the image untouched. Crop To
// and Redimension To are refused once an area was renamed or deleted, so the
// selected position always names an unchanged list. User-interface thread
// only.

#include "image/Image.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "resources/Resource.h"

class C_LayeredImage;
class COwnerDrawButton;
class QListWidget;
class QPushButton;

class PrintAreasDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_PRINT_AREAS;

    explicit PrintAreasDlg(QWidget* parent = nullptr);

    // Before the dialog runs; the image is observed and must outlive it.
    void SetLayeredImage(C_LayeredImage* image) { m_pLayeredImage = image; }
    BOOL IsCropChosen() const { return m_bCropChosen; }
    BOOL IsRedimensionChosen() const { return m_bRedimensionChosen; }
    BOOL IsModified() const { return m_bModified; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnRename();
    void OnDelete();
    void OnCropTo();
    void OnRedimensionTo();
    void OnSelChangeList();
    void UpdateButtons();
    void UpdatePreview();
    // The list position of the selected entry, -1 when none.
    int GetCurSel() const;
    void SetCurSel(int position);

    QListWidget* m_listBox = nullptr;  // children
    COwnerDrawButton* m_pPreview = nullptr;
    QPushButton* m_pRename = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pCropTo = nullptr;
    QPushButton* m_pRedimensionTo = nullptr;
    C_LayeredImage* m_pLayeredImage = nullptr;  // observed
    const C_Image* m_pShownImage = nullptr;     // one of the two below
    C_Image m_composedImage;
    C_Image m_areaImage;
    BOOL m_bCropChosen = FALSE;
    BOOL m_bRedimensionChosen = FALSE;
    BOOL m_bModified = FALSE;
};
