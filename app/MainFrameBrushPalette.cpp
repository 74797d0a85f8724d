// CMainFrame and the Brush Palette: the host the palette asks the frame
// through, its creation and destruction, the tool's brush and the palette's
// own set in the store folder.
#include <filesystem>
#include <memory>

#include "app/MainFrame.h"
#include "common/ui/DialogPlacement.h"
#include "document/LayeredImage.h"
#include "document/SelectionState.h"
#include "paint/BrushSet.h"
#include "paint/ui/BrushComboBox.h"
#include "paint/ui/BrushPalette.h"
#include "paint/ui/BrushPaletteHost.h"

namespace {

class FrameBrushPaletteHost : public C_BrushPaletteHost {
public:
    explicit FrameBrushPaletteHost(CMainFrame& frame) : m_frame(frame) {}

    bool GetGradientBrushes() override { return m_gradientBrushes; }
    void SetGradientBrushes(bool on) override { m_gradientBrushes = on; }
    void OnPrefMousePointers() override { m_frame.OnPrefMousePointers(); }
    void OnBrushPaletteClosed() override { m_frame.OnBrushPaletteClosed(); }
    void ForgetBrushPalette() override { m_frame.ForgetBrushPalette(); }
    bool HasSelection() override {
        C_LayeredImage* image = m_frame.GetActiveLayeredImage();
        return image && image->GetSelectionState() != kSelectionNone;
    }
    bool GetBrushSource(C_BrushSource& source) override {
        C_LayeredImage* image = m_frame.GetActiveLayeredImage();
        if (!image)
            return false;
        const int state = image->GetSelectionState();
        if (state == kSelectionMask) {
            auto colour = std::make_unique<C_Image>();
            auto mask = std::make_unique<C_Image>();
            if (image->ExtractSelectedLayerPixels(image->GetActiveLayerIndex(), *colour, *mask, nullptr,
                                                  nullptr, TRUE, TRUE) != 0)
                return false;
            int width = 0, height = 0;
            mask->GetSize(width, height);
            source.region = {0, 0, width, height};
            source.keptColour = std::move(colour);
            source.keptMask = std::move(mask);
            source.colour = source.keptColour.get();
            source.mask = source.keptMask.get();
            return true;
        }
        // State 3 is state 2 on the move: the same floating pixels make the brush.
        if (!IsFloatingSelection(state))
            return false;
        C_Image& colour = image->GetSavedSelection();
        C_Image& mask = image->GetSelectionMask();
        if (!colour.IsValid() || !mask.IsValid())
            return false;
        source.colour = &colour;
        source.mask = &mask;
        source.region = image->GetSelectionBounds();
        return true;
    }
    std::filesystem::path GetBrushStoreFile() override {
        std::string path;
        CMainFrame::GetBrushStorePath(path);
        return path;
    }

private:
    CMainFrame& m_frame;
    bool m_gradientBrushes = false;
};

}  // namespace

int CMainFrame::CreateBrushPalette() {
    std::string path;
    GetBrushStorePath(path);
    // The palette falls back to the built-in brushes without saying why; a
    // store that is there but does not read is noted so it is kept aside
    // before the palette's set replaces it.
    m_unreadBrushStore.clear();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        C_BrushSet stored;
        if (!stored.LoadBrushFile(path, false))
            m_unreadBrushStore = path;
    }
    if (!m_pBrushPaletteHost)
        m_pBrushPaletteHost = std::make_unique<FrameBrushPaletteHost>(*this);
    SetBrushPaletteHost(m_pBrushPaletteHost.get());
    // A child of the frame: it goes with the frame's window at the latest.
    auto* palette = new C_BrushPalette(this);
    m_pBrushPaletteObject = palette;
    m_pBrushPalette = palette;
    if (!palette->IsReady())
        return -1;
    palette->SetAutoSave(true);
    int x = 0, y = 0, width = 0, height = 0;
    const bool placedBefore = ReadWindowRectSetting(palette, 0, x, y, width, height);
    palette->FinishCreation();
    // Only a first start fits the height to the brushes: later starts keep
    // the rectangle the user left.
    if (!placedBefore)
        palette->FitHeight();
    SetBrushComboSource(&palette->GetView()->GetSet());
    return 0;
}

void CMainFrame::ShowBrushPaletteAtStart(int show) {
    C_BrushPalette* palette = m_pBrushPaletteObject.data();
    if (!palette || !m_showBrushPalette || show == SW_HIDE)
        return;
    palette->setAttribute(Qt::WA_ShowWithoutActivating);
    palette->show();
    // The window frame's size is known once shown: a remembered outer
    // rectangle is applied again, else the palette grows by it every start.
    // A first start keeps the place and height it was given.
    int x = 0, y = 0, width = 0, height = 0;
    if (ReadWindowRectSetting(palette, 0, x, y, width, height))
        palette->RememberWindowRect();
}

void CMainFrame::DestroyBrushPalette() {
    SetCurrentBrush(nullptr);
    C_BrushPalette* palette = m_pBrushPaletteObject.data();
    if (palette)
        SetBrushComboSource(nullptr);
    if (palette && palette->GetView()) {
        // The frame writes the set itself: its store path, and only once an
        // unread store has been kept.
        palette->SetAutoSave(false);
        std::string path;
        GetBrushStorePath(path);
        if (KeepUnreadBrushStore(path))
            palette->GetView()->SaveBrushFile(path);
    }
    if (GetBrushPaletteHost() == m_pBrushPaletteHost.get())
        SetBrushPaletteHost(nullptr);
    m_pBrushPaletteObject = nullptr;
    m_pBrushPalette = nullptr;
    delete palette;
}

C_BrushPalette* CMainFrame::GetBrushPaletteObject() const {
    return m_pBrushPaletteObject.data();
}

C_BrushDefinition* CMainFrame::GetCurrentBrush() const {
    C_BrushPalette* palette = m_pBrushPaletteObject.data();
    return palette ? palette->GetCurrentBrush() : m_pCurrentBrush;
}

C_BrushSet* CMainFrame::GetBrushSet() const {
    C_BrushPalette* palette = m_pBrushPaletteObject.data();
    return palette && palette->GetView() ? &palette->GetView()->GetSet() : nullptr;
}

void CMainFrame::SetBrushToolFamily(int toolId) {
    if (C_BrushPalette* palette = m_pBrushPaletteObject.data())
        palette->SetTool(toolId);
    // The tip rendered for the last stroke is of the last tool's brush.
    SetCurrentBrush(GetCurrentBrush());
}
