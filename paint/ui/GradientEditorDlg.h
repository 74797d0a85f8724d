#pragma once
// "Color Gradient Editor" (dialog 2490): edits private copies of the main
// frame's named gradients for one global fill style (foreground or
// background): new, clone, rename, delete, open and save as ".kzg" files, the colour and opacity stops of
// the selected gradient in two gradient bars, and the built-in defaults. OK
// hands the whole list back through the host; Cancel drops the copies.
// User-interface thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "paint/GradientModel.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/GradientEditorIds.h"

class C_ColorSwatchCtrl;
class C_GradientBarCtrl;
class C_GradientKindButton;
class C_IntEdit;
class C_SpinSliderCtrl;
class QAbstractButton;
class QListWidget;
class QListWidgetItem;

// What the editor needs of the main frame, which implements it.
class C_GradientListHost {
public:
    virtual ~C_GradientListHost() = default;
    // The list of the side (1 foreground, 0 background): count gradients,
    // index the selected one. The pointer stays valid while the dialog runs.
    virtual const C_GradientModel* GetGradients(int styleSide, int& count, int& index) = 0;
    // Replaces the side's list by copies of the gradients.
    virtual void SetGradients(int styleSide, const C_GradientModel* gradients, int count, int index) = 0;
    virtual void GetCurrentColors(COLORREF& foreground, COLORREF& background) = 0;
};

class C_GradientEditorDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_GRADIENT_EDITOR;

    // The host is observed; it outlives the dialog.
    explicit C_GradientEditorDlg(C_GradientListHost* host, QWidget* parent = nullptr);
    ~C_GradientEditorDlg() override;

    // Set before DoModal.
    int styleSide = 1;
    int initialSelection = -1;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    C_GradientModel* Selected() const;
    QListWidgetItem* FindName(const std::string& name) const;
    // Adds an item owning the gradient and selects and loads it.
    void AddGradient(std::unique_ptr<C_GradientModel> gradient);
    void RemoveItem(QListWidgetItem* item);
    bool AskName(UINT titleId, const std::string& initial, std::string& name);
    void Store();
    void Load();
    void UpdateColorControls();
    void UpdateOpacityControls();
    void UpdateDelete();
    void SelectRow(int row);

    void OnNew();
    void OnClone();
    void OnRename();
    void OnDelete();
    void OnOpen();
    void OnSave();
    void OnDefaults();
    void OnKind(int kind, COLORREF color);
    void OnColorLocation();
    void OnOpacityLocation();
    void OnOpacity();
    void OnBarChanged(int id);

    C_GradientListHost* m_host;                                 // observed
    std::vector<std::unique_ptr<C_GradientModel>> m_gradients;  // the list's copies, in no order
    // The gradient shown in the bars; null for none.
    C_GradientModel* m_current = nullptr;
    int currentKind = 0;
    bool m_updating = false;  // the controls are being filled from the bars
    COLORREF foreColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;

    QListWidget* m_pList = nullptr;  // children
    QAbstractButton* m_pDelete = nullptr;
    C_GradientBarCtrl* colorBar = nullptr;
    C_GradientBarCtrl* opacityBar = nullptr;
    std::array<C_GradientKindButton*, 3> m_pKinds{};
    C_ColorSwatchCtrl* m_pSwatch = nullptr;
    C_IntEdit* m_pColorLocation = nullptr;
    C_IntEdit* m_pOpacityLocation = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
};
