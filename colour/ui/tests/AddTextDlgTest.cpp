// "Add Text" through real clicks and keys: the typed text trimmed into the
// main frame with one preview message per change, the settings shown on
// opening and sent back with one message per click, the add-as mode kept
// under "TextType" after Cancel, OK refusing blank text, and the Font
// Characters picker shown, feeding characters and unchecking ". . ." when it
// closes by itself.
#include "colour/ui/AddTextDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/ui/ControlServices.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/tests/PickListenerServices.h"
#include "objects/ui/FontCharsWnd.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/SpinButton.h"
#include "resources/Resource.h"
#include "resources/ids/AppControls.h"

namespace add_text_dlg_test {

namespace {

// The main frame's text-tool side.
class TextHost : public C_TextToolHost {
public:
    // Installing the host hands back the one it replaces, which the destructor puts in place
    // again. previous_ is declared last, so the settings and counters are already initialised when
    // the frame side can first be called.
    TextHost() : previous_(SetTextToolHost(this)) {}
    ~TextHost() override { SetTextToolHost(previous_); }
    void GetTextSettings(TextToolSettings& s) const override { s = settings; }
    void SetTextSettings(const TextToolSettings& s) override {
        settings = s;
        // Counted so that a test can tell one call for a click from several calls that leave the
        // same settings behind.
        ++settingsCalls;
    }
    void SetTextToolText(const std::string& t) override { text = t; }
    int GetAntiAlias() const override { return antiAlias; }
    void SetAntiAlias(int flag) override { antiAlias = flag; }

    TextToolSettings settings;
    int settingsCalls = 0;
    // A value that none of the tests types, so a match with the expected text proves that
    // SetTextToolText was called.
    std::string text = "unset";
    int antiAlias = 0;

private:
    C_TextToolHost* previous_;
};

// The frame's face list: two installed faces.
class Fonts : public PickListenerServices {
public:
    void FillFontCombo(QComboBox* combo, const std::string& name) override {
        // Cleared first, because filling the same combo again would otherwise list each face
        // twice.
        combo->clear();
        combo->addItems({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")});
        // findText gives -1 for a face that is not in the list, and the first one is then chosen.
        // "DejaVu Serif" is at index 1.
        const int found = combo->findText(QString::fromStdString(name));
        combo->setCurrentIndex(found < 0 ? 0 : found);
    }
};

// The image window: counts the preview messages.
class View : public QWidget {
public:
    View() {
        // One handler serves both messages. It captures the message by value, since the loop
        // variable is gone when the handler runs, and uses it to choose the counter. Both messages
        // must arrive with zero parameters.
        for (const UINT message : {WM_ADDTEXT_TEXTCHANGED, WM_ADDTEXT_FONTCHANGED})
            SetMessageHandler(this, message, [this, message](WPARAM wParam, LPARAM lParam) -> LRESULT {
                EXPECT_EQ(wParam, 0u);
                EXPECT_EQ(lParam, 0);
                (message == WM_ADDTEXT_TEXTCHANGED ? textChanges : fontChanges)++;
                return 0;
            });
    }
    void Reset() {
        // Messages still queued from opening the dialog or from an earlier step are delivered
        // before the counters are cleared. Otherwise they would be counted with the next click or
        // key.
        QCoreApplication::sendPostedEvents();
        textChanges = fontChanges = 0;
    }
    int textChanges = 0;
    int fontChanges = 0;
};

// Sets up a frame whose text settings are known before a dialog opens. The view is a QWidget,
// which Qt allows only once an application object exists, so it is created in SetUp after TestApp
// instead of being a plain member.
class AddTextDlg : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        view = std::make_unique<View>();
        // The second face in the list, so a dialog that ignored the name and stayed at index 0
        // would fail the opening test.
        host.settings.fontName = "DejaVu Serif";
        host.settings.size = 24;
        host.settings.italic = 1;
        host.settings.align = 2;
        host.antiAlias = 1;
    }
    // The id must belong to a button of the dialog: the pointer is used without a check.
    static bool Checked(const CDialog& d, int id) { return d.GetDlgItem<QAbstractButton>(id)->isChecked(); }
    static QPlainTextEdit* TextEdit(const CDialog& d) {
        return d.GetDlgItem<QPlainTextEdit>(IDC_ADD_TEXT_TEXT);
    }
    // Twice: a message the picker posts makes the dialog post one.
    static void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }

    TestEnv env;
    TextHost host;
    Fonts fonts;
    std::unique_ptr<View> view;
};

TEST_F(AddTextDlg, OpensWithTheFramesSettingsAndTheGivenText) {
    C_AddTextDlg dlg;
    dlg.Setup(view.get(), "Hi", nullptr);
    dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(TextEdit(d)->toPlainText(), QStringLiteral("Hi"));
        EXPECT_EQ(d.GetDlgItemText(IDC_DRAW_OPTIONS_FONT_SIZE), "24");
        EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_DRAW_OPTIONS_FONT)->currentText(),
                  QStringLiteral("DejaVu Serif"));
        struct Case {
            int id;
            bool checked;
        };
        // Italic, right alignment (2) and anti-aliasing come from SetUp. "As object" is on because
        // no add-as mode has been stored in this test.
        for (const Case& c :
             {Case{IDC_DRAW_OPTIONS_BOLD, false}, Case{IDC_DRAW_OPTIONS_ITALIC, true},
              Case{IDC_DRAW_OPTIONS_UNDERLINE, false}, Case{IDC_DRAW_OPTIONS_STRIKE_OUT, false},
              Case{IDC_DRAW_OPTIONS_ALIGN_LEFT, false}, Case{IDC_DRAW_OPTIONS_ALIGN_CENTER, false},
              Case{IDC_DRAW_OPTIONS_ALIGN_RIGHT, true}, Case{IDC_DRAW_OPTIONS_ANTI_ALIAS, true},
              Case{IDC_ADD_TEXT_AS_OBJECT, true}, Case{IDC_ADD_TEXT_AS_PATH, false},
              Case{IDC_ADD_TEXT_AS_SELECTION, false}, Case{IDC_ADD_TEXT_CHARACTERS, false}})
            EXPECT_EQ(Checked(d, c.id), c.checked) << c.id;
        // The picker already exists while its button is unchecked; it is only hidden.
        EXPECT_FALSE(dlg.GetFontChars()->isVisible());
        dialogtest::Click(d, IDCANCEL);
    });
}

TEST_F(AddTextDlg, TypedTextReachesTheFrameTrimmedWithAMessageForEachChange) {
    C_AddTextDlg dlg;
    dlg.Setup(view.get(), "", nullptr);
    dialogtest::Run(dlg, [&](CDialog& d) {
        view->Reset();
        TextEdit(d)->setFocus();
        QTest::keyClicks(TextEdit(d), QStringLiteral("  word  "));
        Settle();
        EXPECT_EQ(host.text, "word");
        EXPECT_EQ(dlg.GetText(), "word");
        // Two blanks, four letters and two blanks make eight edits. The blanks count too, although
        // they leave the trimmed text as it was.
        EXPECT_EQ(view->textChanges, 8);
        EXPECT_EQ(view->fontChanges, 0);
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(dlg.result(), IDOK);
}

TEST_F(AddTextDlg, OkRefusesBlankTextAndKeepsTheTextFocused) {
    C_AddTextDlg dlg;
    dlg.Setup(view.get(), "   ", nullptr);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        // This click must leave the dialog running. Run returns IDOK only through the second
        // click, after a letter has been typed.
        dialogtest::Click(d, IDOK);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(TextEdit(d)->hasFocus());
        QTest::keyClicks(TextEdit(d), QStringLiteral("x"));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Wherever the letter lands among the blanks, trimming leaves just "x".
    EXPECT_EQ(dlg.GetText(), "x");
}

TEST_F(AddTextDlg, BoldWithItalicOnSendsBothFlagsAndOneFontMessage) {
    C_AddTextDlg dlg;
    dlg.Setup(view.get(), "Hi", nullptr);
    dialogtest::Run(dlg, [&](CDialog& d) {
        view->Reset();
        // Cleared after opening, so that only calls caused by the click are counted.
        host.settingsCalls = 0;
        dialogtest::Click(d, IDC_DRAW_OPTIONS_BOLD);
        Settle();
        EXPECT_EQ(host.settings.bold, 1);
        // Italic was set by the frame and not touched here. It must survive, because the dialog
        // sends back the whole settings record and not just the flag that was clicked.
        EXPECT_EQ(host.settings.italic, 1);
        EXPECT_EQ(host.settingsCalls, 1);
        EXPECT_EQ(view->fontChanges, 1);
        EXPECT_EQ(view->textChanges, 0);

        // An alignment radio stores its alignment and the others follow.
        view->Reset();
        dialogtest::Click(d, IDC_DRAW_OPTIONS_ALIGN_CENTER);
        Settle();
        // Alignment is stored as a number: it was 2 (right) from SetUp and becomes 1 for centre.
        EXPECT_EQ(host.settings.align, 1);
        EXPECT_TRUE(Checked(d, IDC_DRAW_OPTIONS_ALIGN_CENTER));
        EXPECT_FALSE(Checked(d, IDC_DRAW_OPTIONS_ALIGN_RIGHT));
        EXPECT_EQ(view->fontChanges, 1);

        // Anti-aliasing goes to the frame as the tool's option.
        dialogtest::Click(d, IDC_DRAW_OPTIONS_ANTI_ALIAS);
        // SetUp turned anti-aliasing on, so a single click turns it off.
        EXPECT_EQ(host.antiAlias, 0);

        // A spin step and a face chosen with the keyboard: the text is typed in that face.
        view->Reset();
        auto* spin = d.GetDlgItem<C_SpinSliderCtrl>(IDC_DRAW_OPTIONS_FONT_SIZE_SPIN);
        QTest::mouseClick(spin->GetSpin()->UpButton(), Qt::LeftButton);
        Settle();
        // One step up from the 24 of SetUp.
        EXPECT_EQ(host.settings.size, 25);
        EXPECT_EQ(view->fontChanges, 1);
        auto* combo = d.GetDlgItem<QComboBox>(IDC_DRAW_OPTIONS_FONT);
        combo->setFocus();
        // On a closed combo box the Up key moves to the previous entry, here from index 1 (Serif)
        // to index 0 (Sans).
        QTest::keyClick(combo, Qt::Key_Up);
        EXPECT_EQ(host.settings.fontName, "DejaVu Sans");
        // A new face has to reach three places: the frame's settings, the picker and the edit box,
        // whose font is compared with the picker's own.
        EXPECT_EQ(dlg.GetFontChars()->GetFontName(), "DejaVu Sans");
        EXPECT_EQ(TextEdit(d)->font().family(), dlg.GetFontChars()->GetFont()->GetFont().family());
        dialogtest::Click(d, IDCANCEL);
    });
    // They stay after Cancel.
    EXPECT_EQ(host.settings.size, 25);
    // Changes go to the frame as they are made, and Cancel does not take them back.
    EXPECT_EQ(host.settings.bold, 1);
}

TEST_F(AddTextDlg, TheAddAsModeIsKeptUnderTextTypeEvenAfterCancel) {
    {
        // The inner block destroys the dialog before the setting is read below, so a stored mode
        // cannot depend on the dialog still being alive.
        C_AddTextDlg dlg;
        dlg.Setup(view.get(), "Hi", nullptr);
        dialogtest::Run(dlg, [&](CDialog& d) {
            dialogtest::Click(d, IDC_ADD_TEXT_AS_PATH);
            EXPECT_TRUE(Checked(d, IDC_ADD_TEXT_AS_PATH));
            EXPECT_FALSE(Checked(d, IDC_ADD_TEXT_AS_OBJECT));
            dialogtest::Click(d, IDCANCEL);
        });
        int x = 0, y = 0;
        // Only the presence of a stored position is checked, not the coordinates.
        EXPECT_TRUE(ReadDialogPos(&dlg, IDD_ADD_TEXT, x, y));  // its place too
    }
    // The default of -1 tells a missing setting from a stored 0, which is a valid mode (object).
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "TextType", -1), 1);
    // Read back, clamped to 0..2.
    struct Case {
        int stored;
        int id;
        int mode;
    };
    for (const Case& c : {Case{1, IDC_ADD_TEXT_AS_PATH, 1}, Case{9, IDC_ADD_TEXT_AS_SELECTION, 2},
                          Case{-4, IDC_ADD_TEXT_AS_OBJECT, 0}}) {
        // Written before the dialog is constructed, so the value is in place at whatever point of
        // opening it is read.
        WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "TextType", c.stored);
        C_AddTextDlg dlg;
        dlg.Setup(view.get(), "Hi", nullptr);
        dialogtest::Run(dlg, [&](CDialog& d) {
            EXPECT_TRUE(Checked(d, c.id)) << c.stored;
            dialogtest::Click(d, IDOK);
        });
        EXPECT_EQ(dlg.GetAddAs(), c.mode);
    }
}

TEST_F(AddTextDlg, ThePickerAppendsCharactersAndClosingItUnchecksItsButton) {
    C_AddTextDlg dlg;
    dlg.Setup(view.get(), "ab", nullptr);
    dialogtest::Run(dlg, [&](CDialog& d) {
        C_FontCharsDlg* picker = dlg.GetFontChars();
        dialogtest::Click(d, IDC_ADD_TEXT_CHARACTERS);
        ASSERT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("DejaVu Serif"));
        EXPECT_TRUE(Checked(d, IDC_ADD_TEXT_CHARACTERS));

        // The cell of "e" with an acute accent (233: row 7, column 5) and "C" (67: row 1, column 7).
        view->Reset();
        C_EffectPreviewWnd* grid = picker->GetGrid();
        // The grid has 28 columns and 8 rows and begins at character 32, so a cell holds 32 + 28 *
        // row + column: 32 + 196 + 5 = 233 and 32 + 28 + 7 = 67. Adding half a cell aims at the
        // middle, clear of the rounding in these divisions.
        const int cw = grid->width() / 28, rh = grid->height() / 8;
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(5 * cw + cw / 2, 7 * rh + rh / 2));
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(7 * cw + cw / 2, 1 * rh + rh / 2));
        Settle();
        // The literal is split because C is a hexadecimal digit: written together, "\xA9C" would
        // be read as one escape.
        EXPECT_EQ(TextEdit(d)->toPlainText(), QString::fromUtf8("ab\xC3\xA9"
                                                                "C"));
        EXPECT_EQ(host.text,
                  "ab\xC3\xA9"
                  "C");
        // One message for each character picked, the same as for typed ones.
        EXPECT_EQ(view->textChanges, 2);

        // Its own Escape hides it and unchecks ". . ."; the button shows it again and hides it.
        QTest::keyClick(picker, Qt::Key_Escape);
        // The button is unchecked by a message the picker posts, so the queue has to run before
        // the check below.
        Settle();
        EXPECT_FALSE(picker->isVisible());
        EXPECT_FALSE(Checked(d, IDC_ADD_TEXT_CHARACTERS));
        dialogtest::Click(d, IDC_ADD_TEXT_CHARACTERS);
        EXPECT_TRUE(picker->isVisible());
        dialogtest::Click(d, IDC_ADD_TEXT_CHARACTERS);
        EXPECT_FALSE(picker->isVisible());
        dialogtest::Click(d, IDOK);
    });
}

}  // namespace

}  // namespace add_text_dlg_test
