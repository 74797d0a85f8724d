#pragma once
// The "Styles" dialog: edits copies of the main frame's pair of fill styles
// (foreground first, background second) and of its two colours, one style at
// a time, and writes them back on OK. From here the pattern and texture
// library manager and the gradient editor open; while the dialog is open the
// frame hands its library renumbering on (OnPatternsChanged,
// OnTexturesChanged) and, after the gradients were renumbered, RestoreStyles.
// The libraries, gradients and previews come from the control services.
// User-interface thread only.

#include <array>
#include <cstdint>

#include "image/FillStyle.h"
#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"

class C_ColorSwatchCtrl;
class C_GradientListHost;
class C_IntEdit;
class C_PatternComboBox;
class C_SpinSliderCtrl;
class C_StyleCombo;
class C_StylePreviewCombo;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

class C_StylesDlg : public CDialog {
public:
    explicit C_StylesDlg(QWidget* parent = nullptr);
    ~C_StylesDlg() override;

    // Before DoModal: side 1 edits the foreground style (pair[0]), 0 the
    // background style (pair[1]). Keeps the pointers (not owned; they must
    // outlive the dialog) and works on copies.
    void SetStyles(int side, C_FillStyle* pair, COLORREF* foreground, COLORREF* background);
    // Before DoModal: the gradient list "Edit Gradients..." edits (observed;
    // it outlives the dialog). Without one that button does nothing.
    void SetGradientHost(C_GradientListHost* host) { gradientHost = host; }
    // The caller's gradient references, renumbered by the gradient editor's
    // OK, copied again into the working pair, then Load. The other fields
    // keep what was edited here.
    void RestoreStyles();
    // The frame renumbers pattern (texture) references: mode 0 after a sort,
    // mode 1 after item index was deleted (see paint/LibraryLinks.h).
    void OnPatternsChanged(int mode, int index);
    void OnTexturesChanged(int mode, int index);

    const C_FillStyle& GetWorkingStyle(int indexInPair) const { return working[indexInPair & 1]; }
    int GetSide() const { return side; }
    COLORREF GetForeColor() const { return foreColor; }
    COLORREF GetBackColor() const { return backColor; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    struct Row {
        QLabel* label = nullptr;
        QWidget* box = nullptr;  // the edit and its spin-slider
        C_IntEdit* edit = nullptr;
        C_SpinSliderCtrl* spin = nullptr;
    };

    C_FillStyle& Edited() { return working[editedIndex]; }
    bool IsBound() const { return styleCombo != nullptr; }
    void Load();
    void Store();
    void UpdateTitle();
    void UpdateKindLabels();
    void KindLayout();
    // The edits from the edited style by its kind.
    void FillEdits();
    void RefreshPreviews();
    void ShowRow(Row& row, bool shown);
    void SetRow(Row& row, const char* label, int minimum, int maximum);
    void SetCheckBoxesShown(bool shown);
    void SetEditListButton(bool shown, const char* text);

    void OnKindChanged();
    void OnPreviewChanged();
    void OnTextureChanged();
    void OnSwitchSide();
    void OnEditList();
    void OnEditTextures();

    C_FillStyle* callerPair = nullptr;
    std::array<C_FillStyle, 2> working{};
    COLORREF foreColor = 0;
    COLORREF backColor = 0xFFFFFF;
    COLORREF* callerForeColor = nullptr;
    COLORREF* callerBackColor = nullptr;
    C_GradientListHost* gradientHost = nullptr;  // observed
    int side = 1;
    int editedIndex = 0;
    bool updating = false;

    // Bound on opening; all of them the dialog's children.
    C_StyleCombo* styleCombo = nullptr;
    C_StylePreviewCombo* preview = nullptr;
    C_PatternComboBox* textures = nullptr;
    C_ColorSwatchCtrl* swatch = nullptr;
    std::array<Row, 3> rows{};
    QCheckBox* invert = nullptr;
    QCheckBox* useOpacities = nullptr;
    QRadioButton* foregroundRadio = nullptr;
    QRadioButton* backgroundRadio = nullptr;
    QPushButton* editList = nullptr;
    QLabel* title = nullptr;
    QLabel* kindName = nullptr;
    QLabel* listLabel = nullptr;
    QLabel* dragHint = nullptr;
};
