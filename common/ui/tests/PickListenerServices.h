#pragma once
// The main frame's side of the controls where only the colour-pick listener
// matters: it records every window set (null included) and keeps the current
// one. No colour dialog, colours, fonts, gradients, libraries or previews.
// It installs itself while it lives.

#include <string>
#include <vector>

#include "common/ui/ControlServices.h"

class PickListenerServices : public C_ControlServices {
public:
    PickListenerServices() : previous_(SetControlServices(this)) {}
    ~PickListenerServices() override { SetControlServices(previous_); }
    PickListenerServices(const PickListenerServices&) = delete;
    PickListenerServices& operator=(const PickListenerServices&) = delete;

    bool PickColor(COLORREF&, QWidget*) override { return false; }
    COLORREF GetForegroundColor() const override { return 0; }
    COLORREF GetBackgroundColor() const override { return 0; }
    void FillFontCombo(QComboBox*, const std::string&) override {}
    const C_GradientModel* GetGradients(bool, int& count, int& index) override {
        count = index = 0;
        return nullptr;
    }
    C_ImageLibrary* GetPatternLibrary() override { return nullptr; }
    C_ImageLibrary* GetTextureLibrary() override { return nullptr; }
    UINT GetFillKindNameId(int) override { return 0; }
    void PaintFillStyleFor(bool, C_Image&, const COLORREF*, C_FillStyle*, C_GradientStops*, C_GradientStops*,
                           const C_Image*, const C_Image*) override {}
    void SetColorPickListener(QWidget* window) override {
        listener = window;
        listeners.push_back(window);
    }

    QWidget* listener = nullptr;
    std::vector<QWidget*> listeners;

private:
    C_ControlServices* previous_ = nullptr;
};
