// "Operate Images" through real clicks and keys: the first-use record, the
// choice of sources, the dissolve controls following the blending mode, the
// record taken and stored on OK, and a bad number keeping the dialog open.

#include "effects/ui/OperateImagesDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/OptionGroupTables.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/tests/BoundEdits.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace {

// Open documents, and a blending-mode list whose second entry is dissolve.
class Documents : public C_OperateImagesSource {
public:
    struct Doc {
        std::string title;
        C_Image* image;
    };
    std::vector<Doc> docs;

    int GetImageDocumentCount() const override { return static_cast<int>(docs.size()); }
    // The element's address serves as the document's identity, and the tests pass the same address
    // as the active document. The vector must not grow while a dialog uses it, since that could
    // move the elements.
    const void* GetImageDocument(int i) const override { return &docs[static_cast<size_t>(i)]; }
    std::string GetImageDocumentTitle(int i) const override { return docs[static_cast<size_t>(i)].title; }
    C_Image* GetImageDocumentImage(int i) const override { return docs[static_cast<size_t>(i)].image; }
    void FillBlendModeCombo(QWidget* window, UINT id, const C_Image*, int& selection) override {
        auto* combo = window->findChild<QComboBox*>(QString::number(id));
        combo->clear();
        combo->addItems({"Normal", "Dissolve", "Darken"});
        // The selection goes in and out: a number outside the three entries is pulled to the
        // nearest one, 7 to 2 for example, and the caller sees the corrected value.
        selection = std::clamp(selection, 0, 2);
        combo->setCurrentIndex(selection);
    }
    // The list index doubles as the blending mode, so the mode in a record can be compared
    // directly with the entry chosen, 1 being dissolve.
    int GetBlendModeByIndex(const C_Image*, int index) override { return index; }
};

// Holds two images, the document list and the places where a run leaves its result. The tests tell
// the images apart by address.
class OperateImagesDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        a.Create(4, 4, true, nullptr, 0);
        b.Create(6, 3, true, nullptr, 0);
    }
    int Run(const void* active, const std::function<void(CDialog&)>& f) {
        C_OperateImagesDlg dlg;
        dlg.SetSources(&docs, active);
        const int result = dialogtest::Run(dlg, f);
        // Fetched whichever way the dialog ended and before it is destroyed, so the tests can look
        // at the sources and the record afterwards.
        dlg.GetResult(first, second, record);
        return result;
    }
    static bool Checked(CDialog& d, int id) { return d.GetDlgItem<QRadioButton>(id)->isChecked(); }
    static bool Shown(CDialog& d, int id) { return d.GetDlgItem(id)->isVisible(); }
    static QString Text(CDialog& d, int id) { return QString::fromStdString(d.GetDlgItemText(id)); }

    TestEnv env;
    C_Image a, b;
    Documents docs;
    C_Image* first = nullptr;
    C_Image* second = nullptr;
    ImageOperationSettings record{};
};

TEST_F(OperateImagesDlgTest, FirstUseWithOneImageTakesItTwiceAndTheDefaults) {
    docs.docs = {{"Only.kzr", &a}};
    const int result = Run(nullptr, [](CDialog& d) {
        // With a single document open, both source lists offer that one, so it can be combined
        // with itself.
        for (int id : {1196, 1197}) {
            auto* combo = d.GetDlgItem<QComboBox>(id);
            EXPECT_EQ(combo->count(), 1);
            EXPECT_EQ(combo->currentText(), "Only.kzr");
        }
        EXPECT_TRUE(Checked(d, 1494));  // Replace
        EXPECT_TRUE(Checked(d, 1496));  // truncate
        EXPECT_EQ(Text(d, 1490), "1");
        EXPECT_EQ(Text(d, 1486), "0");
        EXPECT_EQ(Text(d, 1476), "100");
        EXPECT_EQ(Text(d, 1246), "50");
        EXPECT_EQ(d.GetDlgItem<QComboBox>(1125)->currentIndex(), 0);
        EXPECT_FALSE(Shown(d, 1245));
        EXPECT_FALSE(Shown(d, 1246));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(first, &a);
    EXPECT_EQ(second, &a);
    // The record is compared as seven ints: operation, bias, divisor, truncate, opacity, dissolve,
    // blending mode. Here that is operation 0, bias 0, divisor 1, truncation on, 100, 50 and mode
    // 0.
    const int expected[7] = {0, 0, 1, 1, 100, 50, 0};
    EXPECT_EQ(0, std::memcmp(&record, expected, sizeof expected));
    ImageOperationOptions stored;
    // A value that is not the default, so the 100 expected below has to come from the load.
    stored.opacity = 7;
    LoadImageOperationOptions(stored);
    EXPECT_EQ(stored.opacity, 100);
    EXPECT_EQ(stored.divisor, 1);
}

TEST_F(OperateImagesDlgTest, ChoicesMakeTheRecordAndAreStoredForNextTime) {
    docs.docs = {{"A.kzr", &a}, {"B.kzr", &b}};
    // The second document is the active one, so it must come first in the pair, with the other
    // document as the second source.
    Run(&docs.docs[1], [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem<QComboBox>(1196)->currentText(), "B.kzr");  // the active view's
        EXPECT_EQ(d.GetDlgItem<QComboBox>(1197)->currentText(), "A.kzr");
        dialogtest::Click(d, 1488);  // Darker
        dialogtest::Click(d, 1497);  // wrap around
        dialogtest::Type(d, 1490, "4");
        dialogtest::Type(d, 1486, "-300");  // held to -255
        dialogtest::Type(d, 1476, "60");
        auto* blend = d.GetDlgItem<QComboBox>(1125);
        blend->setFocus();
        QTest::keyClick(blend, Qt::Key_Down);  // Dissolve
        EXPECT_TRUE(Shown(d, 1245));
        EXPECT_TRUE(Shown(d, 1246));
        dialogtest::Type(d, 1246, "30");
        QTest::keyClick(blend, Qt::Key_Down);  // Darken: hidden again
        EXPECT_FALSE(Shown(d, 1246));
        // Goes back to dissolve. The 30 typed before the controls were hidden must still be there,
        // as the record below expects it.
        QTest::keyClick(blend, Qt::Key_Up);
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(first, &b);
    EXPECT_EQ(second, &a);
    // Operation 5 is Darker and the fourth number is 0 for wrap around. The typed -300 arrives as
    // -255, and the last number is dissolve's list index.
    const int expected[7] = {5, -255, 4, 0, 60, 30, 1};
    EXPECT_EQ(0, std::memcmp(&record, expected, sizeof expected));

    // A new dialog knows nothing of the first, so what it shows comes from the stored options. It
    // is cancelled, as only its opening state matters.
    Run(&docs.docs[0], [](CDialog& d) {
        EXPECT_TRUE(Checked(d, 1488));
        EXPECT_TRUE(Checked(d, 1497));
        EXPECT_EQ(Text(d, 1486), "-255");
        EXPECT_EQ(d.GetDlgItem<QComboBox>(1125)->currentIndex(), 1);
        EXPECT_TRUE(Shown(d, 1246));  // dissolve shows from the start
        EXPECT_EQ(Text(d, 1246), "30");
        dialogtest::Click(d, IDCANCEL);
    });
}

TEST_F(OperateImagesDlgTest, AnEditWithoutANumberKeepsTheDialogOpenAndStoresNothing) {
    docs.docs = {{"A.kzr", &a}};
    const int result = Run(nullptr, [](CDialog& d) {
        // Picks another operation than the default, so the stored 0 checked at the end shows that
        // the refused OK saved nothing.
        dialogtest::Click(d, 1484);
        dialogtest::Type(d, 1490, "x");
        // Enter takes OK while the text is still in its field.
        QTest::keyClick(d.GetDlgItem(1490), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    ImageOperationOptions stored;
    LoadImageOperationOptions(stored);
    EXPECT_EQ(stored.operation, 0);
}

// The edits and their spin-sliders take the ranges of the "ImageOperation"
// group; a text stored before opens as it stands, and a number out of range
// confirmed with Enter in its edit is stored at the group's limit.
TEST_F(OperateImagesDlgTest, EditsFollowTheGroupAndAStoredTextRoundTrips) {
    // The stored text has its own order: operation, bias, divisor, truncate, blending mode,
    // opacity, dissolve. The mode comes fifth here but last in the record compared below.
    WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_IMAGEOPERATION, "3,-10,4,0,2,60,30,");
    docs.docs = {{"A.kzr", &a}};
    // Each row names an edit, its spin-slider, the field behind them and the text expected on
    // opening. The braces create an array that lives as long as this list, so the callback can use
    // it by reference.
    const std::initializer_list<bindingtest::BoundEdit> bound = {
        {1490, 1491, offsetof(ImageOperationOptions, divisor), "4"},
        {1486, 1487, offsetof(ImageOperationOptions, bias), "-10"},
        {1476, 1478, offsetof(ImageOperationOptions, opacity), "60"},
        {1246, 1244, offsetof(ImageOperationOptions, dissolve), "30"},
    };
    const option_fields::Group& group = OptionGroupOf<ImageOperationOptions>();
    const int result = Run(nullptr, [&](CDialog& d) {
        bindingtest::ExpectBoundEdits(d, group, bound);
        EXPECT_TRUE(Checked(d, 1493));  // Multiply
        EXPECT_TRUE(Checked(d, 1497));  // wrap around
        EXPECT_EQ(d.GetDlgItem<QComboBox>(1125)->currentIndex(), 2);
        dialogtest::Type(d, 1486, "999");
        // Enter confirms while the focus is still in the edit, so the 999 has not been corrected
        // by leaving the field; OK itself must hold it to 255.
        QTest::keyClick(d.GetDlgItem(1486), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    const int expected[7] = {3, 255, 4, 0, 60, 30, 2};
    EXPECT_EQ(0, std::memcmp(&record, expected, sizeof expected));
    // Only the bias differs from the text written at the start, so the other values survive being
    // loaded, shown, taken and stored.
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_IMAGEOPERATION, ""), "3,255,4,0,2,60,30,");
}

}  // namespace
