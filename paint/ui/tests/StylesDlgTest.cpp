// The Styles dialog over the built-in gradients, patterns and textures,
// driven by clicks and keys: the kind layout, storing the edits, switching
// styles, the libraries renumbered while it is open, OK and Cancel, and what
// the kind picker and the preview show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/ColorSwatch.h"
#include "common/ui/NamePromptDlg.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/StyleCombo.h"
#include "common/ui/StylePreviewCombo.h"
#include "common/ui/tests/ControlServicesDouble.h"
#include "paint/ImageLibrary.h"
#include "paint/LibraryLinks.h"
#include "paint/ui/GradientBarCtrl.h"
#include "paint/ui/GradientEditorDlg.h"
#include "paint/ui/LibraryManagerDlg.h"
#include "paint/ui/LibraryNamePrompt.h"
#include "paint/ui/PatternComboBox.h"
#include "paint/ui/StylesDlg.h"
#include "paint/ui/tests/ComboClicks.h"
#include "paint/ui/tests/GradientBarSpots.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/GradientEditorIds.h"
#include "resources/ids/StylesControls.h"

namespace styles_dlg_test {

namespace {

// The frame's part while the dialog is open: it hands the renumbering on.
class ForwardingHost : public C_ImageLibraryHost {
public:
    // Registers itself as the library host for as long as it exists. The fixture holds it as a
    // member, so every test has a host from the start.
    ForwardingHost() { SetImageLibraryHost(this); }
    ~ForwardingHost() override { SetImageLibraryHost(nullptr); }
    void RemapPatternIndexes(const C_ImageLibrary&, int mode, int index) override {
        // A library can change while no dialog is open, as when a test restores the default
        // textures between cases. Such a change is dropped here.
        if (dialog)
            dialog->OnPatternsChanged(mode, index);
    }
    void RemapTextureIndexes(const C_ImageLibrary&, int mode, int index) override {
        if (dialog)
            dialog->OnTexturesChanged(mode, index);
    }
    // Not owned. Open sets it before the dialog is created, and Close clears it before the dialog
    // is destroyed.
    C_StylesDlg* dialog = nullptr;
};

// Unpacks the channels one by one because COLORREF and Qt order them differently. The colour is
// opaque, so it can be compared directly with a pixel of a grabbed widget.
QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

class StylesDialog : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(services_.gradientsRead);
        ASSERT_TRUE(services_.patternsRead);
        ASSERT_TRUE(services_.texturesRead);
        InstallLibraryNamePrompt();
        // Answers message boxes with IDOK, so a test that sets one off does not wait for a user.
        SetMessageBoxResponder([](const MessageBoxCall&) { return IDOK; });
        // The first element is the foreground style and the second the background style. They
        // differ in kind, texture and centre, so showing the wrong one after a switch is noticed.
        pair_[0].kind = kFillColor;
        pair_[0].textureIndex = 5;
        pair_[1].kind = kFillRadialGradient;
        pair_[1].gradientIndex = 2;
        pair_[1].repeats = 4;
        pair_[1].centreXPercent = 30;
        pair_[1].centreYPercent = 70;
    }
    // The dialog goes first, while the message box and name prompt hooks are still installed.
    void TearDown() override {
        Close();
        SetMessageBoxResponder(nullptr);
        SetLibraryNamePrompt(nullptr);
    }

    void Close() {
        // Cleared before the dialog is destroyed, so no renumbering can reach it halfway through.
        host_.dialog = nullptr;
        dialog_.reset();
    }
    // Side 1 edits the foreground style, pair_[0], and side 0 the background style, pair_[1]. The
    // dialog gets pointers to the pair and both colours and writes through them on OK, so these
    // must outlive it.
    void Open(int side) {
        dialog_ = std::make_unique<C_StylesDlg>();
        dialog_->SetStyles(side, pair_.data(), &fore_, &back_);
        host_.dialog = dialog_.get();
        ASSERT_TRUE(dialog_->Create());
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    template <class T>
    T* Item(int id) const {
        // Yields null when the id belongs to a control of another class, so asking for the wrong
        // type does not return a miscast pointer.
        return dynamic_cast<T*>(dialog_->GetDlgItem(id));
    }
    C_StyleCombo* KindPicker() const { return Item<C_StyleCombo>(IDC_STYLES_KIND); }
    C_StylePreviewCombo* Preview() const { return Item<C_StylePreviewCombo>(IDC_STYLES_PREVIEW); }
    C_PatternComboBox* Textures() const { return Item<C_PatternComboBox>(IDC_STYLES_TEXTURES); }
    std::string Text(int id) const { return GetWindowText(dialog_->GetDlgItem(id)); }
    // Asks whether the control would be visible if the dialog were, so the answer depends on the
    // layout alone and not on the dialog being on screen.
    bool Shown(int id) const { return dialog_->GetDlgItem(id)->isVisibleTo(dialog_.get()); }
    // Runs the queued events after the click, so the tests see the effect of notices the controls
    // post instead of sending.
    void Click(int id) {
        QTest::mouseClick(dialog_->GetDlgItem(id), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
    }
    void PickKind(int kind) {
        // The picker lists kinds in its own order, so a kind's value is not its position. The kind
        // is looked up in that list and the offset found is the item to click.
        const std::vector<int>& kinds = KindPicker()->GetKinds();
        const auto found = std::find(kinds.begin(), kinds.end(), kind);
        ASSERT_NE(found, kinds.end());
        PickFromDropDown(KindPicker(), static_cast<int>(found - kinds.begin()));
    }
    // Types the value into a row's edit and leaves it with Tab.
    void Type(int editId, const std::string& value) {
        auto* edit = Item<QLineEdit>(editId);
        dialog_->activateWindow();  // back from any prompt
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        edit->setFocus();
        // With the old text selected, the typed characters replace it. Otherwise they would be
        // inserted into the old value. Leaving with Tab then ends the edit.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(value));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
    }
    // A row: its label's text when shown (empty when hidden) and the edit's range and value.
    struct RowState {
        std::string label;
        int minimum;
        int maximum;
        std::string value;
        // Compares all four members, so a row matches only if label, range and value all agree.
        bool operator==(const RowState&) const = default;
    };
    RowState Row(int labelId, int editId) const {
        auto* edit = Item<C_IntEdit>(editId);
        // A row counts as shown only if both its label and its edit are. Otherwise the result is
        // the empty state, which the tables write as {}, and whatever the hidden edit still holds
        // is ignored.
        if (!Shown(labelId) || !edit->isVisibleTo(dialog_.get()))
            return {};
        return {Text(labelId), edit->GetMinimum(), edit->GetMaximum(), edit->text().toStdString()};
    }

    // Members are destroyed in reverse order: the dialog goes before the colours and the pair it
    // points to, and the host unregisters before the services go.
    TestEnv env_;
    ControlServicesDouble services_;
    ForwardingHost host_;
    std::array<C_FillStyle, 2> pair_{};
    COLORREF fore_ = RGB(255, 0, 0);
    COLORREF back_ = RGB(0, 0, 255);
    std::unique_ptr<C_StylesDlg> dialog_;
};

TEST_F(StylesDialog, EachKindLaysOutItsRowsButtonAndCheckBoxes) {
    // Each field gets its own value, so a row filled from the wrong one shows up. The pattern
    // angle is -45 and the gradient angle 30, though both appear in the second row under the same
    // label.
    pair_[0].patternScalePercent = 250;
    pair_[0].patternAngle = -45;
    pair_[0].angle = 30;
    pair_[0].repeats = 7;
    pair_[0].centreXPercent = 20;
    pair_[0].centreYPercent = 80;
    Open(1);
    struct Case {
        int kind;
        const char* button;  // null: hidden
        RowState rows[3];
        bool checkBoxes;
        bool dragHint;
        const char* listLabel;
    };
    // One dialog runs through the cases in this order, so each also checks what the layout before
    // it left behind. The first kind is the one already set, and the last goes back to the solid
    // colour, where the three rows must be hidden again.
    const Case cases[] = {
        {kFillColor, nullptr, {{}, {}, {}}, false, false, "Solid Color"},
        {kFillPattern,
         "Edit Patterns...",
         {{"Si&ze (%):", 10, 600, "250"}, {"&Angle (deg.):", -180, 180, "-45"}, {}},
         false,
         true,
         "Patterns &List:"},
        // From the pattern back to a radial kind: the size row is the repeats again.
        {kFillRadialGradient,
         "Edit Gradients...",
         {{"&Repeats:", 1, 100, "7"}, {"&Horizontal (%) :", 0, 100, "20"}, {"&Vertical (%) :", 0, 100, "80"}},
         true,
         true,
         "Gradients &List:"},
        // The linear kind leaves the vertical row as it was.
        {kFillLinearGradient,
         "Edit Gradients...",
         {{"&Repeats:", 1, 100, "7"}, {"&Angle (deg.):", -180, 180, "30"}, {"&Vertical (%) :", 0, 100, "80"}},
         true,
         true,
         "Gradients &List:"},
        {kFillContourGradient,
         "Edit Gradients...",
         {{"&Repeats:", 1, 100, "7"}, {}, {}},
         true,
         false,
         "Gradients &List:"},
        {kFillBrightnessGradient,
         "Edit Gradients...",
         {{"&Repeats:", 1, 100, "7"}, {}, {}},
         true,
         false,
         "Gradients &List:"},
        {kFillOvalGradient,
         "Edit Gradients...",
         {{"&Repeats:", 1, 100, "7"}, {"&Horizontal (%) :", 0, 100, "20"}, {"&Vertical (%) :", 0, 100, "80"}},
         true,
         true,
         "Gradients &List:"},
        {kFillColor, nullptr, {{}, {}, {}}, false, false, "Solid Color"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        PickKind(c.kind);
        EXPECT_EQ(dialog_->GetWorkingStyle(0).kind, c.kind);
        EXPECT_EQ(Shown(IDC_STYLES_EDIT_LIST), c.button != nullptr);
        if (c.button)
            EXPECT_EQ(Text(IDC_STYLES_EDIT_LIST), c.button);
        EXPECT_EQ(Row(IDC_STYLES_ROW1_LABEL, IDC_STYLES_ROW1), c.rows[0]);
        EXPECT_EQ(Row(IDC_STYLES_ROW2_LABEL, IDC_STYLES_ROW2), c.rows[1]);
        EXPECT_EQ(Row(IDC_STYLES_ROW3_LABEL, IDC_STYLES_ROW3), c.rows[2]);
        EXPECT_EQ(Shown(IDC_STYLES_INVERT), c.checkBoxes);
        EXPECT_EQ(Shown(IDC_STYLES_USE_OPACITIES), c.checkBoxes);
        const auto labels = dialog_->findChildren<QLabel*>();
        // The hint is found by its text among the dialog's labels. The doubled ampersand is the
        // stored form that Qt draws as a single one.
        const auto hint = std::find_if(labels.begin(), labels.end(),
                                       [](QLabel* l) { return l->text() == "click&&drag to edit"; });
        ASSERT_NE(hint, labels.end());
        EXPECT_EQ((*hint)->isVisibleTo(dialog_.get()), c.dragHint);
        EXPECT_EQ(Text(IDC_STYLES_LIST_LABEL), c.listLabel);
        // The name beside the picker must follow its current item on every change of kind.
        EXPECT_EQ(Text(IDC_STYLES_KIND_NAME), KindPicker()->GetItemName(KindPicker()->GetCurSel()));
    }
}

TEST_F(StylesDialog, EditsAndCheckBoxesStoreIntoTheEditedStyleWithinTheirRanges) {
    pair_[0].kind = kFillPattern;
    Open(1);
    struct Case {
        int kind;
        int editId;
        const char* typed;
        // A pointer to member lets one table name a different field of the style in each case.
        std::int32_t C_FillStyle::*field;
        int stored;
    };
    // Values outside a row's range are stored as its nearest limit: 900 becomes 600, -200 becomes
    // -180 and 0 repeats become 1.
    const Case cases[] = {
        {kFillPattern, IDC_STYLES_ROW1, "300", &C_FillStyle::patternScalePercent, 300},
        {kFillPattern, IDC_STYLES_ROW1, "900", &C_FillStyle::patternScalePercent, 600},
        {kFillPattern, IDC_STYLES_ROW2, "-200", &C_FillStyle::patternAngle, -180},
        {kFillLinearGradient, IDC_STYLES_ROW2, "90", &C_FillStyle::angle, 90},
        {kFillLinearGradient, IDC_STYLES_ROW1, "0", &C_FillStyle::repeats, 1},
        {kFillRectangleGradient, IDC_STYLES_ROW2, "15", &C_FillStyle::centreXPercent, 15},
        {kFillRectangleGradient, IDC_STYLES_ROW3, "85", &C_FillStyle::centreYPercent, 85},
        {kFillRectangleGradient, IDC_STYLES_ROW1, "12", &C_FillStyle::repeats, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " typed " << c.typed);
        // The kind is picked only when it changes, so consecutive cases of one kind type into the
        // same layout.
        if (dialog_->GetWorkingStyle(0).kind != c.kind)
            PickKind(c.kind);
        Type(c.editId, c.typed);
        EXPECT_EQ(dialog_->GetWorkingStyle(0).*c.field, c.stored);
    }
    EXPECT_EQ(dialog_->GetWorkingStyle(0).patternScalePercent, 600);  // kept through the kind changes

    // The spin-slider's arrows store at every step.
    auto* spin = Item<C_SpinSliderCtrl>(IDC_STYLES_ROW1_SPIN);
    ASSERT_NE(spin, nullptr);
    // The last case left 12 repeats, so one click on the up arrow must store 13 and show it in the
    // edit, with no Tab to confirm it.
    QTest::mouseClick(spin->GetSpin()->UpButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog_->GetWorkingStyle(0).repeats, 13);
    EXPECT_EQ(Text(IDC_STYLES_ROW1), "13");

    // A copy, because the clicks below change the working style and each flag is compared with its
    // earlier value. Each click must turn 0 into 1, and anything else into 0.
    const C_FillStyle before = dialog_->GetWorkingStyle(0);
    Click(IDC_STYLES_INVERT);
    EXPECT_EQ(dialog_->GetWorkingStyle(0).keepOrder, before.keepOrder == 0 ? 1 : 0);
    Click(IDC_STYLES_USE_OPACITIES);
    EXPECT_EQ(dialog_->GetWorkingStyle(0).useOpacityStops, before.useOpacityStops == 0 ? 1 : 0);
    // The other style of the pair is untouched.
    EXPECT_EQ(std::memcmp(&dialog_->GetWorkingStyle(1), &pair_[1], sizeof(C_FillStyle)), 0);
}

TEST_F(StylesDialog, EitherRadioSwitchesToTheOtherStyle) {
    Open(1);
    EXPECT_TRUE(Item<QRadioButton>(IDC_STYLES_FOREGROUND)->isChecked());
    EXPECT_EQ(KindPicker()->GetKinds()[KindPicker()->GetCurSel()], kFillColor);
    // A click on either radio changes the side, whichever is checked. Starting at side 1, the
    // foreground radio leads to 0, the background radio, checked by then, back to 1, and the same
    // radio to 0 again.
    for (int id : {IDC_STYLES_FOREGROUND, IDC_STYLES_BACKGROUND, IDC_STYLES_BACKGROUND}) {
        SCOPED_TRACE(id);
        const int side = dialog_->GetSide();
        Click(id);  // the checked radio too
        EXPECT_EQ(dialog_->GetSide(), 1 - side);
        // The dialog's side and the array index run opposite ways: side 1 is element 0.
        const C_FillStyle& edited = pair_[dialog_->GetSide() == 1 ? 0 : 1];
        EXPECT_EQ(Item<QRadioButton>(IDC_STYLES_FOREGROUND)->isChecked(), dialog_->GetSide() == 1);
        EXPECT_EQ(Item<QRadioButton>(IDC_STYLES_BACKGROUND)->isChecked(), dialog_->GetSide() == 0);
        EXPECT_EQ(KindPicker()->GetKinds()[KindPicker()->GetCurSel()], edited.kind);
        // A solid colour has no library entry to point at, so the preview stands at item 0. The
        // radial style shows its gradient, item 2.
        EXPECT_EQ(Preview()->GetCurSel(), edited.kind == kFillColor ? 0 : edited.gradientIndex);
        EXPECT_EQ(Shown(IDC_STYLES_ROW3), edited.kind == kFillRadialGradient);
        if (edited.kind == kFillRadialGradient)
            EXPECT_EQ(Text(IDC_STYLES_ROW2), "30");
        EXPECT_EQ(Textures()->GetCurSel(), edited.textureIndex);
    }
}

TEST_F(StylesDialog, TitleJoinsTheFillAndTheTextureAndFollowsThePickers) {
    pair_[0].kind = kFillPattern;
    pair_[0].patternIndex = 1;
    Open(1);
    EXPECT_EQ(Text(IDC_STYLES_TITLE), services_.patterns.GetName(1) + " / " + services_.textures.GetName(5));
    // A pick in either drop-down must reach the working style and the title without any further
    // step.
    PickFromDropDown(Preview(), 3);
    EXPECT_EQ(dialog_->GetWorkingStyle(0).patternIndex, 3);
    PickFromDropDown(Textures(), 0);
    EXPECT_EQ(dialog_->GetWorkingStyle(0).textureIndex, 0);
    EXPECT_EQ(Text(IDC_STYLES_TITLE), services_.patterns.GetName(3) + " / No texture");
}

TEST_F(StylesDialog, ATextureDeletedInTheManagerKeepsTheStylePointingAtTheSameTexture) {
    struct Case {
        int deleted;
        int before;
        int after;  // 0: "No texture"
    };
    // Deleting 3 moves the style's texture from 5 to 4. Deleting 5 removes the texture itself, so
    // the style falls back to 0. Deleting 7, which lies behind it, changes nothing.
    for (const Case& c : {Case{3, 5, 4}, Case{5, 5, 0}, Case{7, 5, 5}}) {
        SCOPED_TRACE(testing::Message() << "deleting " << c.deleted);
        // Each case starts from the full default list. No dialog is open at this point, so the
        // host passes nothing on.
        ASSERT_EQ(services_.textures.RestoreDefaults(), TRUE);
        // The name is copied before the deletion, to check afterwards that the new index still
        // means the same texture.
        const std::string kept = services_.textures.GetName(c.before);
        pair_[0].textureIndex = c.before;
        Open(1);
        // Must be arranged before the click below, which opens the manager modally and returns
        // only once it is closed. The lambda therefore runs while the captured case still exists.
        WhenModal<C_LibraryManagerDlg>([&c](C_LibraryManagerDlg* manager) {
            EXPECT_EQ(manager->GetPicker()->GetCurSel(), c.before);  // opened on the style's texture
            PickFromDropDown(manager->GetPicker(), c.deleted);
            QTest::mouseClick(manager->GetDlgItem<QPushButton>(IDC_LIBRARY_DELETE), Qt::LeftButton);
            QTest::mouseClick(manager->GetDlgItem<QPushButton>(IDC_OK), Qt::LeftButton);
        });
        Click(IDC_STYLES_EDIT_TEXTURES);
        EXPECT_EQ(dialog_->GetWorkingStyle(0).textureIndex, c.after);
        EXPECT_EQ(Textures()->GetCurSel(), c.after);
        EXPECT_EQ(Textures()->GetCount(), services_.textures.GetCount());
        const std::string shown = c.after == 0 ? "No texture" : kept;
        EXPECT_EQ(Textures()->GetItemName(Textures()->GetCurSel()), shown);
        // The fill is a solid colour here, so the first half of the title is the preview's item 0.
        EXPECT_EQ(Text(IDC_STYLES_TITLE), Preview()->GetItemName(0) + " / " + shown);
        EXPECT_EQ(pair_[0].textureIndex, c.before);  // the caller's pair waits for OK
        Close();
    }
}

TEST_F(StylesDialog, APatternRenamedInTheManagerStaysTheStylesPattern) {
    pair_[0].kind = kFillPattern;
    pair_[0].patternIndex = 2;
    Open(1);
    ASSERT_TRUE(Shown(IDC_STYLES_EDIT_LIST));
    WhenModal<C_LibraryManagerDlg>([](C_LibraryManagerDlg* manager) {
        EXPECT_EQ(manager->GetPicker()->GetCurSel(), 2);
        // Arranged from inside the manager's own handler, because the prompt opens on top of it
        // when Rename is clicked.
        WhenModal<C_NamePromptDlg>([](C_NamePromptDlg* prompt) {
            auto* edit = prompt->GetDlgItem<QLineEdit>(IDC_NAME_EDIT);
            edit->selectAll();
            QTest::keyClicks(edit, "Zz last");
            QTest::mouseClick(prompt->GetDlgItem<QPushButton>(IDC_OK), Qt::LeftButton);
        });
        QTest::mouseClick(manager->GetDlgItem<QPushButton>(IDC_LIBRARY_RENAME), Qt::LeftButton);
        QTest::mouseClick(manager->GetDlgItem<QPushButton>(IDC_OK), Qt::LeftButton);
    });
    Click(IDC_STYLES_EDIT_LIST);
    // The new name sorts behind the others, so the renamed pattern moves to the end of the
    // library. The style has to follow it from index 2 to the last one, and so do the preview and
    // the title.
    const int moved = services_.patterns.FindByName("Zz last");
    EXPECT_EQ(moved, services_.patterns.GetCount() - 1);
    EXPECT_EQ(dialog_->GetWorkingStyle(0).patternIndex, moved);
    EXPECT_EQ(Preview()->GetCurSel(), moved);
    EXPECT_EQ(Text(IDC_STYLES_TITLE), "Zz last / " + services_.textures.GetName(5));
}

TEST_F(StylesDialog, OkWritesThePairAndColoursBackAndCancelLeavesThem) {
    // Cancel runs first and leaves the pair as it was, so the OK pass starts from the same styles.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Taken before the dialog opens, as the state that Cancel must leave behind.
        const std::array<C_FillStyle, 2> original = pair_;
        Open(0);
        // The background colour through the swatch.
        EXPECT_EQ(Item<C_ColorSwatchCtrl>(IDC_STYLES_SWATCH)->GetColor(), RGB(0, 0, 255));
        // Set up before the swatch is clicked. The handler accepts a new colour in the colour
        // dialog, which closes it.
        WhenModal<QColorDialog>([](QColorDialog* picker) {
            picker->setCurrentColor(QColor(10, 20, 30));
            picker->accept();
        });
        Click(IDC_STYLES_SWATCH);
        QTest::qWait(20);  // the swatch posts its notice
        EXPECT_EQ(dialog_->GetBackColor(), RGB(10, 20, 30));
        PickKind(kFillPattern);
        PickFromDropDown(Preview(), 4);
        Type(IDC_STYLES_ROW2, "60");
        Click(IDC_STYLES_FOREGROUND);  // now the foreground style
        PickFromDropDown(Textures(), 2);
        // Both working styles are copied before the dialog is closed, to compare them with what OK
        // writes into the pair.
        const std::array<C_FillStyle, 2> edited = {dialog_->GetWorkingStyle(0), dialog_->GetWorkingStyle(1)};
        EXPECT_EQ(edited[1].kind, kFillPattern);
        EXPECT_EQ(edited[1].patternIndex, 4);
        EXPECT_EQ(edited[1].patternAngle, 60);
        EXPECT_EQ(edited[0].textureIndex, 2);
        // After the switch to the foreground side the swatch shows that side's colour, not the one
        // just picked for the background.
        EXPECT_EQ(Item<C_ColorSwatchCtrl>(IDC_STYLES_SWATCH)->GetColor(), RGB(255, 0, 0));
        EXPECT_EQ(std::memcmp(&pair_, &original, sizeof pair_), 0);  // nothing written yet

        Click(ok ? IDC_OK : IDC_CANCEL);
        EXPECT_FALSE(dialog_->isVisible());
        EXPECT_EQ(std::memcmp(&pair_, ok ? &edited : &original, sizeof pair_), 0);
        // Only the background colour was picked, so the foreground one stays the same even after
        // OK.
        EXPECT_EQ(fore_, RGB(255, 0, 0));
        EXPECT_EQ(back_, ok ? RGB(10, 20, 30) : RGB(0, 0, 255));
        // Puts back the starting colour, since each pass first expects the swatch to show blue.
        back_ = RGB(0, 0, 255);
        Close();
    }
}

TEST_F(StylesDialog, KindPickerAndPreviewShowTheEditedStyle) {
    // The pattern is chosen in advance while the kind is still a solid colour, so it must appear
    // as soon as the kind changes to a pattern.
    pair_[0].patternIndex = 3;
    Open(1);
    int tileWidth = 0;
    int tileHeight = 0;
    const C_Image* tile = services_.patterns.GetImage(3);
    ASSERT_NE(tile, nullptr);
    tile->GetSize(tileWidth, tileHeight);
    struct Case {
        int kind;
        bool tiled;  // else the foreground colour
    };
    // Going from solid to pattern and back makes both controls replace their picture each time.
    // One that kept an old picture would fail the second or third case.
    for (const Case& c : {Case{kFillColor, false}, Case{kFillPattern, true}, Case{kFillColor, false}}) {
        SCOPED_TRACE(c.kind);
        PickKind(c.kind);
        // The casts to the common base give the list one element type, so both controls go through
        // the same pixel checks.
        for (C_ImageComboBox* combo :
             {static_cast<C_ImageComboBox*>(KindPicker()), static_cast<C_ImageComboBox*>(Preview())}) {
            SCOPED_TRACE(combo == Preview() ? "preview" : "kind picker");
            combo->repaint();
            const QImage shown = combo->grab().toImage();
            const RECT& area = combo->GetImageRect();
            if (!c.tiled) {
                // Solid: the colour all over (the locked preview centres its picture).
                const QPoint centre((area.left + area.right) / 2, (area.top + area.bottom) / 2);
                for (const QPoint& offset : {QPoint(0, 0), QPoint(-20, -8), QPoint(20, 8)})
                    EXPECT_EQ(shown.pixelColor(centre + offset), ToQColor(fore_));
                continue;
            }
            // The tile repeated from the corner; these points are clear of the preview's handle.
            for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {5, 3}, {tileWidth + 2, 4}}) {
                SCOPED_TRACE(testing::Message() << x << ", " << y);
                // The third point falls in the second repeat: with a tile 32 pixels wide, x is 34
                // and must match tile column 2.
                EXPECT_EQ(shown.pixelColor(area.left + x, area.top + y),
                          ToQColor(tile->GetPixelColor(x % tileWidth, y % tileHeight)));
            }
        }
    }
}

// The frame's side of the gradient editor over the list the previews show:
// OK replaces the list, renumbers the caller's pair by the records'
// identifiers, makes the editor's choice the side's gradient and restores
// the open dialog's styles.
class FrameGradients : public C_GradientListHost {
public:
    // Keeps references, not copies, so changes go straight into the caller's list and pair, which
    // must both outlive this object.
    FrameGradients(std::vector<C_GradientModel>& list, std::array<C_FillStyle, 2>& pair)
        : list_(list), pair_(pair) {}
    const C_GradientModel* GetGradients(int styleSide, int& count, int& index) override {
        count = static_cast<int>(list_.size());
        index = pair_[styleSide ? 0 : 1].gradientIndex;
        // Points into the list's own storage, so it holds only until SetGradients replaces the
        // contents.
        return list_.data();
    }
    void SetGradients(int styleSide, const C_GradientModel* gradients, int count, int index) override {
        sides.push_back(styleSide);
        list_.assign(gradients, gradients + count);
        for (C_FillStyle& style : pair_) {
            // A record's storeIndex is matched against the style's old index, and the place where
            // it is found becomes the new index. If the record with storeIndex 2 now stands at
            // position 4, a style pointing at 2 moves to 4. A style whose record is gone gets 0.
            const auto it = std::find_if(list_.begin(), list_.end(), [&](const C_GradientModel& g) {
                return g.storeIndex == style.gradientIndex;
            });
            style.gradientIndex = it == list_.end() ? 0 : static_cast<std::int32_t>(it - list_.begin());
        }
        // Comes after the loop because this index already refers to the new list. Set earlier, it
        // would be taken for an old index and renumbered again.
        pair_[styleSide ? 0 : 1].gradientIndex = index;
        // Called last, so the dialog takes over the renumbered pair and the new list together.
        if (dialog)
            dialog->RestoreStyles();
    }
    void GetCurrentColors(COLORREF& fore, COLORREF& back) override {
        fore = RGB(255, 0, 0);
        back = RGB(0, 0, 255);
    }

    std::vector<int> sides;  // of each SetGradients
    C_StylesDlg* dialog = nullptr;

private:
    std::vector<C_GradientModel>& list_;
    std::array<C_FillStyle, 2>& pair_;
};

// "Edit Gradients..." opens the editor on the edited style's gradient for its
// side. After the editor's OK the dialog shows the gradient picked there with
// its new stops and keeps the kind and repeats picked before; after Cancel
// nothing changes. The caller's kind waits for the Styles dialog's OK.
TEST_F(StylesDialog, EditGradientsShowsTheEditorsGradientAfterOkAndNothingNewAfterCancel) {
    std::vector<C_GradientModel>& list = services_.gradients.gradients;
    // The editor's handler clicks item 5, so the list must be long enough to have it.
    ASSERT_GT(list.size(), 6u);
    const std::vector<C_GradientModel> original = list;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Each pass starts again from the untouched list and the same background style, whatever
        // the pass before changed.
        list = original;
        pair_[1].kind = kFillRadialGradient;
        pair_[1].gradientIndex = 2;
        FrameGradients frame(list, pair_);
        Open(0);
        dialog_->SetGradientHost(&frame);
        frame.dialog = dialog_.get();
        // Changes the working style only, while the pair keeps the radial kind. This shows later
        // whether restoring the styles after the editor's OK preserves unsaved choices.
        PickKind(kFillLinearGradient);
        Type(IDC_STYLES_ROW1, "6");
        ASSERT_TRUE(Shown(IDC_STYLES_EDIT_LIST));
        ASSERT_EQ(Text(IDC_STYLES_EDIT_LIST), "Edit Gradients...");

        // Filled in by the handler while the editor is open and checked after it has closed.
        std::string openedOn;
        int stopsBefore = 0;
        WhenModal<C_GradientEditorDlg>([&](C_GradientEditorDlg* editor) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
            auto* names = editor->GetDlgItem<QListWidget>(IDC_GRADIENT_LIST);
            openedOn = names->currentItem() ? names->currentItem()->text().toStdString() : "";
            QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                              names->visualItemRect(names->item(5)).center());
            auto* bar = editor->GetDlgItem<C_GradientBarCtrl>(IDC_GRADIENT_COLOR_BAR);
            stopsBefore = bar->GetStopCount();
            // Under the strip: a stop of the foreground colour.
            QTest::mouseClick(bar, Qt::LeftButton, {}, gradienttest::FreeSpotUnderStrip(*bar));
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(bar->GetStopCount(), stopsBefore + 1);
            QTest::mouseClick(editor->GetDlgItem<QPushButton>(ok ? IDC_OK : IDC_CANCEL), Qt::LeftButton);
        });
        Click(IDC_STYLES_EDIT_LIST);
        EXPECT_EQ(openedOn, original[2].name);  // the style's gradient, for the background side

        const C_FillStyle& edited = dialog_->GetWorkingStyle(1);
        EXPECT_EQ(edited.kind, kFillLinearGradient);
        EXPECT_EQ(edited.repeats, 6);
        EXPECT_EQ(pair_[1].kind, kFillRadialGradient);
        C_GradientStops colors;
        C_GradientStops opacities;
        ASSERT_TRUE(Preview()->GetGradients(colors, opacities));
        if (!ok) {
            EXPECT_TRUE(frame.sides.empty());
            EXPECT_EQ(edited.gradientIndex, 2);
            EXPECT_EQ(Preview()->GetCurSel(), 2);
            EXPECT_EQ(colors.count, original[2].colorStops.count);
            // The dialog holds a pointer to the frame, which ends with this pass, so it is closed
            // first.
            Close();
            continue;
        }
        // One entry with value 0: the editor handed its list back exactly once, for the background
        // side.
        EXPECT_EQ(frame.sides, std::vector<int>{0});
        EXPECT_EQ(edited.gradientIndex, 5);
        EXPECT_EQ(Preview()->GetCurSel(), 5);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the title begins with the gradient's name.
        EXPECT_EQ(Text(IDC_STYLES_TITLE).rfind(std::string(list[5].name) + " / ", 0), 0u);
        EXPECT_EQ(list[5].colorStops.count, stopsBefore + 1);
        EXPECT_EQ(colors.count, stopsBefore + 1);
        // Only the first count entries are compared. The preview must show the edited colours
        // themselves, not merely the right number of stops.
        EXPECT_EQ(std::vector<COLORREF>(colors.colors, colors.colors + colors.count),
                  std::vector<COLORREF>(list[5].colorStops.colors, list[5].colorStops.colors + colors.count));

        Click(IDC_OK);
        // Only now does the linear kind reach the caller's pair. The gradient index was already
        // there, because the frame wrote it when the editor closed.
        EXPECT_EQ(pair_[1].kind, kFillLinearGradient);
        EXPECT_EQ(pair_[1].gradientIndex, 5);
        Close();
    }
}

}  // namespace

}  // namespace styles_dlg_test
