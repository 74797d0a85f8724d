// The Layer and Mask menus of the image view, driven through its command
// routing: which items are enabled and checked in which state, what each
// command does and which undo step it leaves, and that a preview session
// holds the commands back.

#include <functional>

#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "resources/StringTable.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_layer_menu_test {

namespace {

// The canvas must reach past (3, 3), since SelectAs writes mask pixels 1 and 2 on both axes. Pixel
// (0, 0) stays outside that square, and the command table reads it to see that a mask made from
// the outline is 0 there.
constexpr int kW = 6, kH = 4;

// The frame's New Layer and the open dialog of Insert Layers, recorded.
struct LayerMenuHost : RecordingHost {
    void NewLayer() override { ++newLayers; }
    // FALSE answers like a cancelled dialog and the name string is left as it came, so a test sees
    // just that the prompt was asked for and with which title.
    BOOL PromptOpenFileName(std::string&, UINT titleId) override {
        openTitles.push_back(titleId);
        return FALSE;
    }
    int newLayers = 0;
    std::vector<UINT> openTitles;
};

class ImageViewLayerMenuTest : public DocViewWorld {
protected:
    void SetUp() override {
        // The recording host goes in before ShowView makes the view, so the view finds it from its
        // first call.
        SetImageViewHost(&menuHost);
        doc = MakeDoc(kW, kH, RGB(10, 20, 30));
        PaintGradient(*Image().GetActiveLayer()->GetImage());
        ShowView(200, 100);
    }
    void TearDown() override {
        // A test may end while still busy, which leaves the view pointing at the session widget of
        // this fixture. The pointer is cleared before the view closes; the check covers a setup
        // that failed before there was a view.
        if (view)
            view->SetSessionDialog(nullptr);
        CloseView();
    }

    // The canvas rectangle (1, 1)-(3, 3) selected (1) or lifted (2); 0 none.
    void SelectAs(int kind) {
        view->ClearSelection();
        if (kind == 0)
            return;
        C_Image mask;
        ASSERT_TRUE(mask.CreateGrey(kW, kH));
        mask.FillBits(0);
        // The bounds are half-open: x and y take the values 1 and 2, so four pixels become 255 and
        // the other twenty of the 6 x 4 mask stay 0.
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 3; ++x)
                *mask.GetPixelAddress(x, y) = 255;
        Image().GetSelectionMask().Attach(mask);
        Image().SetSelectionOffset({0, 0});
        Image().SetSelectionState(1);
        Image().UpdateSelectionOutline();
        // A floating selection is made from the outline just set, so state 1 has to be complete
        // before the view is asked to lift the pixels.
        if (kind == 2) {
            BOOL error = FALSE;
            ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
        }
        // A fatal assertion in a helper leaves the helper alone, not the calling test. After a
        // failure here the test runs on with the wrong selection, so later failures in the same
        // row may follow from this one.
        ASSERT_EQ(Image().GetSelectionState(), kind);
    }
    // A fresh one-layer document in a fresh view.
    void Reopen() {
        // The view leaves the document and is destroyed before doc is replaced, so that no view
        // stays attached to the document that goes away.
        doc->RemoveView(view.get());
        view.reset();
        doc = MakeDoc(kW, kH, RGB(10, 20, 30));
        PaintGradient(*Image().GetActiveLayer()->GetImage());
        ShowView(200, 100);
    }
    // The view takes a non-null session dialog as a running preview. The widget is a plain one and
    // is not shown; its address is enough.
    void Busy(bool on) { view->SetSessionDialog(on ? &session : nullptr); }

    // The command is sent without looking at the item's state first, so a disabled command can be
    // sent too. A true result says that the id was routed to a handler, not that anything changed:
    // a busy view returns true as well.
    bool Run(UINT id) { return view->OnCmdMsg(id, CN_COMMAND, nullptr); }
    // The state comes from the view's own update handler, run on a fresh CCmdUI. As in MFC, the
    // true asks for an id without a handler to be disabled, so a lost handler shows up as a
    // disabled item.
    CCmdUI Update(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(view.get(), true);
        return ui;
    }
    bool Enabled(UINT id) { return Update(id).m_bEnabled; }
    int Checked(UINT id) { return Update(id).m_nCheck; }
    int UndoSteps() { return Image().GetUndoManager().GetPosition(); }
    // The undo position stands one past the last step done: at position 3 the label comes from
    // record 2. At position 0 there is no such record and the label is empty.
    std::string LastLabel() {
        C_UndoManager& undo = Image().GetUndoManager();
        return undo.GetPosition() > 0 ? undo.GetRecord(undo.GetPosition() - 1)->m_label : std::string();
    }
    C_ImageLayer& Active() { return *Image().GetActiveLayer(); }

    LayerMenuHost menuHost;
    QWidget session;
};

TEST_F(ImageViewLayerMenuTest, ItemsAreEnabledByTheirRules) {
    // The two id lists of a row need not cover the whole menu. An id in neither list is simply not
    // checked in that state, so a new rule needs its id added to the rows it concerns.
    struct Row {
        const char* name;
        int layers;
        int selection;
        bool background;
        bool mask;
        bool busy;
        std::vector<UINT> enabled;
        std::vector<UINT> disabled;
    };
    // These ten ids share one rule: enabled with a layer mask while no preview runs, disabled
    // without a mask or while busy. The rows use the list whole, on either side.
    const std::vector<UINT> maskRule = {784, 788, 796, 800, 787, 794, 799, 785, 797, 555};
    // The first list is taken by value, so joining the mask ids to it leaves the caller's list
    // alone.
    auto with = [](std::vector<UINT> a, const std::vector<UINT>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Row rows[] = {
        {"one plain layer",
         1,
         0,
         false,
         false,
         false,
         {653, 650, 643, 761, 762, 758, 33490, 792, 791, 790, 795},
         with({33489, 33492, 648, 644, 789}, maskRule)},
        {"two layers, background", 2, 0, true, false, false, {644, 33489, 33492}, {648}},
        {"an outline", 1, 1, false, false, false, {789}, {648}},
        {"a floating selection", 1, 2, false, false, false, {648}, {789}},
        {"a mask", 1, 0, false, true, false, maskRule, {}},
        // A preview session: Delete and Layer from Selection ignore it, the
        // mask items and Preserve do not.
        {"busy",
         2,
         2,
         true,
         true,
         true,
         {653, 650, 643, 761, 762, 758, 33490, 644, 648, 33489, 33492},
         with({792, 791, 790, 789, 795}, maskRule)},
        {"busy with an outline", 1, 1, false, false, true, {}, {789, 648, 644}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reopen();
        // The count starts at 1 because a new document already has one layer; a row with 2 layers
        // adds one.
        for (int i = 1; i < row.layers; ++i)
            AddLayer(RGB(i, i, i));
        SelectAs(row.selection);
        if (row.background)
            Image().GetBackgroundImage().Copy(Active().GetImage());
        if (row.mask)
            Image().NewMask(TRUE);
        ASSERT_EQ(Image().HasActiveLayerMask(), row.mask ? TRUE : FALSE);
        Busy(row.busy);
        for (UINT id : row.enabled)
            EXPECT_TRUE(Enabled(id)) << id;
        for (UINT id : row.disabled)
            EXPECT_FALSE(Enabled(id)) << id;
        Busy(false);
    }
}

TEST_F(ImageViewLayerMenuTest, MaskChecksShowOnlyWhileEnabledButPreserveAlways) {
    struct Flag {
        UINT id;
        std::function<void()> set;
    };
    const Flag flags[] = {
        {784, [this] { Active().SetMaskEnabled(1); }}, {788, [this] { Active().SetMaskLinked(1); }},
        {796, [this] { Active().SetFlags(4); }},       {800, [this] { Active().SetShowMask(1); }},
        {794, [this] { Active().SetPaintOnMask(1); }},
    };
    // No mask: the flags may say anything, no item shows its mark.
    for (const Flag& flag : flags) {
        flag.set();
        EXPECT_FALSE(Enabled(flag.id)) << flag.id;
        EXPECT_EQ(Checked(flag.id), 0) << flag.id;
    }
    // Bit 2 is what item 795 shows. Unlike the mask items it needs no mask, and its mark stays
    // while a preview has the item disabled.
    Active().SetFlags(2);
    Busy(true);
    EXPECT_FALSE(Enabled(795));
    EXPECT_EQ(Checked(795), 1);
    Busy(false);
    Active().SetFlags(0);
    EXPECT_EQ(Checked(795), 0);

    // With a mask the same flags show, and go again while busy.
    Image().NewMask(TRUE);
    for (const Flag& flag : flags) {
        // The flags have to be set again: the SetFlags(0) above cleared bit 4, which item 796
        // shows, so without this its mark would be missing for the wrong reason.
        flag.set();
        EXPECT_EQ(Checked(flag.id), 1) << flag.id;
    }
    Busy(true);
    for (const Flag& flag : flags)
        EXPECT_EQ(Checked(flag.id), 0) << flag.id;
}

TEST_F(ImageViewLayerMenuTest, CommandsMakeTheirOperationWithItsUndoStep) {
    struct Row {
        UINT id;
        std::function<void()> before;
        int label;  // 0: no undo step
        std::function<bool()> done;
    };
    // The helpers capture the fixture and ask for Image() when they are called. The table is built
    // once, while Reopen replaces the document for each row, so a layer or image pointer kept here
    // would be stale by the second row.
    auto layers = [this] { return Image().GetLayerCount(); };
    auto background = [this] { Image().GetBackgroundImage().Copy(Active().GetImage()); };
    auto mask = [this] { Image().NewMask(TRUE); };
    auto visible = [this](int index) { return Image().GetLayerProps(index)->m_visible != 0; };
    const Row rows[] = {
        {33489, background, 2548, [&] { return layers() == 2; }},
        {648, [this] { SelectAs(2); }, 2488, [&] { return layers() == 2; }},
        {643, nullptr, 2229, [&] { return layers() == 2; }},
        {644, [this] { AddLayer(RGB(1, 1, 1)); }, 2230, [&] { return layers() == 1; }},
        {758, [this] { AddLayer(RGB(1, 1, 1)); }, 2290, [&] { return layers() == 1; }},
        {33490, nullptr, 2546, [this] { return Image().HasBackgroundImage() != FALSE; }},
        {33492, background, 2550, [] { return true; }},
        {761,
         [this] {
             AddLayer(RGB(1, 1, 1));
             // Layer 0 is hidden by hand first, so that the command has a layer to bring back;
             // otherwise both would be visible before it ran.
             Image().GetLayerProps(0)->m_visible = 0;
         },
         0, [&] { return visible(0) && visible(1); }},
        {762, [this] { AddLayer(RGB(1, 1, 1)); }, 0, [&] { return !visible(0) && visible(1); }},
        {792, nullptr, 2297, [this] { return Image().HasActiveLayerMask() != FALSE; }},
        {791, nullptr, 2299, [this] { return Byte(*Image().GetActiveLayerMask(), 0, 0) == 0; }},
        {790, nullptr, 2281, [this] { return Image().HasActiveLayerMask() != FALSE; }},
        {789, [this] { SelectAs(1); }, 2446,
         [this] { return Byte(*Image().GetActiveLayerMask(), 0, 0) == 0; }},
        {784, mask, 1999, [this] { return Image().IsActiveLayerMaskEnabled() == FALSE; }},
        {788, mask, 2256, [this] { return Image().IsActiveLayerMaskLinked() == FALSE; }},
        {787, mask, 2220, [this] { return Byte(*Image().GetActiveLayerMask(), 0, 0) == 0; }},
        {799, mask, 2257, [this] { return Image().GetSelectionState() == 1; }},
        {785, mask, 2009, [this] { return Image().HasActiveLayerMask() == FALSE; }},
        {797, mask, 2382, [this] { return Image().HasActiveLayerMask() == FALSE; }},
        {555, mask, 2382, [this] { return Image().HasActiveLayerMask() == FALSE; }},
        {796, mask, 0, [this] { return (Image().GetActiveLayerFlags() & 4) != 0; }},
        {800, mask, 0, [this] { return Image().IsMaskVisible() != FALSE; }},
        {794, mask, 0, [this] { return Image().IsPaintOnMask() != FALSE; }},
        {795, nullptr, 0, [this] { return (Image().GetActiveLayerFlags() & 2) != 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Reopen();
        // A row without preparation holds nullptr, which makes an empty std::function that tests
        // false; calling it would throw.
        if (row.before)
            row.before();
        // The count is taken after the preparation, which may leave steps of its own, so that the
        // comparison below concerns the command alone.
        const int steps = UndoSteps();
        const std::string before = LastLabel();
        ASSERT_TRUE(Run(row.id));
        EXPECT_TRUE(row.done());
        EXPECT_TRUE(imageHost.boxes.empty());
        if (row.label) {
            // More than one new step is accepted, but the last one must carry the command's label.
            // Commands with label 0 are held to an exactly unchanged count.
            EXPECT_GT(UndoSteps(), steps);
            EXPECT_EQ(LastLabel(), LoadStr(row.label));
        } else {
            EXPECT_EQ(UndoSteps(), steps);
        }
    }
}

TEST_F(ImageViewLayerMenuTest, FlagCommandsTurnTheirBitOverAndLeaveTheOthers) {
    // Bits 4 and 1 start set, giving 5. Command 795 turns bit 2 over, so the flags go 5, 7, 5;
    // with a mask present, 796 then takes bit 4 away and leaves 1.
    Active().SetFlags(4 | 1);
    ASSERT_TRUE(Run(795));
    EXPECT_EQ(Image().GetActiveLayerFlags(), 4 | 2 | 1);
    ASSERT_TRUE(Run(795));
    EXPECT_EQ(Image().GetActiveLayerFlags(), 4 | 1);
    Image().NewMask(TRUE);
    ASSERT_TRUE(Run(796));
    EXPECT_EQ(Image().GetActiveLayerFlags(), 1);
}

TEST_F(ImageViewLayerMenuTest, APreviewSessionHoldsEveryCommandBack) {
    AddLayer(RGB(1, 1, 1));
    Image().GetBackgroundImage().Copy(Active().GetImage());
    Image().NewMask(TRUE);
    const int steps = UndoSteps();
    const int flags = Image().GetActiveLayerFlags();
    Busy(true);
    // The ids are sent although their items may be disabled. Each must be accepted by the routing
    // and still leave the undo position, layer count and flags as they were.
    for (UINT id : {653u, 650u, 643u, 33489u, 648u, 761u, 762u, 758u, 644u, 33490u, 33492u, 792u, 791u,
                    790u, 789u, 784u, 788u,   796u, 800u, 787u, 794u, 799u, 785u,   797u,   555u, 795u})
        ASSERT_TRUE(Run(id)) << id;
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Image().GetLayerCount(), 2);
    EXPECT_EQ(Image().GetActiveLayerFlags(), flags);
    EXPECT_FALSE(Image().IsMaskVisible());
    EXPECT_EQ(menuHost.newLayers, 0);
    EXPECT_TRUE(menuHost.openTitles.empty());

    // Idle again, New Layer and Insert go to the frame's dialogs.
    Busy(false);
    ASSERT_TRUE(Run(653));
    EXPECT_EQ(menuHost.newLayers, 1);
    ASSERT_TRUE(Run(650));
    EXPECT_EQ(menuHost.openTitles, std::vector<UINT>{2173});
}

TEST_F(ImageViewLayerMenuTest, DeleteOnOneLayerAndViewCurrentOfTheActiveLayer) {
    // Delete on a one-layer image does nothing, even when sent anyway.
    ASSERT_TRUE(Run(644));
    EXPECT_EQ(Image().GetLayerCount(), 1);
    EXPECT_EQ(UndoSteps(), 0);

    AddLayer(RGB(1, 1, 1));
    AddLayer(RGB(2, 2, 2));
    // The middle one of three layers is made active, so the command has to hide a layer on either
    // side of it: the expected visibility is 0, 1, 0.
    Image().SetActiveLayerIndex(1);
    ASSERT_TRUE(Run(762));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Image().GetLayerProps(i)->m_visible != 0, i == 1) << i;
}

}  // namespace

}  // namespace image_view_layer_menu_test
