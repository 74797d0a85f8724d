#pragma once
// "Photo Package" (dialog 1944): the layout of the page, its resolution and
// whether the prints may be cropped, enlarged and buttonized, with a
// schematic preview of the layout. It opens on the "Preferences" settings and
// writes them back on OK; the caller renders the page (effects/PhotoPackage.h).
// User-interface thread only.

#include <functional>

#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class CDC;
class COwnerDrawButton;
class C_IntEdit;
class C_SpinSliderCtrl;
class QCheckBox;
class QComboBox;

class PhotoPackageDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_PHOTO_PACKAGE;
    static constexpr int kMinResolution = 36;
    static constexpr int kMaxResolution = 600;

    explicit PhotoPackageDlg(QWidget* parent = nullptr);

    // What the "..." button runs: the main frame's Buttonize defaults. Without
    // one the button does nothing.
    void SetButtonizeDefaultsEditor(std::function<void()> editor) {
        m_editButtonizeDefaults = std::move(editor);
    }
    // Valid after IDOK.
    void GetSettings(int& layout, int& resolution, int& crop, int& enlarge, int& buttonize) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;

private:
    void OnSelectLayout();
    void OnButtonizeDefaults();

    int m_nResolution = 72;
    int m_bCrop = 0;
    int m_bEnlarge = 0;
    int m_bButtonize = 0;
    int m_nLayout = 0;
    std::function<void()> m_editButtonizeDefaults;

    C_IntEdit* m_pResolution = nullptr;  // children
    C_SpinSliderCtrl* m_pSpin = nullptr;
    QComboBox* m_pLayout = nullptr;
    COwnerDrawButton* m_pPreview = nullptr;
    QCheckBox* m_pCrop = nullptr;
    QCheckBox* m_pEnlarge = nullptr;
    QCheckBox* m_pButtonize = nullptr;
};

// Draws the layout's schematic into the preview button: every cell outlined
// and every print outlined with its diagonals, in grey on white, on a bitmap
// whose sides are the client's less one, rounded down to multiples of 4, and
// centred in the client. Without a context the button is asked to repaint,
// which draws it through its own.
void DrawPhotoPackagePreview(int layout, QWidget* preview, CDC* dc);
