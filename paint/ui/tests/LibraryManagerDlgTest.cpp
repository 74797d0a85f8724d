// The library manager over the built-in pattern and texture libraries,
// driven by clicks: what each selection allows, renaming, deleting, adding
// items from files and restoring the built-in items.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "common/ui/NamePromptDlg.h"
#include "common/ui/tests/ControlServicesDouble.h"
#include "paint/ImageLibrary.h"
#include "paint/LibraryLinks.h"
#include "paint/ui/LibraryManagerDlg.h"
#include "paint/ui/LibraryNamePrompt.h"
#include "paint/ui/PatternComboBox.h"
#include "paint/ui/tests/ComboClicks.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/StylesControls.h"

namespace library_manager_dlg_test {

namespace {

// Records what the frame would renumber.
class RecordingHost : public C_ImageLibraryHost {
public:
    // Registers itself for as long as it lives. The destructor clears the host whatever it is by
    // then, so two of these must not overlap.
    RecordingHost() { SetImageLibraryHost(this); }
    ~RecordingHost() override { SetImageLibraryHost(nullptr); }
    // Only the kind, mode and index are kept. The tests below expect mode 1 with the item's index
    // for a delete and mode 0 after a sort.
    void RemapPatternIndexes(const C_ImageLibrary&, int mode, int index) override {
        calls.push_back({'P', mode, index});
    }
    void RemapTextureIndexes(const C_ImageLibrary&, int mode, int index) override {
        calls.push_back({'T', mode, index});
    }
    struct Call {
        char kind;
        int mode;
        int index;
        // Lets a test compare a whole vector of calls in one EXPECT_EQ.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

// Types the name into the next name prompt and confirms it (or cancels).
void AnswerNamePrompt(const std::string& typed, bool ok = true) {
    // Has to be called before the click that opens the prompt, since the prompt is modal and the
    // click does not return until it is closed. The lambda runs after this function has ended and
    // therefore takes its arguments by value.
    WhenModal<C_NamePromptDlg>([typed, ok](C_NamePromptDlg* prompt) {
        if (!ok) {
            QTest::mouseClick(prompt->GetDlgItem<QPushButton>(IDC_CANCEL), Qt::LeftButton);
            return;
        }
        auto* edit = prompt->GetDlgItem<QLineEdit>(IDC_NAME_EDIT);
        // The prompt may open with a name in it; selecting all makes the typed text replace it
        // instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(typed));
        QTest::mouseClick(prompt->GetDlgItem<QPushButton>(IDC_OK), Qt::LeftButton);
    });
}

// Holds the libraries, the recording host and the dialog under test. Members are destroyed in
// reverse order, so the dialog comes last in the list and the environment first; TearDown also
// resets the dialog explicitly while the libraries and hooks are still in place.
class LibraryManager : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(services_.patternsRead);
        ASSERT_TRUE(services_.texturesRead);
        InstallLibraryNamePrompt();
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            // Keeps the whole call, not just its id, because a test also looks at the icon in its
            // type. TearDown removes the responder, which holds this.
            boxes_.push_back(call);
            return IDOK;
        });
    }
    void TearDown() override {
        dialog_.reset();
        SetMessageBoxResponder(nullptr);
        SetLibraryNamePrompt(nullptr);
    }

    // Opens the manager modeless, as the user sees it.
    void Open(BOOL textureMode, int selection) {
        // When a test opens a second manager, the new dialog is constructed before the assignment
        // destroys the old one, so both exist for a moment.
        dialog_ = std::make_unique<C_LibraryManagerDlg>();
        // Mode and selection are set before Create, so that the window comes up already showing
        // the chosen library and item.
        dialog_->SetMode(textureMode, selection);
        ASSERT_TRUE(dialog_->Create());
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        ASSERT_NE(dialog_->GetPicker(), nullptr);
    }
    QPushButton* Button(int id) const { return dialog_->GetDlgItem<QPushButton>(id); }
    void Click(int id) {
        QTest::mouseClick(Button(id), Qt::LeftButton);
        // Handles events posted by the click before the test reads labels and counts.
        QCoreApplication::sendPostedEvents();
    }
    std::string Label() const {
        return dialog_->GetDlgItem<QLabel>(IDC_LIBRARY_ITEM_NAME)->text().toStdString();
    }
    // Save, Rename and Delete as enabled now.
    std::vector<bool> Allowed() const {
        return {Button(IDC_LIBRARY_SAVE)->isEnabled(), Button(IDC_LIBRARY_RENAME)->isEnabled(),
                Button(IDC_LIBRARY_DELETE)->isEnabled()};
    }

    TestEnv env_;
    ControlServicesDouble services_;
    RecordingHost host_;
    std::vector<MessageBoxCall> boxes_;
    std::unique_ptr<C_LibraryManagerDlg> dialog_;
};

// Opens the manager on four selections. Index 0 is special for textures only, where it is the "No
// texture" entry that cannot be saved, renamed or deleted; for patterns it is an ordinary item.
TEST_F(LibraryManager, OpensOnTheSelectionWithTheButtonsItAllows) {
    struct Case {
        BOOL textureMode;
        int selection;
        const char* caption;
        std::vector<bool> allowed;  // Save, Rename, Delete
    };
    const Case cases[] = {
        {TRUE, 0, "Textures", {false, false, false}},  // "No texture"
        {TRUE, 3, "Textures", {true, true, true}},
        {FALSE, 0, "Patterns", {true, true, true}},
        {FALSE, 5, "Patterns", {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texture " << c.textureMode << " item " << c.selection);
        Open(c.textureMode, c.selection);
        // The casts are needed because the two libraries are different classes and a conditional
        // expression needs one common type for both branches.
        C_ImageLibrary& library = c.textureMode ? static_cast<C_ImageLibrary&>(services_.textures)
                                                : static_cast<C_ImageLibrary&>(services_.patterns);
        EXPECT_EQ(dialog_->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(dialog_->GetPicker()->GetLibrary(), &library);
        EXPECT_EQ(dialog_->GetPicker()->GetCurSel(), c.selection);
        EXPECT_EQ(Label(), library.GetName(c.selection));
        EXPECT_EQ(Allowed(), c.allowed);
    }
    EXPECT_EQ(services_.textures.GetName(0), "No texture");
}

TEST_F(LibraryManager, PickingNoTextureDisablesSaveRenameAndDeleteAndTheyDoNothing) {
    // Starts on a real texture with all three buttons enabled, so the check after picking entry 0
    // shows that they are really switched off and did not just start that way.
    Open(TRUE, 4);
    EXPECT_EQ(Allowed(), (std::vector<bool>{true, true, true}));
    PickFromDropDown(dialog_->GetPicker(), 0);
    EXPECT_EQ(Label(), "No texture");
    EXPECT_EQ(Allowed(), (std::vector<bool>{false, false, false}));
    const int count = services_.textures.GetCount();
    for (int id : {IDC_LIBRARY_SAVE, IDC_LIBRARY_RENAME, IDC_LIBRARY_DELETE})
        Click(id);
    EXPECT_EQ(services_.textures.GetCount(), count);
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_TRUE(boxes_.empty());
    Click(IDC_OK);
    // The choice is read after OK has closed the window; the fixture still owns the dialog object,
    // so this is allowed.
    EXPECT_EQ(dialog_->GetSelection(), 0);
}

// A rename changes the sort order and with it the item's index, so the picker has to follow the
// item and not stay on row 1. The host must be told as well, since it refers to items by index.
TEST_F(LibraryManager, RenameMovesTheItemToItsSortedPlaceAndKeepsItSelected) {
    Open(FALSE, 0);
    PickFromDropDown(dialog_->GetPicker(), 1);
    const std::string old = services_.patterns.GetName(1);
    AnswerNamePrompt("Zz last");
    Click(IDC_LIBRARY_RENAME);
    const int moved = services_.patterns.FindByName("Zz last");
    // "Zz last" is chosen to sort behind the other names, so its place must be the last index;
    // FindByName gives -1 for a name that is no longer there.
    EXPECT_EQ(moved, services_.patterns.GetCount() - 1);
    EXPECT_EQ(services_.patterns.FindByName(old), -1);
    EXPECT_EQ(dialog_->GetPicker()->GetCurSel(), moved);
    EXPECT_EQ(Label(), "Zz last");
    ASSERT_FALSE(host_.calls.empty());
    EXPECT_EQ(host_.calls.back().mode, 0);  // the sort renumbers

    // Cancelling the prompt keeps the name and the selection.
    AnswerNamePrompt("", false);
    Click(IDC_LIBRARY_RENAME);
    EXPECT_EQ(services_.patterns.GetName(moved), "Zz last");
    EXPECT_EQ(dialog_->GetPicker()->GetCurSel(), moved);

    Click(IDC_OK);
    EXPECT_EQ(dialog_->GetSelection(), moved);
    EXPECT_FALSE(dialog_->isVisible());
}

// Deletes one item in the middle and one at the end, as the selection has to move differently, and
// then restores both.
TEST_F(LibraryManager, DeleteRemovesTheItemAndDefaultsBringItBack) {
    Open(TRUE, 3);
    const int count = services_.textures.GetCount();
    const std::string deleted = services_.textures.GetName(3);
    const std::string next = services_.textures.GetName(4);
    Click(IDC_LIBRARY_DELETE);
    EXPECT_EQ(services_.textures.GetCount(), count - 1);
    EXPECT_EQ(services_.textures.FindByName(deleted), -1);
    // One call for texture 3 in mode 1; the item that was at 4 has moved to 3, so the label must
    // show its name.
    EXPECT_EQ(host_.calls, (std::vector<RecordingHost::Call>{{'T', 1, 3}}));
    EXPECT_EQ(dialog_->GetPicker()->GetCount(), count - 1);
    EXPECT_EQ(Label(), next);

    // The last item selected stays selectable after a delete at the end.
    PickFromDropDown(dialog_->GetPicker(), count - 2);
    Click(IDC_LIBRARY_DELETE);
    EXPECT_EQ(services_.textures.GetCount(), count - 2);
    EXPECT_LT(dialog_->GetPicker()->GetCurSel(), count - 2);
    EXPECT_EQ(Label(), services_.textures.GetName(dialog_->GetPicker()->GetCurSel()));

    Click(IDC_LIBRARY_DEFAULTS);
    // Back to the full count, so both deleted textures have returned and none of those still
    // present was doubled.
    EXPECT_EQ(services_.textures.GetCount(), count);
    EXPECT_GE(services_.textures.FindByName(deleted), 0);
    EXPECT_EQ(dialog_->GetPicker()->GetCount(), count);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(LibraryManager, SaveThenOpenAddsTheItemUnderANewNameAndRemembersThePath) {
    Open(FALSE, 2);
    const std::string name = services_.patterns.GetName(2);
    const std::string path = (env_.Root() / "tile.pat").string();
    std::string title;
    // The answer is set before the click, and title is filled only when the file prompt runs, so
    // it must outlive the click.
    AnswerFilePrompt(path, &title);
    Click(IDC_LIBRARY_SAVE);
    EXPECT_EQ(title, "Save Pattern File");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_PATIOFILENAME, ""), path);

    // The item's name is taken: after the message, the prompt asks for another name.
    const int count = services_.patterns.GetCount();
    AnswerFilePrompt(path, &title);
    // Opening the file leads to two dialogs in a row, the file prompt and then the name prompt, so
    // both answers are prepared before the single click.
    AnswerNamePrompt("Aaa copy");
    Click(IDC_LIBRARY_OPEN);
    EXPECT_EQ(title, "Open Pattern File");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].stringId, IDS_LIBRARY_NAME_TAKEN);
    EXPECT_EQ(services_.patterns.GetCount(), count + 1);
    // "Aaa copy" sorts to the front, so index 0 shows both that the item was added and that the
    // picker followed it there.
    EXPECT_EQ(services_.patterns.FindByName("Aaa copy"), 0);
    EXPECT_EQ(dialog_->GetPicker()->GetCount(), count + 1);
    EXPECT_EQ(dialog_->GetPicker()->GetCurSel(), 0);
    EXPECT_EQ(Label(), "Aaa copy");

    // Cancelling the name prompt adds nothing and shows nothing more.
    boxes_.clear();
    AnswerFilePrompt(path);
    AnswerNamePrompt("", false);
    Click(IDC_LIBRARY_OPEN);
    EXPECT_EQ(boxes_.size(), 1u);  // only the taken-name message
    EXPECT_EQ(services_.patterns.GetCount(), count + 1);
    EXPECT_EQ(Label(), "Aaa copy");
}

TEST_F(LibraryManager, AFileThatIsNoItemShowsItsCodeAndKeepsThePath) {
    Open(TRUE, 2);
    const std::string good = (env_.Root() / "good.tex").string();
    AnswerFilePrompt(good);
    Click(IDC_LIBRARY_SAVE);
    // Saves a valid texture first, so there is a remembered path that the failed open could
    // wrongly replace.
    ASSERT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_TEXIOFILENAME, ""), good);
    const std::string bad = (env_.Root() / "bad.tex").string();
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the dialog opens the file.
    std::ofstream(bad) << "not an item";
    const int count = services_.textures.GetCount();
    std::string title;
    AnswerFilePrompt(bad, &title);
    Click(IDC_LIBRARY_OPEN);
    EXPECT_EQ(title, "Open Texture File");
    ASSERT_EQ(boxes_.size(), 1u);
    // Any id in this range is accepted, so the test does not depend on which check turns the file
    // down.
    EXPECT_GE(boxes_[0].stringId, 42101u);
    EXPECT_LE(boxes_[0].stringId, 42112u);
    // The type combines buttons and icon in one value, so the mask picks out the icon part before
    // comparing.
    EXPECT_EQ(boxes_[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(services_.textures.GetCount(), count);
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_TEXIOFILENAME, ""), good);
    // Patterns have a path setting of their own, which working with textures must leave unset.
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_PATIOFILENAME, ""), "");
}

}  // namespace

}  // namespace library_manager_dlg_test
