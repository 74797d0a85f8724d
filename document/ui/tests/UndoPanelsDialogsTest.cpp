// The Undo/Redo Levels and Background Color dialogs driven through their controls.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <memory>

#include "common/Settings.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/tests/PickListenerServices.h"
#include "document/LayeredImage.h"
#include "document/ui/BackgroundColorDlg.h"
#include "document/ui/UndoLevelsDlg.h"
#include "document/ui/tests/UndoPanelsTestSupport.h"
#include "platform/ui/SpinButton.h"

namespace undopanels {
namespace undo_panels_dialogs_test {
namespace {

// The tests read and write the stored depth directly under this section and the key below, so both
// must match what the dialog uses; otherwise a read just returns its fallback.
constexpr UINT kSectionPreferences = 45088;
constexpr UINT kKeyUndoDepth = 45139;

// Replaces the field's text through simulated keys: with everything selected, the first key
// overwrites the old text. A failed ASSERT leaves this helper alone, and the caller carries on.
void TypeInto(QWidget* dialog, int id, const QString& text) {
    auto* edit = FindDlgItem<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

using UndoLevelsDlgTest = PanelsTest;

// The action is handed to WhenModal before DoModal, since DoModal does not return until the action
// has closed the dialog. The fixture's responder answers message boxes with IDOK and keeps their
// text in boxes.
TEST_F(UndoLevelsDlgTest, RefusesMoreThanTenThousandAndAcceptsZero) {
    C_UndoLevelsDlg dialog;
    WhenModal([&](QWidget* modal) {
        auto* edit = FindDlgItem<QLineEdit>(modal, IDC_UNDO_LEVELS_EDIT);
        ASSERT_NE(edit, nullptr);
        // With no depth written by this test, the dialog starts at 64.
        EXPECT_EQ(edit->text(), QStringLiteral("64"));
        TypeInto(modal, IDC_UNDO_LEVELS_EDIT, QStringLiteral("10001"));
        Click(modal, IDOK);
        EXPECT_TRUE(modal->isVisible());  // refused
        // The count is asserted before indexing, so a missing box ends the action instead of
        // reading past the vector.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Please enter an integer between 0 and 10000.");
        // Text that is no number gets a different message from a number out of range. The vector
        // is not cleared in between, so the count goes on to 2.
        TypeInto(modal, IDC_UNDO_LEVELS_EDIT, QStringLiteral("many"));
        Click(modal, IDOK);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], "Please enter an integer.");
        // Zero is the lower bound and is accepted, so this OK closes the dialog.
        TypeInto(modal, IDC_UNDO_LEVELS_EDIT, QStringLiteral("0"));
        Click(modal, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetLevels(), 0);
    // The fallback of -1 differs from the expected 0, so a value that was not written cannot pass.
    EXPECT_EQ(ReadSettingInt(kSectionPreferences, kKeyUndoDepth, -1), 0);
    EXPECT_EQ(ReadUndoDepthSetting(), 0);
}

// Stored values outside the range are pulled to the nearer end for display: 20000 shows as 10000
// and -5 as 0, while 300 shows unchanged.
TEST_F(UndoLevelsDlgTest, OpensWithTheStoredDepthKeptInRange) {
    struct Row {
        int stored;
        const char* shown;
    };
    for (const Row row : {Row{20000, "10000"}, Row{-5, "0"}, Row{300, "300"}}) {
        WriteSettingInt(kSectionPreferences, kKeyUndoDepth, row.stored);
        C_UndoLevelsDlg dialog;
        WhenModal([&](QWidget* modal) {
            EXPECT_EQ(FindDlgItem<QLineEdit>(modal, IDC_UNDO_LEVELS_EDIT)->text(),
                      QString::fromLatin1(row.shown));
            auto* spin = FindDlgItem<CSpinButtonCtrl>(modal, IDC_UNDO_LEVELS_SPIN);
            ASSERT_NE(spin, nullptr);
            int low = 0, high = 0;
            spin->GetRange32(low, high);
            EXPECT_EQ(high, 10000);
            // The arrows stay in range.
            QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
            // In the first row the field already shows 10000, so an unbounded arrow would give
            // 10001 here.
            EXPECT_LE(FindDlgItem<QLineEdit>(modal, IDC_UNDO_LEVELS_EDIT)->text().toInt(), 10000);
            Click(modal, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // The stored 20000 or -5 survives a cancel, so the clamping touches the field and not the
        // setting. The fallback 0 equals none of the rows.
        EXPECT_EQ(ReadSettingInt(kSectionPreferences, kKeyUndoDepth, 0), row.stored) << "cancel keeps it";
    }
}

// A colour dialog that answers with a fixed colour.
class PickingServices : public PickListenerServices {
public:
    // Returning true reports a colour as chosen, so the caller goes on to use the overwritten
    // value.
    bool PickColor(COLORREF& color, QWidget*) override {
        color = picked;
        return true;
    }
    // Matches none of the seven fixed items, so picking it must move the combo to the custom
    // entry.
    COLORREF picked = RGB(10, 20, 30);
};

// Holds two 4 by 4 black images with a white background, which is also the frame double's default.
// A test can therefore tell a changed image or default from an untouched one.
class BackgroundColorDlgTest : public PanelsTest {
protected:
    void SetUp() override {
        // The base class registers the frame double as host, so this comes before any image is
        // made.
        PanelsTest::SetUp();
        for (auto& image : images) {
            image = std::make_unique<C_LayeredImage>();
            C_Image pixels;
            FillRgb(pixels, 4, 4, {0, 0, 0});
            ASSERT_TRUE(image->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
            image->SetBackgroundColor(RGB(255, 255, 255));
            // Attaching an undo manager lets a test check that a colour change leaves nothing to
            // undo.
            image->GetUndoManager().AttachLayeredImage(image.get(), 64);
        }
    }
    // The images are still alive here; they are freed with the fixture, when both hosts are
    // already null.
    void TearDown() override { PanelsTest::TearDown(); }
    static QComboBox* Combo(QWidget* modal) { return FindDlgItem<QComboBox>(modal, IDC_BKCOLOR_COMBO); }
    static QCheckBox* Check(QWidget* modal, int id) { return FindDlgItem<QCheckBox>(modal, id); }
    // Selects by keyboard, as a user would: Home goes to item 0, then one Down for each step, so
    // index 3 takes three. Setting the index in code would not send the combo's activated signal.
    static void Choose(QComboBox* combo, int index) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int step = 0; step < index; ++step)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), index);
    }

    PickingServices services;
    std::unique_ptr<C_LayeredImage> images[2];
};

TEST_F(BackgroundColorDlgTest, ItemsMatchTheirColoursExactly) {
    // The order is that of the combo's items, and the indices given to Choose in the later tests
    // rely on it.
    const COLORREF colours[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 0),
                                RGB(255, 200, 200), RGB(200, 255, 200), RGB(200, 200, 255)};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(C_BackgroundColorDlg::MatchItem(colours[i]), i);
        EXPECT_EQ(C_BackgroundColorDlg::ItemColor(i), colours[i]);
    }
    EXPECT_EQ(C_BackgroundColorDlg::MatchItem(RGB(64, 64, 64)), kBackgroundCustomIndex);
    // One unit off white in blue is already custom: the match is exact, with no tolerance.
    EXPECT_EQ(C_BackgroundColorDlg::MatchItem(RGB(255, 255, 254)), kBackgroundCustomIndex);
}

TEST_F(BackgroundColorDlgTest, PreferencesModeAlwaysStoresTheDefault) {
    frame.defaultBackground = RGB(64, 64, 64);
    frame.openDocuments = 0;
    // The image is listed although the document count is 0. The count decides whether the box is
    // enabled, while the frame double recolours whatever is in this list when apply is set.
    frame.openImages = {images[0].get()};
    WhenModal([&](QWidget* modal) {
        EXPECT_EQ(Combo(modal)->currentText(), QStringLiteral("Custom"));
        EXPECT_EQ(FindDlgItem<C_ColorSwatchCtrl>(modal, IDC_BKCOLOR_SWATCH)->GetColor(), RGB(64, 64, 64));
        EXPECT_FALSE(Check(modal, IDC_BKCOLOR_APPLY_ALL)->isEnabled());
        EXPECT_TRUE(Check(modal, IDC_BKCOLOR_MAKE_DEFAULT)->isChecked());
        EXPECT_FALSE(Check(modal, IDC_BKCOLOR_MAKE_DEFAULT)->isEnabled());
        Choose(Combo(modal), 3);  // "Dark Gray"
        EXPECT_EQ(FindDlgItem<C_ColorSwatchCtrl>(modal, IDC_BKCOLOR_SWATCH)->GetColor(), RGB(0, 0, 0));
        Click(modal, IDOK);
    });
    ShowPreferencesBackgroundColorDialog(nullptr);
    ASSERT_EQ(frame.sets.size(), 1u);
    EXPECT_EQ(frame.sets[0].color, RGB(0, 0, 0));
    EXPECT_TRUE(frame.sets[0].store);
    EXPECT_TRUE(frame.sets[0].apply);  // checked, only disabled
    EXPECT_EQ(frame.defaultBackground, RGB(0, 0, 0));
    // The marquee is switched off before the dialog and on again after it.
    EXPECT_EQ(frame.marquee, (std::vector<int>{0, 1}));

    // With a document open the box may be unticked: the open image keeps its colour.
    frame.openDocuments = 1;
    WhenModal([&](QWidget* modal) {
        EXPECT_TRUE(Check(modal, IDC_BKCOLOR_APPLY_ALL)->isEnabled());
        Click(modal, IDC_BKCOLOR_APPLY_ALL);
        Choose(Combo(modal), 4);  // "Red"
        Click(modal, IDOK);
    });
    ShowPreferencesBackgroundColorDialog(nullptr);
    ASSERT_EQ(frame.sets.size(), 2u);
    EXPECT_EQ(frame.sets[1].color, RGB(255, 200, 200));
    EXPECT_FALSE(frame.sets[1].apply);
    // Black comes from the first run, which applied its colour; the second run changes the default
    // and leaves the image as it was.
    EXPECT_EQ(images[0]->GetBackgroundColor(), RGB(0, 0, 0));
    EXPECT_EQ(frame.defaultBackground, RGB(255, 200, 200));
}

// With one document, "apply to all" is ticked and disabled, so apply arrives as TRUE. Unticking
// "make default" turns store off, and the white default survives.
TEST_F(BackgroundColorDlgTest, DocumentModeWithOneDocumentChangesThatImage) {
    frame.openDocuments = 1;
    frame.openImages = {images[0].get()};
    frame.image = images[0].get();
    WhenModal([&](QWidget* modal) {
        EXPECT_EQ(Combo(modal)->currentText(), QStringLiteral("White"));
        EXPECT_FALSE(Check(modal, IDC_BKCOLOR_APPLY_ALL)->isEnabled());
        EXPECT_TRUE(Check(modal, IDC_BKCOLOR_APPLY_ALL)->isChecked());
        EXPECT_TRUE(Check(modal, IDC_BKCOLOR_MAKE_DEFAULT)->isEnabled());
        Click(modal, IDC_BKCOLOR_MAKE_DEFAULT);  // leave the default alone
        // A custom colour through the swatch.
        Click(modal, IDC_BKCOLOR_SWATCH);
        QTest::qWait(20);  // the swatch posts its notice
        // The picked colour equals no fixed item, so the combo moves to the custom entry.
        EXPECT_EQ(Combo(modal)->currentIndex(), kBackgroundCustomIndex);
        Click(modal, IDOK);
    });
    ShowDocumentBackgroundColorDialog(frame.GetActiveLayeredImage(), nullptr);
    EXPECT_EQ(images[0]->GetBackgroundColor(), RGB(10, 20, 30));
    ASSERT_EQ(frame.sets.size(), 1u);
    EXPECT_FALSE(frame.sets[0].store);
    EXPECT_TRUE(frame.sets[0].apply);
    EXPECT_EQ(frame.defaultBackground, RGB(255, 255, 255));
    // A background colour is no undo step.
    EXPECT_FALSE(images[0]->GetUndoManager().CanUndo());
    EXPECT_EQ(frame.marquee, (std::vector<int>{0, 1}));
}

TEST_F(BackgroundColorDlgTest, DocumentModeWithSeveralDocuments) {
    frame.openDocuments = 2;
    frame.openImages = {images[0].get(), images[1].get()};
    // Unticked: only the dialog's image changes.
    WhenModal([&](QWidget* modal) {
        EXPECT_TRUE(Check(modal, IDC_BKCOLOR_APPLY_ALL)->isEnabled());
        Click(modal, IDC_BKCOLOR_APPLY_ALL);
        Choose(Combo(modal), 5);  // "Green"
        Click(modal, IDOK);
    });
    // The frame's active image is still null here, so the result depends on the image passed in.
    ShowDocumentBackgroundColorDialog(images[1].get(), nullptr);
    EXPECT_EQ(images[0]->GetBackgroundColor(), RGB(255, 255, 255));
    // With apply off the frame double touches no image, so this colour must have been set by the
    // dialog's own code.
    EXPECT_EQ(images[1]->GetBackgroundColor(), RGB(200, 255, 200));
    ASSERT_EQ(frame.sets.size(), 1u);
    EXPECT_TRUE(frame.sets[0].store);
    EXPECT_FALSE(frame.sets[0].apply);
    EXPECT_EQ(frame.defaultBackground, RGB(200, 255, 200));

    // Ticked: every open image.
    WhenModal([&](QWidget* modal) {
        EXPECT_EQ(Combo(modal)->currentText(), QStringLiteral("Green"));
        Choose(Combo(modal), 6);  // "Blue"
        Click(modal, IDOK);
    });
    ShowDocumentBackgroundColorDialog(images[1].get(), nullptr);
    for (const auto& image : images)
        EXPECT_EQ(image->GetBackgroundColor(), RGB(200, 200, 255));
    EXPECT_EQ(frame.defaultBackground, RGB(200, 200, 255));

    // Cancel changes nothing; without an image no dialog opens.
    WhenModal([&](QWidget* modal) {
        // White differs from the images' current blue, so a cancel that applied the choice would
        // show.
        Choose(Combo(modal), 0);
        Click(modal, IDCANCEL);
    });
    ShowDocumentBackgroundColorDialog(images[0].get(), nullptr);
    EXPECT_EQ(images[0]->GetBackgroundColor(), RGB(200, 200, 255));
    EXPECT_EQ(frame.sets.size(), 2u);
    ShowDocumentBackgroundColorDialog(nullptr, nullptr);
    // Three dialogs opened, the cancelled one included, and each added a 0 and a 1. The call
    // without an image added nothing.
    EXPECT_EQ(frame.marquee.size(), 6u);
}

}  // namespace
}  // namespace undo_panels_dialogs_test
}  // namespace undopanels
