/*
 * Exercises a layered image in memory: its starting state, resolution and delay arithmetic, its
 * link to a document, the modal tools and the playback of layers as frames. Two fixtures build on
 * the shared document fixture, whose fake host supplies settings and records calls. One removes
 * the tool factory after each test, because that pointer is global; the other prepares a
 * three-layer image attached to a fake document. Playback needs no real time: the tests call the
 * timer handler themselves and read the delays that the fake window was given.
 */
#include "document/LayeredImage.h"

#include <gtest/gtest.h>

#include "document/tests/DocumentTestSupport.h"

namespace {

class FakeTool : public C_ModalToolState {
public:
    FakeTool() { ++live; }
    ~FakeTool() override { --live; }
    // Counts the tool states alive at the moment, across all tests. A state left behind by one
    // test would upset the counts in the next.
    static inline int live = 0;
};

class FakeToolFactory : public C_ModalToolFactory {
public:
    C_ModalToolState* CreateFreeTransformTool() override { return fail ? nullptr : new FakeTool; }
    C_ModalToolState* CreateAdvancedCropTool() override { return fail ? nullptr : new FakeTool; }
    C_ModalToolState* CreateFreeDeformTool() override { return fail ? nullptr : new FakeTool; }
    // Makes all three creators return null, as a tool that cannot be started would.
    bool fail = false;
};

class LayeredImageTest : public DocumentTest {
protected:
    void TearDown() override {
        // The tests install a factory that is local to their body and already gone here, so the
        // global pointer must be cleared before another test starts a tool.
        SetModalToolFactory(nullptr);
        DocumentTest::TearDown();
    }
};

TEST_F(LayeredImageTest, NewImageHasOneEmptyLayerAndTheHostsSettings) {
    // Set before the image is built, because the constructor is what takes the colour over from
    // the host.
    host.background = RGB(1, 2, 3);
    C_LayeredImage image;
    EXPECT_EQ(image.GetLayerCount(), 1);
    EXPECT_FALSE(image.GetLayer(0)->GetImage()->IsValid());
    EXPECT_EQ(image.GetLayer(0)->GetOwner(), &image);
    EXPECT_EQ(image.GetActiveLayerIndex(), 0);
    const RECT canvas = image.GetCanvasRect();
    EXPECT_EQ(canvas.right, 0);
    EXPECT_EQ(canvas.bottom, 0);
    double resolution = 0;
    int unit = -1;
    image.GetResolution(resolution, unit);
    EXPECT_DOUBLE_EQ(resolution, 100.0);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(image.GetBackgroundColor(), RGB(1, 2, 3));
    EXPECT_FALSE(image.HasPendingRedraw());
    EXPECT_EQ(image.GetLoopCount(), 0);
    EXPECT_EQ(image.GetDocument(), nullptr);
    EXPECT_EQ(image.GetSelectedPrintArea(), -1);
    COLORREF overlay = 0;
    int strength = 0;
    image.GetMaskOverlay(overlay, strength);
    // As a COLORREF, 255 is pure red, since the lowest byte holds the red part.
    EXPECT_EQ(overlay, 255u);
    EXPECT_EQ(strength, 50);
    ASSERT_NE(image.GetFloatingProps(), nullptr);
    EXPECT_EQ(image.GetUndoManager().GetLevelLimit(), 0);
    EXPECT_EQ(image.GetDocumentInfo(nullptr), 0);
}

TEST_F(LayeredImageTest, DestructionAnnouncesEveryLayer) {
    auto image = MakeImage(3, 3, {0, 0, 0});
    // After the reset this pointer is compared as an address and not followed, since the layer no
    // longer exists.
    C_ImageLayer* layer = image->GetLayer(0);
    image.reset();
    ASSERT_EQ(host.forgotten.size(), 1u);
    EXPECT_EQ(host.forgotten[0], layer);
}

TEST_F(LayeredImageTest, ResolutionConversions) {
    C_LayeredImage image;
    // Unit 1 counts per centimetre and unit 0 per inch: 100 per centimetre is 100 * 2.54 = 254 per
    // inch. The way back divides, so it is compared with a tolerance.
    image.SetResolutionValue(100.0, 1);
    EXPECT_DOUBLE_EQ(image.GetResolutionPerInch(), 254.0);
    EXPECT_DOUBLE_EQ(image.GetResolutionPerCm(), 100.0);
    image.SetResolutionValue(254.0, 0);
    EXPECT_DOUBLE_EQ(image.GetResolutionPerInch(), 254.0);
    EXPECT_NEAR(image.GetResolutionPerCm(), 100.0, 1e-9);
}

TEST_F(LayeredImageTest, FrameDelayHasAFloorOfTen) {
    auto image = MakeImage(4, 4, {0, 0, 0});
    EXPECT_EQ(image->GetFrameDelay(), 10);  // a single layer
    EXPECT_FALSE(image->HasSeveralLayers());
    AddLayer(*image, 0, 0, 2, 2, {1, 1, 1})->SetDisplayDuration(7);
    EXPECT_TRUE(image->HasSeveralLayers());
    image->SetActiveLayerIndex(1);
    EXPECT_EQ(image->GetFrameDelay(), 10);
    // The value is 65576, whose low 16 bits are 40. That is above the floor of ten and is returned
    // unchanged, unlike the 7 before it.
    image->GetLayer(1)->SetDisplayDuration(0x10000 + 40);  // taken as 16 bits
    EXPECT_EQ(image->GetFrameDelay(), 40);
}

TEST_F(LayeredImageTest, AttachDocumentStartsUndoWithTheHostsLimit) {
    host.undoLevels = 5;
    C_LayeredImage image;
    // Given a label and value first, so that the empty ones after attaching prove a reset and not
    // just an untouched start.
    image.SetUndoLabelText("x", 3);
    FakeDocument document;
    image.AttachDocument(&document);
    EXPECT_EQ(image.GetDocument(), &document);
    EXPECT_EQ(image.GetUndoManager().GetLevelLimit(), 5);
    EXPECT_EQ(image.GetUndoLabel(), "");
    EXPECT_EQ(image.GetUndoValue(), 0);
    // With a first argument of 0 the call does not reach the document; with 1 it does.
    image.NotifyViews(0, 3, nullptr);
    EXPECT_TRUE(document.updates.empty());
    image.NotifyViews(1, 3, &image);
    ASSERT_EQ(document.updates.size(), 1u);
    EXPECT_EQ(document.updates[0].sender, &image);
    image.SetFileName("/tmp/a.kzr");
    image.SetDocumentPathName();
    EXPECT_EQ(document.pathName, "/tmp/a.kzr");
    image.UpdateFrameTitles();
    EXPECT_EQ(document.titles, 1);
}

TEST_F(LayeredImageTest, SetFromImageFitsTheCanvasAndComposites) {
    auto image = MakeImage(7, 5, {40, 50, 60});
    const POINT size = image->GetCanvasSize();
    EXPECT_EQ(size.x, 7);
    EXPECT_EQ(size.y, 5);
    EXPECT_EQ(PixelAt(image->GetComposite(), 6, 4), (Bgr{40, 50, 60}));
    EXPECT_EQ(*image->GetCompositeAlpha().GetPixelAddress(0, 0), 255);
    EXPECT_FALSE(image->HasPendingRedraw());  // no document: nothing pending
}

TEST_F(LayeredImageTest, ModalToolsStartAndEnd) {
    FakeToolFactory factory;
    C_LayeredImage image;
    // Without a factory the start fails quietly, returning null and leaving the command at 0.
    EXPECT_EQ(image.StartFreeTransform(), nullptr);  // no tools installed
    EXPECT_EQ(image.GetActiveToolCommand(), 0);
    SetModalToolFactory(&factory);
    ASSERT_NE(image.StartFreeDeform(), nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), 670);
    EXPECT_EQ(FakeTool::live, 1);
    image.StartFreeDeform();  // replaces its own previous state
    EXPECT_EQ(FakeTool::live, 1);
    image.EndModalTool();
    EXPECT_EQ(image.GetFreeDeformTool(), nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), 0);
    EXPECT_EQ(FakeTool::live, 0);
    image.EndModalTool();  // nothing running: only resets the command
    EXPECT_EQ(image.GetActiveToolCommand(), 0);

    ASSERT_NE(image.StartFreeTransform(), nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), 302);
    // Starting another kind of tool does not end the first. Both states stay alive, and the active
    // command names the one started last.
    ASSERT_NE(image.StartAdvancedCrop(), nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), 303);
    EXPECT_EQ(FakeTool::live, 2);
    image.EndModalTool();  // ends the running one only
    EXPECT_EQ(image.GetAdvancedCropTool(), nullptr);
    EXPECT_NE(image.GetFreeTransformTool(), nullptr);
    // The transform state is still alive from before. A restart drops it first and then fails to
    // get a new one, so the count falls to 0 and no command stays active.
    factory.fail = true;
    EXPECT_EQ(image.StartFreeTransform(), nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), 0);
    EXPECT_EQ(FakeTool::live, 0);
}

TEST_F(LayeredImageTest, DestructionEndsRunningTools) {
    FakeToolFactory factory;
    SetModalToolFactory(&factory);
    {
        C_LayeredImage image;
        // This state is no longer the running tool once the next one starts, so the destructor has
        // to release it as well as the active one.
        image.StartFreeTransform();
        image.StartFreeDeform();
    }
    EXPECT_EQ(FakeTool::live, 0);
}

TEST_F(LayeredImageTest, CurrentPathIsMadeOnFirstUse) {
    C_LayeredImage image;
    C_CompoundPath* path = image.GetPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(image.GetPath(), path);
    image.DeletePath();
    // The new path is not compared with the old address, because the allocator may hand out the
    // same memory again.
    EXPECT_TRUE(image.CreatePath());
    EXPECT_NE(image.GetPath(), nullptr);
}

TEST_F(LayeredImageTest, BlendModeNames) {
    EXPECT_EQ(C_LayeredImage::GetBlendModeName(0), "Normal");
    EXPECT_EQ(C_LayeredImage::GetBlendModeName(6), "Color Dodge");
    EXPECT_EQ(C_LayeredImage::GetBlendModeName(11), "Exclusion");
    // Index 11 is the last name; an index beyond it falls back to the first.
    EXPECT_EQ(C_LayeredImage::GetBlendModeName(12), "Normal");
}

// Playback over three frames: layer 0 red background, layers 1 and 2 small
// squares.
class PlaybackTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        image = MakeImage(6, 6, {0, 0, 255});
        AddLayer(*image, 0, 0, 2, 2, {0, 255, 0})->SetDisplayDuration(20);
        AddLayer(*image, 4, 4, 2, 2, {255, 0, 0})->SetDisplayDuration(30);
        image->AttachDocument(&document);
        // Playback starts on layer 0, so an active layer of 2 lets the tests tell a restored index
        // from one left by playback.
        image->SetActiveLayerIndex(2);
    }
    // Ticks until the playback stops; the number of ticks, capped.
    int TicksUntilStop(int cap) {
        int ticks = 0;
        // The cap keeps an endless animation from hanging the test.
        while (image->GetAnimationPlayback() && ticks < cap) {
            EXPECT_TRUE(image->OnAnimationTimer(1));
            ++ticks;
        }
        return ticks;
    }

    // Members are destroyed in reverse order, so the image goes first while the document and
    // window it points to still exist.
    FakeDocument document;
    FakeTimerWindow window;
    std::unique_ptr<C_LayeredImage> image;
    // Just the address matters: it identifies who started the playback, and its value is not read.
    int token = 0;
};

TEST_F(PlaybackTest, StartsOnLayerZeroWithItsDelay) {
    EXPECT_TRUE(image->PlayAnimation(&token, &window));
    EXPECT_EQ(image->GetAnimationPlayback(), &token);
    EXPECT_EQ(image->GetActiveLayerIndex(), 0);
    EXPECT_TRUE(window.running);
    EXPECT_EQ(window.timerId, 1);
    // Durations are hundredths of a second and the timer takes milliseconds, so 500 becomes 5000
    // here and the 20 of layer 1 becomes 200 below.
    EXPECT_EQ(window.delays.back(), 5000);  // layer 0: 500 hundredths
    EXPECT_EQ(PixelAt(image->GetPlaybackFrame(), 3, 3), (Bgr{0, 0, 255}));
    ASSERT_FALSE(document.updates.empty());
    EXPECT_EQ(document.updates.back().hint, 3);
    EXPECT_EQ(document.updates.back().sender, &window);
    EXPECT_FALSE(image->OnAnimationTimer(2));  // another timer
    EXPECT_TRUE(image->OnAnimationTimer(1));
    EXPECT_EQ(image->GetActiveLayerIndex(), 1);
    EXPECT_EQ(window.delays.back(), 200);
    EXPECT_EQ(PixelAt(image->GetPlaybackFrame(), 1, 1), (Bgr{0, 255, 0}));
}

TEST_F(PlaybackTest, LoopCountsLimitThePasses) {
    struct Case {
        int loopCount;
        int ticks;
    };
    // The start shows layer 0, two ticks show layers 1 and 2, and the third ends the pass. A loop
    // count adds repeats to the first pass, so 0 gives 3 ticks and 2 gives (2 + 1) * 3 = 9.
    for (const Case c : {Case{0, 3}, Case{2, 9}}) {
        image->SetLoopCount(c.loopCount);
        ASSERT_TRUE(image->PlayAnimation(&token, &window));
        EXPECT_EQ(TicksUntilStop(100), c.ticks) << "loop count " << c.loopCount;
        EXPECT_FALSE(window.running);
        EXPECT_EQ(image->GetActiveLayerIndex(), 2);  // restored
        EXPECT_FALSE(image->GetPlaybackFrame().IsValid());
    }
    // A count of -1 plays without end, so the cap is what stops the ticking. The null token then
    // ends the playback and brings back the former active layer.
    image->SetLoopCount(-1);
    ASSERT_TRUE(image->PlayAnimation(&token, &window));
    EXPECT_EQ(TicksUntilStop(50), 50);
    EXPECT_TRUE(image->PlayAnimation(nullptr, nullptr));
    EXPECT_EQ(image->GetAnimationPlayback(), nullptr);
    EXPECT_EQ(image->GetActiveLayerIndex(), 2);
}

TEST_F(PlaybackTest, UndrawMethodsRestoreBeforeTheNextFrame) {
    image->GetLayer(1)->SetUndrawMethod(2);  // back to the background colour
    host.background = RGB(9, 9, 9);
    image->SetBackgroundColor(RGB(9, 9, 9));
    ASSERT_TRUE(image->PlayAnimation(&token, &window));
    image->OnAnimationTimer(1);  // shows layer 1
    EXPECT_EQ(PixelAt(image->GetPlaybackFrame(), 0, 0), (Bgr{0, 255, 0}));
    // The undrawing waits for the next tick and touches the layer's own rectangle alone: (0, 0)
    // takes the background colour, while (2, 2), just outside the 2 x 2 square, stays red.
    image->OnAnimationTimer(1);  // undraws layer 1, shows layer 2
    EXPECT_EQ(PixelAt(image->GetPlaybackFrame(), 0, 0), (Bgr{9, 9, 9}));
    EXPECT_EQ(PixelAt(image->GetPlaybackFrame(), 2, 2), (Bgr{0, 0, 255}));
    EXPECT_EQ(PixelAt(image->GetPlaybackFrame(), 5, 5), (Bgr{255, 0, 0}));
}

TEST_F(PlaybackTest, StopForItsWindowKeepsTheFrame) {
    FakeTimerWindow other;
    ASSERT_TRUE(image->PlayAnimation(&token, &window));
    image->StopAnimationFor(&other);
    EXPECT_NE(image->GetAnimationPlayback(), nullptr);
    // Unlike an ordinary end, stopping for the window leaves the frame valid and the active layer
    // where playback had it, at 0 and not back at 2.
    image->StopAnimationFor(&window);
    EXPECT_EQ(image->GetAnimationPlayback(), nullptr);
    EXPECT_FALSE(window.running);
    EXPECT_TRUE(image->GetPlaybackFrame().IsValid());
    EXPECT_EQ(image->GetActiveLayerIndex(), 0);
    EXPECT_EQ(document.updates.back().sender, &window);
}

TEST_F(PlaybackTest, FewerThanTwoLayersNeitherStartNorStop) {
    auto single = MakeImage(3, 3, {0, 0, 0});
    // With one layer there is nothing to play, so the call returns false before it stores the
    // token or starts the window's timer.
    EXPECT_FALSE(single->PlayAnimation(&token, &window));
    EXPECT_EQ(single->GetAnimationPlayback(), nullptr);
    EXPECT_FALSE(window.running);
}

}  // namespace
