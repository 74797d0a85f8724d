#pragma once
// "Operate Images" (dialog 1911): picks two open images, the pixel operation,
// divisor, bias, what happens on overflow, the blending mode with its opacity
// (and the dissolve percentage for the dissolve mode). The edits are bound
// to the "ImageOperation" option group, where OK stores the choices; the
// caller combines the images. User-interface thread only.

#include <string>

#include "common/OptionGroups.h"
#include "effects/ui/OptionBinding.h"
#include "image/ImageRecords.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/EffectsControls.h"

class C_Image;
class C_IntEdit;
class C_SpinSliderCtrl;
class QComboBox;
class QRadioButton;
class QWidget;

// What the dialog asks of the application: the open image documents (each
// with its title and active image, observed) and the blending-mode list of
// the dialogs.
class C_OperateImagesSource {
public:
    virtual ~C_OperateImagesSource() = default;
    virtual int GetImageDocumentCount() const = 0;
    // The document itself, to match the active view's; its title; its active image.
    virtual const void* GetImageDocument(int index) const = 0;
    virtual std::string GetImageDocumentTitle(int index) const = 0;
    virtual C_Image* GetImageDocumentImage(int index) const = 0;
    // Fills the window's combo with the blending modes offered for the image
    // and selects the entry (held to the list).
    virtual void FillBlendModeCombo(QWidget* window, UINT controlId, const C_Image* image,
                                    int& selection) = 0;
    // The blending mode of an entry of that list (1 is dissolve).
    virtual int GetBlendModeByIndex(const C_Image* image, int index) = 0;
};

class C_OperateImagesDlg : public CDialog {
public:
    explicit C_OperateImagesDlg(QWidget* parent = nullptr);
    ~C_OperateImagesDlg() override;

    // Before DoModal: the documents (not owned) and the document of the
    // active view (may be null).
    void SetSources(C_OperateImagesSource* source, const void* activeDocument);
    // After IDOK: the two images and the operation record (operation, bias,
    // divisor, truncate flag, opacity, dissolve, blending-mode index).
    void GetResult(C_Image*& first, C_Image*& second, ImageOperationSettings& record) const;

protected:
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    void OnOK() override;

private:
    void OnBlendModeChange();
    // The dissolve label, edit and spin-slider show only for the dissolve mode.
    void ShowDissolve();
    const C_Image* ActiveImage() const;

    C_OperateImagesSource* m_pSource = nullptr;
    const void* m_pActiveDocument = nullptr;
    // The stored choices (the four edits are bound to their fields) and the
    // operation record handed back.
    ImageOperationOptions m_options;
    C_OptionBinding m_binding;
    ImageOperationSettings m_record;
    int m_nBlendMode = 0;
    C_Image* m_pFirst = nullptr;
    C_Image* m_pSecond = nullptr;

    QComboBox* m_pSource1 = nullptr;
    QComboBox* m_pSource2 = nullptr;
    QRadioButton* m_operations[7] = {};
    QRadioButton* m_pTruncate = nullptr;
    QRadioButton* m_pWrap = nullptr;
    QComboBox* m_pBlend = nullptr;
    C_IntEdit* m_pDivisorEdit = nullptr;
    C_IntEdit* m_pBiasEdit = nullptr;
    C_IntEdit* m_pOpacityEdit = nullptr;
    C_IntEdit* m_pDissolveEdit = nullptr;
    C_SpinSliderCtrl* m_pDivisorSpin = nullptr;
    C_SpinSliderCtrl* m_pBiasSpin = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    C_SpinSliderCtrl* m_pDissolveSpin = nullptr;
    QWidget* m_pDissolveLabel = nullptr;
};
