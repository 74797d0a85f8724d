/*
 * Exercises a spin control paired with a line edit, and the creation of fonts by point size. In
 * the spin tests each step reaches a delta-position handler, which notes the buddy's id, lets
 * OnSpinDeltaPos write the new text and returns false so the step goes ahead. The font test shares
 * no state with them, but both start with TestApp(), because Qt needs its application object
 * before a widget is built.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "common/Fonts.h"
#include "common/ui/SpinNotify.h"
#include "platform/gdi/Font.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Window.h"

namespace {

class SpinNotify : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        dialogHolder_ = std::make_unique<QDialog>();
        QDialog& dialog_ = *dialogHolder_;
        edit_ = new QLineEdit(&dialog_);
        SetDlgCtrlID(edit_, 1264);
        spin_ = new CSpinButtonCtrl(&dialog_);
        SetDlgCtrlID(spin_, 1265);
        spin_->SetBuddy(edit_);
        spin_->SetRange32(-5, 10);
        // The return value decides the step: false accepts it, while true, as in
        // RefusedStepsLeaveThePosition, leaves the position alone.
        spin_->SetDeltaPosHandler([this](NMUPDOWN* nm) {
            EXPECT_EQ(nm->hdr.code, UDN_DELTAPOS);
            EXPECT_EQ(nm->hdr.idFrom, 1265);
            buddyId_ = GetSpinBuddyIdFromSpin(nm);
            OnSpinDeltaPos(nm);
            return false;
        });
        dialog_.show();
    }
    std::unique_ptr<QDialog> dialogHolder_;
    QLineEdit* edit_ = nullptr;
    CSpinButtonCtrl* spin_ = nullptr;
    int buddyId_ = 0;
};

TEST_F(SpinNotify, ArrowClicksWriteTheNewValueIntoTheBuddy) {
    spin_->SetPos32(3);
    QTest::mouseClick(spin_->UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit_->text(), "4");
    EXPECT_EQ(spin_->GetPos32(), 4);
    EXPECT_EQ(buddyId_, 1264);
    spin_->SetPos32(-5);
    QTest::mouseClick(spin_->DownButton(), Qt::LeftButton);
    EXPECT_EQ(edit_->text(), "-5");  // signed, and held at the bottom
}

TEST_F(SpinNotify, TopOfTheRangeKeepsTheMaximum) {
    spin_->SetPos32(10);
    spin_->setFocus();
    QTest::keyClick(spin_, Qt::Key_Up);
    EXPECT_EQ(edit_->text(), "10");
    EXPECT_EQ(spin_->GetPos32(), 10);
    // With the whole int range allowed, INT32_MAX + 5 can't be held in an int, so the sum must be
    // limited without computing it in 32 bits.
    spin_->SetRange32(INT32_MIN, INT32_MAX);
    spin_->SetPos32(INT32_MAX);
    spin_->Step(5);
    EXPECT_EQ(edit_->text(), QString::number(INT32_MAX));  // no overflow past the range
}

TEST_F(SpinNotify, RefusedStepsLeaveThePosition) {
    spin_->SetPos32(2);
    spin_->SetDeltaPosHandler([](NMUPDOWN*) { return true; });
    spin_->Step(1);
    EXPECT_EQ(spin_->GetPos32(), 2);
    // The sender handle is null, so there is no spin to ask for a buddy and the id comes back as
    // 0.
    NMUPDOWN none{{nullptr, 0, UDN_DELTAPOS}, 0, 1};
    OnSpinDeltaPos(&none);  // not from a spin control: ignored
    EXPECT_EQ(GetSpinBuddyIdFromSpin(&none), 0);
}

TEST(Fonts, CreationFallbackAndStyle) {
    TestApp();
    CFont small, dialog, custom, twice;
    ASSERT_TRUE(CreateSmallFont(small));
    ASSERT_TRUE(CreateDialogFont(dialog));
    EXPECT_DOUBLE_EQ(small.GetFont().pointSizeF(), 7.0);
    EXPECT_DOUBLE_EQ(dialog.GetFont().pointSizeF(), 10.0);
    LOGFONT lf;
    ASSERT_TRUE(small.GetLogFont(&lf));
    EXPECT_STREQ(lf.lfFaceName, "Helv");

    // The size 12 comes back as lfHeight 120, ten units per point. The third flag, the one passed
    // as false, is underline. The 40-character face name is cut to 31, which leaves room for the
    // terminating null in the 32-character field.
    ASSERT_TRUE(CreatePointFontEx(custom, std::string(40, 'F'), 12, true, true, false, true));
    ASSERT_TRUE(custom.GetLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, 120);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfCharSet, 1);
    EXPECT_EQ(lf.lfQuality, 2);
    EXPECT_EQ(lf.lfPitchAndFamily, 6);
    EXPECT_EQ(std::string(lf.lfFaceName).size(), 31u);
    EXPECT_TRUE(custom.GetFont().bold());
    EXPECT_TRUE(custom.GetFont().italic());
    EXPECT_FALSE(custom.GetFont().underline());
    EXPECT_TRUE(custom.GetFont().strikeOut());

    EXPECT_FALSE(CreatePointFontEx(twice, "X", 0, false, false, false, false));
    EXPECT_FALSE(CreatePointFontSafe("Helv", -10, twice));
    EXPECT_FALSE(CreatePointFontSafe("Helv", 90, small));  // already holds a font
    // The font object must be emptied before it can be filled again; the same size 90 is refused
    // above and accepted below.
    EXPECT_TRUE(small.DeleteObject());
    EXPECT_TRUE(CreatePointFontSafe("", 90, small));
}

}  // namespace
