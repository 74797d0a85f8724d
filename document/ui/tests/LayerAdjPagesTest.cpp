// The adjustment pages driven through real events on the active layer of a
// two-layer image: sliders with and without "Lock", the per-channel switches,
// Reset and the enable check box, which sets redraw the image, and the Levels
// page with its gamma edit and its ".kzh" files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "common/ToneTables.h"
#include "common/ui/ColorButton.h"
#include "common/ui/MultiThumbSlider.h"
#include "common/ui/ThumbSlider.h"
#include "document/layers/LayerProps.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/ui/LayerAdjPages.h"
#include "document/ui/LayerAdjView.h"
#include "document/ui/LayerLevels.h"
#include "document/ui/tests/LayerPaletteTestSupport.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/tests/FrameworkFixture.h"

namespace {

// The pane the pages sit in: it answers the kind of a page id and flips the
// enable flag of the active layer when a page asks.
class PageHost : public QWidget, public C_AdjustmentPageHost {
public:
    // Page ids count up from 1915, so 1915 answers kind 0 and 1917 answers kind 2.
    int AdjustmentPageIndex(int childId) const override { return childId - 1915; }
    // Every request is recorded, even when there are no props to flip, so a test can tell a page
    // that asked from one that kept quiet.
    void ToggleAdjustment(int kind) override {
        toggles.push_back(kind);
        if (props)
            props->SetAdjustmentEnabled(set, kind, props->IsAdjustmentEnabled(set, kind) ? 0 : 1);
    }
    std::vector<int> toggles;
    C_LayerProps* props = nullptr;
    // The adjustment set whose flag is flipped. Make keeps it equal to the set of the page it
    // creates.
    int set = 0;
};

class LayerAdjPagesTest : public DocumentTest {
protected:
    // The image ends up with the base as layer 0 and the added layer as layer 1, the active one
    // the pages edit. The host is installed before a page exists, because the pages find their
    // layer through it, and the pane gets the same layer's props so that its toggles land where
    // the page reads.
    void SetUp() override {
        TestApp();
        DocumentTest::SetUp();
        SetLayerPaletteHost(&frame);
        image = MakeImage(40, 30, {10, 20, 30});
        image->AttachDocument(&document);
        AddLayer(*image, 0, 0, 40, 30, {200, 100, 50});
        image->SetActiveLayerIndex(1);
        frame.image = image.get();
        pane = std::make_unique<PageHost>();
        pane->props = &Props();
        pane->resize(300, 260);
        pane->show();
    }
    void TearDown() override {
        // The pane goes first, while the host and the image its pages work on are still there.
        pane.reset();
        SetLayerPaletteHost(nullptr);
        DocumentTest::TearDown();
    }
    // The page made as its pane makes it, on the set, shown.
    template <class Page>
    Page* Make(int set) {
        // Set before the page exists, so that a click on its enable box flips the flag in the set
        // the page shows.
        pane->set = set;
        auto* page = static_cast<Page*>(Page::CreateObject());
        EXPECT_TRUE(page->CreatePage(pane.get(), static_cast<int>(Page::IDD)));
        page->SetAdjustmentSet(set);
        page->OnInitialUpdate();
        page->setGeometry(pane->rect());
        // Brings the controls in line with the layer. Tests call it again after changing the layer
        // behind the page's back or to see a typed number rewritten in its standard form.
        page->UpdateEnableCheck();
        return page;
    }
    C_LayerProps& Props() { return *image->GetLayerProps(1); }
    // Typed over the whole text: the first key replaces it.
    static void Type(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        // The keys arrive one at a time, so the page also sees the partial numbers: "40" passes
        // through 4, and "100" through 1 and 10. The checks that follow look at the final value.
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    static void ClickBox(QCheckBox* box) {
        // Aims at the indicator near the left edge. A check box reacts to clicks on its indicator
        // and label, so the centre of a wide box with a short label could miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    // The controls carry their decimal control id as object name, which is how they are found
    // here.
    QLineEdit* Edit(QWidget* page, int id) { return page->findChild<QLineEdit*>(QString::number(id)); }
    QPushButton* Button(QWidget* page, int id) { return page->findChild<QPushButton*>(QString::number(id)); }

    PaletteFrame frame;
    FakeDocument document;
    std::unique_ptr<C_LayeredImage> image;
    std::unique_ptr<PageHost> pane;
};

TEST_F(LayerAdjPagesTest, SlidersMoveOneChannelOrAllThreeWithLock) {
    for (const bool lock : {true, false}) {
        SCOPED_TRACE(lock);
        // Both rounds share one layer. Without the reset the unlocked round would start from the
        // 40s left by the locked one, and the other two channels would not be 0.
        Props().ResetAdjustment(0, kAdjustBrightness);
        auto* page = Make<C_LayerBrightness>(0);
        EXPECT_EQ(page->GetAdjustmentIndex(), kAdjustBrightness);
        ASSERT_NE(page->GetLockCheck(), nullptr);
        EXPECT_TRUE(page->GetLockCheck()->isChecked());  // every page starts locked
        if (!lock)
            ClickBox(page->GetLockCheck());
        Type(page->GetSliderEdit(0), "40");
        const std::int32_t* brightness = Props().GetBrightness(0);
        // Typing goes to channel 0. With Lock the other two take the same 40; without it they stay
        // at the 0 of the reset, and their sliders and edits must show the same.
        const int others = lock ? 40 : 0;
        EXPECT_EQ(brightness[0], 40);
        EXPECT_EQ(brightness[1], others);
        EXPECT_EQ(brightness[2], others);
        EXPECT_EQ(page->GetSlider(2)->GetPos(), others);
        EXPECT_EQ(page->GetSliderEdit(1)->text(), QString::number(others));
        delete page;
    }

    // The range holds: posterize takes 2..256 levels.
    auto* page = Make<C_LayerPosterize>(0);
    // A 1 lies below the range and is stored as 2. Channel 0 gets the 2 as well, since a new page
    // starts with Lock on.
    Type(page->GetSliderEdit(1), "1");
    EXPECT_EQ(Props().GetPosterize(0)[1], 2);
    EXPECT_EQ(Props().GetPosterize(0)[0], 2);
}

TEST_F(LayerAdjPagesTest, SetTwoAndEnabledAdjustmentsOfAdjustmentLayersRedraw) {
    // The rows spell out one rule: a change on set 2 redraws the image whatever the flags say,
    // while sets 0 and 1 redraw when the layer is an adjustment layer and the adjustment is
    // enabled. The second row fails on the enable flag, the first on the layer kind.
    const struct {
        int set;
        int adjustmentLayer;
        int enabled;
        bool redraw;
    } rows[] = {
        {0, 0, 1, false},  // the tables follow, the image does not show them
        {1, 1, 0, false},
        {0, 1, 1, true},
        {2, 0, 0, true},
    };
    for (const auto& row : rows) {
        // Packs the row into one number for the failure message: 110 is set 1, an adjustment
        // layer, disabled.
        SCOPED_TRACE(row.set * 100 + row.adjustmentLayer * 10 + row.enabled);
        Props().ResetAdjustmentValues(row.set);
        Props().SetAdjustmentLayer(row.adjustmentLayer);
        Props().SetAdjustmentEnabled(row.set, kAdjustContrast, row.enabled);
        Props().BuildAdjustmentLut(row.set);
        auto* page = Make<C_LayerContrast>(row.set);
        // Cleared after the page is made, so that just the redraws caused by typing are counted.
        document.invalidated.clear();
        Type(page->GetSliderEdit(0), "100");
        // Channel 2 is checked although channel 0 was typed in: Lock is on and carries the value
        // over.
        EXPECT_EQ(Props().GetContrast(row.set)[2], 100);
        // Contrast +100 is a hard threshold at 128 once enabled.
        EXPECT_EQ(Props().GetAdjustmentLut(row.set, 2)[100], row.enabled ? 0 : 100);
        EXPECT_EQ(!document.invalidated.empty(), row.redraw);
        delete page;
    }
}

TEST_F(LayerAdjPagesTest, SwitchesToggleOneChannelOrAllThreeOnTheThresholdPageWithLock) {
    auto* threshold = Make<C_LayerThreshold>(2);
    ASSERT_NE(threshold->GetColorButton(0), nullptr);
    document.invalidated.clear();
    QTest::mouseClick(threshold->GetColorButton(0), Qt::LeftButton);
    // This points into the layer, so the same pointer shows the new state after the second click
    // as well.
    const std::int32_t* on = Props().GetThresholdOn(2);
    EXPECT_EQ((std::vector<int>{on[0], on[1], on[2]}), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(threshold->GetColorButton(2)->GetCheck());
    EXPECT_FALSE(document.invalidated.empty());
    ClickBox(threshold->GetLockCheck());
    QTest::mouseClick(threshold->GetColorButton(1), Qt::LeftButton);
    // With Lock off, the click on channel 1 turns that one switch from 1 to 0 and leaves its
    // neighbours on.
    EXPECT_EQ((std::vector<int>{on[0], on[1], on[2]}), (std::vector<int>{1, 0, 1}));

    // Invert has no Lock: one channel per click.
    auto* invert = Make<C_LayerInvert>(0);
    EXPECT_EQ(invert->GetLockCheck(), nullptr);
    QTest::mouseClick(invert->GetColorButton(2), Qt::LeftButton);
    const std::int32_t* inverted = Props().GetInvert(0);
    EXPECT_EQ((std::vector<int>{inverted[0], inverted[1], inverted[2]}), (std::vector<int>{0, 0, 1}));
}

TEST_F(LayerAdjPagesTest, ResetKeepsTheEnableFlagAndTheCheckBoxTogglesThroughThePane) {
    Props().SetAdjustmentEnabled(1, kAdjustPosterize, 1);
    std::int32_t* levels = Props().GetPosterize(1);
    // Written straight into the layer before the page is made, so the page has to pick up 4, 8 and
    // 16 by itself when it initialises.
    levels[0] = 4, levels[1] = 8, levels[2] = 16;
    auto* page = Make<C_LayerPosterize>(1);
    EXPECT_TRUE(page->GetEnableCheck()->isChecked());
    EXPECT_EQ(page->GetSlider(1)->GetPos(), 8);
    EXPECT_EQ(page->GetSliderEdit(2)->text(), QStringLiteral("16"));

    // Reset brings the three levels back to 256, the value that leaves posterize at full range,
    // but the enable flag is not one of the values it resets.
    QTest::mouseClick(page->GetResetButton(), Qt::LeftButton);
    EXPECT_EQ(levels[0], 256);
    EXPECT_EQ(levels[2], 256);
    EXPECT_EQ(page->GetSlider(1)->GetPos(), 256);
    EXPECT_EQ(Props().IsAdjustmentEnabled(1, kAdjustPosterize), 1);
    EXPECT_TRUE(page->GetEnableCheck()->isChecked());

    // The page does not flip the flag itself: it asks the pane, which records the kind and turns
    // the flag from 1 to 0, and the box then follows the flag.
    ClickBox(page->GetEnableCheck());
    EXPECT_EQ(pane->toggles, std::vector<int>{kAdjustPosterize});
    EXPECT_EQ(Props().IsAdjustmentEnabled(1, kAdjustPosterize), 0);
    EXPECT_FALSE(page->GetEnableCheck()->isChecked());

    // Without an active layer the page changes nothing, its check box included.
    frame.image = nullptr;
    ClickBox(page->GetEnableCheck());
    EXPECT_FALSE(page->GetEnableCheck()->isChecked());
    // The pane still holds the props, so a request from the page would have added a second entry
    // here.
    EXPECT_EQ(pane->toggles.size(), 1u);
    Type(page->GetSliderEdit(0), "9");
    QTest::mouseClick(page->GetResetButton(), Qt::LeftButton);
    EXPECT_EQ(levels[0], 256);
}

TEST_F(LayerAdjPagesTest, LevelsEditsAndChannelsGoToTheLayer) {
    // Entry 1 belongs to the channel behind button 1. It is filled now and becomes visible when
    // that button is clicked further down.
    LevelPair* red = Props().GetLevelsInput(0) + 1;
    *red = LevelPair{30, 220};
    auto* page = Make<C_LayerLevels>(0);
    QLineEdit* gamma = Edit(page, IDC_LEVELS_INPUT_GAMMA);
    EXPECT_EQ(gamma->text(), QStringLiteral("1.00"));
    EXPECT_TRUE(page->GetChannelButton(0)->GetCheck());

    // Gamma 1 is the mid-point 0.5, where the thumb already stands.
    Type(gamma, "1");
    EXPECT_EQ(Props().GetLevelsMidpoint(0)[0], 0.5);
    page->UpdateEnableCheck();
    EXPECT_EQ(gamma->text(), QStringLiteral("1.00"));
    // Gamma 2 is 0.25: the thumb moves to 63 and the mid-point is where it stands.
    Type(gamma, "2");
    // A mid-point of 0.25 would be 63.75 on the 0..255 scale. The thumb stands on whole steps, so
    // it goes to 63 and the stored value becomes 63/255, about 0.247.
    EXPECT_DOUBLE_EQ(Props().GetLevelsMidpoint(0)[0], 63.0 / 255.0);
    EXPECT_EQ(page->GetInputSlider()->GetThumbPos(1), 63);
    page->UpdateEnableCheck();
    // The refresh computes gamma back from the stored mid-point: log(0.247) / log(0.5) is about
    // 2.017, shown as 2.02 rather than the 2 that was typed.
    EXPECT_EQ(gamma->text(), QStringLiteral("2.02"));
    Type(Edit(page, IDC_LEVELS_INPUT_BLACK), "20");
    EXPECT_EQ(Props().GetLevelsInput(0)[0].black, 20);
    EXPECT_EQ(page->GetInputSlider()->GetThumbPos(0), 20);

    QTest::mouseClick(page->GetChannelButton(1), Qt::LeftButton);
    EXPECT_EQ(page->GetChannel(), 1);
    EXPECT_FALSE(page->GetChannelButton(0)->GetCheck());
    // Switching the channel reloads the edits from the layer, which gives the pair stored at the
    // start of the test.
    EXPECT_EQ(Edit(page, IDC_LEVELS_INPUT_BLACK)->text(), QStringLiteral("30"));
    EXPECT_EQ(Edit(page, IDC_LEVELS_INPUT_WHITE)->text(), QStringLiteral("220"));
    Type(Edit(page, IDC_LEVELS_OUTPUT_WHITE), "200");
    EXPECT_EQ(Props().GetLevelsOutput(0)[1].white, 200);
    // Channel 0 keeps its white of 255: an edit writes to the channel on show and not to the
    // others.
    EXPECT_EQ(Props().GetLevelsOutput(0)[0].white, 255);

    // A slider drag stores too: the output black thumb pulled right.
    C_MultiThumbSlider* output = page->GetOutputSlider();
    const int y = output->height() / 2;
    QTest::mousePress(output, Qt::LeftButton, {}, QPoint(output->ValueToX(0), y));
    QTest::mouseMove(output, QPoint(output->ValueToX(100), y));
    QTest::mouseRelease(output, Qt::LeftButton, {}, QPoint(output->ValueToX(100), y));
    QApplication::processEvents();  // the slider posts its notices
    // The bound is loose because the pixel aimed at need not give exactly 100. What must match
    // exactly is the edit and the layer, compared next.
    EXPECT_GT(Props().GetLevelsOutput(0)[1].black, 50);
    EXPECT_EQ(Edit(page, IDC_LEVELS_OUTPUT_BLACK)->text().toInt(), Props().GetLevelsOutput(0)[1].black);
}

TEST_F(LayerAdjPagesTest, LevelsSettingsFilesRoundTrip) {
    const std::filesystem::path folder = env.Root() / "presets";
    std::filesystem::create_directories(folder);
    const std::string saved = (folder / "levels.kzh").string();
    LevelPair* in = Props().GetLevelsInput(0);
    // Input, mid-point and output each get values that differ from the defaults, so that a part
    // missing from the file would show after loading.
    in[2] = LevelPair{10, 240};
    Props().GetLevelsMidpoint(0)[2] = 0.4;
    Props().GetLevelsOutput(0)[0] = LevelPair{5, 250};
    auto* page = Make<C_LayerLevels>(0);
    // Must be called before the click that opens the file dialog, because that click does not
    // return until the dialog is closed. An empty path cancels; another path is selected and
    // accepted.
    const auto answer = [](const std::string& path) {
        fw::WhenModal([path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (path.empty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QString::fromStdString(path));
            // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    // Beside the levels the file carries the levels dialog's preferences, each held to its range.
    WriteSettingDouble(45088, 45159, 0.5);  // LowDiscard, at most 0.2
    WriteSettingDouble(45088, 45163, 0.3);  // MidPointHi
    answer(saved);
    QTest::mouseClick(Button(page, IDC_LEVELS_SAVE), Qt::LeftButton);
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(ReadSettingString(45009, 45166, ""), saved);
    {
        std::ifstream file(saved);
        std::string line, last;
        // Keeps the last line that is not blank, which is where the preferences stand. A lone "\r"
        // counts as blank, since getline leaves it behind when a line ends in CR LF.
        while (std::getline(file, line))
            if (!line.empty() && line != "\r")
                last = line;
        std::istringstream values(last);
        std::vector<double> extra;
        for (double v = 0; values >> v;)
            extra.push_back(v);
        // The first number was set to 0.5 and is cut to its limit of 0.2, while the last arrives
        // as the 0.3 that was written. The three between were not set by this test.
        const std::vector<double> expected{0.2, 0.005, 0.5, GammaToMidPoint(1.3), 0.3};
        ASSERT_EQ(extra.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(extra[i], expected[i], 1e-6) << i;
    }

    // Takes the layer back to its defaults, so that a black of 0 means nothing was loaded and a 10
    // can have come from the file alone.
    Props().ResetAdjustment(0, kAdjustLevels);
    page->UpdateEnableCheck();
    answer("");  // cancelled: nothing happens
    QTest::mouseClick(Button(page, IDC_LEVELS_LOAD), Qt::LeftButton);
    EXPECT_EQ(in[2].black, 0);
    const std::string bad = (folder / "bad.kzh").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog picks it.
    std::ofstream(bad) << "not levels\n";
    answer(bad);  // unreadable: nothing happens, the name is not remembered
    QTest::mouseClick(Button(page, IDC_LEVELS_LOAD), Qt::LeftButton);
    EXPECT_EQ(in[2].black, 0);
    EXPECT_EQ(ReadSettingString(45009, 45166, ""), saved);

    answer(saved);
    QTest::mouseClick(Button(page, IDC_LEVELS_LOAD), Qt::LeftButton);
    EXPECT_EQ(in[2].black, 10);
    EXPECT_EQ(in[2].white, 240);
    // The mid-point travels through the file as text, hence a tolerance here, while the whole
    // numbers must return exactly.
    EXPECT_NEAR(Props().GetLevelsMidpoint(0)[2], 0.4, 1e-6);
    EXPECT_EQ(Props().GetLevelsOutput(0)[0].black, 5);
    EXPECT_EQ(Props().GetLevelsOutput(0)[0].white, 250);
    EXPECT_EQ(Edit(page, IDC_LEVELS_OUTPUT_BLACK)->text(), QStringLiteral("5"));
}

}  // namespace
