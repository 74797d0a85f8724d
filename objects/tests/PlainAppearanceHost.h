#pragma once
// The main frame's tool settings as new objects take them in tests and
// benchmarks: two plain colours (black on white unless given), no gradients,
// pictures, buttons or gradient list. The user installs it
// (SetObjectAppearanceHost) and removes it before it goes.

#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "objects/ObjectAppearanceHost.h"
#include "platform/Win32Types.h"

class PlainAppearanceHost : public C_ObjectAppearanceHost {
public:
    explicit PlainAppearanceHost(COLORREF foreground = RGB(0, 0, 0), COLORREF background = RGB(255, 255, 255))
        : m_foreground(foreground), m_background(background) {}

    void GetCurrentColors(COLORREF& foreground, COLORREF& background) override {
        foreground = m_foreground;
        background = m_background;
    }
    void GetCurrentGradient(bool, const C_GradientStops** colorStops,
                            const C_GradientStops** opacityStops) override {
        *colorStops = nullptr;
        *opacityStops = nullptr;
    }
    void GetGlobalFillStyle(C_FillStyle& style, bool) override { style = C_FillStyle(); }
    const C_Image* GetTextureImage(bool) override { return nullptr; }
    const C_Image* GetPatternImage(bool, const C_Image** mask) override {
        if (mask)
            *mask = nullptr;
        return nullptr;
    }
    void GetButtonizeSettings(ButtonizeSettings& settings) override { settings = ButtonizeSettings(); }
    bool IsValidGradientIndex(int) override { return false; }
    bool GetGradientStops(int, const C_GradientStops** colorStops,
                          const C_GradientStops** opacityStops) override {
        *colorStops = nullptr;
        *opacityStops = nullptr;
        return false;
    }

private:
    COLORREF m_foreground;
    COLORREF m_background;
};
