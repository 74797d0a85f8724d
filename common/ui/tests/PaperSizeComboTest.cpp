/*
 * Checks how typed text turns into a paper size, first through the parser on its own and then
 * through the combo in a live window. The window tests send real key events: text goes into the
 * line edit, Tab moves the focus to the second field, and the combo's text is read back once the
 * focus has left. The cases of one test share a single combo, so each starts by clearing the
 * field, and limits set part way stay in force until that test ends.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>

#include "common/ui/PaperSizeCombo.h"
#include "platform/testing/QtApp.h"

namespace paper_size_combo_test {

namespace {

// The combo beside a second field in a shown window, so that Tab takes the
// focus away as a user's key does.
class PaperSizeComboTest : public testing::Test {
protected:
    // Qt needs its application object before the first widget is built, and one serves the whole
    // suite.
    static void SetUpTestSuite() { TestApp(); }
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        combo_ = new PaperSizeCombo(window_.get());
        other_ = new QLineEdit(window_.get());
        layout->addWidget(combo_);
        layout->addWidget(other_);
        combo_->Fill("");
        window_->show();
        window_->activateWindow();
        // Focus moves only inside an active window, so without this wait Tab might not take the
        // focus away.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // Types the text into the emptied field and leaves it with Tab.
    std::string TypeAndLeave(const std::string& text) {
        combo_->setFocus();
        // Selecting everything before Delete keeps the previous case's label from mixing with the
        // new text.
        combo_->lineEdit()->selectAll();
        QTest::keyClick(combo_->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(combo_->lineEdit(), QString::fromStdString(text));
        QTest::keyClick(combo_->lineEdit(), Qt::Key_Tab);
        EXPECT_TRUE(other_->hasFocus());
        return combo_->currentText().toStdString();
    }

    std::unique_ptr<QWidget> window_;
    // The window owns both controls as its children, so these pointers are valid only while
    // window_ lives.
    PaperSizeCombo* combo_ = nullptr;
    QLineEdit* other_ = nullptr;
};

TEST(PaperSizeParse, ReadsTheFirstTwoNumbers) {
    // A failed read still sets both values: "12" keeps 12 as the width and takes 11 as the height.
    // A minus sign is skipped, and in "1.2.3" the second point ends 1.2 without starting .3, so
    // the height is 3.
    const struct {
        const char* text;
        bool read;
        double width, height;
    } cases[] = {
        {"8 x 10", true, 8, 10},     {"8.5 by 11", true, 8.5, 11},
        {".5 x .5", true, 0.5, 0.5}, {"12", false, 12, 11},
        {"none", false, 8.5, 11},    {"-3 x -4", true, 3, 4},
        {"1.2.3", true, 1.2, 3},     {"7x9 and 5", true, 7, 9},
        {"", false, 8.5, 11},        {"8.26 x 11.69 ISO A4", true, 8.26, 11.69},
    };
    for (const auto& c : cases) {
        double width = 0;
        double height = 0;
        EXPECT_EQ(ParsePaperSize(c.text, width, height), c.read) << c.text;
        EXPECT_NEAR(width, c.width, 1e-9) << c.text;
        EXPECT_NEAR(height, c.height, 1e-9) << c.text;
    }
}

// Leaving the field shows a listed paper's label for its size, else the
// custom label of the size clamped to the limits, else the first paper.
TEST_F(PaperSizeComboTest, LeavingTheFieldNormalisesTheTypedSize) {
    ASSERT_EQ(combo_->count(), PaperSizeCombo::kPaperCount);
    EXPECT_EQ(combo_->currentText().toStdString(), "Letter 8.50 x 11.00");  // empty text
    // The default limits are 2 to 20, so 30 x 1 becomes 20 x 2. Widths are padded on the left and
    // heights on the right to five characters, hence the spaces. Sides are not swapped to find a
    // match: 14 x 8.5 stays custom although 8.5 x 14 is listed.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"8 x 10", "Custom  8.00x10.00"},        {"8.5 by 11", "Letter 8.50 x 11.00"},
        {"30 x 1", "Custom 20.00x2.00 "},        {"no numbers", "Letter 8.50 x 11.00"},
        {".5 x .5", "Custom  2.00x2.00 "},       {"11 17", "Tabloid 11.00 x 17.00"},
        {"8.26 x 11.69", "8.26 x 11.69 ISO A4"}, {"14 x 8.5", "Custom 14.00x8.50 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeAndLeave(c.typed), c.shown) << c.typed;

    // The first two arguments are the upper limits of width and height.
    combo_->SetLimits(10, 12, 1, 1);
    EXPECT_EQ(TypeAndLeave("30 x 30"), "Custom 10.00x12.00");
}

TEST_F(PaperSizeComboTest, ChosenPapersKeepTheirLabelsAndSizes) {
    const struct {
        int index;
        double width, height;
    } papers[] = {{0, 8.5, 11}, {1, 8.5, 14}, {2, 8.26, 11.69}, {3, 4, 6}, {4, 11, 17}};
    for (const auto& paper : papers) {
        combo_->setCurrentIndex(paper.index);
        // The label is taken before the focus leaves, so a rewrite of the chosen text on leaving
        // would show up.
        const std::string label = combo_->itemText(paper.index).toStdString();
        combo_->setFocus();
        QTest::keyClick(combo_->lineEdit(), Qt::Key_Tab);
        EXPECT_EQ(combo_->currentText().toStdString(), label);
        double width = 0;
        double height = 0;
        ASSERT_TRUE(combo_->GetSize(width, height)) << label;
        EXPECT_NEAR(width, paper.width, 1e-9) << label;
        EXPECT_NEAR(height, paper.height, 1e-9) << label;
    }
    std::string custom;
    PaperSizeCombo::FormatCustom(custom, 8, 10);
    EXPECT_EQ(custom, "Custom  8.00x10.00");
}

}  // namespace

}  // namespace paper_size_combo_test
