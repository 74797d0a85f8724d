// The layered image's object creation: the add pattern of the drawing tools'
// objects, copy and paste of objects, objects from the path and from the
// selection, a selection from objects, text to curves and text fitted to a
// curve, and painting turned into an object and back; each step undone.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "document/LayeredImage.h"
#include "document/TextToolSettings.h"
#include "document/UndoManager.h"
#include "document/UndoRecords.h"
#include "document/tests/DocumentTestSupport.h"
#include "formats/BrushPictureCodec.h"
#include "objects/ImageObject.h"
#include "objects/TextObject.h"
#include "objects/tests/ObjectStreamTestUtil.h"
#include "platform/ClipboardFormats.h"
#include "platform/testing/GuiApp.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace object_create_test {

const QString kBmpMime = QStringLiteral("image/bmp");

// The main frame's side: its object clipboard, the clipboard lock, the
// clip-art dialog and the palette refreshes, each recorded.
class CreateHost : public FakeHost {
public:
    C_VectorObject* GetObjectClipboard() override { return clipboard.get(); }
    void SetObjectClipboard(std::unique_ptr<C_VectorObject> object) override {
        clipboard = std::move(object);
    }
    void ClearObjectClipboard() override {
        clipboard.reset();
        ++clipboardClears;
    }
    UINT GetSelectionMaskClipFormat() override { return RegisterClipboardFormat("Quorvista Selection Mask"); }
    bool OpenMainClipboard() override {
        if (!clipboardOpens)
            return false;
        ++opened;
        return true;
    }
    void CloseMainClipboard() override { ++closed; }
    bool ChooseClipArtFile(bool open, UINT titleId, UINT, UINT, std::string& fileName) override {
        dialogs.push_back({open, titleId, fileName});
        fileName = chosenFile;
        return !chosenFile.empty();
    }
    void RefreshLayerPalette() override { ++paletteRefreshes; }

    struct Dialog {
        bool open;
        UINT titleId;
        std::string startedFrom;
    };
    std::unique_ptr<C_VectorObject> clipboard;
    int clipboardClears = 0;
    bool clipboardOpens = true;
    int opened = 0;
    int closed = 0;
    std::vector<Dialog> dialogs;
    std::string chosenFile;
    int paletteRefreshes = 0;
};

RECT Bounds(const C_VectorObject* object) {
    return object->GetBounds();
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Some invalidated canvas rectangle covers the rectangle: the views draw it again.
bool Redrawn(const std::vector<RECT>& invalidated, const RECT& r) {
    for (const RECT& i : invalidated)
        if (i.left <= r.left && i.top <= r.top && i.right >= r.right && i.bottom >= r.bottom)
            return true;
    return false;
}

std::string Label(UINT id) {
    return LoadStr(id);
}

class ObjectCreateTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        TestGuiApp();
        SetLayeredImageHost(&frame);
        doc = MakeImage(200, 120, {255, 255, 255});
        doc->AttachDocument(&document);
        selection = doc->GetObjectSelection();
        ASSERT_NE(selection, nullptr);
    }
    void TearDown() override {
        doc.reset();
        frame.clipboard.reset();
        DocumentTest::TearDown();
    }

    C_ImageLayer* Layer(int i = 0) { return doc->GetLayer(i); }
    // Puts an object at the end of a layer, as a drawing tool left it.
    template <typename T>
    T* Put(std::unique_ptr<T> object, int layer = 0) {
        T* raw = object.get();
        EXPECT_TRUE(Layer(layer)->Add(object.release()));
        raw->SetOwner(layer, Layer(layer)->GetCount() - 1);
        return raw;
    }
    void Select(std::initializer_list<C_VectorObject*> objects) {
        selection->RemoveAll(FALSE);
        for (C_VectorObject* o : objects)
            ASSERT_TRUE(selection->InsertChild(o));
    }
    std::unique_ptr<C_TextObject> MakeText(const char* text, POINT at) {
        auto made = std::make_unique<C_TextObject>();
        FontSpec font;
        font.faceName = "DejaVu Sans";
        font.pointSize = 24;
        POINT origin{};
        EXPECT_TRUE(made->SetTextAndFont(&origin, text, &font, TRUE, TRUE));
        made->MoveTo(at.x, at.y);
        return made;
    }
    const C_UndoSnapshot* Current() { return doc->GetUndoManager().GetCurrentRecord(); }
    int Steps() { return doc->GetUndoManager().GetPosition(); }

    TestAppearanceHost appearance;
    CreateHost frame;
    FakeDocument document;
    std::unique_ptr<C_LayeredImage> doc;
    C_VectorObject* selection = nullptr;
};

// ---- The add pattern -------------------------------------------------------------------

struct AddCase {
    const char* name;
    std::function<void(C_LayeredImage&)> add;
    int labelId;
    int type;
};

class AddPatternTest : public ObjectCreateTest, public ::testing::WithParamInterface<AddCase> {};

// Each drawing tool's object is appended to the active layer as one undo
// step of kind 28 with its label, selected and shown on the objects page;
// undo takes exactly that object away and redo brings it back.
TEST_P(AddPatternTest, AppendsSelectsAndUndoesAsOneStep) {
    const AddCase& c = GetParam();
    C_VectorObject* before = Put(std::make_unique<TestShape>(RECT{5, 5, 15, 15}));
    const int refreshes = frame.paletteRefreshes;
    document.invalidated.clear();
    c.add(*doc);
    ASSERT_EQ(Layer()->GetCount(), 2);
    C_VectorObject* added = Layer()->GetAt(1);
    EXPECT_TRUE(Redrawn(document.invalidated, Bounds(added)));
    EXPECT_EQ(Layer()->GetAt(0), before);
    EXPECT_EQ(added->GetType(), c.type);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->m_kind, 28);
    EXPECT_EQ(Current()->m_label, Label(c.labelId));
    ASSERT_EQ(selection->GetCount(), 1);
    EXPECT_EQ(selection->GetChild(0), added);
    EXPECT_GT(frame.paletteRefreshes, refreshes);
    EXPECT_EQ(frame.memoryMessages, 0);

    doc->Undo();
    ASSERT_EQ(Layer()->GetCount(), 1);
    EXPECT_EQ(Layer()->GetAt(0), before);
    EXPECT_EQ(selection->GetCount(), 0);
    doc->Redo();
    ASSERT_EQ(Layer()->GetCount(), 2);
    EXPECT_EQ(Layer()->GetAt(1)->GetType(), c.type);
}

INSTANTIATE_TEST_SUITE_P(
    DrawingTools, AddPatternTest,
    ::testing::Values(AddCase{"Line",
                              [](C_LayeredImage& d) {
                                  d.NewLineObject({20, 20}, {80, 60}, 5, TRUE);
                              },
                              IDS_LABEL_NEW_LINE_OBJECT, kObjectKindShape},
                      AddCase{"Rectangle",
                              [](C_LayeredImage& d) {
                                  d.NewShapeObject({30, 40, 90, 100}, 3, TRUE, FALSE);
                              },
                              IDS_LABEL_NEW_SHAPE_OBJECT, kObjectKindShape},
                      AddCase{
                          "Ellipse",
                          [](C_LayeredImage& d) {
                              d.NewShapeObject({30, 40, 90, 100}, 3, FALSE, TRUE, kShapeToolEllipse, FALSE);
                          },
                          IDS_LABEL_NEW_SHAPE_OBJECT, kObjectKindShape},
                      AddCase{"Text",
                              [](C_LayeredImage& d) {
                                  TextToolSettings settings;
                                  settings.fontName = "DejaVu Sans";
                                  settings.size = 20;
                                  d.NewTextObject("Hi", settings, RGB(0, 0, 255), TRUE, {40, 30});
                              },
                              IDS_LABEL_NEW_TEXT_OBJECT, kObjectKindText}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

// The drawing tools' objects lie where they were drawn.
TEST_F(ObjectCreateTest, NewObjectsLieWhereTheyWereDrawn) {
    doc->NewShapeObject({30, 40, 90, 100}, 1, TRUE, FALSE);
    const RECT shape = Bounds(Layer()->GetAt(0));
    EXPECT_NEAR(shape.left, 30, 2);
    EXPECT_NEAR(shape.top, 40, 2);
    EXPECT_NEAR(shape.right, 90, 2);
    EXPECT_NEAR(shape.bottom, 100, 2);

    TextToolSettings settings;
    settings.fontName = "DejaVu Sans";
    settings.size = 20;
    doc->NewTextObject("Hi", settings, RGB(0, 0, 255), TRUE, {0, 0});
    doc->NewTextObject("Hi", settings, RGB(0, 0, 255), TRUE, {40, 30});
    const RECT a = Bounds(Layer()->GetAt(1)), b = Bounds(Layer()->GetAt(2));
    EXPECT_EQ(b.left - a.left, 40);
    EXPECT_EQ(b.top - a.top, 30);
    std::string text;
    EXPECT_TRUE(Layer()->GetAt(2)->GetObjectText(&text));
    EXPECT_EQ(text, "Hi");
}

// An object that cannot be made adds nothing, records nothing and shows the
// memory message: a text without a glyph, a clipboard object that cannot be
// cloned.
TEST_F(ObjectCreateTest, ObjectThatCannotBeMadeAddsNothing) {
    TextToolSettings settings;
    settings.fontName = "DejaVu Sans";
    doc->NewTextObject("  ", settings, RGB(0, 0, 255), TRUE, {10, 10});
    EXPECT_EQ(frame.memoryMessages, 1);
    auto uncloneable = std::make_unique<FakeObject>(RECT{0, 0, 4, 4}, Bgr{0, 0, 0});
    uncloneable->failClone = true;
    frame.clipboard = std::move(uncloneable);
    doc->DoPasteAsNewObject();
    EXPECT_EQ(frame.memoryMessages, 2);
    EXPECT_EQ(frame.opened, frame.closed);
    EXPECT_EQ(Layer()->GetCount(), 0);
    EXPECT_EQ(Steps(), 0);
}

// While a node edit runs, a new object is added but the edited object stays selected.
TEST_F(ObjectCreateTest, NodeEditKeepsTheEditedObjectSelected) {
    C_VectorObject* edited = Put(std::make_unique<TestShape>(RECT{10, 10, 40, 40}));
    Select({edited});
    doc->ToggleNodeEdit();
    BOOL editing = FALSE;
    doc->IsNodeEditing(editing);
    ASSERT_TRUE(editing);
    doc->NewShapeObject({60, 60, 90, 90}, 1, TRUE, FALSE);
    ASSERT_EQ(Layer()->GetCount(), 2);
    ASSERT_EQ(selection->GetCount(), 1);
    EXPECT_EQ(selection->GetChild(0), edited);
}

// Asking whether a creating command is available ends a running node edit
// only when the command's own condition holds.
TEST_F(ObjectCreateTest, EnableQueriesEndANodeEditOnlyWhenEnabled) {
    struct Case {
        const char* name;
        std::function<void()> makeAvailable;
        std::function<BOOL()> query;
    };
    const Case cases[] = {
        {"new from path",
         [&] {
             ASSERT_TRUE(doc->GetPath()->MakeRectangle({1, 1, 9, 9}));
         },
         [&] { return doc->CanNewObjectFromPath(); }},
        {"paste",
         [&] {
             frame.clipboard = std::make_unique<TestShape>(RECT{1, 1, 9, 9});
         },
         [&] { return doc->CanPasteAsNewObject(); }},
        {"new from selection",
         [&] {
             FillGrey(doc->GetSelectionMask(), 200, 120, 255);
             doc->SetSelectionState(kSelectionMask);
         },
         [&] { return doc->CanNewObjectFromSelection(); }},
    };
    C_VectorObject* edited = Put(std::make_unique<TestShape>(RECT{10, 10, 40, 40}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select({edited});
        doc->ToggleNodeEdit();
        BOOL editing = FALSE;
        doc->IsNodeEditing(editing);
        ASSERT_TRUE(editing);
        EXPECT_FALSE(c.query());
        doc->IsNodeEditing(editing);
        EXPECT_TRUE(editing);
        c.makeAvailable();
        EXPECT_TRUE(c.query());
        doc->IsNodeEditing(editing);
        EXPECT_FALSE(editing);
    }
}

// ---- Copy and paste --------------------------------------------------------------------------

// A group goes to the object clipboard only (the system clipboard is emptied
// and gets no picture); a leaf brings its picture and mask along.
TEST_F(ObjectCreateTest, CopyPutsTheObjectAndForALeafItsPicture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("old"));
    auto group = std::make_unique<C_VectorObject>();
    ASSERT_TRUE(group->InsertChild(new TestShape({10, 10, 30, 30})));
    ASSERT_TRUE(group->InsertChild(new TestShape({40, 10, 60, 30})));
    C_VectorObject* placed = Put(std::move(group));
    Select({placed});
    ASSERT_TRUE(doc->CopyObjectsToClipboard());
    ASSERT_NE(frame.clipboard, nullptr);
    EXPECT_NE(frame.clipboard.get(), placed);
    EXPECT_EQ(frame.clipboard->GetCount(), 2);
    EXPECT_EQ(frame.clipboardClears, 1);
    // Emptied: no picture, and the old text gone.
    const QMimeData* emptied = clipboard->mimeData();
    EXPECT_TRUE(!emptied || (!emptied->hasFormat(kBmpMime) && !emptied->hasText()));
    EXPECT_EQ(frame.opened, frame.closed);

    C_VectorObject* leaf = Put(std::make_unique<TestShape>(RECT{20, 30, 45, 40}));
    Select({leaf});
    ASSERT_TRUE(doc->CopyObjectsToClipboard());
    ASSERT_NE(frame.clipboard, nullptr);
    EXPECT_EQ(frame.clipboard->GetCount(), 0);
    EXPECT_TRUE(SameRect(Bounds(frame.clipboard.get()), Bounds(leaf)));
    const QMimeData* data = clipboard->mimeData();
    ASSERT_TRUE(data->hasFormat(kBmpMime));
    const QImage picture = QImage::fromData(data->data(kBmpMime), "BMP");
    EXPECT_EQ(picture.width(), 25);
    EXPECT_EQ(picture.height(), 10);
    const QString maskMime =
        QString::fromStdString(ClipboardFormatMimeType(frame.GetSelectionMaskClipFormat()));
    ASSERT_TRUE(data->hasFormat(maskMime));
    BITMAPINFOHEADER header;
    ASSERT_GE(data->data(maskMime).size(), qsizetype(sizeof header));
    std::memcpy(&header, data->data(maskMime).constData(), sizeof header);
    EXPECT_EQ(header.biWidth, 25);
    EXPECT_EQ(header.biBitCount, 8);
}

// The copy reports failure, and leaves the object clipboard alone, when the
// clone, the picture or the clipboard cannot be had.
TEST_F(ObjectCreateTest, CopyReportsEachFailure) {
    struct Case {
        const char* name;
        bool failClone;
        bool withPicture;
        bool clipboardOpens;
    };
    const Case cases[] = {
        {"clone fails", true, true, true},
        {"no picture", false, false, true},
        {"clipboard closed", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto kept = std::make_unique<TestShape>(RECT{0, 0, 5, 5});
        C_VectorObject* previous = kept.get();
        frame.clipboard = std::move(kept);
        frame.clipboardOpens = c.clipboardOpens;
        C_VectorObject* object = nullptr;
        if (c.withPicture) {
            auto shape = std::make_unique<FakeObject>(RECT{10, 10, 20, 20}, Bgr{0, 0, 255});
            shape->failClone = c.failClone;
            // A leaf with a rendered picture: a real shape.
            object = c.failClone ? static_cast<C_VectorObject*>(Put(std::move(shape)))
                                 : Put(std::make_unique<TestShape>(RECT{10, 10, 20, 20}));
        } else {
            object = Put(std::make_unique<PlacedTestObject>());
        }
        Select({object});
        EXPECT_FALSE(doc->CopyObjectsToClipboard());
        EXPECT_EQ(frame.clipboard.get(), previous);
        EXPECT_EQ(frame.opened, frame.closed);
    }
}

// Paste as a New Object adds a clone of the object clipboard in one step and
// keeps the clipboard; a clipboard that cannot be opened shows the memory
// message and adds nothing.
TEST_F(ObjectCreateTest, PasteAddsACloneOfTheObjectClipboard) {
    EXPECT_FALSE(doc->CanPasteAsNewObject());
    frame.clipboard = std::make_unique<TestShape>(RECT{10, 20, 30, 50}, 7);
    ASSERT_TRUE(doc->CanPasteAsNewObject());
    doc->DoPasteAsNewObject();
    ASSERT_EQ(Layer()->GetCount(), 1);
    auto* pasted = dynamic_cast<TestShape*>(Layer()->GetAt(0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, frame.clipboard.get());
    EXPECT_EQ(pasted->Id(), 7);
    EXPECT_TRUE(SameRect(Bounds(pasted), RECT{10, 20, 30, 50}));
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_OBJECT_PASTED));
    EXPECT_EQ(frame.opened, 1);
    EXPECT_EQ(frame.closed, 1);
    doc->DoPasteAsNewObject();
    EXPECT_EQ(Layer()->GetCount(), 2);
    doc->Undo();
    EXPECT_EQ(Layer()->GetCount(), 1);

    frame.clipboardOpens = false;
    const int steps = Steps();
    doc->DoPasteAsNewObject();
    EXPECT_EQ(frame.memoryMessages, 1);
    EXPECT_EQ(Layer()->GetCount(), 1);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(frame.closed, 2);
}

// ---- Clip art --------------------------------------------------------------------------------

// A file that is no clip art shows its result with the warning icon and adds
// nothing; the setting keeps the old name.
TEST_F(ObjectCreateTest, BadClipArtFileShowsItsMessageAndAddsNothing) {
    const std::string bad = (env.Root() / "bad.art").string();
    {
        std::ofstream out(bad, std::ios::binary);
        out << "NOTCLIPARTATALL";
    }
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, "before.art");
    frame.chosenFile = bad;
    ASSERT_TRUE(doc->CanOpenClipArt());
    doc->DoOpenClipArt();
    ASSERT_EQ(frame.dialogs.size(), 1u);
    EXPECT_TRUE(frame.dialogs[0].open);
    EXPECT_EQ(frame.dialogs[0].titleId, UINT(IDS_OPEN_CLIP_ART));
    EXPECT_EQ(frame.dialogs[0].startedFrom, "before.art");
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0], Label(42101));
    EXPECT_EQ(frame.boxTypes[0], kBoxOk | kBoxIconExclamation);
    EXPECT_EQ(frame.waitDepth, 0);
    EXPECT_EQ(Layer()->GetCount(), 0);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, ""), "before.art");
}

// Save Clip Art writes the selected object under the chosen name and keeps
// the name; a file that cannot be created shows its result with the warning
// icon; Cancel does nothing.
TEST_F(ObjectCreateTest, ClipArtSaveWritesTheSelectionOrSaysWhyNot) {
    auto group = std::make_unique<C_VectorObject>();
    ASSERT_TRUE(group->InsertChild(new TestShape({10, 10, 30, 30})));
    ASSERT_TRUE(group->InsertChild(new TestShape({40, 10, 60, 30})));
    C_VectorObject* placed = Put(std::move(group));
    EXPECT_FALSE(doc->CanSaveClipArt());
    Select({placed});
    ASSERT_TRUE(doc->CanSaveClipArt());
    const std::string file = (env.Root() / "two.art").string();
    frame.chosenFile = file;
    doc->DoSaveClipArt();
    EXPECT_TRUE(frame.boxes.empty());
    ASSERT_EQ(frame.dialogs.size(), 1u);
    EXPECT_FALSE(frame.dialogs[0].open);
    EXPECT_EQ(frame.dialogs[0].titleId, UINT(IDS_SAVE_CLIP_ART));
    std::ifstream in(file, std::ios::binary);
    char tag[8] = {};
    in.read(tag, sizeof tag);
    EXPECT_EQ(std::string(tag, sizeof tag), std::string("KZROBJF\0", 8));
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, ""), file);
    EXPECT_EQ(frame.waitDepth, 0);
    EXPECT_EQ(Steps(), 0);

    frame.chosenFile = (env.Root() / "missing" / "x.art").string();
    doc->DoSaveClipArt();
    EXPECT_EQ(frame.dialogs.back().startedFrom, file);
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0], Label(42107));
    EXPECT_EQ(frame.boxTypes[0], kBoxOk | kBoxIconExclamation);

    frame.chosenFile.clear();
    doc->DoSaveClipArt();
    EXPECT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.dialogs.size(), 3u);
}

// A group saved as clip art reads back as one new group object, one undo
// step; the file name is remembered for the next dialog.
TEST_F(ObjectCreateTest, ClipArtSavedAndOpenedAddsTheGroup) {
    // As the program runs: brush pictures are read through the codec, and
    // the frame has a gradient that the objects' stored settings hold.
    InstallBrushPictureCodec();
    StreamTestHost gradientFrame;
    SetObjectAppearanceHost(&gradientFrame);
    auto group = std::make_unique<C_VectorObject>();
    ASSERT_TRUE(group->InsertChild(new TestShape({10, 10, 30, 30})));
    ASSERT_TRUE(group->InsertChild(new TestShape({40, 10, 60, 30})));
    C_VectorObject* placed = Put(std::move(group));
    EXPECT_FALSE(doc->CanSaveClipArt());
    Select({placed});
    ASSERT_TRUE(doc->CanSaveClipArt());
    const std::string file = (env.Root() / "two.art").string();
    frame.chosenFile = file;
    doc->DoSaveClipArt();
    ASSERT_TRUE(frame.boxes.empty());
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(frame.dialogs.back().titleId, UINT(IDS_SAVE_CLIP_ART));
    EXPECT_EQ(Steps(), 0);

    frame.chosenFile = file;
    doc->DoOpenClipArt();
    EXPECT_EQ(frame.dialogs.back().startedFrom, file);
    ASSERT_TRUE(frame.boxes.empty()) << frame.boxes[0];
    ASSERT_EQ(Layer()->GetCount(), 2);
    C_VectorObject* read = Layer()->GetAt(1);
    EXPECT_EQ(read->GetCount(), 2);
    EXPECT_TRUE(SameRect(Bounds(read), RECT{10, 10, 60, 30}));
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_CLIP_ART_READ));
    EXPECT_EQ(selection->GetChild(0), read);
    doc->Undo();
    EXPECT_EQ(Layer()->GetCount(), 1);
    EXPECT_EQ(Layer()->GetAt(0), placed);
    SetObjectAppearanceHost(&appearance);
}

// ---- The path --------------------------------------------------------------------------------

TEST_F(ObjectCreateTest, NewFromPathMakesAShapeOfThePath) {
    EXPECT_FALSE(doc->CanNewObjectFromPath());
    ASSERT_TRUE(doc->GetPath()->MakeRectangle({20, 30, 70, 60}));
    ASSERT_TRUE(doc->CanNewObjectFromPath());
    doc->NewObjectFromPath();
    ASSERT_EQ(Layer()->GetCount(), 1);
    C_VectorObject* shape = Layer()->GetAt(0);
    EXPECT_EQ(shape->GetType(), kObjectKindShape);
    RECT outline{};
    ASSERT_NE(shape->GetOutlinePath(), nullptr);
    shape->GetOutlinePath()->GetBounds(&outline);
    EXPECT_TRUE(SameRect(outline, RECT{20, 30, 70, 60}));
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_OBJECT_FROM_PATH));
    // The path stays as it was.
    EXPECT_EQ(doc->GetPath()->GetSubPathCount(), 1);
}

// The selected objects' outlines are added before the path's own sub-paths,
// as one undo step that gives the old path back.
TEST_F(ObjectCreateTest, MergeToPathAddsTheOutlinesAndUndoes) {
    ASSERT_TRUE(doc->GetPath()->MakeRectangle({100, 10, 150, 40}));
    C_VectorObject* a = Put(std::make_unique<TestShape>(RECT{10, 10, 30, 30}));
    C_VectorObject* b = Put(std::make_unique<TestShape>(RECT{40, 50, 60, 80}));
    EXPECT_FALSE(doc->CanMergeObjectsToPath());
    Select({a, b});
    ASSERT_TRUE(doc->CanMergeObjectsToPath());
    doc->MergeObjectsToPath();
    C_CompoundPath* path = doc->GetPath();
    ASSERT_EQ(path->GetSubPathCount(), 3);
    RECT all{};
    ASSERT_TRUE(path->GetBounds(&all));
    EXPECT_TRUE(SameRect(all, RECT{10, 10, 150, 80}));
    EXPECT_EQ(Current()->m_kind, 0);
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_OBJECTS_MERGED_TO_PATH));
    EXPECT_EQ(Layer()->GetCount(), 2);

    doc->Undo();
    path = doc->GetPath();
    ASSERT_EQ(path->GetSubPathCount(), 1);
    ASSERT_TRUE(path->GetBounds(&all));
    EXPECT_TRUE(SameRect(all, RECT{100, 10, 150, 40}));
}

// ---- The selection ---------------------------------------------------------------------------

// A selection mask over the active layer: the selected pixels become a
// picture object at their place on the canvas.
TEST_F(ObjectCreateTest, NewFromSelectionTakesTheSelectedPixels) {
    C_ImageLayer* layer = AddLayer(*doc, 10, 5, 60, 40, {0, 200, 0});
    doc->SetActiveLayer(1, FALSE);
    C_Image& mask = doc->GetSelectionMask();
    FillGrey(mask, 200, 120, 0);
    for (int y = 20; y < 30; ++y)
        std::memset(mask.GetPixelAddress(30, y), 255, 15);
    doc->SetSelectionState(kSelectionMask);
    ASSERT_TRUE(doc->CanNewObjectFromSelection());
    doc->NewObjectFromSelection();
    ASSERT_EQ(layer->GetCount(), 1);
    auto* picture = dynamic_cast<C_ImageObject*>(layer->GetAt(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(SameRect(Bounds(picture), RECT{30, 20, 45, 30}));
    int w = 0, h = 0;
    picture->GetPicture()->GetSize(w, h);
    EXPECT_EQ(w, 15);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(PixelAt(*picture->GetPicture(), 3, 3), (Bgr{0, 200, 0}));
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_OBJECT_FROM_SELECTION));
    EXPECT_EQ(Layer(0)->GetCount(), 0);
}

// Floating pixels become the object at the selection offset, cropped to
// their mask; with a mask that selects nothing of the layer the message
// "nothing selected" is shown once and nothing is added.
TEST_F(ObjectCreateTest, NewFromSelectionFloatingAndEmpty) {
    FillGrey(doc->GetSelectionMask(), 200, 120, 0);
    doc->SetSelectionState(kSelectionMask);
    doc->NewObjectFromSelection();
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0], Label(IDS_NOTHING_SELECTED));
    EXPECT_EQ(frame.memoryMessages, 0);
    EXPECT_EQ(Layer()->GetCount(), 0);
    EXPECT_EQ(Steps(), 0);

    FillRgb(doc->GetSavedSelection(), 20, 10, {10, 20, 30});
    C_Image& mask = doc->GetSelectionMask();
    FillGrey(mask, 20, 10, 0);
    for (int y = 2; y < 6; ++y)
        std::memset(mask.GetPixelAddress(4, y), 255, 8);
    doc->SetSelectionState(kSelectionFloating);
    doc->SetSelectionOffset({50, 60});
    ASSERT_TRUE(doc->CanNewObjectFromSelection());
    doc->NewObjectFromSelection();
    ASSERT_EQ(Layer()->GetCount(), 1);
    EXPECT_TRUE(SameRect(Bounds(Layer()->GetAt(0)), RECT{54, 62, 62, 66}));
    doc->SetSelectionState(kSelectionNone);
    EXPECT_FALSE(doc->CanNewObjectFromSelection());
}

// The selected objects become a floating selection of their pixels, cropped
// to what they cover; undo gives the old selection back.
TEST_F(ObjectCreateTest, SelectionFromObjectFloatsTheirPixels) {
    C_VectorObject* a = Put(std::make_unique<FakeObject>(RECT{10, 20, 30, 30}, Bgr{0, 0, 255}));
    C_VectorObject* b = Put(std::make_unique<FakeObject>(RECT{40, 25, 50, 45}, Bgr{255, 0, 0}));
    EXPECT_FALSE(doc->CanSelectionFromObject());
    Select({a, b});
    ASSERT_TRUE(doc->CanSelectionFromObject());
    doc->SelectionFromObject();
    EXPECT_EQ(doc->GetSelectionState(), kSelectionFloating);
    EXPECT_EQ(doc->GetSelectionOffset().x, 10);
    EXPECT_EQ(doc->GetSelectionOffset().y, 20);
    int w = 0, h = 0;
    doc->GetSelectionMask().GetSize(w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 25);
    EXPECT_EQ(*doc->GetSelectionMask().GetPixelAddress(5, 5), 255);
    EXPECT_EQ(*doc->GetSelectionMask().GetPixelAddress(20, 2), 0);
    EXPECT_EQ(PixelAt(doc->GetSavedSelection(), 5, 5), (Bgr{0, 0, 255}));
    EXPECT_EQ(PixelAt(doc->GetSavedSelection(), 35, 20), (Bgr{255, 0, 0}));
    EXPECT_EQ(Current()->m_kind, 11);
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_SELECTION_FROM_OBJECT));
    EXPECT_EQ(Layer()->GetCount(), 2);

    doc->Undo();
    EXPECT_EQ(doc->GetSelectionState(), kSelectionNone);
}

// ---- Text --------------------------------------------------------------------------------------

// As a whole the text becomes one shape at its place; into characters one
// shape per character other than spaces, in its place and selected. Undo
// puts the very text object back.
TEST_F(ObjectCreateTest, ConvertTextToCurvesAndUndo) {
    C_VectorObject* before = Put(std::make_unique<TestShape>(RECT{0, 0, 5, 5}));
    C_VectorObject* text = Put(MakeText("Ab c", {20, 30}));
    C_VectorObject* after = Put(std::make_unique<TestShape>(RECT{150, 0, 155, 5}));
    const RECT textBounds = Bounds(text);
    Select({text});
    ASSERT_TRUE(doc->CanConvertTextToCurvesAsAWhole());
    doc->DoConvertTextToCurvesAsAWhole();
    ASSERT_EQ(Layer()->GetCount(), 3);
    C_VectorObject* curves = Layer()->GetAt(1);
    EXPECT_EQ(curves->GetType(), kObjectKindShape);
    EXPECT_NEAR(Bounds(curves).left, textBounds.left, 2);
    EXPECT_NEAR(Bounds(curves).top, textBounds.top, 2);
    EXPECT_EQ(selection->GetChild(0), curves);
    EXPECT_EQ(Current()->m_kind, 36);
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_TEXT_TO_CURVES));
    doc->Undo();
    ASSERT_EQ(Layer()->GetCount(), 3);
    EXPECT_EQ(Layer()->GetAt(1), text);

    Select({text});
    ASSERT_TRUE(doc->CanConvertTextToCharacters());
    doc->DoConvertTextToCurvesIndividualCharacters();
    ASSERT_EQ(Layer()->GetCount(), 5);
    EXPECT_EQ(Layer()->GetAt(0), before);
    EXPECT_EQ(Layer()->GetAt(4), after);
    ASSERT_EQ(selection->GetCount(), 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Layer()->GetAt(i)->GetType(), kObjectKindShape);
        EXPECT_EQ(selection->IndexOfChild(Layer()->GetAt(i)), i - 1);
        EXPECT_EQ(Layer()->GetAt(i)->GetParent(), nullptr);
    }
    EXPECT_LT(Bounds(Layer()->GetAt(1)).left, Bounds(Layer()->GetAt(3)).left);
    EXPECT_EQ(Current()->m_kind, 37);
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_TEXT_TO_CHARACTERS));
    doc->Undo();
    ASSERT_EQ(Layer()->GetCount(), 3);
    EXPECT_EQ(Layer()->GetAt(1), text);
    EXPECT_EQ(Layer()->GetAt(2), after);
    doc->Redo();
    EXPECT_EQ(Layer()->GetCount(), 5);
}

// A text and a shape become one fitted text at the lower place; breaking it
// gives the curve and the text back as two objects. Each undoes.
TEST_F(ObjectCreateTest, FitTextToCurveAndBreakIt) {
    C_VectorObject* curve = Put(std::make_unique<TestShape>(RECT{20, 60, 180, 100}));
    C_VectorObject* middle = Put(std::make_unique<TestShape>(RECT{0, 0, 5, 5}));
    C_VectorObject* text = Put(MakeText("Curve", {20, 10}));
    Select({text, curve});
    ASSERT_TRUE(doc->CanFitTextToCurve());
    doc->DoFitTextToCurve();
    ASSERT_EQ(Layer()->GetCount(), 2);
    C_VectorObject* fitted = Layer()->GetAt(0);
    EXPECT_EQ(Layer()->GetAt(1), middle);
    EXPECT_EQ(fitted->GetType(), kObjectKindText);
    EXPECT_NE(fitted->GetAttachedObject(), nullptr);
    ASSERT_EQ(selection->GetCount(), 1);
    EXPECT_TRUE(selection->IsFittedText());
    EXPECT_EQ(Current()->m_kind, 37);
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_FIT_TEXT_TO_CURVE));

    doc->Undo();
    ASSERT_EQ(Layer()->GetCount(), 3);
    EXPECT_EQ(Layer()->GetAt(0), curve);
    EXPECT_EQ(Layer()->GetAt(1), middle);
    EXPECT_EQ(Layer()->GetAt(2), text);
    doc->Redo();
    ASSERT_EQ(Layer()->GetCount(), 2);
    fitted = Layer()->GetAt(0);

    Select({fitted});
    ASSERT_TRUE(doc->CanFitTextToCurve());
    doc->DoFitTextToCurve();
    ASSERT_EQ(Layer()->GetCount(), 3);
    EXPECT_EQ(Layer()->GetAt(0)->GetType(), kObjectKindShape);
    EXPECT_EQ(Layer()->GetAt(1)->GetType(), kObjectKindText);
    EXPECT_EQ(Layer()->GetAt(1)->GetAttachedObject(), nullptr);
    EXPECT_EQ(Layer()->GetAt(2), middle);
    EXPECT_EQ(selection->GetCount(), 2);
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_BREAK_FITTED_TEXT));
    doc->Undo();
    ASSERT_EQ(Layer()->GetCount(), 2);
    EXPECT_EQ(Layer()->GetAt(0), fitted);
}

// ---- Painting to Object and back -------------------------------------------------------------------

class PaintingObjectTest : public ObjectCreateTest {
protected:
    // One painted rectangle of the layer as a paint stroke leaves it: the
    // undo step, the pixels and full coverage, then the record reduced to
    // the changes.
    void Paint(int layerIndex, RECT r, Bgr c) {
        doc->SetActiveLayer(layerIndex, FALSE);
        C_ImageLayer* layer = Layer(layerIndex);
        ASSERT_TRUE(doc->PushUndoLayerPaintRect(r, nullptr, nullptr, nullptr));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                BYTE* p = layer->GetImage()->GetPixelAddress(x, y);
                p[0] = BYTE(c[0]);
                p[1] = BYTE(c[1]);
                p[2] = BYTE(c[2]);
                *layer->GetAlphaImage()->GetPixelAddress(x, y) = 255;
            }
        // As a finished stroke leaves its record: only the changed bytes.
        KeepPaintChangesOnly(*doc, *doc->GetUndoManager().GetCurrentRecord());
        ASSERT_TRUE(doc->GetUndoManager().GetCurrentRecord()->m_changeBlocks);
    }
    // A transparent layer over the background.
    C_ImageLayer* ClearLayer() {
        C_ImageLayer* layer = AddLayer(*doc, 0, 0, 200, 120, {255, 255, 255});
        layer->GetAlphaImage()->FillBits(0);
        return layer;
    }
};

// The latest run of strokes on one layer becomes one picture object there;
// the strokes leave the layer and the history and come back with Object to
// Painting.
TEST_F(PaintingObjectTest, PaintingBecomesAnObjectAndBack) {
    C_ImageLayer* layer = ClearLayer();
    Paint(1, {10, 10, 30, 20}, {0, 0, 255});
    Paint(1, {25, 15, 40, 35}, {0, 0, 255});
    ASSERT_EQ(Steps(), 2);
    ASSERT_TRUE(doc->CanPaintingToObject());
    doc->PaintingToObject();

    ASSERT_EQ(layer->GetCount(), 1);
    auto* object = dynamic_cast<C_ImageObject*>(layer->GetAt(0));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(SameRect(Bounds(object), RECT{10, 10, 40, 35}));
    EXPECT_EQ(PixelAt(*object->GetPicture(), 2, 2), (Bgr{0, 0, 255}));
    EXPECT_EQ(*object->GetPictureMask()->GetPixelAddress(25, 2), 0);  // unpainted corner
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(12, 12), 0);
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(Current()->m_kind, 28);
    EXPECT_EQ(Current()->m_childCount, 2);
    EXPECT_EQ(Current()->m_label, Label(IDS_LABEL_OBJECT_FROM_PAINTING));
    EXPECT_EQ(selection->GetChild(0), object);
    EXPECT_FALSE(doc->CanPaintingToObject());

    ASSERT_TRUE(doc->CanObjectToPainting());
    doc->ObjectToPainting();
    EXPECT_EQ(layer->GetCount(), 0);
    EXPECT_EQ(selection->GetCount(), 0);
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(Current()->m_kind, 13);
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(12, 12), 255);
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(35, 30), 255);
    EXPECT_EQ(PixelAt(*layer->GetImage(), 35, 30), (Bgr{0, 0, 255}));
    // The strokes undo one by one again.
    doc->Undo();
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(35, 30), 0);
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(12, 12), 255);
}

// Undo of Painting to Object takes the object away and keeps the strokes in
// the step: redo brings the object back with them.
TEST_F(PaintingObjectTest, UndoOfPaintingToObjectKeepsTheStrokes) {
    C_ImageLayer* layer = ClearLayer();
    Paint(1, {10, 10, 30, 20}, {0, 0, 255});
    doc->PaintingToObject();
    ASSERT_EQ(layer->GetCount(), 1);
    doc->Undo();
    EXPECT_EQ(layer->GetCount(), 0);
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(12, 12), 0);
    doc->Redo();
    ASSERT_EQ(layer->GetCount(), 1);
    ASSERT_TRUE(doc->CanObjectToPainting());
    doc->ObjectToPainting();
    EXPECT_EQ(layer->GetCount(), 0);
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(12, 12), 255);
}

// A layer that grew after the strokes (left and up) still gives the painted
// area where it lies on the canvas.
TEST_F(PaintingObjectTest, GrowthSinceTheStrokesIsFollowed) {
    C_ImageLayer* layer = AddLayer(*doc, 20, 20, 100, 60, {255, 255, 255});
    layer->GetAlphaImage()->FillBits(0);
    Paint(1, {10, 10, 30, 20}, {0, 0, 255});
    ASSERT_TRUE(layer->GrowToRect(0, 0, 200, 120));
    ASSERT_EQ(layer->GetPosition().x, 0);
    doc->PaintingToObject();
    ASSERT_EQ(layer->GetCount(), 1);
    EXPECT_TRUE(SameRect(Bounds(layer->GetAt(0)), RECT{30, 30, 50, 40}));
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(35, 35), 0);
    doc->ObjectToPainting();
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(35, 35), 255);
    EXPECT_EQ(*layer->GetAlphaImage()->GetPixelAddress(15, 15), 0);
}

// Strokes on two layers in turn: only the latest layer's run is taken, also
// when the history shows strokes of one brush as one collapsed step.
TEST_F(PaintingObjectTest, OnlyTheLatestLayersRunIsTaken) {
    frame.collapsed = true;
    doc->SetUndoLabelText("Paint Brush", 5);
    C_ImageLayer* lower = ClearLayer();
    C_ImageLayer* upper = ClearLayer();
    Paint(1, {10, 10, 20, 20}, {0, 0, 255});
    Paint(2, {50, 50, 60, 70}, {0, 255, 0});
    Paint(2, {60, 50, 70, 60}, {0, 255, 0});
    doc->PaintingToObject();
    EXPECT_EQ(lower->GetCount(), 0);
    ASSERT_EQ(upper->GetCount(), 1);
    EXPECT_TRUE(SameRect(Bounds(upper->GetAt(0)), RECT{50, 50, 70, 70}));
    EXPECT_EQ(*lower->GetAlphaImage()->GetPixelAddress(15, 15), 255);
    ASSERT_EQ(Steps(), 2);
    EXPECT_EQ(doc->GetUndoManager().GetRecord(0)->m_kind, 13);
    EXPECT_EQ(Current()->m_childCount, 2);
}

}  // namespace object_create_test
