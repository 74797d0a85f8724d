// The scanner manager's dialogs through their controls: the list of sources
// answering OK, double click, Cancel and Escape, and its empty form; a
// source's dialog showing only the settings the device has, giving back what
// the user chose (resolutions from a list or from a stepped range), Scan
// handing those settings over, every way of cancelling calling back once,
// and a busy dialog refusing to scan.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/QtApp.h"
#include "platform/ui/TwainDialogs.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/TwainControls.h"

namespace twain_dialogs_test {

namespace {

// The first two entries differ in name alone, so a test has to tell them apart by the name column
// or the row index.
const std::vector<TwainSourceEntry> kSources = {
    {"test:0", "Noname", "frontend-tester", "virtual device"},
    {"test:1", "Noname", "frontend-tester", "virtual device"},
    {"hpaio:/usb/x", "HP", "LaserJet", "multi-function peripheral"},
};

// Runs act on the list once it shows; the list's answer.
int RunList(const std::vector<TwainSourceEntry>& sources, int current, std::function<void(QWidget*)> act) {
    TestApp();
    // Stays false if the list never became the active modal widget, so a call that returned
    // without showing anything is reported as a failure instead of passing on its result.
    bool acted = false;
    // A list the action left open is closed, so the test goes on; the timer goes with this call.
    QTimer leftOpen;
    leftOpen.setSingleShot(true);
    QObject::connect(&leftOpen, &QTimer::timeout, [] {
        if (QWidget* left = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the list is still open";
            left->close();
        }
    });
    // Queued before the blocking call below: the list's own event loop is what runs it. The
    // captures by reference hold because this function does not return before the list does.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return;
        acted = true;
        // Row rectangles and click positions are only meaningful once the window is on screen and
        // laid out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        act(dialog);
        // Started only after the action. If the action closed the list, the call below returns and
        // the timer is destroyed unfired; if not, the list's loop goes on and the timer closes it.
        leftOpen.start(0);
    });
    const int result = RunTwainSourceList(nullptr, sources, current);
    EXPECT_TRUE(acted);
    return result;
}

// A missing list is recorded as a failure, yet null is still returned, since gtest's ASSERT macros
// work only in functions returning void.
QTreeWidget* ListOf(QWidget* dialog) {
    auto* list = FindDlgItem<QTreeWidget>(dialog, IDC_TWAIN_SOURCE_LIST);
    EXPECT_NE(list, nullptr);
    return list;
}

// The point is in viewport coordinates, so clicks that use it go to list->viewport() and not to
// the list. The row must exist and be laid out.
QPoint RowCentre(QTreeWidget* list, int row) {
    return list->visualItemRect(list->topLevelItem(row)).center();
}

void Click(QWidget* dialog, int id) {
    auto* button = FindDlgItem<QPushButton>(dialog, id);
    // This leaves only Click, not the calling test, which goes on with the failure recorded.
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

TEST(TwainSourceList, ShowsTheSourcesWithTheCurrentOneSelected) {
    RunList(kSources, 2, [](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select Source");
        QTreeWidget* list = ListOf(dialog);
        // Inside the lambda an ASSERT leaves only the lambda, before the Cancel click at its end.
        // The list would then stay open, which is the case RunList's timer closes.
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "test:0");
        // The second column joins the remaining three fields of the entry with single spaces.
        EXPECT_EQ(list->topLevelItem(0)->text(1), "Noname frontend-tester virtual device");
        EXPECT_EQ(list->topLevelItem(2)->text(1), "HP LaserJet multi-function peripheral");
        EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(2)});
        EXPECT_TRUE(FindDlgItem<QPushButton>(dialog, IDC_OK)->isVisible());
        // The message for an empty list is present in the filled form too, only hidden, so it can
        // be looked up without a null check.
        EXPECT_FALSE(FindDlgItem(dialog, IDC_TWAIN_NO_SOURCE)->isVisible());
        Click(dialog, IDC_CANCEL);
    });
}

TEST(TwainSourceList, AnswersTheUsersChoice) {
    // current is the row index handed to the list and expected the index it answers, with -1 for
    // no choice.
    struct Case {
        const char* what;
        int current;
        std::function<void(QWidget*)> act;
        int expected;
    };
    // Start and answer differ wherever the action picks a row, so an untouched selection can't
    // pass: the double click starts on 2 and must give 1 without OK. Index 7 lies outside the
    // three entries and falls back to 0. Cancel after a click on row 2 must give -1, so the
    // selection alone decides nothing.
    const Case cases[] = {
        {"OK on the current source", 1, [](QWidget* d) { Click(d, IDC_OK); }, 1},
        {"Enter on the current source", 1, [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }, 1},
        {"a current source out of the list selects the first", 7, [](QWidget* d) { Click(d, IDC_OK); }, 0},
        {"a click on a row, then OK", 0,
         [](QWidget* d) {
             QTreeWidget* list = ListOf(d);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 2));
             Click(d, IDC_OK);
         },
         2},
        {"the arrow keys, then OK", 0,
         [](QWidget* d) {
             QTreeWidget* list = ListOf(d);
             list->setFocus();
             // One step down from row 0 selects row 1, which OK then answers.
             QTest::keyClick(list, Qt::Key_Down);
             Click(d, IDC_OK);
         },
         1},
        {"a double click chooses at once", 2,
         [](QWidget* d) {
             QTreeWidget* list = ListOf(d);
             // A double click as the window system sends it: a click, then the second press.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
         },
         1},
        {"Cancel after choosing a row", 0,
         [](QWidget* d) {
             QTreeWidget* list = ListOf(d);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 2));
             Click(d, IDC_CANCEL);
         },
         -1},
        {"Escape", 1, [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunList(kSources, c.current, c.act), c.expected) << c.what;
}

TEST(TwainSourceList, EmptyListSaysSoAndOffersCancelOnly) {
    // The current index 0 is itself out of range here, as there is no first row to fall back on.
    const int result = RunList({}, 0, [](QWidget* dialog) {
        auto* message = FindDlgItem<QLabel>(dialog, IDC_TWAIN_NO_SOURCE);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->text(), "No scanner or camera was found.");
        EXPECT_FALSE(ListOf(dialog)->isVisible());
        EXPECT_FALSE(FindDlgItem<QPushButton>(dialog, IDC_OK)->isVisible());
        EXPECT_TRUE(FindDlgItem<QPushButton>(dialog, IDC_CANCEL)->isVisible());
        // Enter answers Cancel, the one button there is.
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    // An answer of 0 would name a first source that does not exist, so the empty form has to end
    // in the same -1 as Cancel.
    EXPECT_EQ(result, -1);
}

namespace {

// mode and source are indexes into their lists, while resolution is the value itself: mode 2 is
// "Color", source 1 the document feeder, and 300 means 300, not an entry number.
TwainScanSettings ListSettings() {
    TwainScanSettings s;
    s.modes = {"Lineart", "Gray", "Color"};
    s.mode = 2;
    s.resolutions = {75, 150, 300, 600};
    s.resolution = 300;
    s.sources = {"Flatbed", "Automatic Document Feeder"};
    s.source = 1;
    return s;
}

// The list has to be emptied, as the range is the form used when there are no listed resolutions.
// Modes and paper sources stay those of ListSettings, so tests can still set expectations by the
// same indexes.
TwainScanSettings RangeSettings(int min, int max, int step, int resolution) {
    TwainScanSettings s = ListSettings();
    s.resolutions.clear();
    s.resolutionMin = min;
    s.resolutionMax = max;
    s.resolutionStep = step;
    s.resolution = resolution;
    return s;
}

// A source's dialog over a parent window, counting its callbacks.
struct SourceDialog {
    explicit SourceDialog(const TwainScanSettings& settings) {
        TestApp();
        parent.resize(400, 300);
        parent.show();
        // The callbacks capture this, so the struct must stay where it was built; its QWidget
        // member already rules out copying and moving. Nothing here calls show(), so the wait
        // below also relies on the dialog showing itself.
        dialog = std::make_unique<CTwainSourceDialog>(
            &parent, "test:0", settings, [this](const TwainScanSettings& chosen) { scans.push_back(chosen); },
            [this] { ++cancels; });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Key presses and focus changes in the tests need an active window, not just a visible
        // one.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    template <class T>
    T* Item(int id) const {
        auto* item = FindDlgItem<T>(dialog.get(), id);
        EXPECT_NE(item, nullptr) << id;
        return item;
    }
    // For checks on visibility or enabled state, where the control's class does not matter.
    QWidget* Item(int id) const { return Item<QWidget>(id); }

    // Declared before the dialog so that it is destroyed after it. The other way round, the parent
    // would delete its child first and the unique_ptr would then delete it a second time.
    QWidget parent;
    std::unique_ptr<CTwainSourceDialog> dialog;
    // One copy for each Scan, in order, so a test can check both how often Scan was answered and
    // with what.
    std::vector<TwainScanSettings> scans;
    int cancels = 0;
};

// Compared field by field so that a failure names the field that differs. A field added to the
// settings must be added here too, or tests relying on this would not notice it.
void ExpectSameSettings(const TwainScanSettings& a, const TwainScanSettings& b) {
    EXPECT_EQ(a.modes, b.modes);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.resolutions, b.resolutions);
    EXPECT_EQ(a.resolutionMin, b.resolutionMin);
    EXPECT_EQ(a.resolutionMax, b.resolutionMax);
    EXPECT_EQ(a.resolutionStep, b.resolutionStep);
    EXPECT_EQ(a.resolution, b.resolution);
    EXPECT_EQ(a.sources, b.sources);
    EXPECT_EQ(a.source, b.source);
}

// Replaces a spin box's text by typing, ended with Tab (its editing finishes).
void TypeInto(QSpinBox* spin, const QString& text) {
    spin->setFocus();
    // Without the selection the typed digits would be inserted into the number already shown.
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

}  // namespace

TEST(TwainSourceDialog, ModelessOverItsParentWithTheSettingsAsGiven) {
    SourceDialog d(ListSettings());
    EXPECT_EQ(d.dialog->windowTitle(), "test:0");
    EXPECT_FALSE(d.dialog->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(d.dialog->parentWidget(), &d.parent);
    // It has a parent and yet is a window of its own, not a child widget drawn inside the parent.
    EXPECT_TRUE(d.dialog->isWindow());
    // A dialog nobody has touched gives back exactly what it was given.
    ExpectSameSettings(d.dialog->GetSettings(), ListSettings());

    auto* mode = d.Item<QComboBox>(IDC_TWAIN_MODE);
    ASSERT_EQ(mode->count(), 3);
    EXPECT_EQ(mode->currentText(), "Color");
    EXPECT_EQ(d.Item<QComboBox>(IDC_TWAIN_RESOLUTION_LIST)->currentText(), "300");
    EXPECT_EQ(d.Item<QLabel>(IDC_TWAIN_DPI)->text(), "dpi");
    EXPECT_EQ(d.Item<QComboBox>(IDC_TWAIN_PAPER_SOURCE)->currentText(), "Automatic Document Feeder");
    EXPECT_EQ(d.Item<QPushButton>(IDC_TWAIN_SCAN)->text(), "Scan");
    EXPECT_EQ(d.Item<QPushButton>(IDC_CANCEL)->text(), "Cancel");
    EXPECT_TRUE(d.Item(IDC_TWAIN_RESOLUTION_LIST)->isVisible());
    // Both resolution controls exist in either form; visibility alone tells which one is in use.
    EXPECT_FALSE(d.Item(IDC_TWAIN_RESOLUTION_RANGE)->isVisible());
    EXPECT_TRUE(d.scans.empty());
    EXPECT_EQ(d.cancels, 0);
}

TEST(TwainSourceDialog, ShowsOnlyTheSettingsTheDeviceHas) {
    // Each row changes a full set of settings and names the groups that should remain: mode, the
    // resolution as list or as range, and paper source.
    struct Case {
        const char* what;
        std::function<void(TwainScanSettings&)> change;
        bool mode, list, range, source;
    };
    // In the "no resolution" row the list of resolutions stays filled; a resolution of 0 alone
    // hides both forms. Where a list is emptied its index goes to -1, since no entry is left to
    // point at.
    const Case cases[] = {
        {"everything, resolutions in a list", [](TwainScanSettings&) {}, true, true, false, true},
        {"resolutions in a range", [](TwainScanSettings& s) { s = RangeSettings(50, 600, 50, 300); }, true,
         false, true, true},
        {"no modes",
         [](TwainScanSettings& s) {
             s.modes.clear();
             s.mode = -1;
         },
         false, true, false, true},
        {"no resolution", [](TwainScanSettings& s) { s.resolution = 0; }, true, false, false, true},
        {"no paper sources",
         [](TwainScanSettings& s) {
             s.sources.clear();
             s.source = -1;
         },
         true, true, false, false},
        {"nothing at all", [](TwainScanSettings& s) { s = TwainScanSettings{}; }, false, false, false, false},
    };
    for (const Case& c : cases) {
        TwainScanSettings settings = ListSettings();
        c.change(settings);
        SourceDialog d(settings);
        EXPECT_EQ(d.Item(IDC_TWAIN_MODE)->isVisible(), c.mode) << c.what;
        EXPECT_EQ(d.Item(IDC_TWAIN_MODE_LABEL)->isVisible(), c.mode) << c.what;
        EXPECT_EQ(d.Item(IDC_TWAIN_RESOLUTION_LIST)->isVisible(), c.list) << c.what;
        EXPECT_EQ(d.Item(IDC_TWAIN_RESOLUTION_RANGE)->isVisible(), c.range) << c.what;
        // The label and the "dpi" text serve both forms, so they show when either one does and
        // vanish when neither does.
        EXPECT_EQ(d.Item(IDC_TWAIN_RESOLUTION_LABEL)->isVisible(), c.list || c.range) << c.what;
        EXPECT_EQ(d.Item(IDC_TWAIN_DPI)->isVisible(), c.list || c.range) << c.what;
        EXPECT_EQ(d.Item(IDC_TWAIN_PAPER_SOURCE)->isVisible(), c.source) << c.what;
        EXPECT_EQ(d.Item(IDC_TWAIN_PAPER_SOURCE_LABEL)->isVisible(), c.source) << c.what;
        // Scanning remains possible even for a device with no settings at all.
        EXPECT_TRUE(d.Item(IDC_TWAIN_SCAN)->isVisible()) << c.what;
        // What the device lacks comes back as it was given.
        ExpectSameSettings(d.dialog->GetSettings(), settings);
    }
}

TEST(TwainSourceDialog, ResolutionFromTheListFollowsTheUser) {
    // A resolution the list lacks shows as the nearest entry.
    TwainScanSettings settings = ListSettings();
    // 200 is 50 away from 150 and 100 away from 300, so 150 is shown. GetSettings then gives 150
    // as well: the replaced value is not kept behind the control.
    settings.resolution = 200;
    SourceDialog d(settings);
    auto* list = d.Item<QComboBox>(IDC_TWAIN_RESOLUTION_LIST);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentText(), "150");
    EXPECT_EQ(d.dialog->GetSettings().resolution, 150);

    list->setFocus();
    // From 150 at index 1, two steps down reach index 3, which is 600; the later step up gives
    // 300.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(d.dialog->GetSettings().resolution, 600);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(d.dialog->GetSettings().resolution, 300);
}

TEST(TwainSourceDialog, ResolutionFromARangeKeepsToItsSteps) {
    struct Case {
        const char* what;
        int min, max, step, given;
        int shown;          // as the dialog opens
        const char* typed;  // then typed into the spin box
        int afterTyping;    //
        int upArrows;       // then the up arrow so many times
        int afterArrows;
    };
    // Values go to the nearest step: 333 is 8 from 325 and 17 from 350, so 325, while 338 is 12
    // from 350 and 13 from 325, so 350. Outside the range they go to the near end: 4800 opens as
    // 1200, 10 becomes 50. With a maximum of 1210 the last step is 1200, and further up arrows
    // stay there. Step 0 accepts any value and the arrows move by 1: 1234 twice up is 1236.
    const Case cases[] = {
        {"on the steps", 50, 1200, 25, 300, 300, "333", 325, 2, 375},
        {"given between two steps", 50, 1200, 25, 312, 300, "338", 350, 1, 375},
        {"given out of the range", 50, 1200, 25, 4800, 1200, "10", 50, 1, 75},
        {"a maximum off the steps", 50, 1210, 25, 300, 300, "1210", 1200, 3, 1200},
        {"any value (step 0)", 1, 9600, 0, 333, 333, "1234", 1234, 2, 1236},
    };
    for (const Case& c : cases) {
        SourceDialog d(RangeSettings(c.min, c.max, c.step, c.given));
        auto* spin = d.Item<QSpinBox>(IDC_TWAIN_RESOLUTION_RANGE);
        ASSERT_TRUE(spin->isVisible()) << c.what;
        EXPECT_EQ(spin->minimum(), c.min) << c.what;
        // The maximum is kept as given even when it is off the steps: the spin box reports 1210
        // although its value stops at 1200.
        EXPECT_EQ(spin->maximum(), c.max) << c.what;
        EXPECT_EQ(spin->value(), c.shown) << c.what;
        // The settings are read at each stage along with the spin box, so a value corrected on
        // screen but not in the answer would show.
        EXPECT_EQ(d.dialog->GetSettings().resolution, c.shown) << c.what;
        TypeInto(spin, c.typed);
        EXPECT_EQ(spin->value(), c.afterTyping) << c.what;
        EXPECT_EQ(d.dialog->GetSettings().resolution, c.afterTyping) << c.what;
        for (int i = 0; i < c.upArrows; ++i)
            QTest::keyClick(spin, Qt::Key_Up);
        EXPECT_EQ(spin->value(), c.afterArrows) << c.what;
        EXPECT_EQ(d.dialog->GetSettings().resolution, c.afterArrows) << c.what;
    }
}

TEST(TwainSourceDialog, ScanHandsOverTheChosenSettingsAndStaysOpen) {
    SourceDialog d(RangeSettings(50, 1200, 50, 300));
    auto* mode = d.Item<QComboBox>(IDC_TWAIN_MODE);
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Up);  // Gray
    TypeInto(d.Item<QSpinBox>(IDC_TWAIN_RESOLUTION_RANGE), "100");
    auto* source = d.Item<QComboBox>(IDC_TWAIN_PAPER_SOURCE);
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Up);  // Flatbed

    Click(d.dialog.get(), IDC_TWAIN_SCAN);
    ASSERT_EQ(d.scans.size(), 1u);
    // Built from the same range with only the three choices changed, so the comparison also shows
    // that the limits and lists come through Scan unaltered. Mode 1 is one up from 2, source 0 one
    // up from 1.
    TwainScanSettings expected = RangeSettings(50, 1200, 50, 100);
    expected.mode = 1;
    expected.source = 0;
    ExpectSameSettings(d.scans[0], expected);
    EXPECT_TRUE(d.dialog->isVisible());
    EXPECT_EQ(d.cancels, 0);

    // Enter presses Scan too.
    QTest::keyClick(d.dialog.get(), Qt::Key_Return);
    // Equal settings the second time show that the first Scan did not reset the choices.
    ASSERT_EQ(d.scans.size(), 2u);
    ExpectSameSettings(d.scans[1], expected);
    EXPECT_EQ(d.cancels, 0);
}

TEST(TwainSourceDialog, EveryWayOfCancellingCallsBackOnce) {
    struct Case {
        const char* what;
        std::function<void(CTwainSourceDialog*)> act;
    };
    // The third way closes the native window, which takes another path into the dialog than a
    // button or a key.
    const Case cases[] = {
        {"Cancel", [](CTwainSourceDialog* dialog) { Click(dialog, IDC_CANCEL); }},
        {"Escape", [](CTwainSourceDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
        // As the window manager closes it.
        {"closing the window", [](CTwainSourceDialog* dialog) { dialog->windowHandle()->close(); }},
    };
    for (const Case& c : cases) {
        SourceDialog d(ListSettings());
        c.act(d.dialog.get());
        // Read with no event processing in between, so the callback has to come during the action
        // itself.
        EXPECT_EQ(d.cancels, 1) << c.what;
        EXPECT_TRUE(d.scans.empty()) << c.what;
        EXPECT_FALSE(d.dialog->isVisible()) << c.what;
        // The dialog is gone from the screen: closing it again is no second cancel.
        d.dialog->close();
        // Gives anything queued by the second close a chance to arrive before the count is read
        // again.
        QApplication::processEvents();
        EXPECT_EQ(d.cancels, 1) << c.what;
    }
}

TEST(TwainSourceDialog, OwnerMayDestroyTheDialogFromItsCallbacks) {
    TestApp();
    QWidget parent;
    parent.show();
    // Declared after the parent so that it goes first, as in SourceDialog.
    std::unique_ptr<CTwainSourceDialog> dialog;
    int scans = 0, cancels = 0;
    auto make = [&] {
        dialog = std::make_unique<CTwainSourceDialog>(
            &parent, "test:0", ListSettings(),
            [&](const TwainScanSettings&) {
                // The count comes before the reset, because destroying the dialog may destroy this
                // very callback and its captures with it. Nothing may follow the reset here, and
                // the dialog must not touch its own members once the callback returns.
                ++scans;
                dialog.reset();
            },
            [&] {
                ++cancels;
                dialog.reset();
            });
    };
    make();
    Click(dialog.get(), IDC_TWAIN_SCAN);
    // Already null straight after the click, so the dialog was destroyed inside its own event
    // handling and not at some later point.
    EXPECT_EQ(dialog, nullptr);
    make();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog, nullptr);
    // One of each: destroying the dialog from the scan callback must not count as a cancel.
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(cancels, 1);
}

TEST(TwainSourceDialog, BusyDialogTakesNoChoiceAndNoScan) {
    SourceDialog d(ListSettings());
    d.dialog->SetBusy(true);
    // The range control is included although these settings use the list, so it is disabled even
    // while hidden.
    for (int id : {IDC_TWAIN_MODE, IDC_TWAIN_RESOLUTION_LIST, IDC_TWAIN_RESOLUTION_RANGE,
                   IDC_TWAIN_PAPER_SOURCE, IDC_TWAIN_SCAN})
        EXPECT_FALSE(d.Item(id)->isEnabled()) << id;
    // Cancel stays usable, so a busy dialog can still be left.
    EXPECT_TRUE(d.Item(IDC_CANCEL)->isEnabled());

    auto* mode = d.Item<QComboBox>(IDC_TWAIN_MODE);
    // Sent straight to the disabled controls, and Enter to the dialog itself, so that each way of
    // changing or scanning is tried, not just the enabled flags.
    QTest::keyClick(mode, Qt::Key_Up);
    Click(d.dialog.get(), IDC_TWAIN_SCAN);
    QTest::keyClick(d.dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(d.scans.empty());
    ExpectSameSettings(d.dialog->GetSettings(), ListSettings());

    d.dialog->SetBusy(false);
    for (int id : {IDC_TWAIN_MODE, IDC_TWAIN_RESOLUTION_LIST, IDC_TWAIN_PAPER_SOURCE, IDC_TWAIN_SCAN})
        EXPECT_TRUE(d.Item(id)->isEnabled()) << id;
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Up);
    Click(d.dialog.get(), IDC_TWAIN_SCAN);
    ASSERT_EQ(d.scans.size(), 1u);
    // One step up from mode 2. Had the key sent while busy been kept, the two together would give
    // 0.
    EXPECT_EQ(d.scans[0].mode, 1);
}

}  // namespace twain_dialogs_test
