// CMainFrame and the filter plug-ins: the host a plug-in run and the plug-in
// filters palette ask the program through, and the palette's creation and
// start-up.
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "common/ui/ProgressDlg.h"
#include "document/LayeredImage.h"
#include "effects/plugins/PlugInHost.h"
#include "effects/ui/PlugInFiltersPalette.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

// The frame as a plug-in run and the palette see it.
class C_FramePlugInHost final : public C_PlugInHost {
public:
    explicit C_FramePlugInHost(CMainFrame& frame) : m_frame(frame) {}
    ~C_FramePlugInHost() {
        DestroyProgress();
        if (GetPlugInHost() == this)
            SetPlugInHost(nullptr);
    }
    C_FramePlugInHost(const C_FramePlugInHost&) = delete;
    C_FramePlugInHost& operator=(const C_FramePlugInHost&) = delete;

    C_PlugInImageAccess* GetActiveLayeredImage() override { return m_frame.GetActiveLayeredImage(); }
    void SetImageColors(C_Image& image) override { m_frame.SetImageColors(&image); }
    bool PickColor(COLORREF& colour) override { return m_frame.PickColor(colour, &m_frame); }
    std::uint32_t GetMainWindowHandle() override {
        // The plug-in keeps the handle in a 32-bit field: the window id's low bits.
        return static_cast<std::uint32_t>(m_frame.winId());
    }
    int ShowMessageBox(const std::string& text, UINT type) override { return AfxMessageBox(text, type); }
    void BeginWaitCursor() override { ::BeginWaitCursor(); }
    void EndWaitCursor() override { ::EndWaitCursor(); }

    // The progress window is made hidden; no event loop runs while a plug-in
    // works, so every change paints it at once.
    void CreateProgress() override {
        DestroyProgress();
        m_pProgress = std::make_unique<C_ProgressDlg>(&m_frame);
        m_pProgress->hide();
    }
    bool IsProgressShown() override { return m_pProgress && m_pProgress->isVisible(); }
    void ShowProgress() override {
        if (!m_pProgress)
            return;
        if (!m_pProgress->IsRunning())
            m_pProgress->Create();
        m_pProgress->show();
        m_pProgress->repaint();
    }
    void SetProgress(int percent) override {
        // The bar exists once the window was initialised (shown).
        if (!m_pProgress || !m_pProgress->IsRunning())
            return;
        m_pProgress->SetProgress(percent, 100);
        if (m_pProgress->isVisible())
            m_pProgress->repaint();
    }
    void DestroyProgress() override {
        if (!m_pProgress)
            return;
        if (m_pProgress->IsRunning())
            m_pProgress->DestroyWindow();
        m_pProgress.reset();
    }

    std::string BuildStorePath(const std::string& name) override {
        std::string path;
        CMainFrame::GetStorePath(path, name);
        return path;
    }
    void HidePlugInPalettePref() override { m_frame.HidePlugInPalettePref(); }
    void ForgetPlugInPalette() override { m_frame.ForgetPlugInPalette(); }

    C_ProgressDlg* GetProgress() const { return m_pProgress.get(); }

private:
    CMainFrame& m_frame;
    std::unique_ptr<C_ProgressDlg> m_pProgress;
};

void CMainFrame::PlugInHostDeleter::operator()(C_FramePlugInHost* host) const {
    delete host;
}

int CMainFrame::CreatePlugInPalette() {
    if (!m_pPlugInHost)
        m_pPlugInHost.reset(new C_FramePlugInHost(*this));
    SetPlugInHost(m_pPlugInHost.get());
    // A child of the frame: it goes with the frame's window at the latest.
    auto* palette = new C_PlugInFiltersPalette(this);
    m_pPlugInPalette = palette;
    return 0;
}

void CMainFrame::InitPlugInPalette(int show) {
    C_PlugInFiltersPalette* palette = GetPlugInPalette();
    if (!palette)
        return;
    palette->LoadPlugInList();
    if (m_viewPlugInsPalette && show != SW_HIDE) {
        palette->setAttribute(Qt::WA_ShowWithoutActivating);
        palette->show();
    }
}

void CMainFrame::RemovePlugInHost() {
    if (m_pPlugInHost && GetPlugInHost() == m_pPlugInHost.get())
        SetPlugInHost(nullptr);
}

C_PlugInFiltersPalette* CMainFrame::GetPlugInPalette() const {
    return dynamic_cast<C_PlugInFiltersPalette*>(m_pPlugInPalette.data());
}
