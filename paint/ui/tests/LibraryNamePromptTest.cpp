// The libraries' name prompt as the user sees it: the taken-name message,
// then the "Name:" dialog.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/ui/DialogPlacement.h"
#include "common/ui/NamePromptDlg.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/ImageLibrary.h"
#include "paint/LibraryLinks.h"
#include "paint/ui/LibraryNamePrompt.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace {

// Finds the modal name prompt once it runs and answers it.
void AnswerPromptSoon(const char* typed, bool ok, std::string& title, std::string& shown) {
    // A zero timer fires once the event loop runs again, which here is the loop of the modal
    // prompt, so this must be called before the prompt opens. The title and shown strings are held
    // by reference and typed as a bare pointer, so all three must still exist then.
    QTimer::singleShot(0, [=, &title, &shown] {
        // The cast gives null if no modal window is up or it is another kind of dialog, and the
        // check below then reports it.
        auto* dlg = dynamic_cast<C_NamePromptDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle().toStdString();
        auto* edit = dlg->GetDlgItem<QLineEdit>(IDC_NAME_EDIT);
        shown = edit->text().toStdString();
        EXPECT_EQ(edit->maxLength(), 50);
        if (!ok) {
            QTest::mouseClick(dlg->GetDlgItem<QPushButton>(IDC_CANCEL), Qt::LeftButton);
            return;
        }
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::mouseClick(dlg->GetDlgItem<QPushButton>(IDC_OK), Qt::LeftButton);
    });
}

}  // namespace

// Covers both ways to the prompt: a taken name, which shows the message first, and an empty name,
// which goes straight to the prompt.
TEST(LibraryNamePromptTest, ATakenNameShowsTheMessageThenTheNamePrompt) {
    TestApp();
    TestEnv env;
    InitImageCore();
    InstallDialogPlacement();
    InstallLibraryNamePrompt();
    std::vector<MessageBoxCall> boxes;
    SetMessageBoxResponder([&](const MessageBoxCall& c) {
        boxes.push_back(c);
        return IDOK;
    });

    C_PatternLibrary patterns;
    const std::vector<BYTE> bytes = [] {
        // One item "Stone": tag, version, name, no mask, an empty image.
        std::vector<BYTE> b = {'K', 'Z', 'R', 'P', 'T', 'F', 1,   0,   0, 0, 1, 0,
                               0,   0,   'K', 'Z', 'R', 'P', 'T', 1,   0, 0, 0, 5,
                               0,   0,   0,   'S', 't', 'o', 'n', 'e', 0, 0, 0, 0};
        b.insert(b.end(), 8, 0);
        return b;
    }();
    ASSERT_EQ(patterns.ReadLibraryMemory(bytes.data(), bytes.size()), 42100);

    std::string title, shown, name;
    bool cancelled = true;
    C_Image tile;
    ASSERT_TRUE(tile.Create(20, 20, true, nullptr, 0));
    AnswerPromptSoon("Granite", true, title, shown);
    // "stone" clashes with the loaded "Stone" because case is ignored. The prompt then offers the
    // refused name, and the name typed there is returned through the name argument.
    ASSERT_TRUE(patterns.AddFromImage(tile, nullptr, "stone", name, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(name, "Granite");
    // The library is sorted, so Granite comes before Stone and gets index 0.
    EXPECT_EQ(patterns.FindByName("Granite"), 0);
    EXPECT_EQ(title, "Please type a new name");
    EXPECT_EQ(shown, "stone");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 60091u);
    EXPECT_EQ(boxes[0].text,
              "The list already contains an item with that name.\n\nPlease select another name.");

    // Cancel adds nothing.
    boxes.clear();
    AnswerPromptSoon("", false, title, shown);
    EXPECT_FALSE(patterns.AddFromImage(tile, nullptr, "", name, cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(boxes.empty());
    // Stone and Granite only; the cancelled call left the library as it was.
    EXPECT_EQ(patterns.GetCount(), 2);

    patterns.SetModified(FALSE);
    // Both hooks are global and the responder refers to the local boxes, so they are removed
    // before this test's variables go out of scope.
    SetLibraryNamePrompt(nullptr);
    SetMessageBoxResponder(nullptr);
}
