// The Image, Color, Effects and Deformations entries: each entry's enable
// rule over the image's depth, layers, selection and a running preview, and
// the entries the view answers itself.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "paint/ImageLibrary.h"
#include "paint/LibraryLinks.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "resources/ids/ViewIds.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_effect_menus_test {

namespace {

constexpr int kW = 40;
constexpr int kH = 30;

class ImageViewEffectMenusTest : public DocViewWorld {
protected:
    void SetUp() override {
        doc = MakeDoc(kW, kH, RGB(200, 100, 50));
        ShowView(200, 100);
    }
    void TearDown() override {
        view->SetSessionDialog(nullptr);
        CloseView();
    }
    C_Image& Layer() { return *Image().GetActiveLayer()->GetImage(); }
    // The active layer becomes 8-bit: grey levels or a colour table.
    void MakePalette(bool grey) {
        RGBQUAD colors[256];
        for (int i = 0; i < 256; ++i) {
            const BYTE v = static_cast<BYTE>(i);
            colors[i] = grey ? RGBQUAD{v, v, v, 0} : RGBQUAD{v, static_cast<BYTE>(255 - v), 7, 0};
        }
        C_Image picture;
        ASSERT_TRUE(picture.Create(kW, kH, false, colors, 256));
        Layer().Attach(picture);
    }
    void MakeRgb() {
        C_Image picture;
        ASSERT_TRUE(picture.Create(kW, kH, true, nullptr, 0));
        Layer().Attach(picture);
    }
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(view.get(), true);
        return ui.m_bEnabled;
    }
    bool RowEnabled(UINT id) {
        const CKZRView::EffectMenuRow* row = CKZRView::FindEffectMenuRow(id);
        EXPECT_NE(row, nullptr) << id;
        return row && view->IsMenuRuleMet(row->rule);
    }
    QWidget sessionDialog;
};

TEST_F(ImageViewEffectMenusTest, EachEntryFollowsItsRule) {
    enum State { k24, kGrey, kColors, kBusy24, kBusyColors, kFloating, kCount };
    // Expected per state: 24-bit, grey, colour table, busy 24-bit, busy colour table, floating colour table.
    struct Row {
        UINT id;
        const char* rule;
        bool enabled[kCount];
    };
    const Row rows[] = {
        {33351, "24-bit", {1, 0, 0, 1, 0, 0}},      // Blinds: busy not tested
        {33309, "24-bit", {1, 0, 0, 1, 0, 0}},      // Weave
        {33503, "24-bit", {1, 0, 0, 1, 0, 0}},      // Puzzle
        {691, "RGB or grey", {1, 1, 0, 0, 0, 0}},   // Buttonize
        {693, "RGB or grey", {1, 1, 0, 0, 0, 0}},   // Motion Blur
        {694, "RGB or grey", {1, 1, 0, 0, 0, 0}},   // Pattern - Seamless
        {714, "RGB or grey", {1, 1, 0, 0, 0, 0}},   // Filters
        {33308, "always", {1, 1, 1, 1, 1, 1}},      // Feedback
        {33349, "always", {1, 1, 1, 1, 1, 1}},      // Pattern - Symmetric
        {2482, "always", {1, 1, 1, 1, 1, 1}},       // Calendar
        {33327, "always", {1, 1, 1, 1, 1, 1}},      // Skew - Vertical
        {33316, "always", {1, 1, 1, 1, 1, 1}},      // Twirl
        {649, "always", {1, 1, 1, 1, 1, 1}},        // Global Palette
        {738, "not busy", {1, 1, 1, 0, 0, 1}},      // Photo Package
        {737, "not busy", {1, 1, 1, 0, 0, 1}},      // Gray Palette, 24-bit too
        {711, "not busy", {1, 1, 1, 0, 0, 1}},      // Adjustments
        {728, "not 24-bit", {0, 1, 1, 0, 1, 1}},    // Palette Delete Entries, busy or not
        {731, "not 24-bit", {0, 1, 1, 0, 1, 1}},    // Palette Sort
        {733, "transparency", {0, 1, 1, 0, 1, 0}},  // Palette Transparency: no floating selection
        {744, "two layers", {0, 0, 0, 0, 0, 0}},    // Animation with one layer
    };
    for (int state = 0; state < kCount; ++state) {
        SCOPED_TRACE(state);
        if (state == k24 || state == kBusy24)
            MakeRgb();
        if (state == kGrey)
            MakePalette(true);
        if (state == kColors || state == kBusyColors || state == kFloating)
            MakePalette(false);
        view->SetSessionDialog(state == kBusy24 || state == kBusyColors ? &sessionDialog : nullptr);
        Image().SetSelectionState(state == kFloating ? 2 : 0);
        for (const Row& row : rows)
            EXPECT_EQ(RowEnabled(row.id), row.enabled[state]) << row.id << " (" << row.rule << ")";
        Image().SetSelectionState(0);
    }
}

// The entries answered on the effect road, through the view's update and
// command paths: the rule over 24-bit, grey, colour table and busy 24-bit
// layers, no check mark or text set, and OK recording the effect under its
// label, which Undo takes back byte for byte. Deformations whose dialog ends
// in its initialisation show no window.
TEST_F(ImageViewEffectMenusTest, EffectRoadEntriesFollowTheirRuleAndRecordTheirLabel) {
    enum Rule { k24Bit, kRgbOrGrey, kAlways, kNotBusy };
    const bool enabled[4][4] = {
        // 24-bit, grey, colour table, busy 24-bit
        {1, 0, 0, 1},  // 24-bit: busy not tested
        {1, 1, 0, 0},  // RGB or grey
        {1, 1, 1, 1},  // always
        {1, 1, 1, 0},  // not busy
    };
    struct Row {
        UINT id;
        Rule rule;
        const char* label;
        bool dialog;
    };
    const Row rows[] = {
        {33351, k24Bit, "Blinds effect", true},
        {691, kRgbOrGrey, "Buttonize effect", true},
        {33314, k24Bit, "Edge Fill effect", true},
        {33313, k24Bit, "Edge Glow effect", true},
        {33308, kAlways, "Feedback effect", true},
        {33352, k24Bit, "Gradient Colorize effect", true},
        {33336, kAlways, "CurlyQs deformation", true},
        {33329, kAlways, "Concave Horizontal Cylinder deformation", true},
        {33323, kAlways, "Concave Vertical Cylinder deformation", true},
        {33321, kAlways, "Convex Horizontal Cylinder deformation", true},
        {33322, kAlways, "Convex Vertical Cylinder deformation", true},
        {33318, kAlways, "Ellipse deformation", false},
        {33342, kAlways, "Heaxgon deformation", false},
        {33340, kAlways, "Lozenge deformation", false},
        {33341, kAlways, "Pentagon deformation", false},
        {33324, kAlways, "Horizontal Perspective deformation", true},
        {33325, kAlways, "Vertical Perspective deformation", true},
        {33319, kAlways, "Pinch deformation", true},
        {33320, kAlways, "Punch deformation", true},
        {33326, kAlways, "Horizontal Skew deformation", true},
        {33327, kAlways, "Vertical Skew deformation", true},
        {33328, kAlways, "Spinning Wheel deformation", false},
        {33339, kAlways, "Triangle deformation", false},
        {33316, kAlways, "Twirl deformation", true},
        {33306, kAlways, "Rotating Mirrors deformation", true},
        {33344, kAlways, "Ripple deformation", true},
        {33347, kAlways, "Whirl deformation", true},
        {33343, kAlways, "Spiky Halo deformation", true},
        {33348, kAlways, "Warp deformation", true},
        {33345, kAlways, "Wave deformation", true},
        {33310, k24Bit, "Mosaic Antique effect", true},
        {33311, k24Bit, "Mosaic Glass effect", true},
        {693, kRgbOrGrey, "Motion blur effect", true},
        {33312, k24Bit, "Sketch effect", true},
        {33309, k24Bit, "Weave effect", true},
        {33503, k24Bit, "Puzzle effect", true},
        {694, kRgbOrGrey, "Seamless Pattern effect", true},
        {33349, kAlways, "Symmetric Pattern effect", true},
        {737, kNotBusy, "Grayscale palette effect", false},
    };
    C_UndoManager& undo = Image().GetUndoManager();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        for (int state = 0; state < 4; ++state) {
            if (state == 1)
                MakePalette(true);
            else if (state == 2)
                MakePalette(false);
            else
                MakeRgb();
            view->SetSessionDialog(state == 3 ? &sessionDialog : nullptr);
            CCmdUI ui(row.id);
            EXPECT_TRUE(ui.DoUpdate(view.get(), true));
            EXPECT_EQ(ui.m_bEnabled, enabled[row.rule][state]) << "state " << state;
            EXPECT_EQ(ui.m_nCheck, -1);
            EXPECT_FALSE(ui.m_bTextSet);
        }
        // Busy: the command pattern refuses before any dialog.
        EXPECT_EQ(DialogsOpenedBy(row.id), 0);
        EXPECT_EQ(undo.GetPosition(), 0);
        view->SetSessionDialog(nullptr);

        MakeRgb();
        PaintGradient(Layer());
        C_Image before;
        ASSERT_TRUE(before.Copy(&Layer()));
        if (row.dialog)
            fw::WhenModal([](QWidget* dialog) { fw::Click(dialog, IDOK); });
        ASSERT_TRUE(view->OnCmdMsg(row.id, CN_COMMAND, nullptr));
        ASSERT_EQ(undo.GetPosition(), 1);
        EXPECT_EQ(undo.GetRecord(0)->m_label, row.label);
        // Gray Palette leaves an 8-bit layer: only a layer of the same format is compared.
        EXPECT_FALSE(Layer().IsSameSizeAndFormat(before) &&
                     std::memcmp(Layer().GetBits(), before.GetBits(), std::size_t(before.GetBitsSize())) == 0)
            << "the effect changed nothing";
        Image().Undo();
        ASSERT_TRUE(Layer().IsSameSizeAndFormat(before));
        EXPECT_EQ(std::memcmp(Layer().GetBits(), before.GetBits(), std::size_t(before.GetBitsSize())), 0);
        undo.Clear();
        EXPECT_FALSE(view->HasEffectContext());
        EXPECT_TRUE(boxes.empty());
    }
}

// Image > Effects > Calendar: what the frame's dialog drew floats at the
// top-left as one undo step that Undo takes away; Cancel changes nothing; a
// calendar that could not be drawn shows the memory message.
TEST_F(ImageViewEffectMenusTest, CalendarFloatsWhatTheFramesDialogDrew) {
    struct CalendarHost : RecordingHost {
        int RunCalendar(C_Image& color, C_Image& mask) override {
            ++runs;
            if (answer != 1)
                return answer;
            EXPECT_TRUE(color.Create(12, 8, true, nullptr, 0));
            color.FillColor(RGB(0, 0, 255));
            EXPECT_TRUE(mask.CreateGrey(12, 8));
            mask.FillBits(128);
            return 1;
        }
        int answer = 0;
        int runs = 0;
    } calendar;
    SetImageViewHost(&calendar);
    C_UndoManager& undo = Image().GetUndoManager();
    undo.Clear();
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));

    ASSERT_TRUE(view->OnCmdMsg(ID_CALENDAR, CN_COMMAND, nullptr));
    EXPECT_EQ(calendar.runs, 1);
    EXPECT_EQ(Image().GetSelectionState(), 0);
    EXPECT_EQ(undo.GetPosition(), 0);

    calendar.answer = -1;
    ASSERT_TRUE(view->OnCmdMsg(ID_CALENDAR, CN_COMMAND, nullptr));
    EXPECT_EQ(imageHost.boxes, std::vector<std::string>{"out of memory"});
    EXPECT_EQ(Image().GetSelectionState(), 0);
    EXPECT_EQ(undo.GetPosition(), 0);
    imageHost.boxes.clear();

    calendar.answer = 1;
    ASSERT_TRUE(view->OnCmdMsg(ID_CALENDAR, CN_COMMAND, nullptr));
    ASSERT_EQ(Image().GetSelectionState(), 2);
    EXPECT_EQ(Image().GetSelectionOffset().x, 0);
    EXPECT_EQ(Image().GetSelectionOffset().y, 0);
    EXPECT_EQ(Image().GetSavedSelection().GetPixelColor(11, 7), RGB(0, 0, 255));
    EXPECT_EQ(Image().GetSelectionMask().GetPixelIndex(11, 7), 128);
    ASSERT_EQ(undo.GetPosition(), 1);
    EXPECT_EQ(undo.GetRecord(0)->m_label, "Define new selection");
    EXPECT_TRUE(imageHost.boxes.empty());
    Image().Undo();
    EXPECT_EQ(Image().GetSelectionState(), 0);
    EXPECT_EQ(std::memcmp(Layer().GetBits(), before.GetBits(), std::size_t(before.GetBitsSize())), 0);
    SetImageViewHost(&host);
}

// Create Pattern and Create Texture: the image as displayed, the background
// colour where nothing shows, named by the user, taken by the foreground
// style; Cancel adds nothing and says nothing.
TEST_F(ImageViewEffectMenusTest, CreatePatternAndTextureAddTheDisplayedImage) {
    struct LibraryHost : RecordingHost {
        C_ImageLibrary* GetPatternLibrary() override { return &patterns; }
        C_ImageLibrary* GetTextureLibrary() override { return &textures; }
        void SetGlobalPatternIndex(bool foreground, int index) override {
            taken.push_back({foreground, index, false});
        }
        void SetGlobalTextureIndex(bool foreground, int index) override {
            taken.push_back({foreground, index, true});
        }
        COLORREF GetDrawingColor(bool foreground) override {
            return foreground ? RGB(1, 2, 3) : RGB(9, 99, 199);
        }
        struct Taken {
            bool foreground;
            int index;
            bool texture;
        };
        C_PatternLibrary patterns;
        C_TextureLibrary textures;
        std::vector<Taken> taken;
    } libraries;
    SetImageViewHost(&libraries);
    std::string answer = "Bricks";
    SetLibraryNamePrompt([&answer](UINT, UINT, std::string& name, int) {
        name = answer;
        return !answer.empty();
    });
    PaintGradient(Layer());
    // The left quarter of the layer shows nothing.
    C_Image& alpha = *Image().GetActiveLayer()->GetAlphaImage();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW / 4; ++x)
            *alpha.GetPixelAddress(x, y) = 0;
    Image().InvalidateAll();

    ASSERT_TRUE(Enabled(33430));
    ASSERT_TRUE(view->OnCmdMsg(33430, CN_COMMAND, nullptr));
    const int index = libraries.patterns.FindByName("Bricks");
    ASSERT_GE(index, 0);
    ASSERT_EQ(libraries.taken.size(), 1u);
    EXPECT_TRUE(libraries.taken[0].foreground);
    EXPECT_EQ(libraries.taken[0].index, index);
    EXPECT_FALSE(libraries.taken[0].texture);
    const C_Image* item = libraries.patterns.GetImage(index);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->GetSizeRecord(), CSize(kW, kH));
    EXPECT_EQ(At(*item, 2, 5), RGB(9, 99, 199));
    EXPECT_EQ(At(*item, kW - 3, 5), At(Layer(), kW - 3, 5));

    // The floating pixels and the selection mask make a texture.
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(kW, kH));
    mask.FillBits(255);
    Image().GetSelectionMask().Attach(mask);
    Image().SetSelectionState(1);
    BOOL error = FALSE;
    ASSERT_TRUE(view->FloatSelectionEx(FALSE, error));
    answer = "Floated";
    ASSERT_TRUE(view->OnCmdMsg(33431, CN_COMMAND, nullptr));
    const int textureIndex = libraries.textures.FindByName("Floated");
    ASSERT_GE(textureIndex, 0);
    ASSERT_EQ(libraries.taken.size(), 2u);
    EXPECT_TRUE(libraries.taken[1].texture);
    EXPECT_EQ(libraries.taken[1].index, textureIndex);

    // Cancelling the name adds nothing and shows nothing.
    answer.clear();
    const int count = libraries.patterns.GetCount();
    ASSERT_TRUE(view->OnCmdMsg(33430, CN_COMMAND, nullptr));
    EXPECT_EQ(libraries.patterns.GetCount(), count);
    EXPECT_EQ(libraries.taken.size(), 2u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(imageHost.boxes.empty());
    SetLibraryNamePrompt(nullptr);
    SetImageViewHost(&host);
}

TEST_F(ImageViewEffectMenusTest, AnimationWantsTwoLayersAndNoPreview) {
    EXPECT_FALSE(RowEnabled(744));
    AddLayer(RGB(1, 2, 3));
    EXPECT_TRUE(RowEnabled(744));
    view->SetSessionDialog(&sessionDialog);
    EXPECT_FALSE(RowEnabled(744));
}

TEST_F(ImageViewEffectMenusTest, DeformationLabelsAreStringsNotMenuTexts) {
    // Some labels share their numbers with commands of the same submenu.
    struct Row {
        UINT id;
        UINT label;
    } rows[] = {{33327, 33336}, {33336, 2449}, {33329, 33329}, {33323, 33332}, {33342, 2454}, {33347, 2489}};
    for (const Row& row : rows)
        EXPECT_EQ(CKZRView::FindEffectMenuRow(row.id)->label, row.label) << row.id;
    EXPECT_EQ(CKZRView::FindEffectMenuRow(57643), nullptr);  // Undo is not one of them
}

TEST_F(ImageViewEffectMenusTest, GrayPaletteTurnsEvenA24BitLayerGreyAsOneStep) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    ASSERT_TRUE(Enabled(737));
    ASSERT_TRUE(view->OnCmdMsg(737, CN_COMMAND, nullptr));
    EXPECT_FALSE(Layer().Is24Bit());
    EXPECT_TRUE(Layer().IsRgbOrGrey());
    const COLORREF grey = Layer().GetPixelColor(3, 2);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    C_UndoManager& undo = Image().GetUndoManager();
    ASSERT_EQ(undo.GetPosition(), 1);
    EXPECT_EQ(undo.GetRecord(0)->m_label, "Grayscale palette effect");
    EXPECT_TRUE(boxes.empty());

    Image().Undo();
    ASSERT_TRUE(Layer().Is24Bit());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(Layer().GetPixelColor(x, y), before.GetPixelColor(x, y));

    view->SetSessionDialog(&sessionDialog);
    EXPECT_FALSE(Enabled(737));
}

// Rotate, Resolution and Animation through the view's command path: their
// dialogs run, what they answer reaches the document, and a busy view opens
// none of them.
TEST_F(ImageViewEffectMenusTest, RotateResolutionAndAnimationRunTheirDialogs) {
    AddLayer(RGB(1, 2, 3));
    C_UndoManager& undo = Image().GetUndoManager();
    struct Row {
        const char* name;
        UINT id;
        std::function<void(QWidget*)> answer;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"rotate by zero", 881,
         [](QWidget* d) {
             auto* angle = qobject_cast<QLineEdit*>(FindDlgItem(d, 1616));
             angle->setFocus();
             angle->selectAll();
             QTest::keyClicks(angle, "0");
             fw::Click(d, IDOK);
         },
         [&] { EXPECT_EQ(undo.GetPosition(), 0); }},
        {"rotate clockwise", 881,
         [](QWidget* d) {
             fw::Click(d, 1620);
             fw::Click(d, IDOK);
         },
         [&] {
             ASSERT_EQ(undo.GetPosition(), 1);
             EXPECT_EQ(Image().GetCanvasSize().x, kH);
             EXPECT_EQ(Image().GetCanvasSize().y, kW);
             Image().Undo();
             EXPECT_EQ(Image().GetCanvasSize().x, kW);
             undo.Clear();
         }},
        {"resolution per centimetre", 736,
         [](QWidget* d) {
             auto* unit = qobject_cast<QComboBox*>(FindDlgItem(d, 1612));
             unit->setFocus();
             QTest::keyClick(unit, Qt::Key_Down);
             fw::Click(d, IDOK);
         },
         [&] {
             double resolution = 0.0;
             int unit = -1;
             Image().GetResolution(resolution, unit);
             EXPECT_EQ(unit, 1);
             EXPECT_TRUE(doc->IsModified());
             EXPECT_EQ(undo.GetPosition(), 0);
         }},
        {"animation forever", 744,
         [](QWidget* d) {
             // A check box takes clicks on its box and text only.
             QWidget* box = FindDlgItem(d, 1417);
             QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
             fw::Click(d, IDOK);
         },
         [&] { EXPECT_EQ(Image().GetLoopCount(), -1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Enabled(row.id));
        view->SetSessionDialog(&sessionDialog);
        EXPECT_EQ(DialogsOpenedBy(row.id), 0);
        view->SetSessionDialog(nullptr);

        QObject watch;  // a row whose dialog never came leaves no answer for the next
        fw::WhenModal(row.answer, 400, &watch);
        ASSERT_TRUE(view->OnCmdMsg(row.id, CN_COMMAND, nullptr));
        row.check();
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageViewEffectMenusTest, ResizeAndRedimensionWaitForThePreview) {
    for (UINT id : {734u, 735u}) {
        view->SetSessionDialog(nullptr);
        EXPECT_TRUE(Enabled(id)) << id;
        view->SetSessionDialog(&sessionDialog);
        EXPECT_FALSE(Enabled(id)) << id;
    }
}

}  // namespace

// Image > Background Image (33485) settles the session first and reaches the
// document's dialog; what the dialog chose becomes the background in one step.
TEST_F(ImageViewEffectMenusTest, BackgroundImageReachesTheDocumentsDialog) {
    struct ChoosingHost : RecordingImageHost {
        bool ChooseBackgroundImage(const std::string&, const C_Image&, const BYTE*, int, C_Image& result,
                                   BYTE*& data, int& length) override {
            ++asked;
            data = nullptr;
            length = 0;
            return result.Create(4, 3, true, nullptr, 0) != FALSE;
        }
        int asked = 0;
    } chooser;
    SetLayeredImageHost(&chooser);
    view->SetSessionDialog(&sessionDialog);
    view->OnCmdMsg(33485, CN_COMMAND, nullptr);
    EXPECT_EQ(chooser.asked, 0);
    view->SetSessionDialog(nullptr);
    const int steps = Image().GetUndoManager().GetCount();
    ASSERT_TRUE(view->OnCmdMsg(33485, CN_COMMAND, nullptr));
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_TRUE(Image().HasBackgroundImage());
    EXPECT_EQ(Image().GetUndoManager().GetCount(), steps + 1);
    EXPECT_EQ(Image().GetUndoLabel(), "Background Image Change");
    SetLayeredImageHost(&imageHost);
}

// Image > Print Areas (33484) has no update entry: it stays enabled while a
// preview session runs, but the command waits for the session to end before
// the document asks for its dialog.
TEST_F(ImageViewEffectMenusTest, PrintAreasSettlesTheSessionBeforeTheDocumentsDialog) {
    struct AskedHost : RecordingImageHost {
        bool ManagePrintAreas(C_LayeredImage&, PrintAreasChoice&) override {
            ++asked;
            return false;
        }
        int asked = 0;
    } dialogs;
    SetLayeredImageHost(&dialogs);
    view->SetSessionDialog(&sessionDialog);
    EXPECT_TRUE(Enabled(33484));
    view->OnCmdMsg(33484, CN_COMMAND, nullptr);
    EXPECT_EQ(dialogs.asked, 0);
    view->SetSessionDialog(nullptr);
    ASSERT_TRUE(view->OnCmdMsg(33484, CN_COMMAND, nullptr));
    EXPECT_EQ(dialogs.asked, 1);
    SetLayeredImageHost(&imageHost);
}

// Image > Rotate offers all layers only with two or more and nothing floating.
TEST_F(ImageViewEffectMenusTest, RotateOffersAllLayersOnlyWithSeveralAndNothingFloating) {
    struct Row {
        const char* name;
        int layers;
        bool floating;
        bool offered;
    };
    const Row rows[] = {
        {"one layer", 1, false, false},
        {"two layers", 2, false, true},
        {"two layers, a floating selection", 2, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        while (Image().GetLayerCount() < r.layers)
            AddLayer(RGB(1, 2, 3));
        if (r.floating) {
            ASSERT_TRUE(Image().GetSelectionMask().CreateGrey(4, 4));
            Image().GetSelectionMask().FillBits(255);
            ASSERT_TRUE(Image().GetSavedSelection().Create(4, 4, true, nullptr, 0));
            Image().SetSelectionState(2);
        }
        int enabled = -1;
        fw::WhenModal([&enabled](QWidget* dialog) {
            enabled = FindDlgItem(dialog, 1638)->isEnabled() ? 1 : 0;
            fw::Click(dialog, IDCANCEL);
        });
        ASSERT_TRUE(view->OnCmdMsg(881, CN_COMMAND, nullptr));
        EXPECT_EQ(enabled, r.offered ? 1 : 0);
    }
}

}  // namespace image_view_effect_menus_test
