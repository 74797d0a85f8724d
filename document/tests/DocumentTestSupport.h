#pragma once
// Shared fixtures of the layered image tests: the image core's tables, a
// fresh settings folder, and recording stand-ins for the document, the main
// frame, the playback window and vector objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/GlobalHelpers.h"
#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/testing/TestEnv.h"

using Bgr = std::array<int, 3>;

inline void InitDocumentTests() {
    static const bool done = (InitGlobalHelpers(), InitDibLayout(), BuildLookupTables(), true);
    (void)done;
}

inline int Mul(int a, int b) {
    return (a * b + 128) / 255;
}

inline void FillRgb(C_Image& image, int width, int height, Bgr c) {
    ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = BYTE(c[0]);
            p[1] = BYTE(c[1]);
            p[2] = BYTE(c[2]);
        }
}

inline Bgr PixelAt(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

inline void FillGrey(C_Image& image, int width, int height, int value) {
    ASSERT_TRUE(image.CreateGrey(width, height));
    image.FillBits(value);
}

class FakeHost : public C_LayeredImageHost {
public:
    COLORREF GetLayerBackgroundColor() override { return background; }
    void GetCurrentResolution(double& r, int& u) override {
        r = resolution;
        u = unit;
    }
    int GetUndoLevels() override { return undoLevels; }
    bool IsHistoryCollapsed() override { return collapsed; }
    void ForgetLayer(C_ImageLayer* layer) override { forgotten.push_back(layer); }
    void UpdatePaletteVisibility() override { ++paletteUpdates; }
    void ShowOutOfMemoryMessage() override { ++memoryMessages; }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    int ShowMessageBox(const std::string& text, UINT type) override {
        boxes.push_back(text);
        boxTypes.push_back(type);
        return answer;
    }
    void PostSetDocumentPathName(C_LayeredImage& image) override {
        ++pathPosts;
        C_LayeredImageHost::PostSetDocumentPathName(image);
    }
    void UpdateExifPalette(C_Image* active) override {
        ++exifUpdates;
        exifImage = active;
    }

    COLORREF background = RGB(255, 255, 255);
    double resolution = 100.0;
    int unit = 1;
    int undoLevels = 64;
    bool collapsed = false;
    std::vector<C_ImageLayer*> forgotten;
    int paletteUpdates = 0;
    int memoryMessages = 0;
    int waitDepth = 0;
    std::vector<std::string> boxes;
    std::vector<UINT> boxTypes;
    int answer = 1;  // IDOK
    int pathPosts = 0;
    int exifUpdates = 0;
    C_Image* exifImage = nullptr;
};

class FakeDocument : public C_LayeredImageDocument {
public:
    struct Update {
        void* sender;
        int hint;
    };
    void UpdateAllViews(void* sender, int hint, const RECT*) override { updates.push_back({sender, hint}); }
    void InvalidateViews(const RECT& r) override { invalidated.push_back(r); }
    bool HasInvalidViews() const override { return busy; }
    void UpdateFrameTitles() override { ++titles; }
    void SetPathName(const std::string& path) override { pathName = path; }
    bool IsModified() const override { return modified; }
    void SetModifiedFlag(bool m) override { modified = m; }

    std::vector<Update> updates;
    std::vector<RECT> invalidated;
    bool busy = false;
    int titles = 0;
    std::string pathName;
    bool modified = false;
};

class FakeTimerWindow : public C_TimerWindow {
public:
    void SetTimer(int id, int ms) override {
        running = true;
        timerId = id;
        delays.push_back(ms);
    }
    void KillTimer(int id) override {
        if (id == timerId)
            running = false;
    }
    bool running = false;
    int timerId = 0;
    std::vector<int> delays;
};

// A test vector object's place (layer index, object index), kept as set.
class PlacedTestObject : public C_VectorObject {
public:
    void SetOwner(int layer, int index) override {
        m_layer = layer;
        m_index = index;
    }
    void GetOwner(int& layer, int& index) const override {
        layer = m_layer;
        index = m_index;
    }
    std::string GetName() const override { return m_name; }
    // Bounds: the position and the test's extent.
    RECT GetBounds() const override {
        const POINT p = GetPosition();
        return {p.x, p.y, p.x + m_extent.cx, p.y + m_extent.cy};
    }
    RECT GetDragBounds() const override { return m_dragBounds; }
    void SaveBoundsForDrag() override { m_dragBounds = GetBounds(); }
    void UpdateBounds() override {}
    void SetEditMode(int mode) override { m_editMode = mode; }
    // Moves to the quadrilateral's top-left corner.
    BOOL RenderStyle(const RECT&, const POINT corners[4], BOOL draft) override {
        MoveTo(std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x}),
               std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y}));
        m_lastDraft = draft;
        return TRUE;
    }

    int m_layer = -1;
    int m_index = -1;
    std::string m_name = "Object";
    SIZE m_extent{0, 0};
    RECT m_dragBounds{0, 0, 0, 0};
    int m_editMode = 0;
    BOOL m_lastDraft = FALSE;
};

// A placed test object that is no group.
class LeafTestObject : public PlacedTestObject {
public:
    int GetCount() const override { return 0; }
    C_VectorObject* GetChild(int) const override { return nullptr; }
    void ForgetChildren() override {}
};

// A vector object that paints one colour and full coverage over a fixed
// canvas rectangle, and counts its instances.
class FakeObject : public LeafTestObject {
public:
    FakeObject(RECT area, Bgr color) : m_area(area), m_color(color) { ++live; }
    ~FakeObject() override { --live; }
    C_VectorObject* Clone() const override { return new FakeObject(m_area, m_color); }
    POINT GetPosition() const override { return {m_area.left, m_area.top}; }
    RECT GetBounds() const override { return m_area; }
    void MoveTo(int x, int y) override {
        m_area = {x, y, x + m_area.right - m_area.left, y + m_area.bottom - m_area.top};
    }
    void Render(C_Image& image, C_Image& alpha, const RECT& rect, POINT origin, int step) override {
        int w = 0, h = 0;
        image.GetSize(w, h);
        for (int y = std::max(rect.top, m_area.top); y < std::min(rect.bottom, m_area.bottom); ++y)
            for (int x = std::max(rect.left, m_area.left); x < std::min(rect.right, m_area.right); ++x) {
                if ((x - origin.x) % step || (y - origin.y) % step)
                    continue;
                const int px = (x - origin.x) / step, py = (y - origin.y) / step;
                if (px < 0 || py < 0 || px >= w || py >= h)
                    continue;
                BYTE* p = image.GetPixelAddress(px, py);
                if (image.Is24Bit()) {
                    p[0] = BYTE(m_color[0]);
                    p[1] = BYTE(m_color[1]);
                    p[2] = BYTE(m_color[2]);
                }
                *alpha.GetPixelAddress(px, py) = 255;
            }
    }
    static inline int live = 0;

private:
    RECT m_area;
    Bgr m_color;
};

// Installs a fresh environment and the fake host for one test.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitDocumentTests();
        SetLayeredImageHost(&host);
    }
    void TearDown() override { SetLayeredImageHost(nullptr); }

    // A layered image of w x h whose only layer is filled with c.
    std::unique_ptr<C_LayeredImage> MakeImage(int w, int h, Bgr c) {
        auto image = std::make_unique<C_LayeredImage>();
        C_Image pixels;
        FillRgb(pixels, w, h, c);
        EXPECT_TRUE(image->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
        return image;
    }
    // Appends a layer of w x h at (x, y) filled with c, fully opaque.
    C_ImageLayer* AddLayer(C_LayeredImage& image, int x, int y, int w, int h, Bgr c) {
        C_Image pixels;
        FillRgb(pixels, w, h, c);
        C_ImageLayer* layer = new C_ImageLayer;
        layer->SetOwner(&image);
        EXPECT_TRUE(layer->SetImage(pixels, FALSE, nullptr));
        layer->SetPosition(x, y);
        image.GetLayerList().Add(layer);
        return layer;
    }

    TestEnv env;
    FakeHost host;
};

// DocumentTest with a folder for the files a test reads and writes.
class DocumentFileTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        dir = env.Root() / "files";
        std::filesystem::create_directories(dir);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};
