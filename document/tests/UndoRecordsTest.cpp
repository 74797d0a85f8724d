// The typed undo records: for each kind, the edit is undone to the exact
// state before and redone to the exact state after (pixels, alpha, masks,
// positions, offsets, canvas, layer order, objects, selection, path, print
// areas, background); the cases the records must get right besides.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "document/PaintSession.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "document/layers/PrintArea.h"
#include "document/tests/DocumentTestSupport.h"
#include "objects/CompoundPath.h"
#include "platform/Pages.h"

namespace undo_records_test {

namespace {

// ---- Test objects ---------------------------------------------------------------

// A real shape object of 2 x 2 at the position; the id names it in dumps.
class TestObject : public TestShape {
public:
    // The rectangle runs from (x, y) to (x + 2, y + 2). Since the size is fixed, id and position
    // are enough to tell two states of an object apart, and those are what AppendObject writes.
    TestObject(int id, POINT position)
        : TestShape({position.x, position.y, position.x + 2, position.y + 2}, id) {}
};

// A group of the objects (it owns them until it forgets them).
std::unique_ptr<C_VectorObject> Group(std::vector<C_VectorObject*> objects) {
    // A refused InsertChild would leave an object outside the group unnoticed, so each insertion
    // is checked. The objects may still sit in a layer at this point: the caller then either takes
    // them out of the layer or makes the group forget them, otherwise two owners would delete the
    // same object.
    auto group = std::make_unique<C_VectorObject>();
    for (C_VectorObject* object : objects)
        EXPECT_TRUE(group->InsertChild(object));
    return group;
}

// A group that only points at objects living elsewhere (a selection).
std::unique_ptr<C_VectorObject, void (*)(C_VectorObject*)> Selection(std::vector<C_VectorObject*> objects) {
    // The deleter empties the group with RemoveAll(FALSE) before it deletes it, so the objects
    // outlive their selection. A plain delete would take them along although a layer or the
    // history still owns them.
    return {Group(std::move(objects)).release(), [](C_VectorObject* g) {
                g->RemoveAll(FALSE);
                delete g;
            }};
}

// ---- The document as bytes -----------------------------------------------------------

void AppendInt(std::string& out, long value) {
    // The comma keeps neighbouring numbers apart: without it 1 and 23 would give the same text as
    // 12 and 3, and two different states could compare equal.
    out += std::to_string(value) + ",";
}

// Writes an image so that two dumps match exactly when size, format, pixels and, for one-byte
// images, the palette data match. An image without pixels becomes "[]", so a mask that was freed
// differs from one that is merely black.
void AppendImage(std::string& out, C_Image& image) {
    if (!image.IsValid()) {
        out += "[]";
        return;
    }
    int w = 0, h = 0;
    image.GetSize(w, h);
    out += "[" + std::to_string(w) + "x" + std::to_string(h) + (image.Is24Bit() ? "c" : "p");
    // Rows are copied one by one with width times bytes per pixel, so bytes that may pad a row in
    // memory stay out of the dump and cannot make equal images look different.
    const int bytes = image.Is24Bit() ? 3 : 1;
    for (int y = 0; y < h; ++y)
        out.append(reinterpret_cast<const char*>(image.GetPixelAddress(0, y)),
                   static_cast<std::size_t>(w * bytes));
    // A one-byte image can change without any of its pixels changing, as in the palette and
    // transparency cases. The whole table of 256 entries is written whatever the colour count is,
    // so a change beyond the used entries shows as well.
    if (!image.Is24Bit()) {
        AppendInt(out, image.GetColorCount());
        out.append(reinterpret_cast<const char*>(image.GetPalette()), 256 * sizeof(RGBQUAD));
        AppendInt(out, image.GetTransparentIndex());
    }
    out += "]";
}

// Writes an object tree as text. Object 1 at (1, 2) gives "o1@1:2;", and a group of it and object
// 2 gives "g(o1@1:2;o2@2:4;);". Anything that is not a TestShape is treated as a group and
// followed into its children in order, so a changed order or nesting changes the text.
void AppendObject(std::string& out, const C_VectorObject* object) {
    if (const auto* leaf = dynamic_cast<const TestShape*>(object)) {
        const POINT at = PositionOf(*leaf);
        out +=
            "o" + std::to_string(leaf->Id()) + "@" + std::to_string(at.x) + ":" + std::to_string(at.y) + ";";
        return;
    }
    out += "g(";
    for (int i = 0; i < object->GetCount(); ++i)
        AppendObject(out, object->GetChild(i));
    out += ");";
}

// Puts the state the records must bring back into one string, so a round trip is a plain string
// comparison. The active layer's index, the undo labels and the owner places of objects are not in
// it: a test that depends on one of those has to check it itself.
std::string Dump(C_LayeredImage& image) {
    std::string out;
    const RECT canvas = image.GetCanvasRect();
    for (long v : {canvas.left, canvas.top, canvas.right, canvas.bottom})
        AppendInt(out, v);
    // The composite is compared too, so a record that restores the layers but leaves a different
    // composite behind fails.
    AppendImage(out, image.GetComposite());
    for (int i = 0; i < image.GetLayerCount(); ++i) {
        C_ImageLayer* layer = image.GetLayer(i);
        C_LayerProps* props = layer->GetProps();
        out += "|" + props->m_name + "|";
        for (long v : std::initializer_list<long>{layer->GetPosition().x, layer->GetPosition().y,
                                                  layer->GetMaskOffset().x, layer->GetMaskOffset().y,
                                                  long(props->m_maskLinked), long(props->m_maskEnabled),
                                                  long(layer->GetTransparency())})
            AppendInt(out, v);
        AppendImage(out, *layer->GetImage());
        AppendImage(out, props->m_alpha);
        AppendImage(out, props->m_mask);
        for (int k = 0; k < layer->GetCount(); ++k)
            AppendObject(out, layer->GetAt(k));
    }
    out += "|sel|";
    AppendInt(out, image.GetSelectionState());
    AppendInt(out, image.GetSelectionOffset().x);
    AppendInt(out, image.GetSelectionOffset().y);
    AppendImage(out, image.GetSelectionMask());
    AppendImage(out, image.GetSavedSelection());
    out += "|path|";
    // Of the path just the number of sub-paths is compared; a change to the points of an existing
    // sub-path would go unnoticed here.
    AppendInt(out, image.GetPath()->GetSubPathCount());
    out += "|print|";
    for (int i = 0; i < image.GetPrintAreas().GetCount(); ++i) {
        const C_PrintArea* area = image.GetPrintAreas().GetAt(i);
        out += area->name + ":";
        for (const POINT& p : area->corners) {
            AppendInt(out, p.x);
            AppendInt(out, p.y);
        }
    }
    AppendInt(out, image.GetSelectedPrintArea());
    out += "|background|";
    AppendImage(out, image.GetBackgroundImage());
    int length = 0;
    // The call also sets the length. The bytes are appended by that length and not as a C string,
    // so zero bytes inside the data would count.
    const BYTE* data = image.GetBackgroundData(length);
    if (data)
        out.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return out;
}

// ---- Fixture -----------------------------------------------------------------------

void FillPattern(C_Image& image, int seed) {
    // Each byte becomes seed + 7 * x + 13 * y modulo 256, with x counting bytes and not pixels:
    // with seed 3 the first colour pixel is 3, 10, 17 and the byte below its start is 16.
    // Neighbouring bytes and rows differ, so a block put back one pixel off, or a missing mirror,
    // shows in the dump.
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int bytes = image.Is24Bit() ? 3 : 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * bytes; ++x)
            image.GetPixelAddress(0, y)[x] = BYTE(seed + x * 7 + y * 13);
}

class UndoRecordsTest;

// One round trip: the edit (calling Begin) and whether only the selection changes.
struct Case {
    // Shown by SCOPED_TRACE when a case fails. The number in front is the kind of record the case
    // is about.
    const char* name;
    // Prepares what the case needs, calls Begin, then pushes the record and changes the document.
    // A few cases change first and push afterwards, because their record is given the way back or
    // the old state.
    std::function<void(UndoRecordsTest&, C_LayeredImage&)> edit;
    // When set, the edit must leave the document's modified flag alone; otherwise it must set it.
    bool selectionOnly = false;
};

// The image under test has two layers of 12 x 10, "base" at index 0 and "top" at index 1, with
// base active. Setting it up leaves the history empty, which is why some tests can check absolute
// record counts and positions.
class UndoRecordsTest : public DocumentTest {
public:
    // RunCases and some tests call this by hand although the framework has already called it, so
    // it also runs without a TearDown in between. Assigning the new image then destroys the
    // earlier one with its layers and history.
    void SetUp() override {
        DocumentTest::SetUp();
        image = MakeImage(12, 10, {10, 20, 30});
        image->AttachDocument(&doc);
        C_ImageLayer* base = image->GetLayer(0);
        base->GetProps()->m_name = "base";
        FillPattern(*base->GetImage(), 3);
        // The alpha gets a pattern of its own, so a record that mixes up colour and alpha blocks,
        // or forgets the alpha, is noticed.
        FillPattern(*base->GetAlphaImage(), 100);
        AddLayer("top", 7);
        // AddLayer puts its layer at the end of the list; the bottom layer is made active so that
        // the cases know which layer a push without an index works on.
        image->SetActiveLayer(0, FALSE);
    }
    void TearDown() override {
        // The image goes first, and with it its layers, their objects and the history. Only then
        // can the count of live shapes tell whether an object was left without an owner or is
        // still held somewhere. With no image, after a hand-made TearDown, this does nothing and
        // the count must still be 0.
        image.reset();
        EXPECT_EQ(TestShape::live, 0);
        DocumentTest::TearDown();
    }

    // Adds a patterned layer at the end of the list without pushing a record. FillRgb is there to
    // give the image its size; FillPattern then overwrites the colour.
    C_ImageLayer* AddLayer(const std::string& name, int seed) {
        std::unique_ptr<C_ImageLayer> layer = C_ImageLayer::NewLayer();
        C_Image pixels;
        FillRgb(pixels, 12, 10, {seed, seed, seed});
        FillPattern(pixels, seed);
        EXPECT_TRUE(layer->SetImage(pixels, FALSE, nullptr));
        layer->SetOwner(image.get());
        layer->GetProps()->m_name = name;
        image->InsertLayerAt(image->GetLayerCount(), layer.get(), FALSE);
        // The image has held the layer since InsertLayerAt, so the unique_ptr lets go here;
        // otherwise the layer would be deleted twice. The returned pointer is for looking at, not
        // for deleting.
        return layer.release();
    }

    // A mask on the active layer: linked over the layer, or unlinked elsewhere.
    void GiveMask(bool linked) {
        // The linked mask has the layer's size and position, so both share coordinates. The
        // unlinked one is 6 x 5 at (3, 2), smaller than the layer and inside it, so layer pixel
        // (4, 3) is mask pixel (1, 1) and code that confuses the two coordinate systems fails.
        C_ImageLayer* layer = image->GetActiveLayer();
        C_Image& mask = *layer->GetMaskImage();
        ASSERT_TRUE(mask.CreateGrey(linked ? 12 : 6, linked ? 10 : 5));
        FillPattern(mask, 50);
        layer->SetMaskOffset(linked ? layer->GetPosition() : POINT{3, 2});
        layer->SetMaskLinked(linked ? 1 : 0);
        layer->SetMaskEnabled(1);
    }

    // Object id goes to (id, 2 * id), so object 3 lies at (3, 6) and no two ids share a position.
    void AddObjects(int layerIndex, std::initializer_list<int> ids) {
        C_ImageLayer* layer = image->GetLayer(layerIndex);
        for (int id : ids) {
            auto* object = new TestObject(id, {id, 2 * id});
            // The owner is the layer's index and the place the object is about to get, so the
            // count is read before Add: for ids 1, 2, 3 on an empty layer the places are 0, 1, 2.
            // After Add the place would be one too high.
            object->SetOwner(layerIndex, layer->GetCount());
            layer->Add(object);
        }
    }

    // Gives null when the entry is not a TestShape, for example a group, so callers use it just
    // where they know that single shapes lie.
    TestShape* ObjectAt(int layer, int index) {
        return dynamic_cast<TestShape*>(image->GetLayer(layer)->GetAt(index));
    }

    // The edit pushes one record and changes the document; undo gives back
    // the state before, redo the state after, twice over (the reverse of a
    // reverse record).
    // Cases call Begin once their fixture is in place, right before the edit.
    void Begin() {
        // Whatever the preparation did to the modified flag is wiped here, so the later check sees
        // the edit alone. For the same reason the position and the dump are taken now and not
        // before the edit function runs.
        doc.modified = false;
        m_steps = image->GetUndoManager().GetPosition();
        m_before = Dump(*image);
        m_begun = true;
    }

    void ExpectRoundTrip(const std::function<void()>& edit, bool selectionOnly = false) {
        C_UndoManager& undo = image->GetUndoManager();
        // Cleared first so that an edit that forgets Begin, or stops at a failed assertion before
        // it, is caught. A fatal assertion inside the edit returns from the edit alone, and the
        // stale values of an earlier case would otherwise be compared.
        m_begun = false;
        edit();
        ASSERT_TRUE(m_begun);
        const int steps = m_steps;
        const std::string before = m_before;
        // The edit must make one step, no more and no less, whether it calls a push itself or
        // calls an operation that pushes on its own.
        ASSERT_EQ(undo.GetPosition(), steps + 1);
        EXPECT_EQ(doc.modified, !selectionOnly);
        const std::string after = Dump(*image);
        // An edit that changed nothing would pass the comparisons below with a record that does
        // nothing, so it is refused here.
        ASSERT_NE(before, after);
        // The first undo applies the record as it was pushed; the later steps apply what the step
        // before them left in the history. A reverse record that loses something therefore shows
        // in the redo or in the second pass.
        for (int pass = 0; pass < 2; ++pass) {
            image->Undo();
            ASSERT_EQ(undo.GetPosition(), steps);
            EXPECT_EQ(Dump(*image), before) << "undo, pass " << pass;
            image->Redo();
            ASSERT_EQ(undo.GetPosition(), steps + 1);
            EXPECT_EQ(Dump(*image), after) << "redo, pass " << pass;
        }
        // The memory message is what a step that cannot be applied shows, so there must be none
        // after a good round trip.
        EXPECT_EQ(host.memoryMessages, 0);
    }

    // Each case on a fresh fixture.
    void RunCases(const std::vector<Case>& cases) {
        // The test body starts with the fixture the framework made, which the first SetUp here
        // replaces. After the last case there is no image, and the framework's own TearDown meets
        // that empty state.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SetUp();
            // A fatal failure leaves ExpectRoundTrip but not this loop, so TearDown still runs and
            // the remaining cases start clean.
            ExpectRoundTrip([&] { c.edit(*this, *image); }, c.selectionOnly);
            TearDown();
        }
    }

    TestAppearanceHost appearance;
    // Declared before the image, which keeps a pointer to it from AttachDocument: members are
    // destroyed in reverse order, so the document outlives the image.
    FakeDocument doc;
    std::unique_ptr<C_LayeredImage> image;

private:
    // The history position at Begin: undo must come back to it and redo must go to one more.
    int m_steps = 0;
    std::string m_before;
    bool m_begun = false;
};

// ---- Layer pixels and geometry -----------------------------------------------------

TEST_F(UndoRecordsTest, LayerPixelKindsRoundTrip) {
    const std::vector<Case> cases = {
        {"1 layer image",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // Layer 1 is not the active one, so the record must remember which layer it belongs
             // to. The edit also moves the layer, so the position has to come back with the
             // pixels.
             t.Begin();
             ASSERT_TRUE(image.PushUndoLayerImage(nullptr, 1));
             C_ImageLayer* layer = image.GetLayer(1);
             FillPattern(*layer->GetImage(), 90);
             layer->MoveTo(-2, 1);
         }},
        {"2 whole layer",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // Every part of the layer changes: image and alpha get another size, the mask
             // disappears, and position, mask offset and link flag move. Restoring pixels into the
             // existing images would not be enough, because the sizes no longer match.
             t.GiveMask(true);
             t.Begin();
             ASSERT_TRUE(image.PushUndoLayerFull(nullptr, nullptr, nullptr, nullptr, nullptr));
             C_ImageLayer* layer = image.GetActiveLayer();
             C_Image replacement;
             FillRgb(replacement, 5, 4, {1, 2, 3});
             layer->GetImage()->Attach(replacement);
             layer->GetAlphaImage()->CreateGrey(5, 4);
             layer->GetMaskImage()->Free();
             layer->SetPosition(4, 4);
             layer->SetMaskOffset({9, 9});
             layer->SetMaskLinked(0);
         }},
        {"3 linked positions",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // This record is pushed after the move and is given the way back: both layers went by
             // (3, -2), so the push gets (-3, 2).
             t.Begin();
             for (int i : {0, 1})
                 image.GetLayer(i)->MoveTo(3, -2);
             const std::int32_t layers[] = {0, 1};
             ASSERT_TRUE(image.PushUndoLinkedPositions(layers, 2, {-3, 2}));
         }},
        {"5 layer mirror with linked mask",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // The edit turns the image, the alpha and the linked mask. Undo has to turn the same
             // three again, since a mirror is its own reverse; leaving out the mask would show
             // here. The 0 in the push means the layer mirrored left to right, the 1 in the next
             // case top to bottom.
             t.GiveMask(true);
             t.Begin();
             ASSERT_TRUE(image.PushUndoFlip(0));
             C_ImageLayer* layer = image.GetActiveLayer();
             layer->GetImage()->MirrorHorizontal();
             layer->GetAlphaImage()->MirrorHorizontal();
             layer->GetMaskImage()->MirrorHorizontal();
         }},
        {"5 layer flip",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.Begin();
             ASSERT_TRUE(image.PushUndoFlip(1));
             image.GetActiveLayer()->GetImage()->FlipVertical();
             image.GetActiveLayer()->GetAlphaImage()->FlipVertical();
         }},
        {"6 image rectangle",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.Begin();
             // Right and bottom lie outside the rectangle: {2, 1, 7, 6} covers columns 2 to 6 and
             // rows 1 to 5, and five pixels of three bytes make the 15 bytes written per row.
             ASSERT_TRUE(image.PushUndoLayerRect({2, 1, 7, 6}, nullptr));
             for (int y = 1; y < 6; ++y)
                 std::memset(image.GetActiveLayerImage()->GetPixelAddress(2, y), 0xEE, 15);
         }},
        {"12 palette",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // The layer gets a one-byte image with 16 colours first, since a colour image has no
             // palette to change. This comes before Begin and so belongs to the state undo must
             // give back.
             C_Image& pixels = *image.GetActiveLayerImage();
             RGBQUAD table[256] = {};
             for (int i = 0; i < 256; ++i)
                 table[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
             ASSERT_TRUE(pixels.Create(12, 10, false, table, 16));
             FillPattern(pixels, 5);
             for (int y = 0; y < 10; ++y)
                 for (int x = 0; x < 12; ++x)
                     *pixels.GetPixelAddress(x, y) &= 15;
             // The pattern has been cut to its low four bits so that each pixel names one of the
             // 16 colours: at (3, 0) it is 5 + 21 = 26, which becomes 10.
             t.Begin();
             ASSERT_TRUE(image.PushUndoLayerPalette(nullptr));
             table[3] = {9, 9, 9, 0};
             pixels.SetPalette(table, 16, false);
         }},
        {"13 paint rectangle with a mask",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(false);
             t.Begin();
             // The rectangle is in layer coordinates and the record must find the mask's share
             // itself. Columns 1 to 5 and rows 1 to 4 meet the mask at (3, 2) in columns 3 to 5
             // and rows 2 to 4; less the offset, that is the 3 x 3 block at the mask's top left
             // corner which the edit overwrites.
             ASSERT_TRUE(image.PushUndoLayerPaintRect({1, 1, 6, 5}, nullptr, nullptr, nullptr));
             C_ImageLayer* layer = image.GetActiveLayer();
             for (int y = 1; y < 5; ++y) {
                 std::memset(layer->GetImage()->GetPixelAddress(1, y), 0x11, 15);
                 std::memset(layer->GetAlphaImage()->GetPixelAddress(1, y), 0x22, 5);
             }
             // The mask at (3, 2) covers layer pixels (3..8, 2..6): mask (0..2, 0..2).
             for (int y = 0; y < 3; ++y)
                 std::memset(layer->GetMaskImage()->GetPixelAddress(0, y), 0x33, 3);
         }},
        {"21 alpha",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // The layer is moved as well, so this record has to restore the position and not just
             // the alpha.
             t.Begin();
             ASSERT_TRUE(image.PushUndoLayerAlpha(nullptr));
             FillPattern(*image.GetActiveLayerAlpha(), 200);
             image.GetActiveLayer()->MoveTo(1, 1);
         }},
        {"22 mask rectangle",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(false);
             t.Begin();
             // This rectangle is in the mask's own coordinates, as the writes show: columns 1 to 3
             // and rows 1 and 2 of the mask, which lie at (4..6, 3..4) on the layer.
             ASSERT_TRUE(image.PushUndoMaskRect({1, 1, 4, 3}, nullptr));
             for (int y = 1; y < 3; ++y)
                 std::memset(image.GetActiveLayer()->GetMaskImage()->GetPixelAddress(1, y), 0, 3);
         }},
        {"23 mask displacement",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(false);
             t.Begin();
             // The mask moves first and the push gets the way back: from (7, 6) to (3, 2) is (-4,
             // -4). The layer itself stays where it is.
             image.GetActiveLayer()->SetMaskOffset({7, 6});
             ASSERT_TRUE(image.PushUndoLayerPosition(0, -4, -4));
         }},
        {"25 alpha rectangle with a mask",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(true);
             t.Begin();
             // The linked mask lies exactly over the layer, so one rectangle serves both. Alpha
             // and mask get different values, 0 and 1, so that swapped blocks would be seen.
             ASSERT_TRUE(image.PushUndoLayerAlphaRect({0, 0, 4, 4}, nullptr));
             C_ImageLayer* layer = image.GetActiveLayer();
             for (int y = 0; y < 4; ++y) {
                 std::memset(layer->GetAlphaImage()->GetPixelAddress(0, y), 0, 4);
                 std::memset(layer->GetMaskImage()->GetPixelAddress(0, y), 1, 4);
             }
         }},
        {"27 transparency",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // Two values called transparent change together, the layer's own transparency and the
             // palette index in its image. The index needs a one-byte image, hence the new one
             // before Begin.
             C_Image& pixels = *image.GetActiveLayerImage();
             RGBQUAD table[256] = {};
             ASSERT_TRUE(pixels.Create(12, 10, false, table, 16));
             pixels.SetTransparentIndex(2);
             t.Begin();
             ASSERT_TRUE(image.PushUndoLayerTransparency(nullptr, nullptr));
             image.GetActiveLayer()->SetTransparency(0);
             pixels.SetTransparentIndex(9);
         }},
    };
    RunCases(cases);
}

// A rectangle record still addresses the same pixels after painting
// extended the layer to the left and top.
TEST_F(UndoRecordsTest, RectangleAfterLeftwardGrowthGoesBackToTheSameContent) {
    // Growing the layer pushes no record, so undo meets a layer whose origin has moved since the
    // push. From (0, 0) to (-5, -3) means that old pixel (x, y) now lies at (x + 5, y + 3), and
    // the record has to shift its rectangle by the same amount.
    C_ImageLayer* layer = image->GetActiveLayer();
    C_Image before;
    ASSERT_TRUE(before.Copy(layer->GetImage()));
    ASSERT_TRUE(image->PushUndoLayerRect({2, 2, 6, 6}, nullptr));
    for (int y = 2; y < 6; ++y)
        std::memset(layer->GetImage()->GetPixelAddress(2, y), 0xAB, 12);
    ASSERT_TRUE(layer->GrowToRect(-5, -3, 12, 10));
    ASSERT_EQ(layer->GetPosition().x, -5);
    image->Undo();
    // The whole old area is compared, not just the rectangle, so a block written back at the
    // unshifted place is noticed both where it is missing and where it does harm.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(PixelAt(*layer->GetImage(), x + 5, y + 3), PixelAt(before, x, y)) << x << "," << y;
    image->Redo();
    // The first corner of the rectangle must carry the paint again and its left neighbour must
    // not: together they show that redo is shifted just as undo is.
    EXPECT_EQ(PixelAt(*layer->GetImage(), 2 + 5, 2 + 3), (Bgr{0xAB, 0xAB, 0xAB}));
    EXPECT_EQ(PixelAt(*layer->GetImage(), 1 + 5, 2 + 3), PixelAt(before, 1, 2));
}

// A paint record pushed for a rectangle that stuck out of the layer saved
// only the part inside; once the layer has grown over the rest, undo writes
// back that part and redo the whole painted rectangle, twice over.
TEST_F(UndoRecordsTest, PaintRectangleAfterTheLayerGrewOverItKeepsBytes) {
    C_ImageLayer* layer = image->GetActiveLayer();
    C_Image before;
    ASSERT_TRUE(before.Copy(layer->GetImage()));
    // The layer still is 12 x 10 here, so of {8, 6, 16, 14} just columns 8 to 11 and rows 6 to 9
    // exist and can be saved. The other pixels have no earlier state.
    ASSERT_TRUE(image->PushUndoLayerPaintRect({8, 6, 16, 14}, nullptr, nullptr, nullptr));
    ASSERT_TRUE(layer->GrowToRect(0, 0, 16, 14));
    // The growth went to the right and down, so the origin stays and coordinates mean the same
    // before and after.
    ASSERT_EQ(layer->GetPosition().x, 0);
    for (int y = 6; y < 14; ++y) {
        std::memset(layer->GetImage()->GetPixelAddress(8, y), 0x5C, 24);
        std::memset(layer->GetAlphaImage()->GetPixelAddress(8, y), 0x77, 8);
    }
    C_Image after, afterAlpha;
    ASSERT_TRUE(after.Copy(layer->GetImage()));
    ASSERT_TRUE(afterAlpha.Copy(layer->GetAlphaImage()));
    auto undone = [&] {
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 16; ++x) {
                // Pixels of the old 12 x 10 area go back to their first state. Those that came
                // with the growth keep what was painted, because the record holds nothing for
                // them.
                const bool old = x < 12 && y < 10;
                ASSERT_EQ(PixelAt(*layer->GetImage(), x, y),
                          old ? PixelAt(before, x, y) : PixelAt(after, x, y))
                    << x << "," << y;
            }
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        image->Undo();
        undone();
        // The alpha follows the same rule: (9, 7) was in the old layer and gets back its pattern
        // value 100 + 63 + 91 = 254, while (13, 12) was not and keeps the paint.
        EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(9, 7), 100 + 9 * 7 + 7 * 13);
        EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(13, 12), 0x77);
        image->Redo();
        ASSERT_EQ(0, std::memcmp(layer->GetImage()->GetBits(), after.GetBits(), after.GetBitsSize()));
        ASSERT_EQ(0, std::memcmp(layer->GetAlphaImage()->GetBits(), afterAlpha.GetBits(),
                                 afterAlpha.GetBitsSize()));
    }
}

// An unlinked mask grows by its own amounts: the mask block of a paint
// record follows the mask's growth, not the layer's.
TEST_F(UndoRecordsTest, PaintRectangleMaskBlockFollowsTheMaskGrowth) {
    GiveMask(false);  // 6 x 5 at (3, 2), inside the layer
    C_ImageLayer* layer = image->GetActiveLayer();
    C_Image mask;
    // The copy is the mask before painting, in its old size; it is compared below at the place
    // where its content lies after the growth.
    ASSERT_TRUE(mask.Copy(layer->GetMaskImage()));
    // Less the mask offset (3, 2), the layer rectangle {4, 3, 7, 5} is mask columns 1 to 3 and
    // rows 1 and 2, which is what the loop clears.
    ASSERT_TRUE(image->PushUndoLayerPaintRect({4, 3, 7, 5}, nullptr, nullptr, nullptr));
    for (int y = 1; y < 3; ++y)
        std::memset(layer->GetMaskImage()->GetPixelAddress(1, y), 0, 3);
    ASSERT_TRUE(layer->GrowToRect(-4, 0, 12, 10));  // the mask grows by 7, the layer by 4
    POINT imageGrowth, maskGrowth;
    layer->GetGrowthOffsets(imageGrowth, maskGrowth);
    // With equal growth, a record that shifts the mask block by the layer's amount would still
    // land right and the test would prove nothing.
    ASSERT_NE(imageGrowth.x, maskGrowth.x);
    const POINT offset = layer->GetMaskOffset();
    image->Undo();
    // The old content moved inside the mask by as much as the mask's offset went back. With the
    // left edge going from 3 to -4, dx is 7.
    const int dx = 3 - offset.x, dy = 2 - offset.y;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(*layer->GetMaskImage()->GetPixelAddress(x + dx, y + dy), *mask.GetPixelAddress(x, y))
                << x << "," << y;
}

TEST_F(UndoRecordsTest, LayerFlipLeavesAnUnlinkedMaskAndRestoresThePrintAreas) {
    // An unlinked mask does not turn with its layer, so the edit leaves it alone and both undo and
    // redo must do the same. The linked case is in the round trips above.
    GiveMask(false);
    auto* area = new C_PrintArea;
    area->name = "A4";
    area->corners[0] = {1, 1};
    // The list owns the area from here on; the pointer is kept to change the area later.
    image->GetPrintAreas().Add(area);
    image->SetSelectedPrintArea(0);
    C_Image mask;
    ASSERT_TRUE(mask.Copy(image->GetActiveLayerMask()));
    C_Image pixels;
    ASSERT_TRUE(pixels.Copy(image->GetActiveLayerImage()));
    ASSERT_TRUE(image->PushUndoFlip(0));
    EXPECT_EQ(image->GetSelectedPrintArea(), -1);  // the push deselects it
    // The flip as the command does it: the layer turns, the areas move.
    image->GetActiveLayerImage()->MirrorHorizontal();
    image->GetActiveLayerAlpha()->MirrorHorizontal();
    // In a width of 12, mirroring takes column 1 to 11 - 1 = 10. This writes into the document's
    // own area after the push, yet undo gives 1 back, so the record has to hold its own copy of
    // the areas.
    area->corners[0] = {10, 1};
    image->Undo();
    EXPECT_EQ(0, std::memcmp(image->GetActiveLayerImage()->GetBits(), pixels.GetBits(),
                             static_cast<std::size_t>(pixels.GetBitsSize())));
    EXPECT_EQ(0, std::memcmp(image->GetActiveLayerMask()->GetBits(), mask.GetBits(),
                             static_cast<std::size_t>(mask.GetBitsSize())));
    ASSERT_EQ(image->GetPrintAreas().GetCount(), 1);
    EXPECT_EQ(image->GetPrintAreas().GetAt(0)->corners[0].x, 1);
    // The push cleared the selected area, so this index, too, can come from nowhere but the
    // record.
    EXPECT_EQ(image->GetSelectedPrintArea(), 0);
    image->Redo();
    EXPECT_EQ(image->GetPrintAreas().GetAt(0)->corners[0].x, 10);
    EXPECT_EQ(0, std::memcmp(image->GetActiveLayerMask()->GetBits(), mask.GetBits(),
                             static_cast<std::size_t>(mask.GetBitsSize())));
}

// ---- Selection -----------------------------------------------------------------------

TEST_F(UndoRecordsTest, SelectionKindsRoundTripWithoutMarkingTheDocument) {
    // Makes a selection whose 5 x 4 pixels and mask lie at (2, 3) on the canvas. The pixels get a
    // pattern and the mask is full, so the two cannot be confused.
    auto floating = [](C_LayeredImage& image) {
        FillRgb(image.GetSavedSelection(), 5, 4, {9, 8, 7});
        FillPattern(image.GetSavedSelection(), 40);
        FillGrey(image.GetSelectionMask(), 5, 4, 255);
        image.SetSelectionState(2);
        image.SetSelectionOffset({2, 3});
    };
    // Each case passes true: a change to the selection alone must make an undo step without
    // marking the document as modified.
    const std::vector<Case> cases = {
        {"4 offset",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             floating(image);
             t.Begin();
             ASSERT_TRUE(image.PushUndoSelectionOffset());
             image.SetSelectionOffset({6, 1});
         },
         true},
        {"5 selection mirror",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             floating(image);
             t.Begin();
             // With 2 the push means the selection and not the layer. Mask and floating pixels
             // turn together and must come back together.
             ASSERT_TRUE(image.PushUndoFlip(2));
             image.GetSelectionMask().MirrorHorizontal();
             image.GetSavedSelection().MirrorHorizontal();
         },
         true},
        {"7 selection mask rectangle",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             floating(image);
             t.Begin();
             // The rectangle counts from the selection mask's own corner, not from the canvas;
             // with the offset (2, 3) the two would hit different pixels.
             ASSERT_TRUE(image.PushUndoSelectionMaskRect({1, 1, 3, 3}, nullptr));
             for (int y = 1; y < 3; ++y)
                 std::memset(image.GetSelectionMask().GetPixelAddress(1, y), 0, 2);
         },
         true},
        {"8 floating pixels rectangle",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             floating(image);
             t.Begin();
             // Two pixels of three bytes make the 6 bytes per row. The selection mask is left
             // alone and must stay as it is through undo and redo.
             ASSERT_TRUE(image.PushUndoSavedSelectionRect({0, 0, 2, 4}, nullptr));
             for (int y = 0; y < 4; ++y)
                 std::memset(image.GetSavedSelection().GetPixelAddress(0, y), 0x5A, 6);
         },
         true},
        {"10 floating pixels",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             floating(image);
             t.Begin();
             // The edit drops the pixels and also sets state and offset back, as when they are put
             // down. The record must return the three together, since pixels without their offset
             // would float in the wrong place.
             ASSERT_TRUE(image.PushUndoFloatingPixels(nullptr));
             image.GetSavedSelection().Free();
             image.SetSelectionState(1);
             image.SetSelectionOffset({0, 0});
         },
         true},
        {"11 whole selection",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             // Begin comes before the selection is made, so the state to restore is no selection
             // at all: undo must empty both images, and redo must bring back pixels, mask, state
             // and offset.
             t.Begin();
             ASSERT_TRUE(image.PushUndoSelection(nullptr, nullptr));
             floating(image);
         },
         true},
    };
    RunCases(cases);
}

// ---- Layer list and masks ----------------------------------------------------------------

TEST_F(UndoRecordsTest, LayerListAndMaskKindsRoundTrip) {
    const std::vector<Case> cases = {
        {"14 order",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // With two layers a move and a swap give the same order. The third one tells them
             // apart: taking layer 0 to place 2 gives top, third, base, and the way back is from 2
             // to 0.
             t.AddLayer("third", 60);
             t.Begin();
             ASSERT_TRUE(image.PushUndoLayerOrder(0, 2));
             image.MoveLayerTo(0, 2);
         }},
        {"15 deleted",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.Begin();
             // Pushed while the layer is still in the list, so the record can be made from its
             // index. Taking it out does not delete it; it lives on in the history, as the test
             // after this one checks by pointer.
             ASSERT_TRUE(image.PushUndoLayerDeleted(0));
             image.RemoveLayerAt(0, TRUE);
         }},
        {"16 inserted",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // The two layers are made in the list and taken out again before Begin, from the back
             // so that index 2 still means "a". The image no longer holds them, but the pointers
             // stay good for the insertion at places 1 and 2, below "top".
             C_ImageLayer* a = t.AddLayer("a", 70);
             C_ImageLayer* b = t.AddLayer("b", 80);
             image.RemoveLayerAt(3, FALSE);
             image.RemoveLayerAt(2, FALSE);
             t.Begin();
             ASSERT_TRUE(image.PushUndoLayersInserted(1, 2));
             image.InsertLayerAt(1, a, TRUE);
             image.InsertLayerAt(2, b, TRUE);
         }},
        {"17 linking a mask that is re-cut",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(false);
             t.Begin();
             // No push is seen here because ToggleMaskLinked makes the record itself. Linking cuts
             // the small mask anew, so flipping the flag back is not enough: the record also needs
             // the old mask and its offset.
             image.ToggleMaskLinked();
             ASSERT_TRUE(image.IsActiveLayerMaskLinked());
         }},
        {"17 unlinking",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(true);
             t.Begin();
             image.ToggleMaskLinked();
             ASSERT_FALSE(image.IsActiveLayerMaskLinked());
         }},
        {"18 whole mask",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(false);
             t.Begin();
             // The new mask has another size, and offset, link and enabled flags change too, so
             // the record must carry the four together with the pixels.
             ASSERT_TRUE(image.PushUndoMaskImage(nullptr, nullptr));
             C_ImageLayer* layer = image.GetActiveLayer();
             FillGrey(*layer->GetMaskImage(), 12, 10, 0);
             layer->SetMaskOffset({0, 0});
             layer->SetMaskLinked(1);
             layer->SetMaskEnabled(0);
         }},
        {"19 mask inverted",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(true);
             t.Begin();
             ASSERT_TRUE(image.PushUndoMaskInverted());
             // Inversion is its own reverse: 50 becomes 205 and 205 becomes 50 again.
             image.GetActiveLayerMask()->InvertBits();
         }},
        {"20 mask enabled",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(true);
             t.Begin();
             ASSERT_TRUE(image.PushUndoMaskEnabled());
             image.GetActiveLayer()->SetMaskEnabled(0);
         }},
        {"26 merge of two",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.AddObjects(0, {1, 2});
             t.AddObjects(1, {3});
             // The merged layer starts without objects. Those of the layers it replaces are moved
             // into it by the push and have to find their way back on undo.
             std::unique_ptr<C_ImageLayer> merged = C_ImageLayer::NewLayer();
             C_Image pixels;
             FillRgb(pixels, 12, 10, {2, 2, 2});
             merged->SetImage(pixels, FALSE, nullptr);
             merged->GetProps()->m_name = "merged";
             const std::int32_t indices[] = {0, 1};
             t.Begin();
             // This push also does the merging: the listed layers leave the list and the merged
             // one takes their place, so no edit follows. The new layer is handed over with
             // release.
             ASSERT_TRUE(image.PushUndoLayersMerged(indices, 2, merged.release()));
         }},
        {"26 merge of one",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.AddObjects(1, {4});
             std::unique_ptr<C_ImageLayer> merged = C_ImageLayer::NewLayer();
             C_Image pixels;
             FillRgb(pixels, 12, 10, {1, 1, 1});
             merged->SetImage(pixels, FALSE, nullptr);
             merged->GetProps()->m_name = "merged";
             // A merge of a single layer, and not the one at the bottom: layer 0 must stay
             // untouched while layer 1 is exchanged together with its object.
             const std::int32_t indices[] = {1};
             t.Begin();
             ASSERT_TRUE(image.PushUndoLayersMerged(indices, 1, merged.release()));
         }},
    };
    RunCases(cases);
}

TEST_F(UndoRecordsTest, UndoingADeleteReinsertsTheSameLayerObject) {
    // The pointer is kept to tell the same object from an equal copy, which a comparison of dumps
    // cannot do.
    C_ImageLayer* deleted = image->GetLayer(1);
    ASSERT_TRUE(image->PushUndoLayerDeleted(1));
    image->RemoveLayerAt(1, TRUE);
    image->Undo();
    ASSERT_EQ(image->GetLayerCount(), 2);
    EXPECT_EQ(image->GetLayer(1), deleted);
    image->Redo();
    ASSERT_EQ(image->GetLayerCount(), 1);
    // Redo took it out without deleting it: the history holds it again.
    C_UndoSnapshot* record = image->GetUndoManager().GetCurrentRecord();
    ASSERT_EQ(record->m_layerCount, 1);
    EXPECT_EQ(record->m_pLayers[0], deleted);
    EXPECT_EQ(deleted->GetProps()->m_name, "top");
}

// The middle layer has no objects on purpose. When the five are dealt out again as 2, 0 and 3, a
// record that skips empty layers or miscounts would give the third layer's objects to the second.
TEST_F(UndoRecordsTest, MergeOfLayersWithTwoNoneAndThreeObjectsGivesEachItsOwn) {
    AddLayer("third", 40);
    AddObjects(0, {1, 2});
    AddObjects(2, {3, 4, 5});
    std::unique_ptr<C_ImageLayer> merged = C_ImageLayer::NewLayer();
    C_Image pixels;
    FillRgb(pixels, 12, 10, {5, 5, 5});
    merged->SetImage(pixels, FALSE, nullptr);
    C_ImageLayer* mergedLayer = merged.get();
    const std::int32_t indices[] = {0, 1, 2};
    ASSERT_TRUE(image->PushUndoLayersMerged(indices, 3, merged.release()));
    ASSERT_EQ(image->GetLayerCount(), 1);
    ASSERT_EQ(mergedLayer->GetCount(), 5);
    // The objects are joined from the lowest listed layer upwards and keep their order inside each
    // layer, which gives ids 1 to 5.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ObjectAt(0, i)->Id(), i + 1);
    EXPECT_EQ(image->GetActiveLayerIndex(), 0);

    image->Undo();
    ASSERT_EQ(image->GetLayerCount(), 3);
    const std::vector<std::vector<int>> expected = {{1, 2}, {}, {3, 4, 5}};
    for (int l = 0; l < 3; ++l) {
        ASSERT_EQ(image->GetLayer(l)->GetCount(), static_cast<int>(expected[l].size())) << l;
        for (std::size_t i = 0; i < expected[l].size(); ++i)
            EXPECT_EQ(ObjectAt(l, int(i))->Id(), expected[l][i]);
    }
    // The merged layer is out of the image but still alive in the history, so it can be asked
    // here. It must be empty, otherwise objects would be held by two layers.
    EXPECT_EQ(mergedLayer->GetCount(), 0);

    image->Redo();
    ASSERT_EQ(image->GetLayerCount(), 1);
    // Redo puts back the very layer that was handed over, filled again from the three layers.
    EXPECT_EQ(image->GetLayer(0), mergedLayer);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ObjectAt(0, i)->Id(), i + 1);
}

// ---- Objects --------------------------------------------------------------------------------

TEST_F(UndoRecordsTest, ObjectKindsRoundTrip) {
    // The common start for most of these cases: objects 1, 2 and 3 on layer 0 at places 0, 1 and
    // 2.
    auto objects = [](UndoRecordsTest& t) { t.AddObjects(0, {1, 2, 3}); };
    const std::vector<Case> cases = {
        {"28 added",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             t.Begin();
             // The push names no object and comes before the Add; the new object gets the next
             // place at the end, after the three.
             ASSERT_TRUE(image.PushUndoObjectsAdded());
             image.GetLayer(0)->Add(new TestObject(9, {4, 4}));
         }},
        {"29 grouped",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             t.AddObjects(1, {7});
             t.Begin();
             C_ImageLayer* layer = image.GetLayer(0);
             // The members come from two layers and are still in them while the group is built and
             // pushed. They are then taken out, which does not delete them, and live on in the
             // group. Undo must return object 2 to place 1 of layer 0 and object 7 to layer 1.
             C_VectorObject* group = Group({layer->GetAt(1), image.GetLayer(1)->GetAt(0)}).release();
             ASSERT_TRUE(image.PushUndoObjectsGrouped(group));
             image.GetLayer(1)->RemoveAt(0);
             layer->RemoveAt(1);
             layer->Add(group);
         }},
        {"29 ungrouped",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             C_ImageLayer* layer = image.GetLayer(0);
             C_VectorObject* removed2 = layer->RemoveAt(2);
             C_VectorObject* removed1 = layer->RemoveAt(1);
             // Object 1 and the group are now the layer's two entries. Without the group one is
             // left, so the children will go to places 1 and 2, which is what they are given below
             // before the push.
             C_VectorObject* group = Group({removed2, removed1}).release();
             group->SetOwner(0, 1);
             layer->Add(group);
             // Children get places from the end of the layer, less the group's own.
             group->GetChild(0)->SetOwner(0, 1);
             group->GetChild(1)->SetOwner(0, 2);
             t.Begin();
             ASSERT_TRUE(image.PushUndoObjectsUngrouped(group));
             layer->RemoveAt(1);
             layer->Add(group->GetChild(0));
             layer->Add(group->GetChild(1));
             // The children now belong to the layer, so the group has to forget them before it
             // dies. It is deleted before any undo runs, so the record cannot lean on this pointer
             // and must be able to make a group again.
             group->RemoveAll(FALSE);
             delete group;
         }},
        {"30 positions",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             C_ImageLayer* layer = image.GetLayer(0);
             // Objects 1 and 3 are selected and 2 is not, so undo must not move everything on the
             // layer. The selection group dies at the end of the edit, before the first undo.
             auto selection = Selection({layer->GetAt(0), layer->GetAt(2)});
             t.Begin();
             ASSERT_TRUE(image.PushUndoObjectPositions(selection.get(), nullptr));
             selection->MoveTo(20, 30);
         }},
        {"30 positions after the move",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             C_ImageLayer* layer = image.GetLayer(0);
             auto selection = Selection({layer->GetAt(1)});
             // The record is pushed after the move here, so the present positions are no longer
             // the old ones. The start of the selection is kept and handed over, from which the
             // way back follows.
             const POINT start = PositionOf(*selection);
             t.Begin();
             selection->MoveTo(start.x + 5, start.y - 1);
             ASSERT_TRUE(image.PushUndoObjectPositions(selection.get(), &start));
         }},
        {"31 duplicated",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             C_ImageLayer* layer = image.GetLayer(0);
             auto* a = new TestObject(11, {0, 0});
             auto* b = new TestObject(12, {1, 1});
             // The layer holds three objects, so the copies are given places 3 and 4 before the
             // push, the places the two Adds then put them in.
             a->SetOwner(0, 3);
             b->SetOwner(0, 4);
             auto copies = Selection({a, b});
             t.Begin();
             ASSERT_TRUE(image.PushUndoObjectsDuplicated(copies.get()));
             layer->Add(a);
             layer->Add(b);
         }},
        {"31 deleted",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             C_ImageLayer* layer = image.GetLayer(0);
             auto doomed = Selection({layer->GetAt(0), layer->GetAt(2)});
             t.Begin();
             ASSERT_TRUE(image.PushUndoObjectsDeleted(doomed.get()));
             // From the back to the front: taking out place 0 first would move object 3 from place
             // 2 to place 1. The objects then have no layer and belong to the history, since the
             // selection forgets them; the live count in TearDown shows whether they get freed.
             layer->RemoveAt(2);
             layer->RemoveAt(0);
         }},
        {"32 shapes",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             // The old shape is cloned before the change and given away inside a group. Nothing
             // here deletes that group, it goes with the record.
             C_VectorObject* snapshot = Group({image.GetLayer(0)->GetAt(1)->Clone()}).release();
             t.Begin();
             ASSERT_TRUE(image.PushUndoObjectShapes(snapshot));
             image.GetLayer(0)->GetAt(1)->MoveTo(40, 41);
         }},
        {"33 order of a layer",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             t.Begin();
             ASSERT_TRUE(image.PushUndoObjectOrderA(FALSE, 0));
             C_ImageLayer* layer = image.GetLayer(0);
             // SetAt puts in the new object and returns the one that was there. For a moment
             // object 3 stands in both places and object 1 in none, so the returned pointer must
             // go to place 2. The order becomes 3, 2, 1.
             C_VectorObject* first = layer->SetAt(0, layer->GetAt(2));
             layer->SetAt(2, first);
         }},
        {"33 order of every layer",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             t.AddObjects(1, {5, 6});
             t.Begin();
             // TRUE asks for the order of both layers in one record. They hold three and two
             // objects, so one count used for both would not fit.
             ASSERT_TRUE(image.PushUndoObjectOrderA(TRUE, 0));
             for (int l : {0, 1}) {
                 C_ImageLayer* layer = image.GetLayer(l);
                 const int last = layer->GetCount() - 1;
                 C_VectorObject* first = layer->SetAt(0, layer->GetAt(last));
                 layer->SetAt(last, first);
             }
         }},
        {"34 order of listed objects",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             t.AddObjects(0, {1, 2, 3, 4});
             t.Begin();
             // The indices are a new array that the record takes over, so it must come from new[].
             // Place 2 is not listed and keeps its object: 1, 2, 3, 4 becomes 4, 2, 3, 1.
             ASSERT_TRUE(image.PushUndoObjectOrderB(0, new std::int32_t[3]{0, 1, 3}, 3));
             C_ImageLayer* layer = image.GetLayer(0);
             C_VectorObject* first = layer->SetAt(0, layer->GetAt(3));
             layer->SetAt(3, first);
         }},
        {"35 z-order",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             t.Begin();
             ASSERT_TRUE(image.PushUndoObjectZOrder(0, 0, 2));
             // A move and not a swap: 1, 2, 3 becomes 2, 3, 1, so undo must take the object from
             // place 2 back to place 0.
             image.GetLayer(0)->Move(0, 2);
         }},
        {"36 converted",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             t.Begin();
             // The backup is a bare clone without a group around it, made while the object still
             // has its old state and handed over to the record.
             C_VectorObject* backup = image.GetLayer(0)->GetAt(1)->Clone();
             ASSERT_TRUE(image.PushUndoObjectsConverted(backup));
             image.GetLayer(0)->GetAt(1)->MoveTo(50, 50);
         }},
        {"37 replaced, old kept",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             C_ImageLayer* layer = image.GetLayer(0);
             C_VectorObject* old = layer->GetAt(1);
             auto* a = new TestObject(21, {0, 0});
             auto* b = new TestObject(22, {3, 3});
             a->SetOwner(0, 1);
             b->SetOwner(0, 2);
             auto fresh = Selection({a, b});
             t.Begin();
             // One object gives way to two. TRUE says that the single object is the old one: it
             // leaves the layer and is kept by the history, while the two new ones take places 1
             // and 2 and object 3 moves up behind them.
             ASSERT_TRUE(image.PushUndoObjectsReplaced(old, fresh.get(), TRUE));
             layer->RemoveAt(1);
             layer->InsertAt(1, a);
             layer->InsertAt(2, b);
         }},
        {"37 replaced, new kept",
         [&](UndoRecordsTest& t, C_LayeredImage& image) {
             objects(t);
             C_ImageLayer* layer = image.GetLayer(0);
             auto* merged = new TestObject(30, {7, 7});
             merged->SetOwner(0, 1);
             auto parts = Selection({layer->GetAt(1), layer->GetAt(2)});
             t.Begin();
             // The reverse direction with the same push: FALSE says that the single object is the
             // new one and the listed ones are the old. Places 2 and 1 are emptied from the back,
             // then the new object goes to place 1.
             ASSERT_TRUE(image.PushUndoObjectsReplaced(merged, parts.get(), FALSE));
             layer->RemoveAt(2);
             layer->RemoveAt(1);
             layer->InsertAt(1, merged);
         }},
    };
    RunCases(cases);
}

// ---- Document ------------------------------------------------------------------------------

TEST_F(UndoRecordsTest, DocumentKindsRoundTrip) {
    const std::vector<Case> cases = {
        {"0 path",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.Begin();
             ASSERT_TRUE(image.PushUndoPath(nullptr));
             ASSERT_TRUE(image.GetPath()->AddEmptySubPath());
         }},
        {"24 whole document",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.Begin();
             // RedimensionTo makes its own record, so no push stands here. The canvas goes from 12
             // x 10 to 16 x 13.
             image.RedimensionTo(16, 13);
         }},
        {"38 background image",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             // Image size and data length both differ between the old and the new background, so a
             // record that keeps the bytes but not their length would fail. The data comes from
             // AllocPages and is handed to the image.
             FillRgb(image.GetBackgroundImage(), 4, 4, {1, 2, 3});
             auto* data = static_cast<BYTE*>(AllocPages(3));
             std::memcpy(data, "old", 3);
             image.SetBackgroundData(data, 3);
             t.Begin();
             ASSERT_TRUE(image.PushUndoBackgroundImage());
             FillRgb(image.GetBackgroundImage(), 2, 2, {9, 9, 9});
             data = static_cast<BYTE*>(AllocPages(4));
             std::memcpy(data, "newer", 4);
             image.SetBackgroundData(data, 4);
         }},
        {"39 print areas",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             auto* area = new C_PrintArea;
             area->name = "card";
             image.GetPrintAreas().Add(area);
             image.SetSelectedPrintArea(0);
             t.Begin();
             C_PtrArray<C_PrintArea> old;
             // The list handed over needs its own copy of the area, made before the renaming: with
             // the same pointer in both lists the old name would be lost and the area would have
             // two owners.
             old.Add(new C_PrintArea(*area));
             area->name = "poster";
             image.GetPrintAreas().Add(new C_PrintArea);
             image.SetSelectedPrintArea(1);
             ASSERT_TRUE(image.PushUndoPrintAreas(old, 0));
             // The push takes the areas out of the list it is given, so the local list must not
             // free them when it goes out of scope.
             EXPECT_EQ(old.GetCount(), 0);
         }},
    };
    RunCases(cases);
}

// ---- Labels, failures, paint strokes, history ------------------------------------------------

TEST_F(UndoRecordsTest, PendingLabelStaysForSeveralPushes) {
    image->SetUndoLabel(2230, 7);
    const std::string label = image->GetUndoLabel();
    ASSERT_FALSE(label.empty());
    // Three different kinds are pushed with the label set once: the text and the value 7 must not
    // be used up by the first of them.
    ASSERT_TRUE(image->PushUndoSelectionOffset());
    ASSERT_TRUE(image->PushUndoMaskEnabled());
    ASSERT_TRUE(image->PushUndoLayerImage(nullptr, -1));
    C_UndoManager& undo = image->GetUndoManager();
    ASSERT_EQ(undo.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(undo.GetRecord(i)->m_label, label);
        EXPECT_EQ(undo.GetRecord(i)->m_value, 7);
    }
    image->SetUndoLabel(999999, 0);  // no such string: the text stays
    EXPECT_EQ(image->GetUndoLabel(), label);
    // The value is taken over even when the text is not found, so the old text now stands with a
    // new value.
    EXPECT_EQ(image->GetUndoValue(), 0);
}

// One Edit > Undo takes back a whole run of strokes of one brush when the
// history collapses such runs, and Edit > Redo does it again.
TEST_F(UndoRecordsTest, UndoTakesBackACollapsedRunAtOnce) {
    host.collapsed = true;
    image->SetUndoLabel(2230, 0);
    // This step has the same label but the value 0, so it must not be counted into the run of
    // strokes with 55 that follows.
    ASSERT_TRUE(image->PushUndoMaskEnabled());
    image->SetUndoLabel(2230, 55);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(image->PushUndoLayerRect({0, 0, 2, 2}, nullptr));
        std::memset(image->GetActiveLayerImage()->GetPixelAddress(0, i), i + 1, 6);
    }
    image->Undo();
    // Four steps were pushed; the three of the run go at once and the first one stays. Redo goes
    // forward over the same three, to 4.
    EXPECT_EQ(image->GetUndoManager().GetPosition(), 1);
    // The base pattern starts with its seed 3, while the first stroke wrote 1 here.
    EXPECT_EQ(image->GetActiveLayerImage()->GetPixelAddress(0, 0)[0], 3);  // the pattern again
    image->Redo();
    EXPECT_EQ(image->GetUndoManager().GetPosition(), 4);
    EXPECT_EQ(image->GetActiveLayerImage()->GetPixelAddress(0, 2)[0], 3);
}

// An image without a document keeps no history: a push still succeeds.
TEST_F(UndoRecordsTest, WithoutADocumentNothingIsKept) {
    auto loose = MakeImage(4, 4, {1, 1, 1});
    // The push reports success so that an edit on such an image goes ahead; a FALSE would look
    // like a push that could not be made.
    EXPECT_TRUE(loose->PushUndoLayerImage(nullptr, -1));
    EXPECT_EQ(loose->GetUndoManager().GetCount(), 0);
    EXPECT_FALSE(loose->CanUndo());
}

TEST_F(UndoRecordsTest, PushesThatCannotBeMadeChangeNothing) {
    const std::string before = Dump(*image);
    // Index 0 is good and 5 does not exist. The whole list has to be checked before anything is
    // moved, or layer 0 would already be half merged when 5 is met.
    const std::int32_t bad[] = {0, 5};
    std::unique_ptr<C_ImageLayer> merged = C_ImageLayer::NewLayer();
    // Passed with get and not release: a refused push does not take the layer, so it stays with
    // the unique_ptr and is freed here.
    EXPECT_FALSE(image->PushUndoLayersMerged(bad, 2, merged.get()));
    EXPECT_FALSE(image->PushUndoLayerDeleted(4));
    EXPECT_FALSE(image->PushUndoLinkedPositions(bad, 0, {1, 1}));
    EXPECT_FALSE(image->PushUndoLayerImage(nullptr, 3));
    EXPECT_FALSE(image->PushUndoPaintStroke({0, 0, 1, 1}, nullptr));  // no stroke runs
    EXPECT_EQ(Dump(*image), before);
    EXPECT_EQ(image->GetUndoManager().GetCount(), 0);
    EXPECT_FALSE(doc.modified);
}

TEST_F(UndoRecordsTest, AStepThatCannotBeTakenShowsTheMemoryMessage) {
    auto* stray = new C_UndoSnapshot;
    stray->m_kind = 9;  // no operation makes these: nothing can apply it
    image->GetUndoManager().Push(std::unique_ptr<C_UndoSnapshot>(stray));
    image->Undo();
    EXPECT_EQ(host.memoryMessages, 1);
    // A failed undo leaves the position where it was, so the step still counts as one that can be
    // undone and there is nothing to redo. ClearUndo is what gets rid of it.
    EXPECT_TRUE(image->CanUndo());
    image->Redo();  // nothing to redo: no message
    EXPECT_EQ(host.memoryMessages, 1);
    image->ClearUndo();
    EXPECT_FALSE(image->CanUndo());
}

TEST_F(UndoRecordsTest, ChildRecordsTravelWithTheirStep) {
    ASSERT_TRUE(image->PushUndoSelectionOffset());
    C_UndoManager& undo = image->GetUndoManager();
    // The pointer array comes from AllocPages and the child from new; both go over to the record
    // with SetChildRecords and are not freed here.
    auto** children = static_cast<C_UndoSnapshot**>(AllocPages(sizeof(C_UndoSnapshot*)));
    children[0] = new C_UndoSnapshot;
    undo.GetCurrentRecord()->SetChildRecords(children, 1);
    image->Undo();
    // The record is asked for by its place in the history and not through a kept pointer, because
    // an undo may leave another record there. The children must be found in whichever record
    // stands there now.
    EXPECT_EQ(undo.GetRecord(0)->m_childCount, 1);
    image->Redo();
    EXPECT_EQ(undo.GetRecord(0)->m_childCount, 1);
    EXPECT_EQ(undo.GetRecord(0)->m_pChildRecords[0], children[0]);
}

TEST_F(UndoRecordsTest, AfterUndoTheViewsRedrawWithHintSix) {
    ASSERT_TRUE(image->PushUndoMaskEnabled());
    // Anything the push itself may have reported is dropped, so the last update seen below comes
    // from the undo.
    doc.updates.clear();
    image->Undo();
    ASSERT_FALSE(doc.updates.empty());
    EXPECT_EQ(doc.updates.back().hint, kHintAfterUndo);
}

// The record that matches the running stroke, and the second rectangle
// turned into layer coordinates.
TEST_F(UndoRecordsTest, PaintStrokePushMatchesTheStrokeTarget) {
    // Its address is what is passed on: a pointer that is not null makes the stroke an eraser.
    int eraser = 1;
    struct Target {
        const char* name;
        std::function<void(UndoRecordsTest&, C_LayeredImage&)> prepare;
        bool eraser;
        int kind;
        // How far the second rectangle has to move for the push to have turned it from the
        // target's coordinates into the layer's.
        POINT shift;  // of the second rectangle
    };
    const std::vector<Target> targets = {
        {"layer pixels", [](UndoRecordsTest&, C_LayeredImage&) {}, false, 13, {0, 0}},
        {"layer alpha", [](UndoRecordsTest&, C_LayeredImage&) {}, true, 25, {0, 0}},
        {"mask",
         [](UndoRecordsTest& t, C_LayeredImage& image) {
             t.GiveMask(false);
             image.GetActiveLayer()->SetPaintOnMask(1);
             // The unlinked mask stays at (3, 2) when the layer goes to (1, 1), so the shift is
             // the difference of the two, (2, 1), and not the mask offset alone. {1, 1, 3, 3}
             // becomes {3, 2, 5, 4}.
             image.GetActiveLayer()->MoveTo(1, 1);
         },
         false,
         22,
         {3 - 1, 2 - 1}},
        {"floating pixels",
         [](UndoRecordsTest&, C_LayeredImage& image) {
             FillRgb(image.GetSavedSelection(), 5, 4, {9, 8, 7});
             FillGrey(image.GetSelectionMask(), 5, 4, 255);
             image.SetSelectionState(2);
             image.SetSelectionOffset({4, 3});
         },
         false,
         8,
         {4, 3}},
        {"selection mask",
         [](UndoRecordsTest&, C_LayeredImage& image) {
             FillRgb(image.GetSavedSelection(), 5, 4, {9, 8, 7});
             FillGrey(image.GetSelectionMask(), 5, 4, 255);
             image.SetSelectionState(2);
             image.SetSelectionOffset({4, 3});
         },
         true,
         7,
         {4, 3}},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        SetUp();
        target.prepare(*this, *image);
        // PushUndoPaintStroke asks the running stroke for its target, so the session must have
        // begun after the target was prepared and must last until the push is done.
        ASSERT_NE(image->BeginPaintStroke(nullptr, 0, 255, FALSE, TRUE, target.eraser ? &eraser : nullptr),
                  nullptr);
        RECT second{1, 1, 3, 3};
        EXPECT_TRUE(image->PushUndoPaintStroke({0, 0, 2, 2}, &second));
        image->EndPaintSession();
        C_UndoSnapshot* record = image->GetUndoManager().GetCurrentRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_kind, target.kind);
        // Checking left, top and width shows that the rectangle was moved and not cut or
        // stretched.
        EXPECT_EQ(second.left, 1 + target.shift.x);
        EXPECT_EQ(second.top, 1 + target.shift.y);
        EXPECT_EQ(second.right - second.left, 2);
        TearDown();
    }
}

// ---- Paint strokes -------------------------------------------------------------------

// A stroke over the active layer's target, committed as the view commits
// one: the record is pushed, then the stroke written with the coverage
// coverage(x, y) (0 paints nothing).
C_UndoSnapshot* CommitStroke(C_LayeredImage& image, const RECT& rect, void* eraser,
                             const std::function<int(int, int)>& coverage) {
    // Gives null when no stroke can begin or the push is refused, and in the second case ends the
    // session first so that no stroke is left running.
    C_PaintSession* s = image.BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, eraser);
    if (!s)
        return nullptr;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            *s->GetStrokeCoverageImage().GetPixelAddress(x, y) = BYTE(coverage(x, y));
            BYTE* c = s->GetStrokeColorImage().GetPixelAddress(x, y);
            // The stroke's colour image has one or three bytes per pixel, so the size of a step is
            // asked for. Row 1 gets 43, 103, 163: the channels differ, and so do the rows, which
            // makes a swapped channel or a wrong row visible.
            const int n = s->GetStrokeColorImage().Is24Bit() ? 3 : 1;
            for (int k = 0; k < n; ++k)
                c[k] = BYTE(40 + 60 * k + 3 * y);
        }
    if (!image.PushUndoPaintStroke(rect, nullptr)) {
        image.EndPaintSession();
        return nullptr;
    }
    // The order matters: the record has to see the target before the stroke changes it. The record
    // is handed back after the writing, so the checks look at what it holds once the stroke is in
    // place.
    image.PaintStrokeRect(rect);
    return image.GetUndoManager().GetCurrentRecord();
}

// Coverage falling off from 250 at the rectangle's left edge.
int FallingOff(int x, int) {
    // Over the columns 2 to 10 used here it goes from 250 down to 178, so it stays inside a byte
    // and is neither 0 nor 255: each pixel of the rectangle is painted, none of them completely.
    return 250 - 9 * (x - 2);
}

// A committed stroke's record keeps only the bytes that changed (an image
// the stroke left alone keeps no block at all), and undo and redo still give
// the exact states before and after, twice over.
TEST_F(UndoRecordsTest, PaintStrokeRecordsKeepOnlyWhatChanged) {
    int eraser = 1;
    struct Stroke {
        const char* name;
        std::function<void(UndoRecordsTest&, C_LayeredImage&)> prepare;
        bool erase;
        int kind;
        // In the order image, alpha, mask. A brush cannot raise an alpha that is 255 already, so
        // the first stroke has no alpha block, and without a mask no third one. The eraser leaves
        // the colours alone and so has no first block.
        bool blocks[3];  // which blocks the record keeps
    };
    const std::vector<Stroke> strokes = {
        {"brush on an opaque layer",
         [](UndoRecordsTest&, C_LayeredImage& image) {
             image.GetActiveLayer()->GetAlphaImage()->FillBits(255);
         },
         false,
         13,
         {true, false, false}},
        {"brush raising the alpha and a linked mask",
         [](UndoRecordsTest& t, C_LayeredImage&) { t.GiveMask(true); },
         false,
         13,
         {true, true, true}},
        {"brush raising an unlinked mask",
         [](UndoRecordsTest& t, C_LayeredImage&) { t.GiveMask(false); },
         false,
         13,
         {true, true, true}},
        {"eraser lowering the alpha and the mask",
         [](UndoRecordsTest& t, C_LayeredImage&) { t.GiveMask(true); },
         true,
         25,
         {false, true, true}},
    };
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.name);
        SetUp();
        stroke.prepare(*this, *image);
        ExpectRoundTrip([&] {
            Begin();
            C_UndoSnapshot* record =
                CommitStroke(*image, {2, 1, 11, 9}, stroke.erase ? &eraser : nullptr, FallingOff);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->m_kind, stroke.kind);
            // Looked at inside the edit, before any undo has had a chance to change or replace the
            // record.
            EXPECT_EQ(record->m_pSavedBlock1 != nullptr, stroke.blocks[0]);
            EXPECT_EQ(record->m_pSavedBlock2 != nullptr, stroke.blocks[1]);
            EXPECT_EQ(record->m_pSavedBlock3 != nullptr, stroke.blocks[2]);
        });
        TearDown();
    }
}

// As the view commits a stroke: its rectangle is the path's box grown by the
// brush radius and a pixel, so the rows and columns at its edges are left
// alone and the first change lies rows below the rectangle's top (a dab, a
// pencil pixel, a stroke inside a selection, the eraser). Undo gives back
// every byte, not only those of the rows from the first change on.
TEST_F(UndoRecordsTest, PaintStrokeChangesBelowUntouchedRowsUndoExactly) {
    int eraser = 1;
    struct Stroke {
        const char* name;
        std::function<void(UndoRecordsTest&, C_LayeredImage&)> prepare;
        bool erase;
        std::function<int(int, int)> coverage;
    };
    // A round dab of radius 2 at (6, 5), soft at its rim.
    auto dab = [](int x, int y) {
        // The squared distance from (6, 5): up to 1 is full, which is the centre and its four
        // neighbours, up to 4 is soft, the rest is 0. (8, 5) gives 4 and is soft, (8, 6) gives 5
        // and is left out. Rows 3 to 7 are touched, so rows 1 and 2 of the rectangle stay as they
        // were.
        const int d = (x - 6) * (x - 6) + (y - 5) * (y - 5);
        return d <= 1 ? 255 : d <= 4 ? 120 : 0;
    };
    const std::vector<Stroke> strokes = {
        {"brush dab on an opaque layer",
         [](UndoRecordsTest&, C_LayeredImage& image) {
             image.GetActiveLayer()->GetAlphaImage()->FillBits(255);
         },
         false, dab},
        {"brush dab raising the alpha and a linked mask",
         [](UndoRecordsTest& t, C_LayeredImage&) { t.GiveMask(true); }, false, dab},
        {"pencil pixel in the last row", [](UndoRecordsTest&, C_LayeredImage&) {}, false,
         [](int x, int y) { return x == 4 && y == 8 ? 255 : 0; }},
        {"brush inside a selection",
         [](UndoRecordsTest&, C_LayeredImage& image) {
             ASSERT_TRUE(image.GetSelectionMask().CreateGrey(12, 10));
             // Cleared first, since just the block of columns 5 to 8 and rows 4 to 6 is then
             // filled. The coverage of this stroke is limited to the same block.
             image.GetSelectionMask().ClearBits();
             for (int y = 4; y < 7; ++y)
                 std::memset(image.GetSelectionMask().GetPixelAddress(5, y), 255, 4);
             image.SetSelectionState(1);
         },
         false, [](int x, int y) { return x >= 5 && x < 9 && y >= 4 && y < 7 ? 200 : 0; }},
        {"eraser dab on the alpha and the mask",
         [](UndoRecordsTest& t, C_LayeredImage&) { t.GiveMask(true); }, true, dab},
    };
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.name);
        SetUp();
        stroke.prepare(*this, *image);
        ExpectRoundTrip([&] {
            Begin();
            C_UndoSnapshot* record =
                CommitStroke(*image, {1, 1, 11, 10}, stroke.erase ? &eraser : nullptr, stroke.coverage);
            ASSERT_NE(record, nullptr);
            // A record with whole rectangles would pass the round trip as well, so the form of the
            // record is checked separately.
            EXPECT_EQ(record->m_changeBlocks, 1);
        });
        TearDown();
    }
}

// A stroke that changed nothing keeps no pixels, and its undo and redo
// change nothing.
TEST_F(UndoRecordsTest, PaintStrokeThatChangedNothingKeepsNoBlocks) {
    // ExpectRoundTrip cannot be used here, as it demands that the edit changes the dump. The step
    // is still pushed, so undo and redo have something to run through.
    GiveMask(true);
    const std::string before = Dump(*image);
    C_UndoSnapshot* record = CommitStroke(*image, {2, 1, 11, 9}, nullptr, [](int, int) { return 0; });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_pSavedBlock1, nullptr);
    EXPECT_EQ(record->m_pSavedBlock2, nullptr);
    EXPECT_EQ(record->m_pSavedBlock3, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        image->Undo();
        EXPECT_EQ(Dump(*image), before);
        image->Redo();
        EXPECT_EQ(Dump(*image), before);
    }
}

// Rows long enough to be changed a 64-byte piece at a time, with runs the
// stroke left alone between and at their ends, and rows it did not touch.
TEST_F(UndoRecordsTest, WideStrokeWithUntouchedRunsKeepsBytes) {
    // Replaces the image of SetUp with one whose rows are not a multiple of 64 bytes: 903 bytes of
    // colour are 14 pieces and 7 bytes, 301 of alpha are 4 pieces and 45. The rest at the end of a
    // row has to be handled as well.
    image = MakeImage(301, 7, {0, 0, 0});
    image->AttachDocument(&doc);
    C_ImageLayer* layer = image->GetActiveLayer();
    FillPattern(*layer->GetImage(), 11);
    FillPattern(*layer->GetAlphaImage(), 180);
    ExpectRoundTrip([&] {
        Begin();
        C_UndoSnapshot* record = CommitStroke(*image, {3, 0, 298, 7}, nullptr, [](int x, int y) {
            // The gaps differ in length: 60 pixels are 180 bytes of colour and hold whole 64-byte
            // pieces, while 2 pixels are 6 bytes and lie inside or across a piece. Row 2 is left
            // alone completely. Elsewhere the coverage is 30 to 229, so it is never 0 by accident.
            const bool untouched = y == 2 || (x >= 40 && x < 100) || (x >= 150 && x < 152) || x >= 290;
            return untouched ? 0 : 30 + (x + y) % 200;
        });
        ASSERT_NE(record, nullptr);
        EXPECT_NE(record->m_pSavedBlock1, nullptr);
        EXPECT_NE(record->m_pSavedBlock2, nullptr);
    });
}

// After a stroke the layer and its unlinked mask grow to the left by
// different amounts: undo and redo change the same content, twice over.
TEST_F(UndoRecordsTest, PaintStrokeChangesFollowTheLayerAndMaskGrowth) {
    GiveMask(false);  // 6 x 5 at (3, 2)
    C_ImageLayer* layer = image->GetActiveLayer();
    C_Image before[3], after[3];
    // The images are asked for again on each call and not kept, so the comparison uses what the
    // layer holds at that moment.
    auto images = [&] {
        return std::array<C_Image*, 3>{layer->GetImage(), layer->GetAlphaImage(), layer->GetMaskImage()};
    };
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(before[k].Copy(images()[k]));
    ASSERT_NE(CommitStroke(*image, {2, 1, 11, 9}, nullptr, FallingOff), nullptr);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(after[k].Copy(images()[k]));
    // The layer's left edge goes from 0 to -4 and the mask's from 3 to -4, so the same step shifts
    // the content by 4 in image and alpha but by 7 in the mask.
    ASSERT_TRUE(layer->GrowToRect(-4, 0, 12, 10));
    POINT imageGrowth, maskGrowth;
    layer->GetGrowthOffsets(imageGrowth, maskGrowth);
    ASSERT_NE(imageGrowth.x, maskGrowth.x);
    // Where the content of before/after now lies in each image.
    const POINT position = layer->GetPosition(), maskOffset = layer->GetMaskOffset();
    ASSERT_EQ(position.x, -4);
    const POINT shift[3] = {
        {-position.x, -position.y}, {-position.x, -position.y}, {3 - maskOffset.x, 2 - maskOffset.y}};
    auto expect = [&](C_Image(&state)[3], const char* what) {
        for (int k = 0; k < 3; ++k) {
            int w = 0, h = 0;
            state[k].GetSize(w, h);
            const int bytes = state[k].Is24Bit() ? 3 : 1;
            // Just the area of the old content is compared, row by row at its shifted place,
            // because the saved copies have the smaller size from before the growth.
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(0, std::memcmp(images()[k]->GetPixelAddress(shift[k].x, y + shift[k].y),
                                         state[k].GetPixelAddress(0, y), static_cast<std::size_t>(w * bytes)))
                    << what << " image " << k << " row " << y;
        }
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        image->Undo();
        expect(before, "undo");
        image->Redo();
        expect(after, "redo");
    }
}

}  // namespace

// ---- Stored kinds -------------------------------------------------------------------------

// A history holds each record's kind as its number: every push stores the
// number of its own kind, and a number no kind has is never applied (the
// step stays where it is and the memory message shows).
TEST_F(UndoRecordsTest, PushesStoreTheirKindNumbersAndUnknownNumbersAreRefused) {
    // The number and the name of the kind are both written out, so renumbering the kinds fails
    // here even if pushing and reading back still agree with each other.
    struct Row {
        const char* name;
        std::function<BOOL(C_LayeredImage&)> push;
        std::int32_t stored;
        UndoKind kind;
    };
    // Nothing is edited or undone, so the records pile up on one image and the current record is
    // the one just pushed. The fixture has no print areas, so handing over the document's own list
    // in the last row gives nothing away.
    const Row rows[] = {
        {"layer flip", [](C_LayeredImage& i) { return i.PushUndoFlip(0); }, 5, UndoKind::Flip},
        {"selection offset", [](C_LayeredImage& i) { return i.PushUndoSelectionOffset(); }, 4,
         UndoKind::SelectionOffset},
        {"paint rectangle",
         [](C_LayeredImage& i) {
             return i.PushUndoLayerPaintRect({0, 0, 2, 2}, nullptr, nullptr, nullptr);
         },
         13, UndoKind::LayerPaintRect},
        {"alpha rectangle",
         [](C_LayeredImage& i) {
             return i.PushUndoLayerAlphaRect({0, 0, 2, 2}, nullptr);
         },
         25, UndoKind::LayerAlphaRect},
        {"layer order", [](C_LayeredImage& i) { return i.PushUndoLayerOrder(0, 1); }, 14,
         UndoKind::LayerOrder},
        {"mask enabled", [](C_LayeredImage& i) { return i.PushUndoMaskEnabled(); }, 20,
         UndoKind::MaskEnabled},
        {"print areas", [](C_LayeredImage& i) { return i.PushUndoPrintAreas(i.GetPrintAreas(), -1); }, 39,
         UndoKind::PrintAreas},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.push(*image));
        const C_UndoSnapshot* record = image->GetUndoManager().GetCurrentRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_kind, row.stored);
        EXPECT_EQ(UndoKindFromStored(record->m_kind), row.kind);
    }

    // The values lie right below the lowest kind, 0, right above the highest one used here, 39,
    // and at the end of the 32-bit range, so a lookup that checks one side alone is caught.
    for (const std::int32_t stored : {-1, 40, 0x7FFFFFFF}) {
        SCOPED_TRACE(stored);
        EXPECT_FALSE(UndoKindFromStored(stored).has_value());
        // The refused step of the round before is still in the history and would otherwise stay
        // below the new one. The message count starts again for the same reason.
        image->ClearUndo();
        host.memoryMessages = 0;
        const std::string before = Dump(*image);
        auto stray = std::make_unique<C_UndoSnapshot>();
        stray->m_kind = stored;
        image->GetUndoManager().Push(std::move(stray));
        image->Undo();
        EXPECT_EQ(host.memoryMessages, 1);
        EXPECT_TRUE(image->CanUndo());
        EXPECT_EQ(Dump(*image), before);
    }
}

// The selection state a record keeps comes back as it was, a selection on
// the move included.
TEST_F(UndoRecordsTest, SelectionStateComesBackFromTheRecord) {
    for (const std::int32_t state : {kSelectionMask, kSelectionFloating, kSelectionMoving}) {
        SCOPED_TRACE(state);
        FillRgb(image->GetSavedSelection(), 5, 4, {9, 8, 7});
        FillGrey(image->GetSelectionMask(), 5, 4, 255);
        image->SetSelectionState(state);
        ASSERT_TRUE(image->PushUndoSelection(nullptr, nullptr));
        // Pixels and mask stay where they are and just the state goes, so what comes back in the
        // state can have come from the record alone.
        image->SetSelectionState(kSelectionNone);
        image->Undo();
        EXPECT_EQ(image->GetSelectionState(), state);
        // Floating and moving both count as floating; a plain mask does not. A record that turned
        // moving into floating would pass this line, so the exact state is compared before it.
        EXPECT_EQ(IsFloatingSelection(image->GetSelectionState()), state != kSelectionMask);
        image->Redo();
        EXPECT_EQ(image->GetSelectionState(), kSelectionNone);
    }
}

}  // namespace undo_records_test
