#pragma once
// The "General" page of the layer property pages: the active layer's title,
// its animation settings (undraw method, display duration) and its preserve
// transparency flag. Edits act at once on the active layer, without undo.
// User-interface thread only.

#include <QWidget>

#include "platform/ui/View.h"
#include "resources/ids/DocumentControls.h"

class C_IntEdit;
class C_SpinSliderCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;

class C_LayerGeneralView : public CView {
public:
    static constexpr UINT IDD = IDD_LAYER_GENERAL;
    static constexpr int kMaxDuration = 5000;

    explicit C_LayerGeneralView(QWidget* parent = nullptr);
    ~C_LayerGeneralView() override;

    // Shows the active layer's values (empty ones without a layer).
    void Refresh();

    QLineEdit* GetTitleEdit() const { return m_pTitle; }
    QComboBox* GetUndrawCombo() const { return m_pUndraw; }
    C_IntEdit* GetDurationEdit() const { return m_pDuration; }
    C_SpinSliderCtrl* GetDurationSlider() const { return m_pSlider; }
    QCheckBox* GetPreserveCheck() const { return m_pPreserve; }

protected:
    void OnDraw(CDC* dc) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTitleChanged();
    void OnTitleFocus();
    void OnUndrawChanged(int index);
    void OnDurationChanged(int controlId);
    void OnPreserve();

    QLineEdit* m_pTitle = nullptr;  // children
    QComboBox* m_pUndraw = nullptr;
    C_IntEdit* m_pDuration = nullptr;
    C_SpinSliderCtrl* m_pSlider = nullptr;
    QCheckBox* m_pPreserve = nullptr;
};
