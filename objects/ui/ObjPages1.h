#pragma once
// The first three pages of the object property sheet (C_ObjProperties):
// "General" (dialog 2553: name, opacities, blend mode, paint mode, flags,
// position), "Outline" (2554: the outline copy's style, colours and brush)
// and "Interior" (2559: the interior copy's style, colours and feather). The
// sheet holds two of each, state 0 for the normal appearance and state 1 for
// the hover one; SetSheet tells a page both before the sheet adds it.
//
// Pages write into the sheet's working object and settings copies; only the
// General page's Name goes to the edited object at once. Every change marks
// the page modified (SetModified), which enables Apply and sets the sheet's
// pending flag. A page fills its controls from the working values each time
// it becomes active, then tells the sheet (OnPageActivated). Only the General
// page runs the sheet's Apply, on Apply and on OK. User-interface thread only.

#include <array>
#include <memory>

#include "image/Image.h"
#include "objects/ui/ObjPage.h"
#include "platform/Win32Types.h"

class C_BrushComboBox;
class C_ColorSwatchCtrl;
struct C_FillStyle;
class C_IntEdit;
class C_ObjPaintSource;
class C_ObjProperties;
class C_SpinSliderCtrl;
class C_StyleCombo;
class C_StylePreviewCombo;
class C_TextureComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class C_ObjGeneral : public C_ObjPage {
public:
    C_ObjGeneral();
    ~C_ObjGeneral() override;

    // Left, top, width and height from the edited object; the page's
    // position becomes the object's.
    void RefreshPositionSize();
    // The position the sheet's apply moves the edited object to.
    int GetLeft() const { return m_left; }
    int GetTop() const { return m_top; }

protected:
    // Refreshes the controls, then tells the sheet.
    BOOL OnSetActive() override;
    // The sheet's Apply, the pending flag cleared, then OnOK.
    BOOL OnApply() override;
    // The sheet's Apply while changes are still pending.
    void OnOK() override;

private:
    void Refresh();
    // The three opacity edits into the working values at once.
    void OnOpacityChanged();
    void OnNameChanged();
    void OnBlendChosen(int index);
    void OnPaintMode(int mode);
    void OnCheck(int id, bool checked);
    void OnPositionChanged();

    int m_left = 0;
    int m_top = 0;

    QLineEdit* m_name = nullptr;
    QComboBox* m_blend = nullptr;
    std::array<C_IntEdit*, 3> m_opacity{};  // object, outline, interior
    std::array<QRadioButton*, 3> m_paintMode{};
    QCheckBox* m_invertContour = nullptr;
    QCheckBox* m_visible = nullptr;
    QCheckBox* m_fillFirst = nullptr;
    QCheckBox* m_hover = nullptr;
    C_IntEdit* m_leftEdit = nullptr;
    C_IntEdit* m_topEdit = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
};

// What the Outline and Interior pages share: one settings copy's fill style
// and paint source (normal or hover by the state) in the style, pattern,
// texture and colour controls, and the numeric fields of the style's kind.
class C_ObjPaintPage : public C_ObjPage {
public:
    C_ObjPaintPage(UINT templateId, const char* caption);
    ~C_ObjPaintPage() override;

protected:
    BOOL OnSetActive() override;

    // The settings copy's fill style and paint source of the page's state
    // (null while the sheet has no copy).
    virtual C_FillStyle* Style() = 0;
    virtual C_ObjPaintSource* Source() = 0;
    // The page's own extra controls: made, shown, read back.
    virtual void InitExtra() {}
    virtual void RefreshExtra() {}
    virtual void StoreExtra() {}
    // The title of the gradient dialog (0: its own, "Interior Color Gradient").
    virtual int GradientTitleId() const { return 0; }
    // Out-of-memory message, and the sheet ends as cancelled.
    void FailOutOfMemory();
    // The controls back into the style and source (nothing while refreshing).
    void Store();

private:
    struct Row {
        QLabel* label = nullptr;
        QWidget* box = nullptr;
        C_IntEdit* edit = nullptr;
        C_SpinSliderCtrl* spin = nullptr;
    };

    // First display: binds the combos and colour buttons, the style's
    // references to the custom entries.
    bool InitControls();
    void SyncCombos();
    void KindLayout();
    void LoadRows();
    void SetRow(Row& row, const char* label, int minimum, int maximum);
    void ShowRow(Row& row, bool shown);
    void UpdateLabels();
    // A style (fromPreview false) or pattern / gradient choice into the source.
    void OnStyleChosen(bool fromPreview);
    void OnTextureChosen();
    // The gradient dialog on the source's stops and colours.
    void OnEditGradient();

    bool m_initialised = false;
    C_StyleCombo* m_styleCombo = nullptr;
    C_StylePreviewCombo* m_preview = nullptr;
    C_TextureComboBox* m_textures = nullptr;
    C_ColorSwatchCtrl* m_color = nullptr;
    C_ColorSwatchCtrl* m_backColor = nullptr;
    std::array<Row, 3> m_rows{};
    QLabel* m_title = nullptr;
    QLabel* m_styleName = nullptr;
    QLabel* m_listLabel = nullptr;
    QLabel* m_dragHint = nullptr;
    QLabel* m_colorLabel = nullptr;
    QLabel* m_backColorLabel = nullptr;
    QCheckBox* m_invert = nullptr;
    QCheckBox* m_useOpacities = nullptr;
    QPushButton* m_editGradient = nullptr;
};

class C_ObjStroke : public C_ObjPaintPage {
public:
    C_ObjStroke();
    ~C_ObjStroke() override;

    // The two 400 x 400 preview images of the brush dialogs were made; the
    // sheet does not open without them.
    bool HasPreviewImages() const { return m_previewTip.IsValid() && m_previewColour.IsValid(); }

protected:
    C_FillStyle* Style() override;
    C_ObjPaintSource* Source() override;
    void InitExtra() override;
    void RefreshExtra() override;
    int GradientTitleId() const override;

private:
    void OnBrushChosen();
    void OnEditBrush();

    C_Image m_previewTip;     // 8-bit
    C_Image m_previewColour;  // 24-bit
    C_BrushComboBox* m_brushes = nullptr;
    QLabel* m_brushLabel = nullptr;
    QPushButton* m_editBrush = nullptr;
};

class C_ObjFill : public C_ObjPaintPage {
public:
    C_ObjFill();
    ~C_ObjFill() override;

protected:
    C_FillStyle* Style() override;
    C_ObjPaintSource* Source() override;
    void RefreshExtra() override;
    void StoreExtra() override;

private:
    QLabel* m_featherLabel = nullptr;
    C_IntEdit* m_feather = nullptr;
    C_SpinSliderCtrl* m_featherSpin = nullptr;
};
