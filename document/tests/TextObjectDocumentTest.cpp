// A real text object (DejaVu Sans) on a layer of the layered image: dragged
// by the mouse and transformed by Free Transform, each one undo step that
// puts its glyph outline back where it was.

#include <gtest/gtest.h>

#include <memory>

#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/tests/TestQuadTool.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/TextObject.h"
#include "platform/testing/GuiApp.h"

namespace text_object_document_test {

// New objects take black on white and no pictures.
class PlainAppearance : public C_ObjectAppearanceHost {
public:
    void GetCurrentColors(COLORREF& foreground, COLORREF& background) override {
        foreground = RGB(0, 0, 0);
        background = RGB(255, 255, 255);
    }
    void GetCurrentGradient(bool, const C_GradientStops** colorStops,
                            const C_GradientStops** opacityStops) override {
        *colorStops = nullptr;
        *opacityStops = nullptr;
    }
    void GetGlobalFillStyle(C_FillStyle& style, bool) override { style = C_FillStyle(); }
    const C_Image* GetTextureImage(bool) override { return nullptr; }
    const C_Image* GetPatternImage(bool, const C_Image** mask) override {
        if (mask)
            *mask = nullptr;
        return nullptr;
    }
    void GetButtonizeSettings(ButtonizeSettings& settings) override { settings = ButtonizeSettings(); }
    bool IsValidGradientIndex(int) override { return false; }
    bool GetGradientStops(int, const C_GradientStops** colorStops,
                          const C_GradientStops** opacityStops) override {
        *colorStops = nullptr;
        *opacityStops = nullptr;
        return false;
    }
};

struct ZoomOne : C_ObjectView {
    double GetZoomScale() const override { return 1.0; }
};

RECT OutlineBounds(C_VectorObject* object) {
    RECT r{};
    object->GetOutlinePath()->GetBounds(&r);
    return r;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class TextObjectDocumentTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        TestGuiApp();
        SetObjectAppearanceHost(&appearance);
        SetModalToolFactory(&tools);
        doc = std::make_unique<C_LayeredImage>();
        doc->AttachDocument(&document);
        C_Image pixels;
        FillRgb(pixels, 320, 160, {255, 255, 255});
        ASSERT_TRUE(doc->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
        auto made = std::make_unique<C_TextObject>();
        FontSpec font;
        font.faceName = "DejaVu Sans";
        font.pointSize = 24;
        POINT origin{};
        ASSERT_TRUE(made->SetTextAndFont(&origin, "Text\r\nobject", &font, TRUE, TRUE));
        made->MoveTo(20, 30);
        text = made.get();
        ASSERT_TRUE(doc->GetLayer(0)->InsertObject(-1, made.release()));
        selection = doc->GetObjectSelection();
        ASSERT_NE(selection, nullptr);
    }
    void TearDown() override {
        doc.reset();
        SetModalToolFactory(nullptr);
        SetObjectAppearanceHost(nullptr);
        DocumentTest::TearDown();
    }
    // A document point on the ink of the text.
    POINT InkedPoint() {
        const C_Image* mask = text->GetMaskImage();
        int w = 0, h = 0;
        mask->GetSize(w, h);
        POINT origin{};
        text->GetPosition(&origin);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (mask->GetPixelIndex(x, y) == 255)
                    return {origin.x + x, origin.y + y};
        ADD_FAILURE() << "the text has no ink";
        return origin;
    }

    PlainAppearance appearance;
    FakeDocument document;
    TestQuadToolFactory tools;
    ZoomOne view;
    std::unique_ptr<C_LayeredImage> doc;
    C_TextObject* text = nullptr;  // owned by layer 0
    C_VectorObject* selection = nullptr;
};

TEST_F(TextObjectDocumentTest, MouseDragMovesTheGlyphsAndUndoPutsThemBack) {
    const RECT before = OutlineBounds(text);
    POINT start{};
    text->GetPosition(&start);
    const POINT press = InkedPoint();
    const int steps = doc->GetUndoManager().GetPosition();
    ASSERT_TRUE(doc->OnObjectMouseDown(&view, press.x, press.y, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    doc->OnObjectMouseMove(&view, press.x + 7, press.y + 3);
    doc->OnObjectMouseMove(&view, press.x + 15, press.y + 10);
    doc->EndObjectDrag(&view, press.x + 15, press.y + 10);
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), steps + 1);
    C_VectorObject* moved = doc->GetLayer(0)->GetAt(0);
    POINT now{};
    moved->GetPosition(&now);
    EXPECT_EQ(now.x, start.x + 15);
    EXPECT_EQ(now.y, start.y + 10);
    const RECT after = OutlineBounds(moved);
    EXPECT_TRUE(Same(after, RECT{before.left + 15, before.top + 10, before.right + 15, before.bottom + 10}));

    doc->Undo();
    C_VectorObject* back = doc->GetLayer(0)->GetAt(0);
    back->GetPosition(&now);
    EXPECT_EQ(now.x, start.x);
    EXPECT_EQ(now.y, start.y);
    EXPECT_TRUE(Same(OutlineBounds(back), before));
}

TEST_F(TextObjectDocumentTest, FreeTransformStretchesTheGlyphsAndUndoRestoresThem) {
    selection->InsertChild(text);
    const RECT before = OutlineBounds(text);
    const int width = before.right - before.left;
    ASSERT_TRUE(doc->BeginModalOperation(302));
    const RECT base = tools.last->GetBaseRect();
    // Twice as wide, the top edge kept.
    const LONG right = base.left + 2 * (base.right - base.left);
    tools.last->SetQuad({base.left, base.top}, {right, base.top}, {right, base.bottom},
                        {base.left, base.bottom});
    BOOL result = FALSE, rendered = FALSE;
    ASSERT_TRUE(doc->TrackModalOperation(TRUE, result, rendered, TRUE));
    EXPECT_TRUE(result);
    EXPECT_TRUE(doc->ApplyModalOperation());
    doc->EndModalTool();
    EXPECT_EQ(doc->GetUndoManager().GetCurrentRecord()->m_kind, 32);
    C_VectorObject* wide = doc->GetLayer(0)->GetAt(0);
    ASSERT_EQ(wide->GetType(), kObjectKindText);
    const RECT stretched = OutlineBounds(wide);
    EXPECT_NEAR(stretched.right - stretched.left, 2 * width, width / 10 + 2);
    EXPECT_NEAR(stretched.bottom - stretched.top, before.bottom - before.top, 3);
    EXPECT_TRUE(wide->IsTransformed());
    // The glyph image is rendered anew: the object's images are wider too.
    int w = 0, h = 0;
    static_cast<C_TextObject*>(wide)->GetImageSize(&w, &h);
    EXPECT_GE(w, 2 * width - 4);

    doc->Undo();
    C_VectorObject* back = doc->GetLayer(0)->GetAt(0);
    EXPECT_TRUE(Same(OutlineBounds(back), before));
    EXPECT_FALSE(back->IsTransformed());
}

}  // namespace text_object_document_test
