// Real text objects (DejaVu Sans) on a layer of the layered image: dragged
// by the mouse and transformed by Free Transform, each one undo step that
// puts the glyph outline back where it was, and the object undo records
// round-tripping texts, their clones and the shapes made from them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/tests/TestQuadTool.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/TextObject.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/testing/GuiApp.h"

namespace text_object_document_test {

// A view at scale 1, so no zoom factor enters the expected positions.
struct ZoomOne : C_ObjectView {
    double GetZoomScale() const override { return 1.0; }
};

// The object must have an outline, as the path is used without a null check; AppendObjectState
// below copes with objects that have none.
RECT OutlineBounds(C_VectorObject* object) {
    RECT r{};
    object->GetOutlinePath()->GetBounds(&r);
    return r;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each test starts with a white layered image whose layer 0 holds one two-line text. SetUp and
// TearDown can be run again within a test, which the record test does for each of its cases.
class TextObjectDocumentTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        TestGuiApp();
        // The appearance host and the tool factory are registered before the document is created
        // and withdrawn after it is destroyed, so both are in place for its whole life.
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
        // The plain pointer is taken before release() hands the object to the layer, which owns it
        // from then on.
        text = made.get();
        ASSERT_TRUE(doc->GetLayer(0)->InsertObject(-1, made.release()));
        selection = doc->GetObjectSelection();
        ASSERT_NE(selection, nullptr);
    }
    void TearDown() override {
        // The document goes first, while the host and the factory it may call are still
        // registered.
        doc.reset();
        SetModalToolFactory(nullptr);
        SetObjectAppearanceHost(nullptr);
        DocumentTest::TearDown();
    }
    // A document point on the ink of the text.
    POINT InkedPoint() {
        // Scans the mask row by row from the top and takes the first pixel of index 255, passing
        // over weaker values such as soft glyph edges. Mask coordinates start at the text's
        // position, so that position is added to get a document point.
        const C_Image* mask = text->GetMaskImage();
        int w = 0, h = 0;
        mask->GetSize(w, h);
        POINT origin{};
        text->GetPosition(&origin);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (mask->GetPixelIndex(x, y) == 255)
                    return {origin.x + x, origin.y + y};
        // Records a failure without leaving the function, which still has to return a point.
        ADD_FAILURE() << "the text has no ink";
        return origin;
    }

    PlainAppearanceHost appearance;
    FakeDocument document;
    TestQuadToolFactory tools;
    ZoomOne view;
    // Declared after the host, the document link and the factory, so it is also destroyed before
    // them.
    std::unique_ptr<C_LayeredImage> doc;
    C_TextObject* text = nullptr;  // owned by layer 0
    C_VectorObject* selection = nullptr;
};

TEST_F(TextObjectDocumentTest, MouseDragMovesTheGlyphsAndUndoPutsThemBack) {
    const RECT before = OutlineBounds(text);
    POINT start{};
    text->GetPosition(&start);
    const POINT press = InkedPoint();
    // The undo position before the drag; one press, two moves and the release together may raise
    // it by just one.
    const int steps = doc->GetUndoManager().GetPosition();
    // The press lies on glyph ink, so that it takes hold of the text and not of an empty spot
    // between the letters.
    ASSERT_TRUE(doc->OnObjectMouseDown(&view, press.x, press.y, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    doc->OnObjectMouseMove(&view, press.x + 7, press.y + 3);
    // Offsets count from the press, not from the previous move: the text must end 15,10 away, not
    // 22,13.
    doc->OnObjectMouseMove(&view, press.x + 15, press.y + 10);
    doc->EndObjectDrag(&view, press.x + 15, press.y + 10);
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), steps + 1);
    // The object is fetched from the layer again here and after Undo, so the checks hold whether
    // or not the same object is still in place.
    C_VectorObject* moved = doc->GetLayer(0)->GetAt(0);
    POINT now{};
    moved->GetPosition(&now);
    EXPECT_EQ(now.x, start.x + 15);
    EXPECT_EQ(now.y, start.y + 10);
    const RECT after = OutlineBounds(moved);
    // Whole-pixel moves must shift the outline without any rounding, so the four edges are
    // compared exactly.
    EXPECT_TRUE(Same(after, RECT{before.left + 15, before.top + 10, before.right + 15, before.bottom + 10}));

    doc->Undo();
    C_VectorObject* back = doc->GetLayer(0)->GetAt(0);
    back->GetPosition(&now);
    EXPECT_EQ(now.x, start.x);
    EXPECT_EQ(now.y, start.y);
    EXPECT_TRUE(Same(OutlineBounds(back), before));
}

TEST_F(TextObjectDocumentTest, FreeTransformStretchesTheGlyphsAndUndoRestoresThem) {
    // The selection gets the text as a child while the layer goes on holding it; this is what the
    // transform works on.
    selection->InsertChild(text);
    const RECT before = OutlineBounds(text);
    const int width = before.right - before.left;
    ASSERT_TRUE(doc->BeginModalOperation(302));
    // The session must have made its tool through the factory by now, as last is null until then.
    // The base rectangle is the one the session handed to SetRect.
    const RECT base = tools.last->GetBaseRect();
    // Twice as wide, the top edge kept.
    const LONG right = base.left + 2 * (base.right - base.left);
    // Sets the final shape directly in place of a simulated drag, with no rotation and no
    // mirroring.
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
    // The outline need not fill the base rectangle, so doubling is checked with some slack: a
    // width of 100 must come out between 188 and 212.
    EXPECT_NEAR(stretched.right - stretched.left, 2 * width, width / 10 + 2);
    EXPECT_NEAR(stretched.bottom - stretched.top, before.bottom - before.top, 3);
    EXPECT_TRUE(wide->IsTransformed());
    // The glyph image is rendered anew: the object's images are wider too.
    int w = 0, h = 0;
    static_cast<C_TextObject*>(wide)->GetImageSize(&w, &h);
    // Checked from below only, with 4 pixels of slack, as the image may be larger than the
    // outline.
    EXPECT_GE(w, 2 * width - 4);

    doc->Undo();
    C_VectorObject* back = doc->GetLayer(0)->GetAt(0);
    // Exact, unlike the checks above: undo has to bring back the old outline itself, not one
    // squeezed back to about its size.
    EXPECT_TRUE(Same(OutlineBounds(back), before));
    EXPECT_FALSE(back->IsTransformed());
}

// ---- Object undo records with texts
// --------------------------------------------------------------------------

// What undo must restore of a layer's objects: kind, name, text, position
// and outline of each, children in order.
void AppendObjectState(std::string& out, C_VectorObject* object) {
    // Brackets enclose each object and its children, so a changed nesting changes the string. The
    // text appears only for real text objects, so turning one into curves shows up even where the
    // outline keeps its bounds.
    out += "[" + std::to_string(object->GetType()) + " " + object->GetName();
    if (auto* text = dynamic_cast<C_TextObject*>(object))
        out += " '" + text->GetText() + "'";
    POINT p{};
    object->GetPosition(&p);
    out += " @" + std::to_string(p.x) + "," + std::to_string(p.y);
    // An outline adds its number of sub-paths and its bounds; an object without one adds nothing
    // here. A new point size is noticed through these numbers.
    if (C_CompoundPath* outline = object->GetOutlinePath()) {
        RECT r{};
        outline->GetBounds(&r);
        out += " " + std::to_string(outline->GetSubPathCount()) + ":" + std::to_string(r.left) + "," +
               std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
    }
    for (int i = 0; i < object->GetCount(); ++i)
        AppendObjectState(out, object->GetChild(i));
    out += "]";
}

// Goes through layer 0 in index order, so two objects that swap places also give a different
// string.
std::string LayerState(C_LayeredImage& image) {
    std::string out;
    C_ImageLayer* layer = image.GetLayer(0);
    for (int i = 0; i < layer->GetCount(); ++i)
        AppendObjectState(out, layer->GetAt(i));
    return out;
}

// A group that only points at objects living in the layer.
struct Observing {
    explicit Observing(std::vector<C_VectorObject*> objects) {
        for (C_VectorObject* object : objects)
            EXPECT_TRUE(group.InsertChild(object));
    }
    // Empties the group without deleting the objects, which belong to the layer; the group's own
    // destructor then finds nothing to free.
    ~Observing() { group.RemoveAll(FALSE); }
    // Not copyable: the group holds borrowed objects, which a second group must not take for its
    // own.
    Observing(const Observing&) = delete;
    Observing& operator=(const Observing&) = delete;
    C_VectorObject group;
};

// Each case runs on a fresh document with two texts: the edit pushes its record and changes the
// layer, then undo and redo must switch between the two recorded states.
TEST_F(TextObjectDocumentTest, ObjectRecordsUndoAndRedoTexts) {
    struct Case {
        const char* name;
        // The value expected in m_kind of the pushed record.
        int kind;
        // Pushes the record (after the layer holds two texts) and makes the change.
        std::function<void(C_LayeredImage&, C_ImageLayer&)> edit;
    };
    auto secondText = [](const char* words, POINT at) {
        auto made = std::make_unique<C_TextObject>();
        FontSpec font;
        font.faceName = "DejaVu Sans";
        font.pointSize = 18;
        POINT origin{};
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // the text.
        EXPECT_TRUE(made->SetTextAndFont(&origin, words, &font, FALSE, TRUE));
        made->MoveTo(at.x, at.y);
        return made;
    };
    const std::vector<Case> cases = {
        {"28 added", 28,
         [&](C_LayeredImage& image, C_ImageLayer& layer) {
             ASSERT_TRUE(image.PushUndoObjectsAdded());
             auto added = secondText("Added", {100, 100});
             // The count before the addition is the index the new text will get: 2, after the two
             // texts already there.
             added->SetOwner(0, layer.GetCount());
             layer.Add(added.release());
         }},
        {"30 positions", 30,
         [&](C_LayeredImage& image, C_ImageLayer& layer) {
             Observing moved({layer.GetAt(0), layer.GetAt(1)});
             // Pushed before the move, while the texts are still at their old positions.
             ASSERT_TRUE(image.PushUndoObjectPositions(&moved.group, nullptr));
             moved.group.MoveTo(60, 70);
         }},
        {"31 deleted", 31,
         [&](C_LayeredImage& image, C_ImageLayer& layer) {
             Observing doomed({layer.GetAt(0)});
             ASSERT_TRUE(image.PushUndoObjectsDeleted(&doomed.group));
             layer.RemoveAt(0);
         }},
        {"32 shapes: a new point size", 32,
         [&](C_LayeredImage& image, C_ImageLayer& layer) {
             auto* text = static_cast<C_TextObject*>(layer.GetAt(1));
             auto snapshot = std::make_unique<C_VectorObject>();
             // A clone keeps the old shape, since the text itself is changed in place below.
             // release() then passes the snapshot to the record.
             ASSERT_TRUE(snapshot->InsertChild(text->Clone()));
             ASSERT_TRUE(image.PushUndoObjectShapes(snapshot.release()));
             text->SetPendingTextProperties(TRUE, FALSE, FALSE, FALSE, FALSE, 0, 30, "DejaVu Sans", "Bigger",
                                            100);
             ASSERT_TRUE(text->ApplyPendingTextProperties());
         }},
        {"36 converted to curves", 36,
         [&](C_LayeredImage& image, C_ImageLayer& layer) {
             C_VectorObject* text = layer.GetAt(0);
             ASSERT_TRUE(image.PushUndoObjectsConverted(text->Clone()));
             C_VectorObject* curves = text->CreateCurvesCopy();
             ASSERT_TRUE(curves);
             // The owner data must be copied while the text still exists; the next statement
             // deletes it.
             curves->CopyOwner(text);
             // SetAt returns the object it displaces, and it is deleted here because the record
             // was given a clone. The pointer text is dangling from here on.
             delete layer.SetAt(0, curves);
         }},
        {"37 replaced by character shapes", 37,
         [&](C_LayeredImage& image, C_ImageLayer& layer) {
             auto* text = static_cast<C_TextObject*>(layer.GetAt(0));
             std::unique_ptr<C_VectorObject> shapes(text->ConvertToCharacterShapes());
             ASSERT_TRUE(shapes);
             // With at least two shapes the replacement also changes the number of objects, so
             // undo has to move the second text back to index 1.
             ASSERT_GT(shapes->GetCount(), 1);
             // The shapes take the text's place and the places after it.
             for (int i = 0; i < shapes->GetCount(); ++i)
                 shapes->GetChild(i)->SetOwner(0, i);
             ASSERT_TRUE(image.PushUndoObjectsReplaced(text, shapes.get(), TRUE));
             layer.RemoveAt(0);
             for (int i = 0; i < shapes->GetCount(); ++i)
                 layer.InsertAt(i, shapes->GetChild(i));
             // The layer holds the shapes now; without this the group would delete them when the
             // unique_ptr goes out of scope.
             shapes->RemoveAll(FALSE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's document, so no case sees the records or objects of the one
        // before. The layer reference below must therefore be taken after SetUp.
        TearDown();
        SetUp();
        C_ImageLayer& layer = *doc->GetLayer(0);
        auto other = secondText("Second", {150, 40});
        other->SetOwner(0, 1);
        layer.Add(other.release());
        const std::string before = LayerState(*doc);
        C_UndoManager& undo = doc->GetUndoManager();
        const int steps = undo.GetPosition();
        c.edit(*doc, layer);
        // A failed ASSERT inside edit leaves only the lambda, so this check stops the test when no
        // record was pushed.
        ASSERT_EQ(undo.GetPosition(), steps + 1);
        EXPECT_EQ(undo.GetCurrentRecord()->m_kind, c.kind);
        const std::string after = LayerState(*doc);
        // If the edit changed nothing visible, the comparisons below would pass without proving
        // anything.
        ASSERT_NE(before, after);
        // The second pass shows that a record still works after it has been undone and redone
        // once.
        for (int pass = 0; pass < 2; ++pass) {
            doc->Undo();
            EXPECT_EQ(LayerState(*doc), before) << "undo, pass " << pass;
            doc->Redo();
            EXPECT_EQ(LayerState(*doc), after) << "redo, pass " << pass;
        }
    }
}

}  // namespace text_object_document_test
