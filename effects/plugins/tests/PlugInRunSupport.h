#pragma once
// Stand-ins for the program around a plug-in run: a host that records its
// message boxes, progress and colour dialog; an image that hands out a layer,
// its transparency and mask, a selection or a floating selection and records
// undo pushes and redraws; the test plug-ins with their probes; and a key
// source whose Esc goes down after a number of questions.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInCallbacks.h"
#include "effects/plugins/PlugInHost.h"
#include "effects/plugins/PlugInImageAccess.h"
#include "effects/plugins/tests/plugins/TestProbe.h"
#include "image/Image.h"
#include "platform/Keys.h"
#include "resources/StringTable.h"

namespace plugin_run_support {

class RecordingHost : public C_PlugInHost {
public:
    C_PlugInImageAccess* GetActiveLayeredImage() override { return active; }
    void SetImageColors(C_Image& image) override {
        image.SetForegroundColor(foreground);
        image.SetBackgroundColor(background);
    }
    bool PickColor(COLORREF& colour) override {
        pickedFrom.push_back(colour);
        if (!pickAnswer)
            return false;
        colour = picked;
        return true;
    }
    std::uint32_t GetMainWindowHandle() override { return window; }
    int ShowMessageBox(const std::string& text, UINT type) override {
        boxes.push_back(text);
        boxTypes.push_back(type);
        return 1;
    }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    void CreateProgress() override {
        ++progressCreated;
        progressShown = false;
    }
    bool IsProgressShown() override { return progressShown; }
    void ShowProgress() override {
        progressShown = true;
        ++progressShows;
    }
    void SetProgress(int percent) override { percents.push_back(percent); }
    void DestroyProgress() override { ++progressDestroyed; }
    // No stores and no palette around a run alone.
    std::string BuildStorePath(const std::string&) override { return {}; }
    void HidePlugInPalettePref() override {}
    void ForgetPlugInPalette() override {}

    C_PlugInImageAccess* active = nullptr;
    COLORREF foreground = RGB(10, 20, 30);
    COLORREF background = RGB(200, 100, 50);
    bool pickAnswer = true;
    COLORREF picked = RGB(1, 2, 3);
    std::vector<COLORREF> pickedFrom;
    std::uint32_t window = 0x4711;
    std::vector<std::string> boxes;
    std::vector<UINT> boxTypes;
    int waitDepth = 0;
    int progressCreated = 0;
    int progressDestroyed = 0;
    int progressShows = 0;
    bool progressShown = false;
    std::vector<int> percents;
};

// Installs the host for one test.
class HostScope {
public:
    explicit HostScope(C_PlugInHost* host) { SetPlugInHost(host); }
    ~HostScope() { SetPlugInHost(nullptr); }
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;
};

// Pixel (x, y) of a 24-bit image as red, green, blue.
inline std::array<int, 3> Rgb(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return {p[2], p[1], p[0]};
}

// A 24-bit image whose every pixel differs from its neighbours.
inline void FillPattern(C_Image& image, int width, int height) {
    ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = static_cast<BYTE>(x * 7 + y);       // blue
            p[1] = static_cast<BYTE>(x * 3 + y * 11);  // green
            p[2] = static_cast<BYTE>(x + y * 5 + 40);  // red
        }
}

inline std::string Bytes(const C_Image& image) {
    if (!image.IsValid())
        return {};
    int w = 0, h = 0;
    image.GetSize(w, h);
    std::string out;
    for (int y = 0; y < h; ++y)
        out.append(reinterpret_cast<const char*>(image.GetPixelAddress(0, y)),
                   static_cast<std::size_t>(w * (image.Is24Bit() ? 3 : 1)));
    return out;
}

// The layered image as the run sees it: one layer (24-bit or 8-bit), its
// transparency, an optional enabled mask, a selection state with its mask,
// and floating pixels.
class TestImage : public C_PlugInImageAccess {
public:
    int GetSelectionState() const override { return selectionState; }
    C_Image* GetActiveLayerImage() const override { return layer.IsValid() ? &layer : nullptr; }
    C_Image* GetActiveLayerAlpha() const override { return &alpha; }
    C_Image* GetActiveLayerEnabledMask() const override { return mask.IsValid() ? &mask : nullptr; }
    POINT GetActiveLayerMaskOffset() const override { return maskOffset; }
    POINT GetActiveLayerPosition() const override { return position; }
    int GetActiveLayerIndex() const override { return 2; }
    std::string GetActiveLayerName() const override { return name; }
    int PasteIntoActiveLayer(C_Image& out, BOOL withProtectingMask, BOOL message, BOOL ignoreAlpha) override {
        pasteFlags = {withProtectingMask, message, ignoreAlpha};
        if (pasteResult == 0)
            out.Copy(&selectionMask);
        return pasteResult;
    }
    C_Image& GetSavedSelection() override { return floating; }
    C_Image& GetSelectionMask() override { return selectionMask; }
    COLORREF GetBackgroundColor() const override { return background; }
    double GetResolutionPerInch() const override { return resolution; }
    void SetUndoLabelText(const std::string& text, int) override { labels.push_back(text); }
    BOOL PushUndoLayerRect(const RECT& rect, C_Image*) override {
        layerPushes.push_back(rect);
        return pushResult;
    }
    BOOL PushUndoSavedSelectionRect(const RECT& rect, C_Image*) override {
        floatingPushes.push_back(rect);
        return pushResult;
    }
    void InvalidateRect(const RECT& rect) override { invalidated.push_back(rect); }
    void InvalidateLayer(int index, const RECT* rect) override {
        invalidatedLayers.push_back(index);
        invalidated.push_back(rect ? *rect : RECT{});
    }

    // A 24-bit layer of the pattern, fully opaque, no selection.
    void MakeLayer(int width, int height) {
        FillPattern(layer, width, height);
        ASSERT_TRUE(alpha.CreateGrey(width, height));
        alpha.FillBits(255);
    }

    mutable C_Image layer;
    mutable C_Image alpha;
    mutable C_Image mask;
    C_Image selectionMask;
    C_Image floating;
    POINT maskOffset{0, 0};
    POINT position{0, 0};
    int selectionState = 0;
    int pasteResult = 0;
    std::array<BOOL, 3> pasteFlags{-1, -1, -1};
    COLORREF background = RGB(200, 100, 50);
    double resolution = 72.0;
    std::string name = "Backdrop";
    BOOL pushResult = TRUE;
    std::vector<std::string> labels;
    std::vector<RECT> layerPushes;
    std::vector<RECT> floatingPushes;
    std::vector<RECT> invalidated;
    std::vector<int> invalidatedLayers;
};

// One of the test plug-ins, opened by the test too so that its probe stays
// put while the host loads and frees it. The probe starts cleared.
class TestPlugIn {
public:
    explicit TestPlugIn(const std::string& name)
        : path(std::string(QV_RUN_PLUGIN_DIR) + "/" + name + ".8bf") {
        handle = ::dlopen(path.c_str(), RTLD_NOW);
        EXPECT_NE(handle, nullptr) << path << ": " << ::dlerror();
        probe = handle ? static_cast<TestProbe*>(::dlsym(handle, "qv_probe")) : nullptr;
        EXPECT_NE(probe, nullptr);
        if (probe)
            std::memset(probe, 0, sizeof(TestProbe));
        plugIn.m_path = path;
        plugIn.m_entryName = "PluginMain";
        plugIn.m_name = name;
    }
    ~TestPlugIn() {
        if (handle)
            ::dlclose(handle);
    }
    TestPlugIn(const TestPlugIn&) = delete;
    TestPlugIn& operator=(const TestPlugIn&) = delete;

    std::string path;
    void* handle = nullptr;
    TestProbe* probe = nullptr;
    C_FilterPlugIn plugIn;
};

// Esc goes down after the given number of questions (never for -1).
class EscapeAfter {
public:
    explicit EscapeAfter(int questions) {
        previous = SetAsyncKeySource([this, questions](int vk) {
            if (vk != VK_ESCAPE)
                return false;
            return questions >= 0 && asked++ >= questions;
        });
    }
    ~EscapeAfter() { SetAsyncKeySource(previous); }
    EscapeAfter(const EscapeAfter&) = delete;
    EscapeAfter& operator=(const EscapeAfter&) = delete;
    int asked = 0;

private:
    AsyncKeySource previous;
};

}  // namespace plugin_run_support
