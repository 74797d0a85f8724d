/*
 * Gives the tests a layered image running against fakes that record calls instead of showing
 * anything. The base fixture prepares the global tables once, installs its fake host for the
 * length of a test and builds images and layers from flat colours. Tests then drive the image and
 * read the fakes' public counters and lists, or set their fields to choose an answer such as a
 * busy view. The object classes add placed rectangles with predictable pixels, hits and
 * transforms, and the two painting ones count live instances so that ownership can be checked.
 */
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
#include "objects/CompoundPath.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/ShapeObject.h"
#include "objects/VectorObject.h"
#include "objects/tests/PlacedLeaf.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/gdi/DC.h"
#include "platform/testing/TestEnv.h"

using Bgr = std::array<int, 3>;

// The static initialiser runs the three set-up calls once per process, in this order; later calls
// only find it done. Tests without the fixture must call this before they create images.
inline void InitDocumentTests() {
    static const bool done = (InitGlobalHelpers(), InitDibLayout(), BuildLookupTables(), true);
    (void)done;
}

// A product of two 0 to 255 values scaled back to that range and rounded. Mul(255, b) gives b
// unchanged, and Mul(1, 127) is 255 / 255 = 1 although the exact share is just under a half.
inline int Mul(int a, int b) {
    return (a * b + 128) / 255;
}

// A failed ASSERT returns only from this helper: the test is marked as failed, but its caller goes
// on with the image as it is.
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

// Reads three bytes without a range check, so it suits 24-bit images and positions inside them.
inline Bgr PixelAt(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

inline void FillGrey(C_Image& image, int width, int height, int value) {
    ASSERT_TRUE(image.CreateGrey(width, height));
    image.FillBits(value);
}

// Notification calls only add to a counter or list, and questions are answered from the public
// fields, which a test may change at any time. BeginWaitCursor and EndWaitCursor share one depth,
// so 0 at the end means they were balanced.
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
        // Counted first, then passed on to the base class, so the default behaviour still takes
        // place.
        C_LayeredImageHost::PostSetDocumentPathName(image);
    }
    void UpdateExifPalette(C_Image* active) override {
        ++exifUpdates;
        exifImage = active;
    }
    int GetSelectAcrossLayers() const override { return acrossLayers; }
    void OpenObjectProperties() override { ++objectProperties; }
    void ShowObjectPopupMenu() override { ++objectMenus; }
    void RefreshLayerPalette() override { ++paletteRefreshes; }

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
    int paletteRefreshes = 0;
};

// Nothing is drawn or invalidated here. HasInvalidViews answers with the busy field alone, so
// recording a rectangle does not make the views busy; a test sets that itself.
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

// The timer does not fire by itself; a test looks at running and the delays and makes the timed
// call on its own. One id is remembered, so killing a different one leaves the timer running.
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

// A placed leaf hit inside its bounds; a transform maps its saved bounds onto
// the quadrilateral's bounding box.
class PlacedTestObject : public PlacedLeaf {
public:
    // Setting failClone makes copying fail with null. The copy itself starts with the flag off and
    // its counters at 0, because CopyPlacedTo leaves them out.
    C_VectorObject* Clone() const override {
        if (failClone)
            return nullptr;
        auto* copy = new PlacedTestObject;
        CopyPlacedTo(*copy);
        return copy;
    }
    int SetEditMode(int mode) override {
        SetEditModeRaw(mode);
        return TRUE;
    }
    int HitTest(int x, int y, BOOL) override {
        return x >= m_bounds.left && x < m_bounds.right && y >= m_bounds.top && y < m_bounds.bottom ? 255 : 0;
    }
    // Must come before TransformCorners, which measures from these bounds; until then they are an
    // empty rectangle.
    void SaveCorners() override { m_saved = m_bounds; }
    // The saved bounds mapped from the rectangle onto the quad's bounding box.
    BOOL TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1, int y1, int x2,
                          int y2, int x3, int y3) override {
        m_lastDraft = !render;
        const int left = std::min({x0, x1, x2, x3});
        const int top = std::min({y0, y1, y2, y3});
        const int right = std::max({x0, x1, x2, x3});
        const int bottom = std::max({y0, y1, y2, y3});
        // An original frame of zero width or height counts as 1, which avoids a division by zero.
        const double sx = double(right - left) / std::max(1, r - l);
        const double sy = double(bottom - top) / std::max(1, b - t);
        // Works from the saved bounds, not the current ones, so repeated steps of a drag do not
        // add up. With a frame of 0 to 4 mapped onto 10 to 18 the scale is 2, and a saved span of
        // 2 to 4 becomes 14 to 18.
        m_origin = {left + LONG((m_saved.left - l) * sx), top + LONG((m_saved.top - t) * sy)};
        m_extent = {LONG((m_saved.right - m_saved.left) * sx), LONG((m_saved.bottom - m_saved.top) * sy)};
        return UpdateBounds();
    }
    int DrawEditOutline(CDC*, int, int, int, int, double) override {
        ++m_outlineDraws;
        return 1;
    }
    int Layer() const {
        // Starts at -1, which remains the answer if GetOwner does not fill it in.
        int layer = -1;
        GetOwner(&layer, nullptr);
        return layer;
    }
    int Index() const {
        int index = -1;
        GetOwner(nullptr, &index);
        return index;
    }
    int EditMode() const { return GetEditMode(); }

    bool failClone = false;
    BOOL m_lastDraft = FALSE;
    int m_outlineDraws = 0;

protected:
    void CopyPlacedTo(PlacedTestObject& copy) const {
        CopyBasePropertiesTo(&copy);
        copy.m_kind = m_kind;
        copy.m_origin = m_origin;
        copy.m_extent = m_extent;
        copy.m_dragAt = m_dragAt;
        copy.m_saved = m_saved;
    }

    RECT m_saved{0, 0, 0, 0};
};

// A placed test object that paints one colour and full coverage over its
// rectangle, and counts its instances.
class FakeObject : public PlacedTestObject {
public:
    FakeObject(RECT area, Bgr color) : m_color(color) {
        Place(area);
        ++live;
    }
    ~FakeObject() override { --live; }
    C_VectorObject* Clone() const override {
        if (failClone)
            return nullptr;
        // Built through the constructor so that the copy is counted in live; CopyPlacedTo then
        // takes over the remaining placement.
        auto* copy = new FakeObject(m_bounds, m_color);
        CopyPlacedTo(*copy);
        return copy;
    }
    // Visits the part of its rectangle inside the area, keeps positions on the step grid counted
    // from the area's corner and writes them at the reduced position: from left 0 at step 2, x = 6
    // lands in column 3. A target without 24-bit colour gets coverage only. Returns 1 when
    // visible, even if no pixel was hit.
    int Composite(C_Image* image, C_Image* alpha, const RECT* area, int step, int) override {
        if (!m_visible)
            return 0;
        int w = 0, h = 0;
        image->GetSize(w, h);
        for (int y = std::max(area->top, m_bounds.top); y < std::min(area->bottom, m_bounds.bottom); ++y)
            for (int x = std::max(area->left, m_bounds.left); x < std::min(area->right, m_bounds.right);
                 ++x) {
                if ((x - area->left) % step || (y - area->top) % step)
                    continue;
                const int px = (x - area->left) / step, py = (y - area->top) / step;
                if (px < 0 || py < 0 || px >= w || py >= h)
                    continue;
                BYTE* p = image->GetPixelAddress(px, py);
                if (image->Is24Bit()) {
                    p[0] = BYTE(m_color[0]);
                    p[1] = BYTE(m_color[1]);
                    p[2] = BYTE(m_color[2]);
                }
                *alpha->GetPixelAddress(px, py) = 255;
            }
        return 1;
    }
    static inline int live = 0;

private:
    Bgr m_color;
};

// The main frame's tool settings as new objects take them: plain colours,
// no gradients, pictures or gradient list. Installed while it lives.
class TestAppearanceHost : public PlainAppearanceHost {
public:
    TestAppearanceHost() : PlainAppearanceHost(RGB(0, 0, 255), RGB(255, 0, 0)) {
        SetObjectAppearanceHost(this);
    }
    // Clears the global pointer instead of restoring an earlier host, so two instances must not
    // overlap. Copying is disabled for the same reason: a dying copy would unregister the
    // original.
    ~TestAppearanceHost() override { SetObjectAppearanceHost(nullptr); }
    TestAppearanceHost(const TestAppearanceHost&) = delete;
    TestAppearanceHost& operator=(const TestAppearanceHost&) = delete;
};

// A real shape object: the interior of the rectangle path over the area, so
// that its image, bounds and hit area are that rectangle and its position is
// the area's top-left. Needs a TestAppearanceHost. Counts its instances; an
// id tells it apart in dumps (copies keep it).
class TestShape : public C_ShapeObject {
public:
    explicit TestShape(RECT area, int id = 0) : m_id(id) {
        ++live;
        C_CompoundPath path;
        // EXPECT is used because the ASSERT macros contain a return and do not work in a
        // constructor.
        EXPECT_TRUE(path.MakeRectangle(area));
        EXPECT_TRUE(SetOutline(&path, TRUE));
        SetPaintMode(1);
        GetFillSettings()->feather = 0;
        EXPECT_TRUE(Render());
    }
    ~TestShape() override { --live; }
    C_VectorObject* Clone() const override {
        // Starts from the private constructor, which builds no path, and lets CopyTo fill in the
        // shape. When that fails, deleting the copy also takes it out of the live count.
        auto* copy = new TestShape(m_id);
        if (!CopyTo(copy)) {
            delete copy;
            return nullptr;
        }
        return copy;
    }
    int Id() const { return m_id; }
    static inline int live = 0;

private:
    explicit TestShape(int id) : m_id(id) { ++live; }
    int m_id;
};

// Installs a fresh environment and the fake host for one test.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitDocumentTests();
        SetLayeredImageHost(&host);
    }
    // Runs before the fixture's members are destroyed, so the global pointer does not outlast the
    // fake host.
    void TearDown() override { SetLayeredImageHost(nullptr); }

    // A layered image of w x h whose only layer is filled with c.
    std::unique_ptr<C_LayeredImage> MakeImage(int w, int h, Bgr c) {
        auto image = std::make_unique<C_LayeredImage>();
        C_Image pixels;
        FillRgb(pixels, w, h, c);
        // EXPECT rather than ASSERT, whose plain return would not compile in a function that
        // returns a value.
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
        // Goes straight to the end of the list, the top of the stack. The active layer is not
        // adjusted and the composite not redrawn, so a test has to rebuild or invalidate to see
        // the layer.
        image.GetLayerList().Add(layer);
        return layer;
    }

    // Being members of the base class, the environment and the host outlive the images that
    // derived fixtures hold.
    TestEnv env;
    FakeHost host;
};

// DocumentTest with a folder for the files a test reads and writes.
class DocumentFileTest : public DocumentTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as in the other derived fixtures; the folder then lies
        // under the environment's root.
        DocumentTest::SetUp();
        dir = env.Root() / "files";
        std::filesystem::create_directories(dir);
    }
    // Only joins the names; the file is not created.
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};
