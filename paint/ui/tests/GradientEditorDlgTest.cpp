// The Color Gradient Editor through its controls: the list handed over and
// back, New keeping the edited stops, a taken name asked again, Delete kept
// for the last gradient, Defaults, and the stop controls following the bars.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NamePromptDlg.h"
#include "common/ui/SpinSliderCtrl.h"
#include "image/BlendTables.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/GradientFile.h"
#include "paint/ui/GradientBarCtrl.h"
#include "paint/ui/GradientEditorDlg.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "resources/Resource.h"
#include "resources/ids/EffectsIds.h"

namespace gradient_editor_dlg_test {

namespace {

// Runs the modal gradient editor against an in-memory host and checks what the user sees and what
// the host gets back. Each test fills the host's list, then passes a lambda to dialogtest::Run
// that works the controls and closes the dialog with OK or Cancel. The dialog reads the list
// through GetGradients and returns it through SetGradients, so edits are looked up in the host's
// result once Run has returned. Message boxes and name prompts would block a test, so the fixture
// answers them and records them, and answers have to be queued before the click that needs them.
constexpr COLORREF kFore = 0x0000FF;
// A COLORREF keeps red in its low byte, so the foreground is pure red and this background pure
// green, and a test can tell at once which of them a stop took.
constexpr COLORREF kBack = 0x00FF00;

// A gradient of own-colour stops at the percent positions.
C_GradientModel Gradient(const char* name, std::vector<C_GradientStopDef> stops) {
    // Only the colour stops are filled here; the opacity stops stay as the model's own
    // construction leaves them. Each stop is written as colour, kind, position and a fourth value
    // of 50, and kind 2 means the stop has its own colour.
    C_GradientModel g;
    std::strncpy(g.name, name, GRADIENT_NAME_MAX);
    C_GradientStopArray array;
    array.Assign(stops.data(), static_cast<int>(stops.size()), g.colorStops);
    return g;
}

// Plays the owner of the gradients: it hands out list and keeps a copy of what comes back. The
// side fields and resultIndex start at -1, which no test passes as a side, so a value still at -1
// shows that the call was never made.
class Host : public C_GradientListHost {
public:
    const C_GradientModel* GetGradients(int side, int& count, int& index) override {
        askedSide = side;
        count = static_cast<int>(list.size());
        index = selected;
        // The pointer goes straight into the vector, so list must not grow or shrink while a
        // caller still uses it.
        return list.data();
    }
    void SetGradients(int side, const C_GradientModel* gradients, int count, int index) override {
        setSide = side;
        // The result is emptied first and then copied gradient by gradient, because the tests read
        // it after the call has ended and cannot rely on the caller's array by then.
        result.clear();
        for (int i = 0; i < count; ++i) {
            result.emplace_back();
            result.back().CopyFrom(gradients[i]);
        }
        resultIndex = index;
    }
    void GetCurrentColors(COLORREF& fore, COLORREF& back) override {
        fore = kFore;
        back = kBack;
    }

    std::vector<C_GradientModel> list;
    int selected = 0;
    int askedSide = -1;
    int setSide = -1;
    std::vector<C_GradientModel> result;
    int resultIndex = -1;
};

// Common ground for the tests: a temporary folder, the application object, the image tables, a
// host with three gradients and recorded answers for message boxes and name prompts.
class GradientEditor : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        TestApp();
        InitImageCore();
        // The comma expression builds the tables while the static is initialised, so they are
        // built once per process however many tests run this SetUp.
        static const bool tables = (BuildLookupTables(), true);  // as the program does at start
        (void)tables;
        InstallDialogPlacement();
        // Every message box is answered with OK and only its string id is kept. The lambda holds
        // this, so TearDown has to remove it before the fixture goes away.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
        // The names are out of order and of mixed case on purpose: the host holds Zeta, mid, Beta
        // at 0, 1, 2, while the dialog lists Beta, mid, Zeta. Tests can thus tell a host index
        // (storeIndex) from a list row.
        host.list.push_back(Gradient("Zeta", {{0x111111, 2, 0, 50}, {0x222222, 2, 100, 50}}));
        host.list.push_back(Gradient("mid", {{0x333333, 2, 0, 50}, {0x444444, 2, 100, 50}}));
        host.list.push_back(Gradient("Beta", {{0x555555, 2, 0, 50}, {0x666666, 2, 100, 50}}));
    }
    void TearDown() override {
        SetMessageBoxResponder({});
        TempFolderTest::TearDown();
    }

    // Queues one answer for each prompt to come; std::nullopt cancels that prompt instead of
    // typing a name.
    void AnswerNames(std::vector<std::optional<std::string>> answers) {
        nameAnswers.Answer(std::move(answers));
    }

    static std::vector<std::string> Names(const CDialog& d) {
        auto* list = d.GetDlgItem<QListWidget>(IDC_GRADIENT_LIST);
        std::vector<std::string> names;
        for (int row = 0; row < list->count(); ++row)
            names.push_back(list->item(row)->text().toStdString());
        return names;
    }
    // In Qt the current item and the selected one are separate states, so both are asked for; the
    // result is empty if no row is current or the current one is not highlighted.
    static std::string SelectedName(const CDialog& d) {
        auto* list = d.GetDlgItem<QListWidget>(IDC_GRADIENT_LIST);
        return list->currentItem() && list->currentItem()->isSelected()
                   ? list->currentItem()->text().toStdString()
                   : "";
    }
    static void ClickRow(const CDialog& d, int row) {
        auto* list = d.GetDlgItem<QListWidget>(IDC_GRADIENT_LIST);
        // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not
        // to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    static C_GradientBarCtrl* Bar(const CDialog& d, int id) { return d.GetDlgItem<C_GradientBarCtrl>(id); }
    // A click on the bar's strip, at percent p of its width.
    static void ClickStrip(C_GradientBarCtrl* bar, int percent) {
        // These margins must match the place where the control draws its strip. With a bar 212
        // pixels wide the strip runs from 6 to 206, and 50 percent gives x = 200 * 50 / 100 + 6 =
        // 106. Integer division can put the click slightly left of the exact percentage.
        const RECT strip{6, bar->height() - 31, bar->width() - 6, bar->height() - 20};
        const QPoint at((strip.right - strip.left) * percent / 100 + strip.left,
                        (strip.top + strip.bottom) / 2);
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        // Delivers whatever the click has posted, so that the caller reads the dialog in its
        // settled state.
        QCoreApplication::sendPostedEvents();
    }
    // Compares with case, unlike the dialog's check for taken names, and gives null if no such
    // gradient came back. The pointer is into host.result and lasts until the next SetGradients.
    const C_GradientModel* Result(const char* name) {
        for (const C_GradientModel& g : host.result)
            if (std::strcmp(g.name, name) == 0)
                return &g;
        return nullptr;
    }

    Host host;
    std::vector<UINT> boxes;
    dialogtest::NameAnswers nameAnswers;
    // A shorter name for the record inside nameAnswers; it is declared after that member so that
    // it binds to one already constructed.
    std::vector<std::string>& prompts = nameAnswers.prompts;
};

// Follows the selection through repeated deletes. From Beta, mid, Zeta with mid selected, the
// first delete moves Zeta into row 1, the second removes the last row and falls back to Beta, and
// the third click meets a disabled button and changes nothing.
TEST_F(GradientEditor, ListsTheHostsGradientsAndHandsThemBackAtOk) {
    host.selected = 1;
    C_GradientEditorDlg dlg(&host);
    dlg.styleSide = 0;
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        // The order ignores case: comparing plain characters would put "Zeta" before "mid", as
        // capitals come before small letters.
        EXPECT_EQ(Names(d), (std::vector<std::string>{"Beta", "mid", "Zeta"}));
        EXPECT_EQ(SelectedName(d), "mid");
        EXPECT_EQ(Bar(d, IDC_GRADIENT_COLOR_BAR)->GetStops().stops[0].color, 0x333333u);
        EXPECT_EQ(Bar(d, IDC_GRADIENT_OPACITY_BAR)->GetSelectedStop(), -1);
        // Delete: the item taking the place, then the one before the last; never the last one.
        dialogtest::Click(d, IDC_GRADIENT_DELETE);
        EXPECT_EQ(SelectedName(d), "Zeta");
        EXPECT_EQ(Bar(d, IDC_GRADIENT_COLOR_BAR)->GetStops().stops[0].color, 0x111111u);
        dialogtest::Click(d, IDC_GRADIENT_DELETE);
        EXPECT_EQ(SelectedName(d), "Beta");
        EXPECT_FALSE(d.GetDlgItem(IDC_GRADIENT_DELETE)->isEnabled());
        dialogtest::Click(d, IDC_GRADIENT_DELETE);
        EXPECT_EQ(Names(d), (std::vector<std::string>{"Beta"}));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(host.askedSide, 0);
    EXPECT_EQ(host.setSide, 0);
    ASSERT_EQ(host.result.size(), 1u);
    EXPECT_STREQ(host.result[0].name, "Beta");
    // Beta was third in the host's list, so its storeIndex stays 2 although it is now the only
    // gradient; resultIndex counts in the returned list instead.
    EXPECT_EQ(host.result[0].storeIndex, 2);
    EXPECT_EQ(host.resultIndex, 0);
}

// A row clicked or reached with a key loads its gradient into the bars; the
// stops edited before stay with the gradient they were edited in.
TEST_F(GradientEditor, ARowClickedOrKeyedLoadsItsGradient) {
    host.selected = 1;  // mid
    C_GradientEditorDlg dlg(&host);
    dialogtest::Run(dlg, [&](CDialog& d) {
        C_GradientBarCtrl* colors = Bar(d, IDC_GRADIENT_COLOR_BAR);
        // This adds a third stop to mid, so the count of stops later tells whether the edit
        // survived a trip to another row.
        ClickStrip(colors, 50);
        ASSERT_EQ(colors->GetStopCount(), 3);
        ClickRow(d, 0);
        EXPECT_EQ(SelectedName(d), "Beta");
        EXPECT_EQ(colors->GetStopCount(), 2);
        EXPECT_EQ(colors->GetStops().stops[0].color, 0x555555u);
        // Row 0 is current after the click, so one Down reaches row 1, mid, and its three stops
        // must come back from the dialog's own copy.
        QTest::keyClick(d.GetDlgItem<QListWidget>(IDC_GRADIENT_LIST), Qt::Key_Down);
        EXPECT_EQ(SelectedName(d), "mid");
        EXPECT_EQ(colors->GetStopCount(), 3);
        EXPECT_EQ(colors->GetStops().stops[0].color, 0x333333u);
        dialogtest::Click(d, IDOK);
    });
    const C_GradientModel* mid = Result("mid");
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->colorStops.count, 3);
    EXPECT_EQ(host.resultIndex, 1);
}

// The delete makes sure there is a change to throw away; setSide still at -1 proves that
// SetGradients was not called at all.
TEST_F(GradientEditor, CancelLeavesTheHostAlone) {
    C_GradientEditorDlg dlg(&host);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        dialogtest::Click(d, IDC_GRADIENT_DELETE);
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(host.setSide, -1);
}

// Goes through New, Rename and Clone in one session. Zeta is edited first, so adding and selecting
// another gradient has to store the open stops instead of losing them.
TEST_F(GradientEditor, NewKeepsTheEditedStopsAndATakenNameIsAskedAgain) {
    host.selected = 0;  // Zeta
    C_GradientEditorDlg dlg(&host);
    dialogtest::Run(dlg, [&](CDialog& d) {
        ClickStrip(Bar(d, IDC_GRADIENT_COLOR_BAR), 50);
        ASSERT_EQ(Bar(d, IDC_GRADIENT_COLOR_BAR)->GetStopCount(), 3);
        // "beta" is taken whatever the case: asked again; "Alpha" sorts before the edited one.
        AnswerNames({"beta", "Alpha"});
        dialogtest::Click(d, IDC_GRADIENT_NEW);
        // The first prompt opens empty and the second one shows the refused name, so the user can
        // amend it.
        EXPECT_EQ(prompts, (std::vector<std::string>{"", "beta"}));
        EXPECT_EQ(boxes, (std::vector<UINT>{IDS_GRADIENT_NAME_TAKEN}));
        EXPECT_EQ(Names(d), (std::vector<std::string>{"Alpha", "Beta", "mid", "Zeta"}));
        EXPECT_EQ(SelectedName(d), "Alpha");
        // Rename to its own name in other case is refused, then cancelled.
        boxes.clear();
        AnswerNames({"ALPHA", std::nullopt});
        dialogtest::Click(d, IDC_GRADIENT_RENAME);
        EXPECT_EQ(boxes, (std::vector<UINT>{IDS_GRADIENT_NAME_TAKEN}));
        EXPECT_EQ(Names(d), (std::vector<std::string>{"Alpha", "Beta", "mid", "Zeta"}));
        // Clone of the new one under a new name; Rename moves it to its sorted place.
        AnswerNames({"Omega"});
        dialogtest::Click(d, IDC_GRADIENT_CLONE);
        EXPECT_EQ(SelectedName(d), "Omega");
        AnswerNames({"Able"});
        dialogtest::Click(d, IDC_GRADIENT_RENAME);
        EXPECT_EQ(Names(d), (std::vector<std::string>{"Able", "Alpha", "Beta", "mid", "Zeta"}));
        EXPECT_EQ(SelectedName(d), "Able");
        dialogtest::Click(d, IDOK);
    });
    const C_GradientModel* zeta = Result("Zeta");
    ASSERT_NE(zeta, nullptr);
    EXPECT_EQ(zeta->colorStops.count, 3);
    // An existing gradient keeps its place in the host's list as storeIndex, even after its stops
    // were edited and others were sorted in before it; one made in the dialog has -1.
    EXPECT_EQ(zeta->storeIndex, 0);
    for (const char* name : {"Alpha", "Able"}) {
        SCOPED_TRACE(name);
        // Able is the clone of Alpha, first named Omega and then renamed, so both must have the
        // stops of a new gradient: kind 0 to kind 1 for the colour, and white, which stands for
        // full opacity, at both ends of the opacity.
        const C_GradientModel* fresh = Result(name);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->storeIndex, -1);
        ASSERT_EQ(fresh->colorStops.count, 2);
        EXPECT_EQ(fresh->colorStops.kinds[0], 0);
        EXPECT_EQ(fresh->colorStops.kinds[1], 1);
        ASSERT_EQ(fresh->opacityStops.count, 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(fresh->opacityStops.kinds[i], 2);
            EXPECT_EQ(fresh->opacityStops.colors[i], 0xFFFFFFu);
        }
    }
    EXPECT_EQ(host.resultIndex, 0);  // Able
}

// Defaults merges by name without regard to case: a built-in gradient replaces the user's one of
// that name, and the others stay.
TEST_F(GradientEditor, DefaultsRestoresTheBuiltInGradientsAndKeepsTheUsersOwn) {
    C_GradientList builtin;
    ASSERT_TRUE(LoadBuiltinGradients(builtin));
    ASSERT_GT(builtin.gradients.size(), 2u);
    const std::string first = builtin.gradients[0].name;
    // A user gradient named like a built-in one, in other case.
    std::string renamed = first;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : renamed)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    host.list.push_back(Gradient(renamed.c_str(), {{0x777777, 2, 0, 50}, {0x888888, 2, 100, 50}}));
    C_GradientEditorDlg dlg(&host);
    dialogtest::Run(dlg, [&](CDialog& d) {
        dialogtest::Click(d, IDC_GRADIENT_DEFAULTS);
        // The host has four gradients, but the one in capitals is replaced and not added to, so
        // three remain on top of the built-in ones: ten built-in gradients would give 13 rows, not
        // 14.
        EXPECT_EQ(Names(d).size(), builtin.gradients.size() + 3);
        // The stored default may lie outside the list, so it is brought into range first; the size
        // check above keeps the upper bound from falling below zero.
        const int defaultIndex =
            std::clamp(builtin.defaultIndex, 0, static_cast<int>(builtin.gradients.size()) - 1);
        EXPECT_EQ(SelectedName(d), builtin.gradients[static_cast<size_t>(defaultIndex)].name);
        dialogtest::Click(d, IDOK);
    });
    ASSERT_NE(Result("Zeta"), nullptr);
    ASSERT_NE(Result("mid"), nullptr);
    const C_GradientModel* overwritten = Result(first.c_str());
    ASSERT_NE(overwritten, nullptr);
    // If the built-in name has small letters, the spelling in capitals must be gone. If it has
    // none, both spellings are the same string and the lookup finds the built-in gradient, so the
    // expected answer depends on the name.
    EXPECT_EQ(Result(renamed.c_str()) == nullptr, renamed != first);
    EXPECT_EQ(overwritten->colorStops.count, builtin.gradients[0].colorStops.count);
    EXPECT_NE(overwritten->colorStops.colors[0], 0x777777u);
    // The replaced gradient keeps storeIndex 3, the place of the user's entry added above, so the
    // host sees it as a change to that entry and not as a new one.
    EXPECT_EQ(overwritten->storeIndex, 3);
}

// Checks the link between bars and controls in both directions: selecting a stop enables and fills
// its edits, and the edits, buttons and arrows change the stop. Only one of the two bars has a
// selected stop at a time here.
TEST_F(GradientEditor, StopControlsFollowTheBars) {
    C_GradientEditorDlg dlg(&host);
    dialogtest::Run(dlg, [&](CDialog& d) {
        C_GradientBarCtrl* colors = Bar(d, IDC_GRADIENT_COLOR_BAR);
        C_GradientBarCtrl* opacity = Bar(d, IDC_GRADIENT_OPACITY_BAR);
        auto* location = d.GetDlgItem<QLineEdit>(IDC_GRADIENT_COLOR_LOCATION);
        auto* opacityEdit = d.GetDlgItem<QLineEdit>(IDC_GRADIENT_OPACITY);
        auto* opacityLocation = d.GetDlgItem<QLineEdit>(IDC_GRADIENT_OPACITY_LOCATION);

        // A stop added to the colour bar: its place in the edit; the kind buttons set its kind.
        ClickStrip(colors, 25);
        const int added = colors->GetSelectedStop();
        ASSERT_EQ(added, 1);
        EXPECT_TRUE(location->isEnabled());
        // Compared with the position the bar reports and not with 25, since the click lands on a
        // whole pixel and may round to a neighbouring percentage.
        EXPECT_EQ(location->text().toStdString(), std::to_string(colors->GetStops().stops[1].position));
        EXPECT_FALSE(opacityEdit->isEnabled());
        dialogtest::Click(d, IDC_GRADIENT_BACKGROUND);
        EXPECT_EQ(colors->GetStops().stops[1].kind, 1);
        EXPECT_EQ(colors->GetStops().stops[1].color, kBack);
        // A typed location moves it once the edit loses the focus.
        dialogtest::Type(d, IDC_GRADIENT_COLOR_LOCATION, "80");
        // The edit is applied when it loses the focus, so Tab is what commits the 80. The stop
        // stays at index 1, as 80 is still below the end stop at 100.
        QTest::keyClick(location, Qt::Key_Tab);
        EXPECT_EQ(colors->GetStops().stops[1].position, 80);

        // A stop of the opacity bar clears the colour bar's selection; its opacity is a grey.
        ClickStrip(opacity, 50);
        EXPECT_EQ(colors->GetSelectedStop(), -1);
        EXPECT_FALSE(location->isEnabled());
        ASSERT_TRUE(opacityEdit->isEnabled());
        // Half way from opaque white to transparent black.
        const COLORREF picked = opacity->GetStops().stops[opacity->GetSelectedStop()].color;
        // The tolerance allows for the click being rounded to a pixel: one percent of the strip is
        // already about 2.5 of the 255 steps.
        EXPECT_NEAR(GetRValue(picked), 128, 3);
        EXPECT_EQ(opacityEdit->text().toStdString(), std::to_string(ByteToPercent(GetRValue(picked))));
        dialogtest::Type(d, IDC_GRADIENT_OPACITY, "40");
        QTest::keyClick(opacityEdit, Qt::Key_Tab);
        // 40 percent of 255 is 102, and multiplying by 0x010101 repeats that byte in red, green
        // and blue, giving the grey 0x666666.
        EXPECT_EQ(opacity->GetStops().stops[opacity->GetSelectedStop()].color, 102u * 0x010101u);
        // A step of the spin-slider's arrows: 41 %.
        auto* spin = d.GetDlgItem<C_SpinSliderCtrl>(IDC_GRADIENT_OPACITY_SPIN);
        ASSERT_NE(spin, nullptr);
        QTest::mouseClick(spin->GetSpin()->UpButton(), Qt::LeftButton);
        EXPECT_EQ(opacityEdit->text().toStdString(), "41");
        // 41 percent of 255 is 104.55, so the expected byte comes from PercentToByte and the test
        // does not depend on how it rounds.
        EXPECT_EQ(opacity->GetStops().stops[opacity->GetSelectedStop()].color,
                  static_cast<COLORREF>(PercentToByte(41)) * 0x010101u);

        // A click on the dialog's background clears both.
        QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 2, d.height() - 2));
        EXPECT_EQ(opacity->GetSelectedStop(), -1);
        EXPECT_FALSE(opacityEdit->isEnabled());
        EXPECT_FALSE(opacityLocation->isEnabled());
        dialogtest::Click(d, IDOK);
    });
    const C_GradientModel* edited = Result("Zeta");
    ASSERT_NE(edited, nullptr);
    ASSERT_EQ(edited->colorStops.count, 3);
    EXPECT_EQ(edited->colorStops.kinds[1], 1);
    ASSERT_EQ(edited->opacityStops.count, 3);
    // Clearing the selection only ends the editing: the 41 percent set with the arrow is still
    // there when OK hands the gradient over.
    EXPECT_EQ(edited->opacityStops.colors[1], static_cast<COLORREF>(PercentToByte(41)) * 0x010101u);
}

// Saves an edited gradient, opens it again under a taken and a free name, then goes through the
// three file errors, each with its own message.
TEST_F(GradientEditor, SavesAndOpensGradientFiles) {
    const std::string saved = Path("zeta.kzg").string();
    const std::string damaged = Path("damaged.kzg").string();
    {
        QFile file(QString::fromStdString(damaged));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is passed because the text contains zero bytes, at which a write without a
        // length would stop. It counts 18 characters, six escaped bytes and the literal's closing
        // zero: 25. The content breaks off there, so the file opens but cannot be read as a
        // gradient.
        file.write("Quorvista Gradient\0\x01\0\0\0\x05", 25);
    }
    // Never created, so that opening fails before any reading; the two cases must give different
    // messages.
    const std::string missing = Path("missing.kzg").string();
    C_GradientEditorDlg dlg(&host);
    dialogtest::Run(dlg, [&](CDialog& d) {
        ClickStrip(Bar(d, IDC_GRADIENT_COLOR_BAR), 50);  // an edit of Zeta, saved with it
        dialogtest::AnswerFile(saved);
        dialogtest::Click(d, IDC_GRADIENT_SAVE);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_GRADIENT_FILE, ""), saved);

        // Its name is taken: asked for another one; Cancel adds nothing.
        AnswerNames({std::nullopt});
        dialogtest::AnswerFile(saved);
        dialogtest::Click(d, IDC_GRADIENT_OPEN);
        EXPECT_EQ(boxes, (std::vector<UINT>{IDS_GRADIENT_NAME_TAKEN}));
        EXPECT_EQ(prompts, (std::vector<std::string>{"Zeta"}));
        EXPECT_EQ(Names(d).size(), 3u);
        AnswerNames({"Copy"});
        dialogtest::AnswerFile(saved);
        dialogtest::Click(d, IDC_GRADIENT_OPEN);
        EXPECT_EQ(SelectedName(d), "Copy");
        // Three stops show that the file holds Zeta as edited in the dialog, not the two-stop
        // gradient still in the host.
        EXPECT_EQ(Bar(d, IDC_GRADIENT_COLOR_BAR)->GetStopCount(), 3);

        // Failures: a message each, the list as it was.
        struct Case {
            std::string path;
            UINT message;
        };
        for (const Case& c : {Case{damaged, IDS_ERROR_READING}, Case{missing, IDS_ERROR_OPENING}}) {
            boxes.clear();
            dialogtest::AnswerFile(c.path);
            dialogtest::Click(d, IDC_GRADIENT_OPEN);
            EXPECT_EQ(boxes, (std::vector<UINT>{c.message})) << c.path;
            // Zeta, mid, Beta and Copy: a failed open adds no row.
            EXPECT_EQ(Names(d).size(), 4u);
        }
        boxes.clear();
        dialogtest::AnswerFile(std::string(dialogtest::kUnwritableFolder) + "/x.kzg");
        dialogtest::Click(d, IDC_GRADIENT_SAVE);
        EXPECT_EQ(boxes, (std::vector<UINT>{IDS_ERROR_CREATING}));
        dialogtest::Click(d, IDOK);
    });
    const C_GradientModel* copy = Result("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->storeIndex, -1);
    EXPECT_EQ(copy->colorStops.count, 3);
    EXPECT_EQ(copy->colorStops.colors[0], 0x111111u);
}

TEST_F(GradientEditor, KindButtonsShowTheirColoursAndTheCustomOneTakesTheSwatch) {
    C_GradientEditorDlg dlg(&host);
    dialogtest::Run(dlg, [&](CDialog& d) {
        auto* swatch = d.GetDlgItem<C_ColorSwatchCtrl>(IDC_GRADIENT_CUSTOM_COLOR);
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->GetColor(), 0x111111u);  // the first stop, selected on load, has its own colour
        // A new own-colour stop shows its colour in the swatch; the Custom button gives it the swatch's.
        C_GradientBarCtrl* colors = Bar(d, IDC_GRADIENT_COLOR_BAR);
        ClickStrip(colors, 50);
        EXPECT_EQ(swatch->GetColor(), colors->GetStops().stops[1].color);
        // Setting the swatch alone is not expected to change the stop; the Custom button then
        // carries the colour over, which the two checks after the click confirm.
        swatch->SetColor(0xFF8000);
        dialogtest::Click(d, IDC_GRADIENT_CUSTOM);
        EXPECT_EQ(colors->GetStops().stops[1].kind, 2);
        EXPECT_EQ(colors->GetStops().stops[1].color, 0xFF8000u);

        // The two formats order their bytes differently: COLORREF 0xFF8000 has red 0, green 0x80
        // and blue 0xFF, which as a QRgb is 0x0080FF. The mask drops the alpha byte that qRgb
        // sets, to match the masked pixels below.
        auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF; };
        struct Case {
            int id;
            QPoint inside, outside;  // in and out of the kind's shape, for an unpressed button
            COLORREF color;
        };
        // The foreground and background cases use the same two points the other way round, so a
        // button that filled its whole face or showed the wrong shape would fail. The custom
        // colour is the one just put into the swatch.
        for (const Case& c : {Case{IDC_GRADIENT_FOREGROUND, {6, 6}, {22, 22}, kFore},
                              Case{IDC_GRADIENT_BACKGROUND, {22, 22}, {6, 6}, kBack},
                              Case{IDC_GRADIENT_CUSTOM, {14, 14}, {1, 1}, 0xFF8000}}) {
            const QImage shot = d.GetDlgItem(c.id)->grab().toImage();
            EXPECT_EQ(shot.pixel(c.inside) & 0xFFFFFF, rgb(c.color)) << c.id;
            EXPECT_NE(shot.pixel(c.outside) & 0xFFFFFF, rgb(c.color)) << c.id;
        }
        dialogtest::Click(d, IDCANCEL);
    });
}

}  // namespace

}  // namespace gradient_editor_dlg_test
