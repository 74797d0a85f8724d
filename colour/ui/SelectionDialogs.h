#pragma once
// The small dialogs of the selection commands: expand/contract, boundary and
// feather, change opacity, threshold, select an image, the marquee options and
// the marquee warning. They only collect numbers (remembering some of them in
// the "Selections" and "Draw Options" settings); their callers apply them to
// the selection mask. User-interface thread only.

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_Image;
class C_IntEdit;
class C_SpinSliderCtrl;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;

// "Selection Expand/Contract" (dialog 1888). The radio choices are kept in the
// settings when the dialog ends, also after Cancel; the amount only after OK.
class C_ExpandContractDlg : public CDialog {
public:
    explicit C_ExpandContractDlg(QWidget* parent = nullptr);

    // After IDOK: the pixels (negative for contract) and the option of that direction.
    void GetResult(int& amount, int& option) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    int m_nAmount = 1;
    int m_bExpand = 1;
    int m_nExpandOption = 4;
    int m_nContractOption = 4;

    C_IntEdit* m_pAmount = nullptr;
    C_SpinSliderCtrl* m_pSpin = nullptr;
    QRadioButton* m_pExpand = nullptr;
    QRadioButton* m_pContract = nullptr;
    std::vector<QRadioButton*> m_expandOptions;    // by option 0..4
    std::vector<QRadioButton*> m_contractOptions;  // options 3, 4
};

// "Selection Boundary" (mode 0) or "Feather Selection" (mode 1), dialog 1956.
class C_SelectionBoundaryDlg : public CDialog {
public:
    static constexpr int kModeBoundary = 0;
    static constexpr int kModeFeather = 1;

    explicit C_SelectionBoundaryDlg(QWidget* parent = nullptr);

    // Before the dialog is shown.
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    // After IDOK; in boundary mode only the size counts. Element: 0 circle, 1 square, 2 lozenge.
    void GetResult(int& size, int& wetEdges, int& element) const;
    // The Help button's topic: the dialog's own in feather mode, 1871 for the boundary.
    int HelpContext() const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_nMode = kModeBoundary;
    int m_nSize = 1;
    int m_bWetEdges = 0;
    int m_nElement = 0;

    QLabel* m_pSizeLabel = nullptr;
    C_IntEdit* m_pSize = nullptr;
    C_SpinSliderCtrl* m_pSpin = nullptr;
    QCheckBox* m_pWetEdges = nullptr;
    QLabel* m_pElementLabel = nullptr;
    std::vector<QRadioButton*> m_elements;  // circle, square, lozenge
};

// "Change Selection Opacity" (dialog 1958).
class C_SelectionOpacityDlg : public CDialog {
public:
    explicit C_SelectionOpacityDlg(QWidget* parent = nullptr);

    // After IDOK: absolute mode gives the mask level of the percentage, relative
    // mode the percentage itself.
    void GetResult(int& value, int& absolute) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SetRangeForMode();

    int m_nValue = 100;
    int m_bAbsolute = 1;

    C_IntEdit* m_pValue = nullptr;
    C_SpinSliderCtrl* m_pSpin = nullptr;
    QLabel* m_pRange = nullptr;
    QRadioButton* m_pAbsolute = nullptr;
    QRadioButton* m_pRelative = nullptr;
};

// "Threshold Selection" (dialog 1967). The minimum never stays above the maximum.
class C_ThresholdSelectionDlg : public CDialog {
public:
    explicit C_ThresholdSelectionDlg(QWidget* parent = nullptr);

    // After IDOK; the three levels are mask levels (0..255).
    void GetResult(int& deselect, int& scale, int& threshold, int& maximum, int& minimum) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnMaximumChanged();
    void OnMinimumChanged();

    int m_bDeselect = 1;
    int m_nThreshold = 50;
    int m_bScale = 1;
    int m_nMinimum = 1;
    int m_nMaximum = 100;

    QCheckBox* m_pDeselect = nullptr;
    QCheckBox* m_pScale = nullptr;
    C_IntEdit* m_pThreshold = nullptr;
    C_IntEdit* m_pMaximum = nullptr;
    C_IntEdit* m_pMinimum = nullptr;
    C_SpinSliderCtrl* m_pThresholdSpin = nullptr;
    C_SpinSliderCtrl* m_pMaximumSpin = nullptr;
    C_SpinSliderCtrl* m_pMinimumSpin = nullptr;
};

// One open image document as the Select Image dialog lists it.
struct SelectImageSource {
    std::string title;
    C_Image* image = nullptr;  // the document's current image; not owned
};

// "Select Image" (dialog 1955).
class C_SelectImageDlg : public CDialog {
public:
    explicit C_SelectImageDlg(QWidget* parent = nullptr);

    // Before the dialog is shown: the open image documents, in order (the
    // caller walks the image document template). The images must outlive the dialog.
    void SetSource(std::vector<SelectImageSource> documents) { m_documents = std::move(documents); }
    // After IDOK: the chosen image, null when none was chosen.
    C_Image* GetResult(int& resize) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;

private:
    std::vector<SelectImageSource> m_documents;
    int m_bResize = 0;
    C_Image* m_pResult = nullptr;

    QListWidget* m_pList = nullptr;
    QCheckBox* m_pResize = nullptr;
};

// "Selection Marquee" (dialog 1957).
class C_MarqueeOptionsDlg : public CDialog {
public:
    explicit C_MarqueeOptionsDlg(QWidget* parent = nullptr);

    // Before the dialog is shown: the minimum transparency percentage and the warning flag.
    void SetValues(int percent, int warning);
    // After IDOK.
    void GetValue(int& percent, int& warning) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;

private:
    int m_nPercent = 1;
    int m_bWarning = 1;

    C_IntEdit* m_pPercent = nullptr;
    C_SpinSliderCtrl* m_pSpin = nullptr;
    QCheckBox* m_pWarning = nullptr;
};

// "Selection Marquee Warning" (dialog 1981): a message with a "do not display
// again" check and a Close button. Keeps no placement.
class C_MarqueeWarningDlg : public CDialog {
public:
    explicit C_MarqueeWarningDlg(QWidget* parent = nullptr);

    // The check shows the inverted flag.
    void SetShowAgain(int show) { m_bDoNotDisplay = show ? 0 : 1; }
    void GetShowAgain(int& show) const { show = m_bDoNotDisplay ? 0 : 1; }

protected:
    bool DoDataExchange(bool save) override;

private:
    int m_bDoNotDisplay = 0;
    QCheckBox* m_pDoNotDisplay = nullptr;
};
