// The view's command bodies and menu tables: the update rules of the Edit,
// View, Image and Color entries, the flips of a layer and of a selection,
// making a palette layer take pasted pixels, Paste As a New Layer, Edit >
// Clear with the Path tool, the palette commands, the animation switch and
// the layer operations the frame reaches.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>

#include "colour/ui/PhotoPackageDlg.h"
#include "common/PresetFiles.h"
#include "common/Settings.h"
#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "document/ui/BackgroundColorDlg.h"
#include "effects/PhotoPackage.h"
#include "image/Buttonize.h"
#include "paint/GradientModel.h"
#include "resources/Resource.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_commands_test {

namespace {

// Many expected values below are worked out from this size and from PaintGradient, which gives
// pixel (x, y) the colour RGB(10x, 10y, 77). The last column is 5 and the last row 3, hence the
// recurring 50 and 30. A new size means new literals.
constexpr int kW = 6, kH = 4;

// What the commands ask of the frame: the clipboard, the current tool, the
// rulers and grid kept for new windows, the open dialog.
struct CommandsHost : PastingHost {
    BOOL ClipboardHasImage() override { return clipboard; }
    int GetCurrentTool() override { return tool; }
    void SetViewRulers(int shown) override { rulers.push_back(shown); }
    void SetGridSettings(const GridSettings& record) override { grids.push_back(record); }
    // The title id is recorded before the answer is chosen, so a cancelled prompt still shows up
    // in openTitles. An empty openAnswer plays the part of the user pressing Cancel.
    BOOL PromptOpenFileName(std::string& name, UINT titleId) override {
        openTitles.push_back(titleId);
        if (openAnswer.empty())
            return FALSE;
        name = openAnswer;
        return TRUE;
    }
    void NotifyActiveImageView() override { ++notified; }
    // Photo Package: the frame's Buttonize record and gradients, and the pages it opens.
    void GetButtonizeOptions(ButtonizeSettings& options) override { options = buttonize; }
    // The count of calls lets a test prove that the gradients were not asked for. The caller gets
    // a pointer to the host's own single record, which stays owned by the host.
    const C_GradientModel* GetGradientRecords(int& count) override {
        ++gradientAsks;
        count = 1;
        return &gradient;
    }
    // The page is copied into an image the host owns, so a test can still inspect it after the
    // command has returned.
    void NewPhotoPackageDocument(C_Image* image, double resolution) override {
        pages.push_back(std::make_unique<C_Image>());
        pages.back()->Copy(image);
        resolutions.push_back(resolution);
    }
    BOOL clipboard = FALSE;
    int tool = 0;
    std::vector<int> rulers;
    std::vector<GridSettings> grids;
    std::vector<UINT> openTitles;
    std::string openAnswer;
    int notified = 0;
    ButtonizeSettings buttonize;
    C_GradientModel gradient;
    int gradientAsks = 0;
    std::vector<std::unique_ptr<C_Image>> pages;
    std::vector<double> resolutions;
};

// A 16-colour palette image whose pixel (x, y) holds index (x + y) % 16.
void MakePaletteImage(C_Image& image, int w, int h) {
    // RGBQUAD lists blue first, so entry 1 is blue 16, green 239, red 5. Green falls by 16 from
    // entry to entry, which makes it enough on its own to tell two entries apart.
    RGBQUAD table[16];
    for (int i = 0; i < 16; ++i)
        table[i] = RGBQUAD{BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 5), 0};
    ASSERT_TRUE(image.Create(w, h, false, table, 16));
    // At the 6 by 4 size used here the sum stays below 16, so no index wraps: (2, 1) holds 3 and
    // (5, 3) holds 8.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = BYTE((x + y) % 16);
}

// Fixture that shows one document of a single gradient layer in a view and drives it as the frame
// would: Run sends a command, Update asks for the state of its menu entry, and Labels tells which
// undo steps came of it. The frame's side is played by commandsHost, whose fields a test sets
// beforehand and reads afterwards.
class ImageViewCommandsTest : public DocViewWorld {
protected:
    // The host is installed before the view is shown, so the view finds it from the start. The
    // gradient is painted straight into the layer's pixels and leaves no undo step, which the
    // exact label lists in the tests depend on.
    void SetUp() override {
        SetImageViewHost(&commandsHost);
        doc = MakeDoc(kW, kH, RGB(0, 0, 0));
        PaintGradient(Layer());
        ShowView(200, 100);
    }
    // The view is closed here and not left to the base class, because commandsHost is a member of
    // this class and is destroyed before the base's members are.
    void TearDown() override { CloseView(); }
    C_Image& Layer() { return *Image().GetActiveLayer()->GetImage(); }

    // The active layer's picture replaced (same size), without an undo step.
    void ReplaceLayer(C_Image& picture) { Layer().Attach(picture); }
    // Coordinates are those of the document, with right and bottom exclusive. A failed ASSERT
    // leaves only this helper, not the calling test, so the test would run on without a floating
    // selection.
    void Float(RECT rect) {
        Select(rect);
        BOOL error = FALSE;
        ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
        ASSERT_EQ(Image().GetSelectionState(), 2);
    }
    // A table row's selection over (1, 1)-(3, 3): 0 none, 1 an outline, 2 floating.
    void SelectAs(int kind) {
        // Starting from no selection keeps a table row independent of the row before it, and it is
        // all that kind 0 needs.
        view->ClearSelection();
        if (kind == 1)
            Select({1, 1, 3, 3});
        else if (kind == 2)
            Float({1, 1, 3, 3});
    }
    // True means that the command was handled, not that it changed anything: the palette swap on a
    // 24-bit layer returns true and leaves no undo step. Tests therefore check the effects
    // separately.
    bool Run(UINT id) { return view->OnCmdMsg(id, CN_COMMAND, nullptr); }
    // The command's update handler fills in the object, and the copy returned carries the enabled
    // flag, the check mark and the text for the caller to compare.
    CCmdUI Update(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(view.get(), true);
        return ui;
    }
    bool Enabled(UINT id) { return Update(id).m_bEnabled; }
    // Labels come oldest first and stop at the undo position, not at the end of the recorded
    // steps. Calling back() on the result needs at least one step.
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        C_UndoManager& undo = Image().GetUndoManager();
        for (int i = 0; i < undo.GetPosition(); ++i)
            labels.push_back(undo.GetRecord(i)->m_label);
        return labels;
    }

    CommandsHost commandsHost;
};

TEST_F(ImageViewCommandsTest, EditEntriesFollowBusyClipboardAndSelection) {
    QWidget dialog;
    struct Row {
        const char* name;
        bool busy;
        BOOL clipboard;
        int selection;  // 0 none, 1 outline, 2 floating
        std::vector<UINT> enabled;
        std::vector<UINT> disabled;
    };
    // Entry 584 needs both a clipboard image and a selection: it is off when either one is
    // lacking. The busy row repeats the clipboard and outline row, where the clipboard entries are
    // enabled, so only the session dialog can account for the difference. Entries that a row
    // leaves out are not checked for that state.
    const Row rows[] = {
        {"idle, empty clipboard", false, FALSE, 0, {57635, 575}, {582, 581, 583, 584}},
        {"clipboard, no selection", false, TRUE, 0, {582, 581, 583}, {584}},
        {"clipboard and outline", false, TRUE, 1, {582, 581, 583, 584}, {}},
        {"clipboard and floating", false, TRUE, 2, {584}, {}},
        {"outline, empty clipboard", false, FALSE, 1, {57635}, {584}},
        {"busy", true, TRUE, 1, {}, {57635, 575, 582, 581, 583, 584}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SelectAs(row.selection);
        commandsHost.clipboard = row.clipboard;
        // A non-null session dialog is what makes the view busy; the widget is not shown and
        // serves only as a pointer.
        view->SetSessionDialog(row.busy ? &dialog : nullptr);
        for (UINT id : row.enabled)
            EXPECT_TRUE(Enabled(id)) << id;
        for (UINT id : row.disabled)
            EXPECT_FALSE(Enabled(id)) << id;
    }
    // The last row leaves the view pointing at a local widget that dies with this test, before
    // TearDown closes the view, so the pointer has to be taken back here.
    view->SetSessionDialog(nullptr);
}

TEST_F(ImageViewCommandsTest, ImageAndColorEntriesFollowDepthLayersAndBusy) {
    QWidget dialog;
    for (UINT id : {715u, 716u})
        EXPECT_TRUE(Enabled(id));
    for (UINT id : {732u, 729u, 730u})
        EXPECT_FALSE(Enabled(id)) << id;  // 24-bit
    for (UINT id : {501u, 720u, 721u, 722u, 723u})
        EXPECT_FALSE(Enabled(id)) << id;  // one layer

    // Only the layer's depth changes here, so the three palette entries that were off on the
    // 24-bit layer must now come on because of it.
    C_Image palette;
    MakePaletteImage(palette, kW, kH);
    ReplaceLayer(palette);
    for (UINT id : {732u, 729u, 730u})
        EXPECT_TRUE(Enabled(id)) << id;

    // A second layer is the one condition the layer and animation entries were waiting for.
    AddLayer(RGB(1, 2, 3));
    for (UINT id : {501u, 720u, 721u, 722u, 723u})
        EXPECT_TRUE(Enabled(id)) << id;
    view->SetSessionDialog(&dialog);
    for (UINT id : {715u, 716u, 501u, 720u, 723u})
        EXPECT_FALSE(Enabled(id)) << id;
    // Entry 501 was just shown to be disabled during a session, so the session has to end before
    // the animation can be started.
    view->SetSessionDialog(nullptr);

    // While the layers play, Animate is checked and the frame keys rest.
    ASSERT_TRUE(Run(501));
    ASSERT_NE(doc->GetAnimationPlayback(), nullptr);
    EXPECT_EQ(Update(501).m_nCheck, 1);
    EXPECT_FALSE(Enabled(722));
    // The same command stops what it started. The playback object exists only while the layers
    // play, so a null pointer is the sign that it has ended.
    ASSERT_TRUE(Run(501));
    EXPECT_EQ(doc->GetAnimationPlayback(), nullptr);
    EXPECT_EQ(Update(501).m_nCheck, 0);
}

TEST_F(ImageViewCommandsTest, CropEntryNamesWhatItWouldCropTo) {
    struct Row {
        const char* name;
        int selection;
        bool cropRect;
        bool enabled;
        const char* text;
    };
    // Only an outline changes the wording. A floating selection alone gives nothing to crop to,
    // but a crop rectangle enables the entry even over one, and the text then stays the plain one.
    const Row rows[] = {
        {"nothing", 0, false, false, "&Crop..."},
        {"outline", 1, false, true, "&Crop to Selection"},
        {"floating", 2, false, false, "&Crop..."},
        {"crop rectangle over a floating selection", 2, true, true, "&Crop..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SelectAs(row.selection);
        // The flag is written for each row, false included, so that no row inherits the state of
        // an earlier one.
        Image().SetHasCropRect(row.cropRect);
        // Two command ids stand for the same crop and must agree in both state and text.
        for (UINT id : {710u, 890u}) {
            const CCmdUI ui = Update(id);
            EXPECT_EQ(ui.m_bEnabled, row.enabled) << id;
            EXPECT_EQ(ui.m_strText, row.text) << id;
        }
    }
}

TEST_F(ImageViewCommandsTest, RulersAndGridAreCheckedAndBecomeTheDefaults) {
    EXPECT_EQ(Update(975).m_nCheck, 0);
    ASSERT_TRUE(Run(975));
    EXPECT_TRUE(view->GetRulersShown());
    EXPECT_EQ(Update(975).m_nCheck, 1);
    ASSERT_TRUE(Run(975));
    EXPECT_FALSE(view->GetRulersShown());
    // Each switch reports the new state to the host, so turning the rulers on and off again leaves
    // 1 and then 0.
    EXPECT_EQ(commandsHost.rulers, (std::vector<int>{1, 0}));

    // The size is set first to show that the command turns on only the show flag and hands the
    // host the whole record, with the 7 intact.
    GridSettings grid;
    grid.size = 7;
    view->SetGridSettings(grid);
    ASSERT_TRUE(Run(970));
    EXPECT_EQ(Update(970).m_nCheck, 1);
    ASSERT_EQ(commandsHost.grids.size(), 1u);
    EXPECT_EQ(commandsHost.grids[0].show, 1);
    EXPECT_EQ(commandsHost.grids[0].size, 7);

    view->SetZoomLevel(4, FALSE);
    ASSERT_TRUE(Run(997));
    EXPECT_EQ(view->GetZoomLevel(), 1);
}

TEST_F(ImageViewCommandsTest, BackgroundColorOpensTheDialogForThisDocument) {
    Image().SetBackgroundColor(RGB(200, 255, 200));
    int mode = -1;
    COLORREF shown = 0;
    // The command blocks in the dialog's own event loop, so the timer has to be queued before Run
    // and fires once the dialog is up. The ASSERT inside leaves only the lambda; mode then stays
    // -1 and the check after Run fails.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<C_BackgroundColorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        mode = dialog->GetMode();
        shown = dialog->GetColor();
        dialog->EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(Run(918));
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(shown, RGB(200, 255, 200));
    // The dialog was cancelled, so the document must keep the colour it had.
    EXPECT_EQ(Image().GetBackgroundColor(), RGB(200, 255, 200));
}

TEST_F(ImageViewCommandsTest, FlipsMirrorTheLayerAndUndoPutsItBack) {
    // Mirrored left to right, (0, 0) shows what was at (5, 0), RGB(50, 0, 77). The vertical flip
    // that follows works on that result, so (0, 0) then shows the original (5, 3), RGB(50, 30,
    // 77).
    ASSERT_TRUE(Run(715));
    EXPECT_EQ(At(Layer(), 0, 0), RGB(50, 0, 77));
    EXPECT_EQ(At(Layer(), 5, 3), RGB(0, 30, 77));
    ASSERT_TRUE(Run(716));
    EXPECT_EQ(At(Layer(), 0, 0), RGB(50, 30, 77));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Image flip horizontal", "Image flip vertical"}));
    // Each flip is a step of its own, so two undos are needed to reach the original corners.
    Image().Undo();
    Image().Undo();
    EXPECT_EQ(At(Layer(), 0, 0), RGB(0, 0, 77));
    EXPECT_EQ(At(Layer(), 5, 3), RGB(50, 30, 77));
}

TEST_F(ImageViewCommandsTest, FlippingAnOutlineFloatsACopyAndFlipsTheCopy) {
    // The rectangle covers columns 1 to 3 and rows 0 and 1. Flipped vertically, (1, 0) takes the
    // pixel of (1, 1), RGB(10, 10, 77); flipped horizontally, it takes that of (3, 0), RGB(30, 0,
    // 77).
    Select({1, 0, 4, 2});
    ASSERT_TRUE(Run(716));
    ASSERT_EQ(Image().GetSelectionState(), 2);
    // The layer keeps its pixels; the floating copy is upside down.
    EXPECT_EQ(At(Layer(), 1, 0), RGB(10, 0, 77));
    C_Image& floating = Image().GetSavedSelection();
    // The floating picture has its own origin, so a document position becomes a pixel in it by
    // subtracting this offset.
    POINT offset = Image().GetSelectionOffset();
    EXPECT_EQ(At(floating, 1 - offset.x, 0 - offset.y), RGB(10, 10, 77));
    EXPECT_EQ(Labels().back(), "Selection flip vertical");
    // This takes back the flip but not the floating: the saved selection is still there with its
    // pixels upright, and the next flip works on it directly.
    Image().Undo();
    EXPECT_EQ(At(Image().GetSavedSelection(), 1 - offset.x, 0 - offset.y), RGB(10, 0, 77));

    ASSERT_TRUE(Run(715));
    offset = Image().GetSelectionOffset();
    EXPECT_EQ(At(Image().GetSavedSelection(), 1 - offset.x, 0 - offset.y), RGB(30, 0, 77));
    EXPECT_EQ(Labels().back(), "Selection flip horizontal");
}

TEST_F(ImageViewCommandsTest, APaletteLayerTakesPixelsOfItsOwnKindAndOtherwiseBecomes24Bit) {
    struct Row {
        const char* name;
        int layer;   // 0 24-bit, 1 grey, 2 colour palette
        int pasted;  // the same kinds
        bool converted;
    };
    // A 24-bit layer takes palette pixels as it is. A grey layer keeps its depth only for grey
    // pixels, and a palette layer does for pixels with the same palette; the other pairs here
    // raise the layer to 24-bit.
    const Row rows[] = {
        {"24-bit layer, palette pixels", 0, 2, false},     {"grey layer, grey pixels", 1, 1, false},
        {"grey layer, colour palette pixels", 1, 2, true}, {"palette layer, palette pixels", 2, 2, false},
        {"palette layer, 24-bit pixels", 2, 0, true},      {"grey layer, 24-bit pixels", 1, 0, true},
    };
    auto make = [](C_Image& image, int kind) {
        if (kind == 0) {
            ASSERT_TRUE(image.Create(kW, kH, true, nullptr, 0));
            PaintGradient(image);
        } else if (kind == 1) {
            ASSERT_TRUE(image.CreateGrey(kW, kH));
            image.FillBits(90);
        } else {
            MakePaletteImage(image, kW, kH);
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Steps of the previous row would otherwise remain in the label list, which is compared as
        // a whole.
        Image().ClearUndo();
        C_Image layer, pasted;
        make(layer, row.layer);
        make(pasted, row.pasted);
        // The depth and a copy of the picture are taken before ReplaceLayer hands the image to
        // Attach, so the checks below do not depend on what Attach leaves behind in it.
        const bool was24 = layer.Is24Bit();
        C_Image before;
        ASSERT_TRUE(before.Copy(&layer));
        ReplaceLayer(layer);
        ASSERT_TRUE(view->EnsureLayerTakesImage(pasted));
        EXPECT_EQ(Layer().Is24Bit(), was24 || row.converted);
        if (!row.converted) {
            EXPECT_TRUE(Labels().empty());
            continue;
        }
        EXPECT_EQ(Labels(), std::vector<std::string>{"Image color depth increase"});
        // The colours stay; undo brings the palette picture back.
        RGBQUAD entry = before.GetPalette()[Byte(before, 2, 1)];
        // The expected colour is looked up through the old palette. For the colour palette, (2, 1)
        // holds index 3, whose entry is blue 48, green 207, red 15, so the converted pixel must be
        // RGB(15, 207, 48).
        EXPECT_EQ(At(Layer(), 2, 1), RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue));
        Image().Undo();
        EXPECT_FALSE(Layer().Is24Bit());
        EXPECT_EQ(Byte(Layer(), 2, 1), Byte(before, 2, 1));
    }
}

TEST_F(ImageViewCommandsTest, PasteAsANewLayerWithoutAMaskSelectsEveryPixel) {
    C_Image picture;
    ASSERT_TRUE(picture.Create(3, 2, true, nullptr, 0));
    picture.FillColor(RGB(200, 10, 20));
    commandsHost.clipboard = TRUE;
    commandsHost.pastePixels = &picture;
    ASSERT_TRUE(Run(581));
    ASSERT_EQ(Image().GetLayerCount(), 2);
    EXPECT_EQ(Image().GetActiveLayerIndex(), 1);
    // The picture lands centred; its mask selects all of it.
    C_ImageLayer* layer = Image().GetActiveLayer();
    ASSERT_NE(layer->GetMask(), nullptr);
    // A 3 by 2 picture centred on 6 by 4 starts at (6 - 3) / 2 = 1 and (4 - 2) / 2 = 1, so it
    // covers columns 1 to 3 and rows 1 and 2. Image and mask each have an offset of their own, and
    // each is read through its own.
    const POINT position = layer->GetPosition();
    const POINT maskOffset = layer->GetMaskOffset();
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 4; ++x) {
            EXPECT_EQ(At(*layer->GetImage(), x - position.x, y - position.y), RGB(200, 10, 20));
            EXPECT_EQ(Byte(*layer->GetMask(), x - maskOffset.x, y - maskOffset.y), 255) << x << "," << y;
        }
    EXPECT_EQ(Labels(), std::vector<std::string>{"Paste new Layer"});
    // Checking for no message here makes sure that the one expected below comes from the second
    // paste.
    EXPECT_TRUE(imageHost.boxes.empty());

    // Nothing readable on the clipboard: the memory message, nothing pasted.
    commandsHost.pastePixels = nullptr;
    ASSERT_TRUE(Run(581));
    EXPECT_EQ(Image().GetLayerCount(), 2);
    EXPECT_EQ(imageHost.boxes, std::vector<std::string>{"out of memory"});
}

TEST_F(ImageViewCommandsTest, ClearWithThePathToolNeverClearsTheSelection) {
    Select({1, 1, 3, 3});
    // With this tool the command still counts as handled, but the outline, the alpha of the
    // selected pixel (2, 2) and the undo list must all stay as they were.
    commandsHost.tool = 304;
    ASSERT_TRUE(Run(575));
    EXPECT_EQ(Image().GetSelectionState(), 1);
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(Byte(*Image().GetActiveLayer()->GetAlphaImage(), 2, 2), 255);

    // Under another tool the same command on the same selection does clear, taking the alpha from
    // 255 to 0. This shows that it was the tool that held it back before.
    commandsHost.tool = 308;
    ASSERT_TRUE(Run(575));
    EXPECT_EQ(Byte(*Image().GetActiveLayer()->GetAlphaImage(), 2, 2), 0);
    EXPECT_EQ(Labels(), std::vector<std::string>{"Edit delete operation"});
}

TEST_F(ImageViewCommandsTest, PaletteSwapExchangesTheDrawingColoursAndDoesNothingOn24Bit) {
    ASSERT_TRUE(Run(732));
    EXPECT_TRUE(Labels().empty());

    C_Image palette;
    MakePaletteImage(palette, kW, kH);
    palette.SetForegroundColor(RGB(0, 255, 0));
    palette.SetBackgroundColor(RGB(16, 239, 5));
    ReplaceLayer(palette);
    const int first = Layer().GetForegroundIndex();
    const int second = Layer().GetBackgroundIndex();
    // Swapping an entry with itself would change nothing and the checks below would prove nothing,
    // so the two indices must differ.
    ASSERT_NE(first, second);
    const RGBQUAD before = Layer().GetPalette()[first];
    ASSERT_TRUE(Run(732));
    EXPECT_EQ(Labels(), std::vector<std::string>{"Palette entry swap"});
    // The count covers the whole test, so it also shows that the first run, on the 24-bit layer,
    // did not notify the host.
    EXPECT_EQ(commandsHost.notified, 1);
    EXPECT_EQ(Layer().GetPalette()[second].rgbGreen, before.rgbGreen);
    EXPECT_NE(Layer().GetPalette()[first].rgbGreen, before.rgbGreen);
    Image().Undo();
    EXPECT_EQ(Layer().GetPalette()[first].rgbGreen, before.rgbGreen);
}

TEST_F(ImageViewCommandsTest, PaletteOpenReadsTheFileOrSaysItCannot) {
    C_Image palette;
    MakePaletteImage(palette, kW, kH);
    ReplaceLayer(palette);
    const std::filesystem::path good = env.Root() / "warm.pal";
    // With blue first in RGBQUAD these are red, green, blue and a dark grey, so entry 2 is the one
    // with rgbBlue at 255.
    RGBQUAD entries[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {9, 9, 9, 0}};
    WritePaletteTextFile(good, entries, 4);
    const std::filesystem::path bad = env.Root() / "bad.pal";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command reads the file.
    std::ofstream(bad) << "x\n";

    // The setting names the file the dialog starts with, so accepting it unchanged picks that
    // file. The accept is queued before Run because the dialog blocks, and it is invoked by name
    // because QFileDialog declares accept as protected.
    auto open = [&](const std::filesystem::path& file) {
        WriteSettingStringNamed(IDS_SEC_COLORCONV, "PalIOFileName", file.string());
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                QMetaObject::invokeMethod(dialog, "accept");
        });
        ASSERT_TRUE(Run(729));
    };
    // The unreadable file goes first: it must bring up the message and leave no undo step, so the
    // label list after the good file holds exactly one entry.
    open(bad);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 2154u);
    EXPECT_TRUE(Labels().empty());

    open(good);
    EXPECT_EQ(Labels(), std::vector<std::string>{"Palette change from disk file"});
    // The picture was made for 16 colours, and pixel (5, 3) held index 8, which a table of four
    // does not have. Reading the file therefore has to correct the pixels as well as the palette.
    EXPECT_EQ(Layer().GetColorCount(), 4);
    EXPECT_EQ(Layer().GetPalette()[2].rgbBlue, 255);
    // Indices past the new palette's end take its last entry.
    EXPECT_EQ(Byte(Layer(), 5, 3), 3);
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_COLORCONV, "PalIOFileName", ""), good.string());
    // One undo brings back the full table of 16, so the old palette has to be part of the step.
    Image().Undo();
    EXPECT_EQ(Layer().GetColorCount(), 16);
}

TEST_F(ImageViewCommandsTest, LayerOperationsOfTheFrame) {
    // The calls go through this interface and not through command ids, so the return values tell
    // whether the operation took place.
    C_ImageViewToolAccess& tools = *view;
    EXPECT_FALSE(tools.HasSeveralLayers());
    EXPECT_FALSE(tools.DeleteActiveLayer());  // the only layer stays
    EXPECT_EQ(Image().GetLayerCount(), 1);
    EXPECT_FALSE(tools.CanLayerFromSelection());
    EXPECT_FALSE(tools.LayerFromSelection());  // nothing floats
    EXPECT_EQ(Image().GetLayerCount(), 1);

    // From here the layer count goes 1, 2, 1, 2: the floating pixels become a layer, that layer is
    // deleted, and the remaining one is cloned.
    Float({1, 1, 3, 3});
    EXPECT_TRUE(tools.CanLayerFromSelection());
    EXPECT_TRUE(tools.LayerFromSelection());
    EXPECT_EQ(Image().GetLayerCount(), 2);
    EXPECT_TRUE(tools.HasSeveralLayers());
    EXPECT_TRUE(tools.DeleteActiveLayer());
    EXPECT_EQ(Image().GetLayerCount(), 1);
    EXPECT_TRUE(tools.CloneActiveLayer());
    EXPECT_EQ(Image().GetLayerCount(), 2);

    // Insert Layers from File: a cancelled dialog inserts nothing; a file's
    // layers go above the active one.
    EXPECT_FALSE(tools.InsertLayersFromFile());
    EXPECT_EQ(commandsHost.openTitles, std::vector<UINT>{2173});
    const std::filesystem::path file = env.Root() / "two.bmp";
    QImage picture(kW, kH, QImage::Format_RGB888);
    picture.fill(QColor(1, 200, 3));
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "BMP"));
    commandsHost.openAnswer = file.string();
    // Making the bottom layer active fixes where the file's layer must land: at index 1, directly
    // above it and below the clone, not on top of the stack.
    Image().SetActiveLayerIndex(0);
    EXPECT_TRUE(tools.InsertLayersFromFile());
    ASSERT_EQ(Image().GetLayerCount(), 3);
    EXPECT_EQ(At(*Image().GetLayer(1)->GetImage(), 0, 0), RGB(1, 200, 3));
    EXPECT_EQ(Labels().back(), "Insert Layers from File");
}

TEST_F(ImageViewCommandsTest, TheFramesLayerOperationsWaitWhileAPreviewSessionRuns) {
    C_ImageViewToolAccess& tools = *view;
    // With a second layer present, the rule that the only layer stays cannot be the reason for the
    // refused delete below.
    ASSERT_TRUE(tools.CloneActiveLayer());
    ASSERT_EQ(Image().GetLayerCount(), 2);
    const C_Image* active = &Layer();
    // A preview session works on the active layer's image.
    QWidget dialog;
    view->SetSessionDialog(&dialog);
    EXPECT_FALSE(tools.DeleteActiveLayer());
    EXPECT_FALSE(tools.InsertLayersFromFile());
    view->SetSessionDialog(nullptr);
    EXPECT_EQ(Image().GetLayerCount(), 2);
    // Comparing addresses, not pixels, shows that the image object a session works on was not
    // replaced.
    EXPECT_EQ(&Layer(), active);
    // The insert must be refused before the file prompt, not after the user has chosen a file.
    EXPECT_TRUE(commandsHost.openTitles.empty());
}

TEST_F(ImageViewCommandsTest, TheSimpleCropWaitsWhileAPreviewSessionRuns) {
    C_ImageViewToolAccess& tools = *view;
    // GetCropRect gives access to the stored rectangle itself, so the assignment sets it. With
    // right and bottom exclusive, it is 4 - 1 = 3 wide and 3 - 1 = 2 high.
    Image().GetCropRect() = RECT{1, 1, 4, 3};
    Image().SetHasCropRect(TRUE);
    QWidget dialog;
    view->SetSessionDialog(&dialog);
    tools.ApplySimpleCrop();  // Crop Now! of the frame
    Run(879);                 // Enter
    view->SetSessionDialog(nullptr);
    EXPECT_EQ(Image().GetCanvasSize().x, kW);
    EXPECT_EQ(Image().GetCanvasSize().y, kH);
    EXPECT_TRUE(Image().HasCropRect());
    EXPECT_TRUE(Labels().empty());
    // The same command, with only the session gone, now crops to 3 by 2. The rectangle therefore
    // has to survive the refused attempts.
    Run(879);
    EXPECT_EQ(Image().GetCanvasSize().x, 3);
    EXPECT_EQ(Image().GetCanvasSize().y, 2);
}

TEST_F(ImageViewCommandsTest, TheCurrentPictureIsTheCompositeTheSelectedPartOrTheFloatingPixels) {
    C_Image picture;
    C_Image* out = &picture;
    int w = 0, h = 0;
    ASSERT_TRUE(view->GetCurrentPicture(out));
    picture.GetSize(w, h);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(At(picture, 4, 2), RGB(40, 20, 77));

    // The result is the selected part alone, 3 by 2, with an origin of its own: its (0, 0) is
    // document pixel (1, 1), RGB(10, 10, 77).
    Select({1, 1, 4, 3});
    ASSERT_TRUE(view->GetCurrentPicture(out));
    picture.GetSize(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(At(picture, 0, 0), RGB(10, 10, 77));

    view->ClearSelection();
    Float({2, 0, 4, 1});
    ASSERT_TRUE(view->GetCurrentPicture(out));
    // The picture must have the size of the floating image and not that of the selected rectangle,
    // so the pixel below is found through the selection offset.
    EXPECT_TRUE(picture.IsSameSize(Image().GetSavedSelection()));
    const POINT offset = Image().GetSelectionOffset();
    EXPECT_EQ(At(picture, 2 - offset.x, 0 - offset.y), RGB(20, 0, 77));
}

// Photo Package renders the current picture with the dialog's choices and
// opens the page at the chosen resolution; Cancel opens nothing. The frame's
// gradients are read only for a buttonized page.
TEST_F(ImageViewCommandsTest, PhotoPackageOpensThePageOfTheCurrentPicture) {
    struct Row {
        int answer, buttonize;
    };
    for (const Row& row : {Row{IDCANCEL, 0}, Row{IDOK, 0}, Row{IDOK, 1}}) {
        SCOPED_TRACE(row.buttonize);
        // The host lives through all three rows, so its records are emptied to count only what
        // this row causes.
        commandsHost.pages.clear();
        commandsHost.resolutions.clear();
        commandsHost.gradientAsks = 0;
        // The dialog's choices are set up as stored settings, so the test has only to press a
        // button in it. The literals in the RenderPhotoPackage call below must match these values.
        WriteSettingIntNamed(IDS_SEC_PREFERENCES, "PPkgLayout", 4);
        WriteSettingIntNamed(IDS_SEC_PREFERENCES, "PPkgResolution", 40);
        WriteSettingIntNamed(IDS_SEC_PREFERENCES, "PPkgCrop", 1);
        WriteSettingIntNamed(IDS_SEC_PREFERENCES, "PPkgEnlarge", 1);
        WriteSettingIntNamed(IDS_SEC_PREFERENCES, "PPkgButtonize", row.buttonize);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<PhotoPackageDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Without this flag, the Cancel row would also pass if the dialog had not come up at
            // all, since no page is expected there.
            shown = true;
            QTest::mouseClick(dialog->GetDlgItem<QAbstractButton>(row.answer), Qt::LeftButton);
        });
        ASSERT_TRUE(Run(738));
        EXPECT_TRUE(shown);
        if (row.answer == IDCANCEL) {
            EXPECT_TRUE(commandsHost.pages.empty());
            continue;
        }
        ASSERT_EQ(commandsHost.pages.size(), 1u);
        EXPECT_EQ(commandsHost.resolutions, std::vector<double>{40.0});
        // The expected count is the row's own switch: 0 without a buttonized border and 1 with it.
        EXPECT_EQ(commandsHost.gradientAsks, row.buttonize);
        // The reference page is built from the same picture, rendered in place with the same
        // choices. The border record is passed only for the buttonized row; a null pointer stands
        // for no border.
        C_Image expected;
        C_Image* picture = &expected;
        ASSERT_TRUE(view->GetCurrentPicture(picture));
        PhotoPackageButtonize border{commandsHost.buttonize, &commandsHost.gradient, 1};
        ASSERT_TRUE(RenderPhotoPackage(expected, 4, 40, TRUE, TRUE, row.buttonize ? &border : nullptr));
        const C_Image& page = *commandsHost.pages.front();
        ASSERT_TRUE(page.IsSameSize(expected));
        // A grid of 64 by 58 points is compared instead of each pixel. The limits suit a page at
        // resolution 40, and the size check above lets both images be read at the same
        // coordinates.
        for (int y = 0; y < 400; y += 7)
            for (int x = 0; x < 320; x += 5)
                ASSERT_EQ(At(page, x, y), At(expected, x, y)) << x << "," << y;
        EXPECT_TRUE(boxes.empty());
    }
}

}  // namespace

}  // namespace image_view_commands_test
