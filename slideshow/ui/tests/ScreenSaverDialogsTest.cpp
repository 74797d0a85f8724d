// The screen-saver settings dialog (2618) and the advanced options (2646)
// through real clicks and keys: their texts, what OK and Cancel write, the
// list-file prompt, the round trip through Advanced, the preview's level
// controls, the transition and effect it plays, and the sample picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QSlider>
#include <QTest>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "document/DocumentLinks.h"
#include "document/tests/RecordingImageHost.h"
#include "image/BlendTables.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/ScreenSaverIds.h"
#include "resources/ids/SlideShowEngineIds.h"
#include "slideshow/SlideShowEngine.h"
#include "slideshow/ui/ScreenSaverConfigDlg.h"
#include "slideshow/ui/ScreenSaverOptionsDlg.h"
#include "slideshow/ui/SlideShowAppHost.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace screen_saver_dialogs_test {

using dialogtest::Checked;
using dialogtest::ChooseEntry;
using dialogtest::Click;
using dialogtest::Enabled;

// The settings keys of the basic record, in the order Save writes them.
constexpr UINT kRecordKeys[] = {IDS_SS_NSECSDELAY,        IDS_SS_SIZEPERC,       IDS_SS_USESUBFOLDERS,
                                IDS_SS_USETEXTFILE,       IDS_SS_DOSTRETCH,      IDS_SS_SHOWFILENAMES,
                                IDS_SS_USETRANSITIONS,    IDS_SS_ALLOWSCROLLING, IDS_SS_USERANDOMFRAMES,
                                IDS_SS_USERANDOMFILEORDER};

// Answers -1 for a key that was not stored, so a test can tell "nothing written" from a stored 0
// or 1.
int ReadKey(UINT key) {
    return ReadSettingInt(IDS_SEC_SCREENSAVER, key, -1);
}

// As ReadKey, with a marker text for a key that was not stored.
std::string ReadString(UINT key) {
    return ReadSettingString(IDS_SEC_SCREENSAVER, key, "<none>");
}

// "2,2,...," with one entry changed.
std::string Levels(int count, int index = -1, int level = 0) {
    // The default index -1 matches no entry, so all are 2. Levels(3, 1, 4) gives "2,4,2,". The
    // closing comma stays, so two pieces can be joined, as in "4,0,4," + Levels(16).
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i == index ? level : 2) + ",";
    return text;
}

// Gives the control the focus, then presses one key on it. On a slider, Home goes to the lowest
// value, End to the highest and Right one step up. A missing control ends just this helper: the
// calling test runs on with the failure recorded.
void Key(CDialog& dialog, int id, Qt::Key key) {
    QWidget* control = dialog.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    control->setFocus();
    QTest::keyClick(control, key);
}

// Answers -1 when the control is missing or is no slider, a position that no test here expects.
int SliderPos(const CDialog& dialog, int id) {
    auto* slider = dialog.GetDlgItem<QSlider>(id);
    return slider ? slider->value() : -1;
}

// The modal dialog now running above the given one, once it runs.
template <class T>
void WhenModal(std::function<void(T&)> f) {
    // Call this before the click that opens the dialog: that click comes back only when the dialog
    // has closed, so the timer has to fire inside the dialog's own event loop. While the active
    // modal widget is another one, such as the settings dialog underneath, the cast gives null and
    // the function arms itself again for 20 ms later. The function is copied into the timer
    // because the caller's temporary is gone by then.
    QTimer::singleShot(20, [f] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            WhenModal<T>(f);
            return;
        }
        f(*dialog);
    });
}

// The application's prompt for a picture, answered with a fixed name.
class AnsweringHost : public C_SlideShowAppHost {
public:
    // The title is noted before the answer is looked at, so a cancelled prompt counts too. With no
    // answer set it acts as Cancel: FALSE, and fileName stays as it was.
    BOOL PromptImageFileName(QWidget*, std::string& fileName, UINT titleId) override {
        titles.push_back(titleId);
        if (answer.empty())
            return FALSE;
        fileName = answer;
        return TRUE;
    }
    std::string answer;
    std::vector<UINT> titles;
};

// Puts a test host under the dialogs and their preview windows for the length of one test. gtest
// makes a new fixture per test, so the answer, the title list and the recorded boxes start afresh,
// while the tables built in SetUpTestSuite serve the whole suite.
class ScreenSaverDialogsTest : public TempFolderTest {
protected:
    static void SetUpTestSuite() {
        // Comes first: Qt wants its application object before any widget is made.
        TestApp();
        // The colour steps of the previews' transitions use the program's tables.
        InitGlobalHelpers();
        BuildLookupTables();
    }
    void SetUp() override {
        // Has to stand before a test builds a dialog, since a slide-show window asks the host for
        // its frame host in its constructor.
        SetSlideShowAppHost(&host_);
        SetLayeredImageHost(&imageHost_);
    }
    void TearDown() override {
        // The previews delete themselves later.
        for (int i = 0; i < 3; ++i) {
            // Both calls are needed: processEvents alone does not carry out a deleteLater that was
            // posted outside a running event loop, so the deferred deletes are sent by hand.
            // Several rounds catch what one delete posts in turn.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Unregistered after the previews are gone, as a window may still turn to the host while
        // it closes, and before the fixture's members die, as the registration merely points at
        // them.
        SetLayeredImageHost(nullptr);
        SetSlideShowAppHost(nullptr);
    }
    // Writes a picture of one colour and returns its path. With a single colour the middle pixel
    // stays the same when the preview scales the sample, and BMP keeps the colour exact.
    std::string Picture(const std::string& name, int w, int h, QColor colour) {
        const std::string path = Path(name).string();
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(colour);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }
    static void SampleSize(const C_ScreenSaverOptionsDlg& dialog, int& w, int& h) {
        w = h = 0;
        dialog.GetSample().GetSize(w, h);
    }

    // The sample's middle pixel (24-bit, B G R).
    static COLORREF CentreColour(const C_ScreenSaverOptionsDlg& dialog) {
        // Zero sizes mean there is no picture to read. The answer 0xFFFFFFFF then matches no RGB
        // value, whose top byte is 0. Otherwise the bytes are turned round: QColor(10, 200, 30)
        // lies in memory as 30, 200, 10 and comes back as RGB(10, 200, 30).
        int w = 0, h = 0;
        dialog.GetSample().GetSize(w, h);
        if (w < 1 || h < 1)
            return 0xFFFFFFFF;
        const BYTE* p = dialog.GetSample().GetPixelAddress(w / 2, h / 2);
        return RGB(p[2], p[1], p[0]);
    }

    AnsweringHost host_;
    RecordingImageHost imageHost_;
    // A reference, so boxes recorded later show up here. It stays below imageHost_, because
    // members are built in the order of declaration and this one binds to a part of that object.
    std::vector<std::string>& boxes_ = imageHost_.boxes;
};

TEST_F(ScreenSaverDialogsTest, DelayAndSizeInWords) {
    struct Row {
        int seconds;
        const char* text;
    };
    // The rows take both sides of each rule: 59 has no minutes part, 60, 120 and 180 drop the
    // seconds part, and 1, 61 and 121 need the singular "second".
    for (const Row& row : {Row{90, "1 minute and 30 seconds"}, Row{120, "2 minutes"},
                           Row{61, "1 minute and 1 second"}, Row{1, "1 second"}, Row{59, "59 seconds"},
                           Row{60, "1 minute"}, Row{121, "2 minutes and 1 second"}, Row{180, "3 minutes"}})
        EXPECT_EQ(C_ScreenSaverConfigDlg::FormatDelay(row.seconds), row.text) << row.seconds;
    EXPECT_EQ(C_ScreenSaverConfigDlg::FormatSize(50), "50% of the screen");
}

TEST_F(ScreenSaverDialogsTest, OpensOnTheStoredValuesScrollsRefreshTheTextsAndCancelWritesNothing) {
    // Stored before the dialog is built, so that it opens on them. The stretch and scrolling keys
    // are left out on purpose: their boxes must show the defaults, on and off.
    WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_NSECSDELAY, 90);
    WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_SIZEPERC, 150);  // clamped to 100
    WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_USESUBFOLDERS, 1);
    WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_FOLDERNAME, "/pictures/here");
    WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_SHOWFILENAMES, 0);

    C_ScreenSaverConfigDlg dialog;
    const int result = dialogtest::Run(dialog, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Quorvista Photo Slideshow screen saver");
        EXPECT_EQ(SliderPos(d, IDC_SSC_DELAY_SLIDER), 90);
        EXPECT_EQ(SliderPos(d, IDC_SSC_SIZE_SLIDER), 100);
        EXPECT_EQ(d.GetDlgItemText(IDC_SSC_DELAY_TEXT), "1 minute and 30 seconds");
        EXPECT_EQ(d.GetDlgItemText(IDC_SSC_SIZE_TEXT), "100% of the screen");
        EXPECT_EQ(d.GetDlgItemText(IDC_SSC_FOLDER), "/pictures/here");
        EXPECT_TRUE(Checked(d, IDC_SSC_SUBFOLDERS));
        EXPECT_FALSE(Checked(d, IDC_SSC_SHOW_NAMES));
        EXPECT_TRUE(Checked(d, IDC_SSC_STRETCH));
        EXPECT_FALSE(Checked(d, IDC_SSC_SCROLLING));

        // One step from 90 to 91 seconds, which reads as 1 minute and 31 seconds. The text must
        // follow the slider at once, without OK.
        Key(d, IDC_SSC_DELAY_SLIDER, Qt::Key_Right);
        EXPECT_EQ(d.GetDlgItemText(IDC_SSC_DELAY_TEXT), "1 minute and 31 seconds");
        Key(d, IDC_SSC_DELAY_SLIDER, Qt::Key_Home);
        EXPECT_EQ(d.GetDlgItemText(IDC_SSC_DELAY_TEXT), "1 second");
        Key(d, IDC_SSC_SIZE_SLIDER, Qt::Key_Home);
        EXPECT_EQ(d.GetDlgItemText(IDC_SSC_SIZE_TEXT), "20% of the screen");
        // Changes a box as well, so that Cancel has sliders and a box to throw away.
        Click(d, IDC_SSC_SUBFOLDERS);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ReadKey(IDS_SS_NSECSDELAY), 90);
    // Still 150: the clamp to 100 holds inside the dialog and is not written back.
    EXPECT_EQ(ReadKey(IDS_SS_SIZEPERC), 150);
    EXPECT_EQ(ReadKey(IDS_SS_USESUBFOLDERS), 1);
    // These keys were not stored beforehand, so -1 shows that Cancel did not write defaults
    // either.
    EXPECT_EQ(ReadKey(IDS_SS_USETEXTFILE), -1);
    EXPECT_EQ(ReadKey(IDS_SS_EFFECTSHOLDTIME), -1);
    EXPECT_EQ(ReadString(IDS_SS_TRANSITIONFREQS), "<none>");
}

TEST_F(ScreenSaverDialogsTest, OkWritesTheRecordHoldTimeAndBothLists) {
    // A short list with a level beyond the top one, 4. The dialog has to cut the 9 down and fill
    // up the missing entries.
    WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_TRANSITIONFREQS, "4,0,9,");
    WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_EFFECTSHOLDTIME, 1500);
    C_ScreenSaverConfigDlg dialog;
    const int result = dialogtest::Run(dialog, [](CDialog& d) {
        Key(d, IDC_SSC_DELAY_SLIDER, Qt::Key_End);
        Key(d, IDC_SSC_SIZE_SLIDER, Qt::Key_Home);
        dialogtest::Type(d, IDC_SSC_FOLDER, "/my/pictures");
        dialogtest::Type(d, IDC_SSC_TEXT_FILE, "/my/list.txt");
        // One click per box, so that a box wired to the wrong key, or not saved at all, shows up
        // below.
        for (int id : {IDC_SSC_SUBFOLDERS, IDC_SSC_USE_TEXT_FILE, IDC_SSC_STRETCH, IDC_SSC_SHOW_NAMES,
                       IDC_SSC_TRANSITIONS, IDC_SSC_SCROLLING, IDC_SSC_RANDOM_FRAMES, IDC_SSC_RANDOM_ORDER})
            Click(d, id);
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Every box flipped from its default (0 0 | 1 1 1 0 1 0).
    const int expected[] = {180, 20, 1, 1, 0, 0, 0, 1, 0, 1};
    // The expected values stand in the order of kRecordKeys: 180 and 20 are the slider ends set
    // above, the rest are the flipped boxes.
    for (size_t i = 0; i < std::size(kRecordKeys); ++i)
        EXPECT_EQ(ReadKey(kRecordKeys[i]), expected[i]) << kRecordKeys[i];
    EXPECT_EQ(ReadString(IDS_SS_FOLDERNAME), "/my/pictures");
    EXPECT_EQ(ReadString(IDS_SS_FILENAME), "/my/list.txt");
    // Advanced was not opened, so the stored hold time has to pass through unchanged.
    EXPECT_EQ(ReadKey(IDS_SS_EFFECTSHOLDTIME), 1500);
    // The stored 4 and 0 stay, the 9 becomes 4, and 16 entries of 2 bring the list to the 19
    // transitions. No effect list was stored, so its 20 entries are all 2.
    EXPECT_EQ(ReadString(IDS_SS_TRANSITIONFREQS), "4,0,4," + Levels(16));
    EXPECT_EQ(ReadString(IDS_SS_EFFECTSFREQS), Levels(20));
}

TEST_F(ScreenSaverDialogsTest, BrowsingForTheListFileRemembersItInThePreferences) {
    const std::string list = Path("shows.txt").string();
    WriteText(list, "a.jpg\r\n");
    C_ScreenSaverConfigDlg dialog;
    dialogtest::Run(dialog, [&list](CDialog& d) {
        // Set before the click, as the text is checked as soon as the click returns.
        dialogtest::AnswerFile(list);
        Click(d, IDC_SSC_BROWSE_FILE);
        EXPECT_EQ(d.GetDlgItemText(IDC_SSC_TEXT_FILE), list);
        Click(d, IDCANCEL);
    });
    // Browsing itself stores the name under the preferences, so it outlasts the Cancel that
    // follows.
    EXPECT_EQ(ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_LIST_IO, ""), list);
    EXPECT_EQ(ReadString(IDS_SS_FILENAME), "<none>");  // Cancel: the record stays unwritten
}

TEST_F(ScreenSaverDialogsTest, AdvancedHandsBackItsValuesOnlyOnOk) {
    // Cancel first: OK's values would be read back by the next run.
    for (bool ok : {false, true}) {
        C_ScreenSaverConfigDlg dialog;
        dialogtest::Run(dialog, [ok](CDialog& d) {
            // Armed ahead of the Advanced click below, which returns only after the inner dialog
            // has been answered.
            WhenModal<C_ScreenSaverOptionsDlg>([ok](C_ScreenSaverOptionsDlg& options) {
                EXPECT_EQ(options.GetHoldTime(), 600);
                ChooseEntry(options, IDC_SSO_TRANSITION_COMBO, 6);
                Key(options, IDC_SSO_TRANSITION_LEVEL, Qt::Key_End);
                Key(options, IDC_SSO_HOLD_SLIDER, Qt::Key_End);
                Click(options, ok ? IDOK : IDCANCEL);
            });
            Click(d, IDC_SSC_ADVANCED);
            // The outer dialog is left with OK in both runs, so the stored values differ only by
            // how Advanced was left.
            Click(d, IDOK);
        });
        EXPECT_EQ(ReadKey(IDS_SS_EFFECTSHOLDTIME), ok ? 5000 : 600) << ok;
        // With OK entry 6 alone goes to 4, the top of the slider; with Cancel all 19 stay at 2.
        // The combo's entry number is also the index in the list.
        EXPECT_EQ(ReadString(IDS_SS_TRANSITIONFREQS), ok ? Levels(19, 6, 4) : Levels(19)) << ok;
        EXPECT_EQ(ReadString(IDS_SS_EFFECTSFREQS), Levels(20)) << ok;
    }
}

TEST_F(ScreenSaverDialogsTest, TheLevelSlidersSetTheEnginesLevelAndTheDialogsArray) {
    C_ScreenSaverOptionsDlg dialog;
    const int result = dialogtest::Run(dialog, [](CDialog& d) {
        auto& options = static_cast<C_ScreenSaverOptionsDlg&>(d);
        // Leaves by Cancel instead of an ASSERT: returning alone would keep the modal dialog open,
        // and Run would not come back.
        if (options.GetPreview() == nullptr) {
            ADD_FAILURE() << "no preview";
            Click(d, IDCANCEL);
            return;
        }
        EXPECT_EQ(options.GetPreview()->parentWidget(), d.GetDlgItem(IDC_SSO_PREVIEW_FRAME));
        // Belongs to the preview window, so it is used inside this function only. After Run the
        // values are read from the dialog.
        SlideShowEngine& engine = options.GetPreview()->GetEngine();
        EXPECT_EQ(engine.GetSingleWindow(), 1);
        EXPECT_EQ(engine.GetSettings().SizePerc, 67);
        EXPECT_FALSE(d.GetDlgItem(IDC_SSO_TRANSITION_LEVEL)->isVisible());  // "all": no level to set
        EXPECT_EQ(d.GetDlgItemText(IDC_SSO_HOLD_TEXT), "600 msec.");

        // Entry 5 starts at level 2, "Average". End takes it to 4, "Very frequently"; for the
        // effect below, Home goes to 0, "Very rarely".
        ChooseEntry(d, IDC_SSO_TRANSITION_COMBO, 5);
        EXPECT_TRUE(d.GetDlgItem(IDC_SSO_TRANSITION_LEVEL)->isVisible());
        EXPECT_EQ(d.GetDlgItemText(IDC_SSO_TRANSITION_NAME), "Average");
        Key(d, IDC_SSO_TRANSITION_LEVEL, Qt::Key_End);
        EXPECT_EQ(d.GetDlgItemText(IDC_SSO_TRANSITION_NAME), "Very frequently");
        ChooseEntry(d, IDC_SSO_EFFECT_COMBO, 3);
        Key(d, IDC_SSO_EFFECT_LEVEL, Qt::Key_Home);
        EXPECT_EQ(d.GetDlgItemText(IDC_SSO_EFFECT_NAME), "Very rarely");
        Key(d, IDC_SSO_HOLD_SLIDER, Qt::Key_End);
        EXPECT_EQ(d.GetDlgItemText(IDC_SSO_HOLD_TEXT), "5.0 sec.");

        // Read while the dialog is still open: the sliders act on the running engine at once and
        // do not wait for OK.
        int t[19], e[20];
        engine.GetFrequencies(t, e);
        EXPECT_EQ(t[5], 4);
        EXPECT_EQ(e[3], 0);
        EXPECT_EQ(engine.GetHoldTime(), 5000);
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    int t[19], e[20];
    dialog.GetLevels(t, e);
    EXPECT_EQ(t[5], 4);
    // The neighbouring entry keeps its 2, so the slider changed the chosen entry and not the one
    // beside it.
    EXPECT_EQ(t[4], 2);
    EXPECT_EQ(e[3], 0);
    EXPECT_EQ(dialog.GetHoldTime(), 5000);
}

TEST_F(ScreenSaverDialogsTest, FourCornersGreysTheEffectChoice) {
    C_ScreenSaverOptionsDlg dialog;
    dialogtest::Run(dialog, [](CDialog& d) {
        // Taken before a transition is chosen, while the level controls are still hidden, to
        // compare with the layout once they show.
        const QRect combo = d.GetDlgItem(IDC_SSO_EFFECT_COMBO)->geometry();
        const QSize size = d.size();
        ChooseEntry(d, IDC_SSO_TRANSITION_COMBO, 6);
        EXPECT_TRUE(d.GetDlgItem(IDC_SSO_TRANSITION_LEVEL)->isVisible());
        // The level controls had their room: nothing moves when they show.
        QApplication::processEvents();
        EXPECT_EQ(d.GetDlgItem(IDC_SSO_EFFECT_COMBO)->geometry(), combo);
        EXPECT_EQ(d.size(), size);
        EXPECT_FALSE(Enabled(d, IDC_SSO_EFFECT_COMBO));
        ChooseEntry(d, IDC_SSO_TRANSITION_COMBO, 2);  // Cross Fade shows effects
        EXPECT_TRUE(Enabled(d, IDC_SSO_EFFECT_COMBO));
        // Entry 19 lies past the transitions 0 to 18 and stands for all of them. Some of these
        // show effects, so the choice stays open.
        ChooseEntry(d, IDC_SSO_TRANSITION_COMBO, 19);
        EXPECT_TRUE(Enabled(d, IDC_SSO_EFFECT_COMBO));
        Click(d, IDCANCEL);
    });
}

TEST_F(ScreenSaverDialogsTest, TheChosenTransitionAndEffectPlayAndShowUnderNowShowing) {
    struct Case {
        int transition;
        int effect;  // 20: all
        const char* nowTransition;
        const char* nowEffect;  // null: the effect the engine picked from its sequence
        bool effectChoice;
    };
    const Case cases[] = {
        {6, 20, "Four Corners", "Transition does not use effects", false},
        {2, 10, "Cross Fade", "Grayscale", true},
        {2, 20, "Cross Fade", nullptr, true},
        {3, 20, "Fade In", "Transition does not use effects", false},
    };
    for (const Case& c : cases) {
        C_ScreenSaverOptionsDlg dialog;
        dialogtest::Run(dialog, [&c](CDialog& d) {
            auto& options = static_cast<C_ScreenSaverOptionsDlg&>(d);
            ASSERT_NE(options.GetPreview(), nullptr);
            const SlideShowEngine& engine = options.GetPreview()->GetEngine();
            // The effect goes first: choosing transition 6 or 3 greys the effect box, and it could
            // not be set afterwards.
            ChooseEntry(d, IDC_SSO_EFFECT_COMBO, c.effect);
            ChooseEntry(d, IDC_SSO_TRANSITION_COMBO, c.transition);
            // The picture after the choice runs the chosen transition.
            EXPECT_EQ(engine.GetCurrentTransition(), c.transition) << c.nowTransition;
            EXPECT_EQ(Enabled(d, IDC_SSO_EFFECT_COMBO), c.effectChoice) << c.nowTransition;
            EXPECT_EQ(d.GetDlgItemText(IDC_SSO_NOW_TRANSITION), c.nowTransition);
            // With all effects allowed the pick is not known ahead. The test then asks that the
            // engine settled on one effect and that the dialog shows the name of that same one.
            if (c.nowEffect) {
                EXPECT_EQ(d.GetDlgItemText(IDC_SSO_NOW_EFFECT), c.nowEffect) << c.nowTransition;
            } else {
                EXPECT_NE(engine.GetCurrentEffect(), SlideShowEngine::kAllEffects);
                EXPECT_EQ(d.GetDlgItemText(IDC_SSO_NOW_EFFECT),
                          LoadStr(SlideShowEngine::EffectNameId(engine.GetCurrentEffect())));
            }
            // The preview plays it: its pixels change as the steps come (after
            // the hold of a transition that shows effects).
            if (!c.effectChoice) {
                // Compares later pictures with this one for up to 30 x 100 ms, about 3 seconds,
                // and stops at the first difference.
                const QImage first = options.GetPreview()->grab().toImage();
                bool moved = false;
                for (int i = 0; i < 30 && !moved; ++i) {
                    // qWait keeps the event loop running, so the preview's timers fire; a plain
                    // sleep would freeze the slide show.
                    QTest::qWait(100);
                    moved = options.GetPreview()->grab().toImage() != first;
                }
                EXPECT_TRUE(moved) << c.nowTransition;
            }
            Click(d, IDCANCEL);
        });
    }
}

TEST_F(ScreenSaverDialogsTest, DefaultsRestoreHoldTimeAndLevelsInTheEngineToo) {
    C_ScreenSaverOptionsDlg dialog;
    int t[19], e[20];
    // Levels 4 and 0 are both away from the default 2, so a list that Defaults passes over is
    // noticed.
    std::fill(std::begin(t), std::end(t), 4);
    std::fill(std::begin(e), std::end(e), 0);
    dialog.SetLevels(t, e);
    dialog.SetHoldTime(3000);
    dialogtest::Run(dialog, [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_SSO_HOLD_TEXT), "3.0 sec.");
        ChooseEntry(d, IDC_SSO_TRANSITION_COMBO, 0);
        EXPECT_EQ(SliderPos(d, IDC_SSO_TRANSITION_LEVEL), 4);
        // Must reach three places: the controls now on show, the engine's own lists and the arrays
        // the dialog hands back. The checks below take them in that order.
        Click(d, IDC_SSO_DEFAULTS);
        EXPECT_EQ(SliderPos(d, IDC_SSO_TRANSITION_LEVEL), 2);
        EXPECT_EQ(d.GetDlgItemText(IDC_SSO_TRANSITION_NAME), "Average");
        EXPECT_EQ(d.GetDlgItemText(IDC_SSO_HOLD_TEXT), "600 msec.");
        EXPECT_EQ(SliderPos(d, IDC_SSO_HOLD_SLIDER), 600);
        int et[19], ee[20];
        static_cast<C_ScreenSaverOptionsDlg&>(d).GetPreview()->GetEngine().GetFrequencies(et, ee);
        // First transition and last effect here, last transition and first effect after the run:
        // together they cover both ends of both lists.
        EXPECT_EQ(et[0], 2);
        EXPECT_EQ(ee[19], 2);
        Click(d, IDOK);
    });
    // Overwrites the 4s and 0s put in above, so the 2s checked next come from the dialog.
    dialog.GetLevels(t, e);
    EXPECT_EQ(t[18], 2);
    EXPECT_EQ(e[0], 2);
    EXPECT_EQ(dialog.GetHoldTime(), 600);
}

TEST_F(ScreenSaverDialogsTest, ABadSampleAtConstructionFallsBackSilently) {
    // No such file is made in the test folder, so the load in the dialog's constructor fails. The
    // dialog is not run: its state right after construction is what counts.
    WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_SAMPLEFILENAME, Path("gone.bmp").string());
    C_ScreenSaverOptionsDlg dialog;
    int w = 0, h = 0;
    SampleSize(dialog, w, h);
    EXPECT_EQ(w, 160);  // the built-in picture
    EXPECT_EQ(h, 120);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(dialog.GetSampleFileName(), "");
    EXPECT_EQ(ReadString(IDS_SS_SAMPLEFILENAME), "");
}

TEST_F(ScreenSaverDialogsTest, ChangingTheSampleLoadsReportsOrRestoresTheBuiltInOne) {
    const std::string stored = Picture("stored.bmp", 50, 40, QColor(10, 200, 30));
    WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_SAMPLEFILENAME, stored);
    C_ScreenSaverOptionsDlg dialog;
    int w = 0, h = 0;
    SampleSize(dialog, w, h);
    // Read before the dialog runs, so this is still the file's own width and not a fitted one.
    EXPECT_EQ(w, 50);
    EXPECT_EQ(CentreColour(dialog), RGB(10, 200, 30));

    // The preview fits its sample in place: the sizes below are fitted ones.
    const std::string chosen = Picture("chosen.bmp", 80, 30, QColor(200, 20, 20));
    const std::string bad = Path("bad.bmp").string();
    // This file exists but holds no image, so the name is found and the loading itself fails.
    WriteText(bad, "not a picture");
    dialogtest::Run(dialog, [&](CDialog& d) {
        auto& options = static_cast<C_ScreenSaverOptionsDlg&>(d);
        // The host hands this name back when the button's click asks for a picture.
        host_.answer = chosen;
        Click(d, IDC_SSO_CHANGE_SAMPLE);
        EXPECT_EQ(host_.titles, std::vector<UINT>{IDS_SS_CHOOSE_SAMPLE_TITLE});
        EXPECT_EQ(CentreColour(options), RGB(200, 20, 20));
        SampleSize(options, w, h);
        // Compares the shape 80 x 30, that is 8 : 3, without dividing: w * 3 should equal h * 8.
        // The slack of 8 is what one pixel of height makes after rounding.
        EXPECT_NEAR(w * 3, h * 8, 8);
        EXPECT_EQ(ReadString(IDS_SS_SAMPLEFILENAME), chosen);

        host_.answer = bad;
        Click(d, IDC_SSO_CHANGE_SAMPLE);
        // A picture chosen by hand that fails is reported in one box, unlike a bad stored name at
        // construction, which stays silent.
        EXPECT_EQ(boxes_.size(), 1u);
        // EXPECT_EQ does not stop the test, so the list may still be empty here and must not be
        // indexed blindly.
        const std::string box = boxes_.empty() ? "" : boxes_[0];
        EXPECT_NE(box.find("Open file:"), std::string::npos) << box;
        EXPECT_NE(box.find(bad), std::string::npos) << box;
        EXPECT_EQ(CentreColour(options), RGB(200, 20, 20));  // the preview keeps its picture
        EXPECT_EQ(options.GetSampleFileName(), "");
        EXPECT_EQ(ReadString(IDS_SS_SAMPLEFILENAME), "");

        // Puts a name back in the settings, so that the Shift click has something to clear.
        WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_SAMPLEFILENAME, chosen);
        auto* button = d.GetDlgItem<QAbstractButton>(IDC_SSO_CHANGE_SAMPLE);
        QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
        // The two prompts are those of the chosen and the bad picture.
        EXPECT_EQ(host_.titles.size(), 2u);  // no prompt with Shift
        EXPECT_NE(CentreColour(options), RGB(200, 20, 20));
        SampleSize(options, w, h);
        // 160 x 120 is 4 : 3, so w * 3 should equal h * 4, again with one pixel of height as
        // slack.
        EXPECT_NEAR(w * 3, h * 4, 4);  // the built-in 160 x 120
        EXPECT_EQ(ReadString(IDS_SS_SAMPLEFILENAME), "");
        Click(d, IDCANCEL);
    });
}

}  // namespace screen_saver_dialogs_test
