#pragma once
// Shared fixtures of the layered image tests: the image core's tables, a
// fresh settings folder, and recording stand-ins for the document, the main
// frame, the playback window and vector objects.

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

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
#include "platform/gdi/DC.h"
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
    int GetSelectAcrossLayers() const override { return acrossLayers; }
    void OpenObjectProperties() override { ++objectProperties; }
    void ShowObjectPopupMenu() override { ++objectMenus; }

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
    int acrossLayers = 1;
    int objectProperties = 0;
    int objectMenus = 0;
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

// The pointer mode of an object action (1..5) as the objects give it.
inline void ObjectCursorForAction(int action, int* cursor) {
    static constexpr int kCursors[6] = {0, 112, 113, 114, 13, 115};
    if (cursor && action >= 1 && action <= 5)
        *cursor = kCursors[action];
}

// A test vector object's place (layer index, object index), kept as set.
// It is hit inside its bounds; moved by the mouse in edit mode 4 it goes to
// its drag position when the mode is left.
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
    void SetEditMode(int mode) override {
        if (mode == 0 && (m_editMode == 4 || m_editMode == 6) && (m_dragBy.x || m_dragBy.y)) {
            const POINT p = GetPosition();
            MoveTo(p.x + m_dragBy.x, p.y + m_dragBy.y);
        }
        if (mode == 4 || mode == 6)
            m_dragBy = {0, 0};
        m_editMode = mode;
    }
    int HitTest(int x, int y, BOOL) override {
        const RECT b = GetBounds();
        return x >= b.left && x < b.right && y >= b.top && y < b.bottom ? 255 : 0;
    }
    int DragTo(int x0, int y0, int x1, int y1, int) override {
        m_dragBy = {x1 - x0, y1 - y0};
        const RECT b = GetBounds();
        m_dragBounds = {b.left + m_dragBy.x, b.top + m_dragBy.y, b.right + m_dragBy.x, b.bottom + m_dragBy.y};
        return 1;
    }
    void GetCursorForHit(int action, int* cursor) override { ObjectCursorForAction(action, cursor); }
    int DrawSelectionFrame(CDC*, int, int, int, int, double) override { return 0; }
    int DrawEditOutline(CDC*, int, int, int, int, double) override {
        ++m_outlineDraws;
        return 1;
    }
    C_VectorObject* GetRoot() override { return m_parent ? m_parent->GetRoot() : this; }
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
    POINT m_dragBy{0, 0};
    C_VectorObject* m_parent = nullptr;
    int m_outlineDraws = 0;
};

// A placed test object that is no group.
class LeafTestObject : public PlacedTestObject {
public:
    int GetCount() const override { return 0; }
    C_VectorObject* GetChild(int) const override { return nullptr; }
    void ForgetChildren() override {}
};

// A group of test objects: the object selection (owns false: it observes
// objects living in layers) or a group of a layer (owns its children).
class TestGroup : public PlacedTestObject {
public:
    ~TestGroup() override {
        if (owns)
            for (C_VectorObject* child : m_children)
                delete child;
    }
    C_VectorObject* Clone() const override {
        auto* copy = new TestGroup;
        for (C_VectorObject* child : m_children)
            copy->m_children.push_back(child->Clone());
        return failClone ? (delete copy, nullptr) : copy;
    }
    int GetCount() const override { return hideChildren ? 0 : static_cast<int>(m_children.size()); }
    C_VectorObject* GetChild(int index) const override {
        return index >= 0 && index < static_cast<int>(m_children.size()) ? m_children[index] : nullptr;
    }
    void ForgetChildren() override {
        m_children.clear();
        m_active = -1;
    }
    BOOL AddChild(C_VectorObject* child) override {
        m_children.push_back(child);
        return TRUE;
    }
    C_VectorObject* SetChildAt(int index, C_VectorObject* child) override {
        if (!GetChild(index))
            return nullptr;
        C_VectorObject* old = m_children[index];
        m_children[index] = child;
        return old;
    }
    BOOL InsertChild(C_VectorObject* child) override {
        auto at = std::find(m_children.begin(), m_children.end(), child);
        if (at == m_children.end()) {
            if (refuseInsert)
                return FALSE;
            m_children.push_back(child);
            at = m_children.end() - 1;
        }
        m_active = static_cast<int>(at - m_children.begin());
        return TRUE;
    }
    void RemoveChild(C_VectorObject* child) override {
        std::erase(m_children, child);
        m_active = static_cast<int>(m_children.size()) - 1;
    }
    POINT GetPosition() const override {
        const RECT b = GetBounds();
        return {b.left, b.top};
    }
    RECT GetBounds() const override {
        return Union([](const C_VectorObject* c) { return c->GetBounds(); });
    }
    void MoveTo(int x, int y) override {
        const POINT p = GetPosition();
        for (C_VectorObject* child : m_children) {
            const POINT c = child->GetPosition();
            child->MoveTo(c.x + x - p.x, c.y + y - p.y);
        }
    }
    void Render(C_Image& image, C_Image& alpha, const RECT& rect, POINT origin, int step) override {
        for (C_VectorObject* child : m_children)
            child->Render(image, alpha, rect, origin, step);
    }
    void SaveBoundsForDrag() override {
        for (C_VectorObject* child : m_children)
            child->SaveBoundsForDrag();
        m_dragBounds = GetBounds();
    }
    void SetEditMode(int mode) override {
        if (mode == 4 || mode == 6 || (mode == 0 && (m_editMode == 4 || m_editMode == 6)))
            for (C_VectorObject* child : m_children)
                child->SetEditMode(mode);
        if (mode == 4 || mode == 6)
            m_dragBounds = GetBounds();
        m_editMode = mode;
    }
    BOOL RenderStyle(const RECT& from, const POINT corners[4], BOOL draft) override {
        ++renders;
        BOOL ok = TRUE;
        for (C_VectorObject* child : m_children)
            ok = child->RenderStyle(from, corners, draft) && ok;
        return ok;
    }
    int HitTest(int x, int y, BOOL rect) override {
        int best = 0;
        for (C_VectorObject* child : m_children)
            best = std::max(best, child->HitTest(x, y, rect));
        return best;
    }
    int DragTo(int x0, int y0, int x1, int y1, int arg) override {
        for (C_VectorObject* child : m_children)
            child->DragTo(x0, y0, x1, y1, arg);
        m_dragBounds = Union([](const C_VectorObject* c) { return c->GetDragBounds(); });
        return 1;
    }
    // The bounds grown by 3 in grey, one pixel wide, at the zoom (the edit
    // outline instead while moved or transformed).
    int DrawSelectionFrame(CDC* dc, int left, int top, int right, int bottom, double zoom) override {
        ++frames;
        if (m_editMode == 4 || m_editMode == 6)
            return DrawEditOutline(dc, left, top, right, bottom, zoom);
        const RECT b = GetBounds();
        if (QPainter* painter = dc ? dc->GetPainter() : nullptr) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(QColor(0x80, 0x80, 0x80));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRect(int((b.left - 3) * zoom), int((b.top - 3) * zoom),
                                    int((b.right - b.left + 6) * zoom) - 1,
                                    int((b.bottom - b.top + 6) * zoom) - 1));
            painter->restore();
        }
        return 1;
    }
    int DrawEditOutline(CDC* dc, int left, int top, int right, int bottom, double zoom) override {
        for (C_VectorObject* child : m_children)
            child->DrawEditOutline(dc, left, top, right, bottom, zoom);
        return 1;
    }

    std::vector<C_VectorObject*> m_children;
    int m_active = -1;
    bool owns = true;
    bool failClone = false;
    bool refuseInsert = false;
    // Counts no children to the undo records, so a record of them fails as
    // when memory runs out; the objects themselves stay in the group.
    bool hideChildren = false;
    int renders = 0;
    int frames = 0;

private:
    template <typename Of>
    RECT Union(Of of) const {
        RECT b{0, 0, 0, 0};
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            const RECT c = of(m_children[i]);
            b = i == 0 ? c
                       : RECT{std::min(b.left, c.left), std::min(b.top, c.top), std::max(b.right, c.right),
                              std::max(b.bottom, c.bottom)};
        }
        return b;
    }
};

// Object selections of new layered images become test groups.
inline void InstallTestGroupFactory() {
    SetVectorGroupFactory([]() -> C_VectorObject* {
        auto* group = new TestGroup;
        group->owns = false;
        return group;
    });
}

// A vector object that paints one colour and full coverage over a fixed
// canvas rectangle, and counts its instances.
class FakeObject : public LeafTestObject {
public:
    FakeObject(RECT area, Bgr color) : m_area(area), m_color(color) { ++live; }
    ~FakeObject() override { --live; }
    C_VectorObject* Clone() const override {
        auto* copy = new FakeObject(m_area, m_color);
        copy->SetOwner(m_layer, m_index);
        copy->m_name = m_name;
        return copy;
    }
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
