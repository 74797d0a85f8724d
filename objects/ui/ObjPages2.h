#pragma once
// The Buttonize, Shadow, Adjustments, Text, Curve and HTML pages of the
// object property sheet (C_ObjProperties, ObjProperties.h).
//
// The Buttonize, Shadow and Adjustments pages exist twice in a sheet: state 0
// edits the normal appearance and state 1 the hover one, both in the sheet's
// buttonize, shadow and adjustments copies; fields a hover page cannot change
// are shown with the normal values and disabled. The Text and Curve pages
// change the sheet's edited object (a text object) directly: the text page
// sets its pending text properties, laid out at the sheet's next apply; the
// curve page writes its curve settings. The HTML page edits the sheet's HTML
// copy.
//
// The sheet tells each page its sheet and state (SetSheet) before adding it.
// Pages fill their controls from the working values each time they become
// active; every change a user makes ends in the page's SetModified(TRUE),
// which enables the sheet's Apply and sets its pending-changes flag. Pages
// are made with the sheet and live until it goes; their records are the
// sheet's. User-interface thread only.

#include <QString>
#include <memory>
#include <string>

#include "image/Image.h"
#include "objects/ui/ObjPage.h"
#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

class C_ColorSwatchCtrl;
class C_EffectPreviewWnd;
class C_FontCharsDlg;
class C_IntEdit;
class C_ObjProperties;
class C_SimpleGradientCombo;
class C_SliderIntEdit;
class C_SpinSliderCtrl;
class C_TextObject;
class C_ThumbSlider;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct C_ObjButtonizeHover;

// "Buttonize" / "Hover buttonize" (dialog 2578): the button drawn behind the object.
class C_ObjButtonizePage : public C_ObjPage {
public:
    C_ObjButtonizePage();
    ~C_ObjButtonizePage() override;

    // A hover page is titled as such and disables what serves both states.
    void SetSheet(C_ObjProperties* sheet, int state) override;

protected:
    BOOL OnSetActive() override;

private:
    // Controls from the fields of the state (the combo's custom entry chosen
    // the first time), then the edge ranges and labels.
    void FillControls();
    // Every enabled control back into the state's fields, the combo's
    // colours, the edge ranges and labels; the page modified.
    void ReadBack();
    void SetEdgeRanges();
    void OnGradientChosen();
    // The Interior Color Gradient dialog on the state's stops and colours.
    void OnEditGradient();

    bool m_bCustomChosen = false;
    QCheckBox* m_pUse = nullptr;
    C_IntEdit* m_pHorizontal = nullptr;
    C_SpinSliderCtrl* m_pHorizontalSpin = nullptr;
    C_IntEdit* m_pVertical = nullptr;
    C_SpinSliderCtrl* m_pVerticalSpin = nullptr;
    QLabel* m_pHorizontalUnit = nullptr;
    QLabel* m_pVerticalUnit = nullptr;
    QRadioButton* m_pPixels = nullptr;
    QRadioButton* m_pPercent = nullptr;
    C_IntEdit* m_pExtraWidth = nullptr;
    C_SpinSliderCtrl* m_pExtraWidthSpin = nullptr;
    C_IntEdit* m_pExtraHeight = nullptr;
    C_SpinSliderCtrl* m_pExtraHeightSpin = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    QCheckBox* m_pFillInterior = nullptr;
    C_IntEdit* m_pRepeats = nullptr;
    C_SpinSliderCtrl* m_pRepeatsSpin = nullptr;
    QCheckBox* m_pSplit = nullptr;
    QCheckBox* m_pInvert = nullptr;
    QCheckBox* m_pUseOpacities = nullptr;
    C_SimpleGradientCombo* m_pGradient = nullptr;
    C_ColorSwatchCtrl* m_pColorA = nullptr;
    C_ColorSwatchCtrl* m_pColorB = nullptr;
    QPushButton* m_pEditGradient = nullptr;
};

// "Shadow" / "Hover shadow" (dialog 2563): the drop shadow, with a preview
// whose click and drag set the distances on the normal page.
class C_ObjShadowPage : public C_ObjPage {
public:
    static constexpr int kPreviewSide = 150;

    C_ObjShadowPage();
    ~C_ObjShadowPage() override;

    // A hover page is titled as such and disables what serves both states.
    void SetSheet(C_ObjProperties* sheet, int state) override;

    // The preview image could be made (the sheet does not open without it).
    BOOL IsPreviewValid() const { return m_preview.IsValid(); }
    // The preview as last drawn.
    const C_Image& GetPreviewImage() const { return m_preview; }

protected:
    BOOL OnSetActive() override;

private:
    void FillControls();
    void ReadBack();
    void DrawPreview(CDC* dc);
    LRESULT OnPreviewMouse(WPARAM wParam, LPARAM lParam);

    C_Image m_preview;
    QCheckBox* m_pUse = nullptr;
    C_IntEdit* m_pHorizontal = nullptr;
    C_SpinSliderCtrl* m_pHorizontalSpin = nullptr;
    C_IntEdit* m_pVertical = nullptr;
    C_SpinSliderCtrl* m_pVerticalSpin = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    C_IntEdit* m_pBlur = nullptr;
    C_SpinSliderCtrl* m_pBlurSpin = nullptr;
    C_ColorSwatchCtrl* m_pColor = nullptr;
    C_EffectPreviewWnd* m_pPreview = nullptr;
    QLabel* m_pHint = nullptr;
};

// "Adjustments" / "Hover adjustments" (dialog 2564): brightness and contrast
// of the state, each a slider linked to its edit.
class C_ObjAdjustmentsPage : public C_ObjPage {
public:
    C_ObjAdjustmentsPage();
    ~C_ObjAdjustmentsPage() override;

    // A hover page is titled as such and disables what serves both states.
    void SetSheet(C_ObjProperties* sheet, int state) override;

protected:
    BOOL OnSetActive() override;

private:
    void FillControls();
    void ReadBack();
    void OnReset(C_ThumbSlider* slider);

    QCheckBox* m_pUse = nullptr;
    QCheckBox* m_pAdjustShadow = nullptr;
    C_ThumbSlider* m_pBrightness = nullptr;
    C_SliderIntEdit* m_pBrightnessEdit = nullptr;
    C_ThumbSlider* m_pContrast = nullptr;
    C_SliderIntEdit* m_pContrastEdit = nullptr;
};

// "Text" (dialog 2575): the text, font and style of the edited text object,
// stored as its pending text properties. Its ". . ." button shows and hides
// the page's Font Characters window, whose picked characters are appended
// to the text; the window is shown only while the page is.
class C_ObjText : public C_ObjPage {
public:
    C_ObjText();
    ~C_ObjText() override;

    // The text an empty edit falls back to.
    const std::string& GetLastGoodText() const { return m_lastGoodText; }
    // The page's Font Characters window; null until first shown.
    C_FontCharsDlg* GetCharactersWindow() const { return m_pChars.get(); }

protected:
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

private:
    C_TextObject* TextObject() const;
    // The controls from the object, once, when the page is first shown.
    void InitFromObject();
    // Style, size, spacing, face and the trimmed text into the object's
    // pending properties (underline and strike-out always 0); the sample
    // redrawn; the page modified.
    void ApplyText();
    void DrawSample();
    // The Font Characters window shown (made on first use) or hidden.
    void ShowCharacters(bool show);
    void OnCharacterPicked(int code);

    bool m_bInitialised = false;
    std::string m_lastGoodText;
    BOOL m_bUnderline = FALSE;
    BOOL m_bStrikeOut = FALSE;
    QPlainTextEdit* m_pText = nullptr;
    QPushButton* m_pBold = nullptr;
    QPushButton* m_pItalic = nullptr;
    QPushButton* m_pLeft = nullptr;
    QPushButton* m_pCenter = nullptr;
    QPushButton* m_pRight = nullptr;
    QPushButton* m_pAntiAlias = nullptr;
    C_IntEdit* m_pSize = nullptr;
    C_SpinSliderCtrl* m_pSizeSpin = nullptr;
    QComboBox* m_pFont = nullptr;
    C_IntEdit* m_pSpacing = nullptr;
    C_SpinSliderCtrl* m_pSpacingSpin = nullptr;
    QLabel* m_pSample = nullptr;
    QPushButton* m_pCharacters = nullptr;
    std::unique_ptr<C_FontCharsDlg> m_pChars;
};

// "Curve" (dialog 2576): how the edited text follows its curve.
class C_ObjCurve : public C_ObjPage {
public:
    C_ObjCurve();
    ~C_ObjCurve() override;

protected:
    BOOL OnSetActive() override;

private:
    void FillControls();
    void ReadBack();

    QCheckBox* m_pVisible = nullptr;
    QCheckBox* m_pInvertedContour = nullptr;
    QCheckBox* m_pInvertedDirection = nullptr;
    QCheckBox* m_pRotate = nullptr;
    C_IntEdit* m_pAngle = nullptr;
    C_SpinSliderCtrl* m_pAngleSpin = nullptr;
    C_IntEdit* m_pDistance = nullptr;
    C_SpinSliderCtrl* m_pDistanceSpin = nullptr;
};

// "HTML" (dialog 2588): what the web page output writes for the object.
class C_ObjHTML : public C_ObjPage {
public:
    C_ObjHTML();
    ~C_ObjHTML() override;

protected:
    BOOL OnSetActive() override;

private:
    void FillControls();
    void ReadBack();

    QCheckBox* m_pGenerate = nullptr;
    QLineEdit* m_pAlternate = nullptr;
    QLineEdit* m_pHyperlink = nullptr;
    QRadioButton* m_pTargetDefault = nullptr;
    QRadioButton* m_pTargetParent = nullptr;
    QRadioButton* m_pTargetSame = nullptr;
    QRadioButton* m_pTargetNew = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QLineEdit* m_pFile = nullptr;
};
