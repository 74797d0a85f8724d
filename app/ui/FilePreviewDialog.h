#pragma once
// The program's open and save dialog for images: the file dialog (never the
// desktop's own) with a panel beside it holding a preview of the selected
// file, the preview options, two checks that keep the folder and the file
// type for next time, the chosen type's options, colour conversion (save
// only) and a combo box of recent folders. The folder and type are kept per
// direction in the settings section "File"; nothing is written unless a name
// is accepted. The filter index (1-based) of the filters added in the format
// registry's order is the registry's type code. User-interface thread only;
// one object per prompt.

#include <QFileDialog>
#include <memory>
#include <string>

#include "app/ui/NewParentFileDlg.h"
#include "platform/Win32Types.h"

class C_LayeredImage;
class CDC;
class QAbstractButton;
class QComboBox;
class QLineEdit;

// The prompt flags the dialog understands.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

class CFilePreviewDialog : public QFileDialog {
public:
    // Reads the settings; the stored folder of the direction becomes the
    // starting folder and its type the starting filter (once the filters are
    // added). A file name with a folder part starts in that folder instead.
    CFilePreviewDialog(BOOL openFileDialog, const std::string& defaultExt, const std::string& fileName,
                       DWORD flags, QWidget* parent);
    ~CFilePreviewDialog() override;

    // One filter pair ("description", "*.a;*.b"); they are numbered from 1
    // in the order added.
    void AddFilter(const std::string& description, const std::string& pattern);
    // IDOK or IDCANCEL.
    int DoModal();
    // The accepted path.
    std::string GetPathName() const;
    // The name the dialog proposed when it started (the caller's without its
    // folder, with the starting type's extension): what a prompt gives back
    // on Cancel.
    const std::string& GetFileBuffer() const { return m_strFileBuffer; }

    BOOL IsOpenMode() const { return m_bOpenFileDialog; }
    int GetTypeIndex() const { return m_nTypeIndex; }
    int GetPreviewMode() const { return m_nPreviewMode; }
    const std::string& GetLastFileName() const { return m_strLastFileName; }
    const C_LayeredImage* GetPreviewImage() const { return m_pPreviewImage.get(); }
    // Whether the preview control shows an image (else its empty frame).
    bool IsPreviewShown() const { return m_bPreviewShown; }

    // The file-name field, its text set all selected.
    std::string GetFileNameBox() const;
    void SetFileNameBox(const std::string& text);

    // Reported by C_NewParentFileDlg: flag 1 for OK, 0 for the field losing
    // focus. A name without extension gets the type's; a folder left with
    // flag 0 is opened and the remembered name put back.
    void OnFileNameChanged(int flag);
    // A folder or nothing in the field: the remembered name goes back in.
    void UpdatePreviewFromEdit();
    // The file dialog's own OK (opens a folder typed in the field, accepts
    // a file name).
    void AcceptDefault();

    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildTemplate();
    void OnInitDialog();
    std::string ApplyFileType(const std::string& name);
    int CurrentFilterIndex() const;
    std::string FullPathOf(const std::string& name) const;
    void OnTypeChange();
    // "Color Conversion" (55008): the colour conversion settings of the mode.
    void OnColorConversion();
    void OnSelectionChanged(const QString& path);
    void UpdatePreview(const std::string& path);
    void DrawPreview(CDC& dc);
    void OnPreviewMode(int mode);
    void OnRecentFolder(int index);
    void OnFileNameAccepted();
    void EnableTypeOptions();

    BOOL m_bOpenFileDialog;
    DWORD m_flags;
    C_NewParentFileDlg m_parentSubclass;
    std::string m_strInitialDir;
    std::string m_strFileName;
    std::string m_strLastFileName;
    std::string m_strFileBuffer;
    std::unique_ptr<C_LayeredImage> m_pPreviewImage;
    QWidget* m_pPreviewCtrl = nullptr;  // child of the panel
    RECT m_previewRect{};
    int m_nPreviewMode = 0;
    int m_bSameFolder = 1;
    int m_bSameType = 1;
    int m_nTypeIndex = 1;
    bool m_bInitialised = false;
    bool m_bLoading = false;
    bool m_bPreviewShown = false;
    QLineEdit* m_pNameEdit = nullptr;
    QComboBox* m_pRecentFolders = nullptr;
    QAbstractButton* m_pTypeOptions = nullptr;
    QStringList m_filters;  // Qt's forms of the added filters, in order
};
