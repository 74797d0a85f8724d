#pragma once
// The main frame as the Layer Palette and its pages see it, answering for
// one image; shared by the palette's and the pages' tests.

#include <memory>
#include <vector>

#include "document/LayeredImage.h"
#include "document/ui/LayerPaletteHost.h"
#include "platform/ClipboardFormats.h"
#include "platform/ui/MDIFrame.h"

// The main frame as the palette sees it, answering for one image.
class PaletteFrame : public C_LayerPaletteHost {
public:
    C_LayeredImage* GetActiveLayeredImage() override { return image; }
    void NewLayer() override { calls.push_back(653); }
    BOOL InsertLayers() override { return calls.push_back(650), TRUE; }
    BOOL CloneLayer() override { return calls.push_back(643), TRUE; }
    BOOL DeleteLayer() override { return calls.push_back(644), TRUE; }
    BOOL LayerFromSelection() override { return calls.push_back(648), TRUE; }
    void LayerFromBackground() override { calls.push_back(33489); }
    void CopyLayerToBackground() override { calls.push_back(33490); }
    void SetBackgroundImage() override { calls.push_back(33485); }
    void CopyLayerFromBackground() override { calls.push_back(33492); }
    BOOL HasSeveralLayers() override { return image && image->GetLayerCount() > 1; }
    BOOL CanLayerFromSelection() override { return FALSE; }
    BOOL HasBackgroundImage() override { return image && image->HasBackgroundImage(); }
    BOOL HasBackgroundImageForUpdate() override { return HasBackgroundImage(); }
    BOOL IsImageViewActive() override { return image != nullptr; }
    BOOL IsImageViewActive2() override { return image != nullptr; }
    void HideLayerPalettePref() override { ++hiddenPrefs; }
    void ForgetLayerPalette() override { ++forgotten; }
    UINT GetImageLayerClipFormat() override { return RegisterClipboardFormat("Quorvista Image Layer"); }
    QWidget* GetFrameWindow() override { return frame.get(); }

    C_LayeredImage* image = nullptr;
    std::vector<UINT> calls;
    int hiddenPrefs = 0;
    int forgotten = 0;
    std::unique_ptr<CFrameWnd> frame;  // takes the mask popup's commands
};
