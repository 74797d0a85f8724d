#pragma once
// Fixture of the layer, mask and selection command tests: a layered image
// bound to a recording document, a host that counts the frame services the
// commands call, and a byte dump of everything an undo step may touch.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/LayeredImage.h"
#include "document/tests/DocumentTestSupport.h"
#include "resources/StringTable.h"

class RecordingHost : public FakeHost {
public:
    BYTE GetMarqueeThreshold() const override { return threshold; }
    void NotifyActiveImageView() override { ++viewNotices; }
    void RefreshLayerPalette() override { ++paletteRefreshes; }
    void PostEmptyMarqueeNotice() override { ++emptyMarquees; }

    BYTE threshold = 127;
    int viewNotices = 0;
    int paletteRefreshes = 0;
    int emptyMarquees = 0;
};

inline void AppendBytes(std::string& out, const void* data, std::size_t size) {
    out.append(static_cast<const char*>(data), size);
}

template <typename T>
void AppendValue(std::string& out, const T& value) {
    AppendBytes(out, &value, sizeof value);
}

inline void AppendImage(std::string& out, const C_Image& image) {
    if (!image.IsValid()) {
        out += "<none>";
        return;
    }
    int w = 0, h = 0;
    image.GetSize(w, h);
    AppendValue(out, w);
    AppendValue(out, h);
    AppendValue(out, image.Is24Bit());
    if (!image.Is24Bit())
        AppendBytes(out, image.GetPalette(), sizeof(RGBQUAD) * 256);
    for (int y = 0; y < h; ++y)
        AppendBytes(out, image.GetPixelAddress(0, y),
                    static_cast<std::size_t>(w) * (image.Is24Bit() ? 3 : 1));
}

// Pixels, alpha, mask, positions, offsets, flags, layer order, canvas and
// selection (the active index follows the undo records' own rule).
inline std::string DumpDocument(C_LayeredImage& image) {
    std::string out;
    AppendValue(out, image.GetCanvasRect());
    AppendValue(out, image.GetLayerCount());
    for (int i = 0; i < image.GetLayerCount(); ++i) {
        C_ImageLayer* layer = image.GetLayer(i);
        C_LayerProps* props = layer->GetProps();
        out += "|" + props->m_name + "|";
        AppendValue(out, layer->GetPosition());
        AppendValue(out, layer->GetMaskOffset());
        AppendValue(out, props->m_maskLinked);
        AppendValue(out, props->m_maskEnabled);
        AppendValue(out, props->m_flags);
        AppendValue(out, props->m_linkGroup);
        AppendImage(out, *layer->GetImage());
        AppendImage(out, props->m_alpha);
        AppendImage(out, props->m_mask);
    }
    AppendValue(out, image.GetSelectionState());
    AppendValue(out, image.GetSelectionOffset());
    AppendImage(out, image.GetSelectionMask());
    AppendImage(out, image.GetSavedSelection());
    return out;
}

inline int WidthOf(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    return w;
}

inline BYTE ByteAt(const C_Image& image, int x, int y) {
    return *image.GetPixelAddress(x, y);
}

class LayerEditTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetLayeredImageHost(&frame);
    }

    // A w x h document bound to the recording document, undo on, with one
    // opaque layer of colour c.
    std::unique_ptr<C_LayeredImage> MakeDocument(int w, int h, Bgr c) {
        auto image = MakeImage(w, h, c);
        image->AttachDocument(&doc);
        image->GetLayer(0)->GetProps()->m_name = "Bottom";
        return image;
    }

    // Runs the command as one undo step: undo gives back the bytes before,
    // redo the bytes after.
    template <typename Command>
    void ExpectOneUndoStep(C_LayeredImage& image, Command command, const std::string& label) {
        C_UndoManager& undo = image.GetUndoManager();
        const int steps = undo.GetPosition();
        const std::string before = DumpDocument(image);
        command();
        ASSERT_NE(before, DumpDocument(image));
        ASSERT_EQ(undo.GetPosition(), steps + 1);
        EXPECT_EQ(undo.GetCurrentRecord()->m_label, label);
        ExpectUndoRedo(image, before);
    }

    // Undo of the current step gives back the bytes before, redo the bytes
    // it found.
    static void ExpectUndoRedo(C_LayeredImage& image, const std::string& before) {
        C_UndoManager& undo = image.GetUndoManager();
        const std::string after = DumpDocument(image);
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(DumpDocument(image), before);
        ASSERT_TRUE(undo.Redo());
        EXPECT_EQ(DumpDocument(image), after);
    }

    RecordingHost frame;
    FakeDocument doc;
};
