#pragma once
// The main frame as the Layer Palette and its pages see it, answering for
// one image; shared by the palette's and the pages' tests.

#include <QApplication>
#include <memory>
#include <vector>

#include "document/LayeredImage.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/ui/LayerPalette.h"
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

// The palette's and the pages' tests' ground: the frame answering for a
// three-layer image ("Bottom", "Middle" active, "Top") and the palette shown
// over it.
class LayerPaletteFixture : public DocumentTest {
protected:
    // After DocumentTest::SetUp, with the host installed and its frame made.
    void OpenPalette(int width, int height) {
        image = MakeImage(40, 30, {10, 20, 30});
        image->AttachDocument(&document);
        AddLayer(*image, 0, 0, 40, 30, {200, 0, 0});
        AddLayer(*image, 0, 0, 40, 30, {0, 200, 0});
        const char* names[] = {"Bottom", "Middle", "Top"};
        for (int i = 0; i < 3; ++i)
            image->GetLayerProps(i)->m_name = names[i];
        image->SetActiveLayerIndex(1);
        host.image = image.get();
        palette = std::make_unique<C_LayerPalette>();
        palette->UpdateView();
        palette->resize(width, height);
        palette->show();
        QApplication::processEvents();
        palette->Refresh();
    }

    PaletteFrame host;
    FakeDocument document;
    std::unique_ptr<C_LayeredImage> image;
    std::unique_ptr<C_LayerPalette> palette;
};
