// CMainFrame: what new vector objects take of the frame's current tool
// settings for their appearance records.
#include "app/MainFrame.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "objects/ObjectAppearanceHost.h"
#include "paint/GradientModel.h"

namespace {

// Answers requests for the current colors, gradients, fill style, textures, patterns and buttonize
// settings from the frame. The methods use the frame pointer without a test, so they may be called
// only between InstallObjectAppearanceHost and RemoveObjectAppearanceHost.
class FrameObjectAppearanceHost : public C_ObjectAppearanceHost {
public:
    CMainFrame* frame = nullptr;

    void GetCurrentColors(COLORREF& foreground, COLORREF& background) override {
        frame->GetCurrentColors(foreground, background);
    }
    void GetCurrentGradient(bool foreground, const C_GradientStops** colorStops,
                            const C_GradientStops** opacityStops) override {
        // The frame fills pointers to non-const stops, and C++ does not convert their address to
        // the const form the interface uses, so locals stand between. They also let a caller pass
        // null for a list it does not want.
        C_GradientStops* colors = nullptr;
        C_GradientStops* opacities = nullptr;
        frame->GetCurrentGradient(foreground, &colors, &opacities);
        if (colorStops)
            *colorStops = colors;
        if (opacityStops)
            *opacityStops = opacities;
    }
    void GetGlobalFillStyle(C_FillStyle& style, bool foreground) override {
        frame->GetGlobalFillStyle(style, foreground);
    }
    const C_Image* GetTextureImage(bool foreground) override { return frame->GetTextureImage(foreground); }
    const C_Image* GetPatternImage(bool foreground, const C_Image** mask) override {
        C_Image* patternMask = nullptr;
        const C_Image* pattern = frame->GetPatternImage(foreground, &patternMask);
        if (mask)
            *mask = patternMask;
        return pattern;
    }
    void GetButtonizeSettings(ButtonizeSettings& settings) override { frame->GetButtonizeOptions(settings); }
    bool IsValidGradientIndex(int index) override { return Gradient(index) != nullptr; }
    bool GetGradientStops(int index, const C_GradientStops** colorStops,
                          const C_GradientStops** opacityStops) override {
        // For an invalid index the requested outputs are set to null, not left as they were, and
        // the result is false.
        const C_GradientModel* gradient = Gradient(index);
        if (colorStops)
            *colorStops = gradient ? &gradient->colorStops : nullptr;
        if (opacityStops)
            *opacityStops = gradient ? &gradient->opacityStops : nullptr;
        return gradient != nullptr;
    }

private:
    // Looks up an entry of the frame's gradient list. With a count of 5, indexes 0 to 4 give an
    // entry, while -1 and 5 give null. The pointer leads into the frame's own array, so it must
    // not outlive it.
    const C_GradientModel* Gradient(int index) {
        int count = 0;
        int selected = 0;
        const C_GradientModel* gradients = frame->GetGradients(true, count, selected);
        return gradients && index >= 0 && index < count ? &gradients[index] : nullptr;
    }
};

// A single static object, so the registered address stays valid when a frame goes away.
FrameObjectAppearanceHost g_objectAppearanceHost;

}  // namespace

void CMainFrame::InstallObjectAppearanceHost() {
    g_objectAppearanceHost.frame = this;
    SetObjectAppearanceHost(&g_objectAppearanceHost);
}

// Only the frame that is currently installed may remove the host. It is unregistered before its
// frame pointer is cleared, so no registered host is ever left with a null frame.
void CMainFrame::RemoveObjectAppearanceHost() {
    if (g_objectAppearanceHost.frame != this)
        return;
    SetObjectAppearanceHost(nullptr);
    g_objectAppearanceHost.frame = nullptr;
}
