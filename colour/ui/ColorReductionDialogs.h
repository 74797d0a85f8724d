#pragma once
// The four dialogs that edit how the colour quantizer reduces colours: on
// opening (1883), on saving (1884), for a global palette (1904) and for
// Color > Color Depth (1949). They share one design: an optimised palette or
// one read from a *.pal file, optionally with the 16 Windows colours, matched
// by error diffusion or by the nearest colour. The global and colour-depth
// dialogs add the number of colours; the colour-depth dialog adds true colour.
// Every setting is read when the dialog starts and written on OK, so the
// caller acts on IDOK with the settings already stored. User-interface
// thread only.

#include <string>

#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_Image;
class CSpinButtonCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class C_ColorReductionDlg : public CDialog {
public:
    static constexpr int kMaxFileName = 260;
    static constexpr int kMaxColors = 256;

    // The dialog's controls and settings. Count and true-colour keys are
    // null in the dialogs without them.
    struct Layout {
        UINT templateId;
        const char* title;
        UINT section;
        const char* optimiseKey;
        const char* windowsKey;
        const char* fileKey;
        const char* ditherKey;
        const char* countKey;
        const char* trueColorKey;
        int optimiseId, readFileId, fileEditId, browseId, windowsId, diffusionId, nearestId;
        const char* optimiseText;
        const char* readFileText;
        const char* notes[2];
        bool saveTypeBrowse;       // Browse asks for a file to save to
        bool clampCountToWindows;  // the stored count starts within the Windows minimum
    };

    // The colour count's lowest value: 16 with the Windows colours, else 2.
    static int MinimumColors(bool windowsColors) { return windowsColors ? 16 : 2; }

    // The values the dialog shows (after OnInitDialog) and stores (after OK).
    bool GetOptimise() const { return m_bOptimise != 0; }
    bool GetWindowsColors() const { return m_bWindowsColors != 0; }
    bool GetDither() const { return m_bDither != 0; }
    const std::string& GetPaletteFile() const { return m_strFile; }
    int GetColorCount() const { return m_nColors; }

protected:
    C_ColorReductionDlg(const Layout& layout, QWidget* parent);

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    void OnOK() override;

    // The extra rows of the colour-depth dialog go above the shared ones.
    virtual void LoadExtra() {}
    virtual void SaveExtra() {}

    const Layout& m_layout;
    int m_bTrueColor = 1;

private:
    void OnWindowsColors();
    void OnBrowse();
    void SetCountRange();

    int m_bOptimise = 1;
    int m_bWindowsColors = 1;
    int m_bDither = 1;
    int m_nColors = kMaxColors;
    std::string m_strFile;

    QRadioButton* m_pOptimise = nullptr;
    QRadioButton* m_pReadFile = nullptr;
    QLineEdit* m_pFile = nullptr;
    QCheckBox* m_pWindows = nullptr;
    QRadioButton* m_pDiffusion = nullptr;
    QRadioButton* m_pNearest = nullptr;
    QLineEdit* m_pCount = nullptr;
    CSpinButtonCtrl* m_pCountSpin = nullptr;

protected:
    // Where the colour-depth dialog puts its rows.
    QVBoxLayout* m_pExtraRows = nullptr;
};

// "Color Conversion on Open" (1883).
class C_ColorConvOpenDlg : public C_ColorReductionDlg {
public:
    explicit C_ColorConvOpenDlg(QWidget* parent = nullptr);
};

// "Color Conversion on Save" (1884): the settings the quantizer reduces a
// true-colour image with when it is saved in a palette-only format.
class C_ColorConvSaveDlg : public C_ColorReductionDlg {
public:
    explicit C_ColorConvSaveDlg(QWidget* parent = nullptr);
};

// "Create Global Palette" (1904).
class C_GlobalPaletteDlg : public C_ColorReductionDlg {
public:
    explicit C_GlobalPaletteDlg(QWidget* parent = nullptr);
};

// "Color Depth" (1949).
class C_ColorDepthDlg : public C_ColorReductionDlg {
public:
    explicit C_ColorDepthDlg(QWidget* parent = nullptr);

    // The image whose depth changes (observed; read for the texts and the
    // true-colour choice only). Before the dialog runs.
    void SetImage(C_Image* image) { m_pImage = image; }
    bool GetTrueColor() const { return m_bTrueColor != 0; }

protected:
    void LoadExtra() override;
    void SaveExtra() override;

private:
    C_Image* m_pImage = nullptr;
    QRadioButton* m_pTrueColor = nullptr;
    QRadioButton* m_pPaletteBased = nullptr;
    QLabel* m_pDescription = nullptr;
};
