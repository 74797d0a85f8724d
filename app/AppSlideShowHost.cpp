/*
 * Connects the slide-show code to the application through one host object. Requests to close the
 * frame, note the saver window or prompt for an image name are passed on to the main frame or the
 * application object. Both are looked up at each call, so the host can be installed before they
 * exist and does nothing, or answers with a default, while they are absent. Gradients take a
 * second path, through a frame host that reads the frame's foreground list.
 */
#include "app/AppSlideShowHost.h"

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/ui/FilePreviewDialog.h"
#include "paint/GradientModel.h"
#include "slideshow/SlideShowEngine.h"
#include "slideshow/ui/SlideShowAppHost.h"

namespace app_slide_show_host {

// The main frame's foreground gradients, as the job windows get them; the
// engine's black-to-white default without a frame.
class FrameGradients : public C_SlideShowFrameHost {
public:
    int GetGradientCount() const override {
        CMainFrame* frame = GetMainFrame();
        if (!frame)
            return C_SlideShowFrameHost::GetGradientCount();
        int count = 0, index = 0;
        // The count is used only when a list came back; a null list reports 0.
        return frame->GetGradients(true, count, index) ? count : 0;
    }
    void GetGradient(int index, C_GradientStops& colorStops, C_GradientStops& opacityStops) const override {
        int count = 0, current = 0;
        CMainFrame* frame = GetMainFrame();
        const C_GradientModel* gradients = frame ? frame->GetGradients(true, count, current) : nullptr;
        // Covers a missing frame, a missing list and an index out of range in one test: with a
        // count of 3, indexes 0 to 2 pass. The rest get the base class's gradient, so both outputs
        // are filled on either path.
        if (!gradients || index < 0 || index >= count) {
            C_SlideShowFrameHost::GetGradient(index, colorStops, opacityStops);
            return;
        }
        colorStops.Copy(gradients[index].colorStops);
        opacityStops.Copy(gradients[index].opacityStops);
    }
};

class AppSlideShowHost : public C_SlideShowAppHost {
public:
    void CloseMainFrame() override {
        if (CMainFrame* frame = GetMainFrame())
            frame->close();
    }
    void SetSaverWindow(QWidget* window) override {
        if (CQuorvistApp* app = GetApp())
            app->SetSaverWindow(window);
    }
    // Points into the host itself, so the result is valid as long as the host is, and the caller
    // must not delete it.
    const C_SlideShowFrameHost* GetFrameHost() override { return &m_gradients; }
    // The window argument is ignored, as PromptFileName uses the main frame as parent. Without an
    // application object the answer is FALSE and fileName is left alone.
    BOOL PromptImageFileName(QWidget*, std::string& fileName, UINT titleId) override {
        CQuorvistApp* app = GetApp();
        return app ? app->PromptFileName(fileName, titleId, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE,
                                         nullptr)
                   : FALSE;
    }

private:
    FrameGradients m_gradients;
};

}  // namespace app_slide_show_host

void InstallAppSlideShowHost() {
    // Static because only its address is registered, and that must stay valid after the function
    // returns. A second call registers the same object again.
    static app_slide_show_host::AppSlideShowHost host;
    SetSlideShowAppHost(&host);
}
