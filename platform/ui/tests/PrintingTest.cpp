// Printers on a private print server: the device records of its queues,
// printers made from them and read back, the print dialog driven through its
// printer list, and the two printers that follow the default (the program's
// printer setup and the application's).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/Glyphs.h"
#include "platform/testing/PrivateCups.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/Printing.h"
#include "platform/ui/WinApp.h"

namespace {

// Googletest builds a new fixture object for each test, so queues and the default set in one test
// do not carry over. NoQueuesNoDialog relies on this: it adds no queue and expects the server to
// have none.
class Printing : public ::testing::Test {
protected:
    // The members are built before this body runs, so the environment and the print server are in
    // place when TestApp() is called.
    Printing() { TestApp(); }

    // Queues alpha and beta (and gamma), alpha the default.
    void ThreeQueues() {
        cups_.AddRawQueue("alpha");
        cups_.AddRawQueue("beta");
        cups_.AddRawQueue("gamma");
        cups_.SetDefault("alpha");
    }

    // Declared before cups_, so it is built first and destroyed last; swapping the two would start
    // the server outside the test environment.
    TestEnv env_;
    PrivateCups cups_;
};

// Turns missing records into a text that can be compared, so a test can expect "(none)" and a
// failed check prints a name instead of dereferencing null.
std::string Device(const DevNamesBlock* names) {
    return names ? names->device : "(none)";
}

// What the next print dialog saw: its title, its printer list and whether it
// offered page ranges.
struct DialogSeen {
    bool shown = false;
    QString title;
    QStringList printers;
    bool pageRanges = false;
};

// Answers the next print dialog: moves its printer list to the queue by keys
// (none: leaves it) and presses OK or Cancel.
void AnswerPrintDialog(const QString& queue, bool ok, DialogSeen* seen) {
    // The timer fires once the dialog's own event loop runs, so this must be called before
    // DoModal, once per dialog expected. The queue name and the answer are copied into the lambda,
    // but seen is a bare pointer and has to stay alive until the dialog has closed.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no print dialog";
            // Some other modal window would keep its loop running and hang the test, so it is
            // closed after the failure is recorded.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        seen->shown = true;
        seen->title = dialog->windowTitle();
        auto* printers = dialog->findChild<QComboBox*>("printers");
        if (!printers) {
            ADD_FAILURE() << "the print dialog has no printer list";
            // Each early way out rejects the dialog, because DoModal returns only when the dialog
            // ends.
            dialog->reject();
            return;
        }
        // Names are appended, so a DialogSeen used for several dialogs gathers the lists of them
        // all, while the title and pageRanges are overwritten.
        for (int i = 0; i < printers->count(); ++i)
            seen->printers << printers->itemText(i);
        seen->pageRanges = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        if (!queue.isEmpty()) {
            printers->setFocus();
            // Home gives the search a known start whatever queue was selected. With a list of
            // alpha, beta, gamma, reaching gamma then takes two Down keys. The loop stops after
            // count() presses, so a queue that is not listed ends in the failed check below and
            // not in an endless loop.
            QTest::keyClick(printers, Qt::Key_Home);
            for (int i = 0; i < printers->count() && printers->currentText() != queue; ++i)
                QTest::keyClick(printers, Qt::Key_Down);
            EXPECT_EQ(printers->currentText(), queue);
        }
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QPushButton* button =
            buttons ? buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
        if (!button) {
            ADD_FAILURE() << "the print dialog has no OK or Cancel";
            dialog->reject();
            return;
        }
        // The click ends the modal loop, so DoModal returns to the test with everything in seen
        // already filled in.
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

TEST_F(Printing, QueuesAreNamedAndTheDefaultMarked) {
    ThreeQueues();
    HDevNames names;
    HDevMode mode;
    GetDefaultPrinterBlocks(names, mode);
    // An ASSERT, because the lines below dereference both records.
    ASSERT_TRUE(names && mode);
    EXPECT_EQ(names->driver, "CUPS");
    EXPECT_EQ(names->device, "alpha");
    EXPECT_EQ(names->output, "alpha");
    EXPECT_EQ(names->wDefault, DN_DEFAULTPRN);
    EXPECT_EQ(mode->deviceName, "alpha");
    EXPECT_TRUE(mode->color);

    // beta exists but is not the default, so its records must come back with wDefault 0. They go
    // into the handles that held alpha's, which shows that old contents are replaced.
    QPrinter other(QPrinterInfo::printerInfo("beta"), QPrinter::HighResolution);
    BlocksFromPrinter(other, names, mode);
    EXPECT_EQ(names->device, "beta");
    EXPECT_EQ(names->wDefault, 0);

    // The server's changes are seen at once.
    cups_.SetDefault("gamma");
    GetDefaultPrinterBlocks(names, mode);
    EXPECT_EQ(Device(names.get()), "gamma");
    for (const char* queue : {"alpha", "beta", "gamma"})
        cups_.Remove(queue);
    // The handles still hold gamma's records here. With no queue left the call has to empty them,
    // not leave the old ones standing.
    GetDefaultPrinterBlocks(names, mode);
    EXPECT_FALSE(names);
    EXPECT_FALSE(mode);
}

// Sends records through MakePrinter into a QPrinter and back through BlocksFromPrinter, checking
// both ends. Everything set in the mode must survive the trip except colour, which goes in as
// false and comes back true.
TEST_F(Printing, PrintersTakeTheRecordsAndGiveThemBack) {
    ThreeQueues();
    struct Case {
        const char* what;
        QPageSize pageSize;
        QPageLayout::Orientation orientation;
        std::string paperSource;
        int copies;
        int resolution;
    };
    // The cases cover an empty, a manual and a named paper source, several resolutions and copy
    // counts, and a 100 x 150 mm paper given by its size instead of a standard id.
    const Case cases[] = {
        {"A4 portrait", QPageSize(QPageSize::A4), QPageLayout::Portrait, "", 1, 300},
        {"Letter landscape from the manual feed", QPageSize(QPageSize::Letter), QPageLayout::Landscape,
         "Manual", 2, 600},
        {"A5 landscape from a named tray", QPageSize(QPageSize::A5), QPageLayout::Landscape, "Tray2", 1, 150},
        {"a paper of its own", QPageSize(QSizeF(100, 150), QPageSize::Millimeter), QPageLayout::Portrait, "",
         3, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // beta is deliberately not the default: a printer made without regard to the names would
        // come out as alpha and fail.
        DevNamesBlock names{"CUPS", "beta", "beta", 0};
        DevModeBlock mode;
        mode.deviceName = "beta";
        mode.pageSize = c.pageSize;
        mode.orientation = c.orientation;
        mode.paperSource = c.paperSource;
        mode.copies = c.copies;
        mode.resolution = c.resolution;
        mode.color = false;  // jobs ask for colour all the same

        const std::unique_ptr<QPrinter> printer = MakePrinter(&names, &mode);
        ASSERT_TRUE(printer);
        EXPECT_EQ(printer->printerName(), "beta");
        // isEquivalentTo compares the paper's size and ignores its name, which matters for the
        // custom paper, whose name may differ after the trip.
        EXPECT_TRUE(printer->pageLayout().pageSize().isEquivalentTo(c.pageSize));
        EXPECT_EQ(printer->pageLayout().orientation(), c.orientation);
        EXPECT_EQ(printer->colorMode(), QPrinter::Color);
        EXPECT_EQ(printer->copyCount(), c.copies);
        EXPECT_EQ(printer->resolution(), c.resolution);

        HDevNames backNames;
        HDevMode back;
        BlocksFromPrinter(*printer, backNames, back);
        ASSERT_TRUE(backNames && back);
        EXPECT_EQ(backNames->device, "beta");
        EXPECT_EQ(back->deviceName, "beta");
        EXPECT_TRUE(back->pageSize.isEquivalentTo(c.pageSize));
        EXPECT_EQ(back->orientation, c.orientation);
        EXPECT_EQ(back->paperSource, c.paperSource);
        EXPECT_EQ(back->copies, c.copies);
        EXPECT_EQ(back->resolution, c.resolution);
        EXPECT_TRUE(back->color);
    }
}

TEST_F(Printing, NoPrinterWithoutNamesOrQueue) {
    cups_.AddRawQueue("alpha");
    // A queue exists, yet null names give no printer: MakePrinter does not pick one by itself.
    EXPECT_FALSE(MakePrinter(nullptr, nullptr));
    DevNamesBlock gone{"CUPS", "gone", "gone", 0};
    // Well-formed names are not enough either; the queue has to exist on the server, and the
    // printer DC follows the same rule.
    EXPECT_FALSE(MakePrinter(&gone, nullptr));
    EXPECT_FALSE(CreatePrinterDC(&gone, nullptr));
    // Without a mode: the queue as it is, asking for colour.
    DevNamesBlock alpha{"CUPS", "alpha", "alpha", 0};
    const std::unique_ptr<QPrinter> printer = MakePrinter(&alpha, nullptr);
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->printerName(), "alpha");
    EXPECT_EQ(printer->colorMode(), QPrinter::Color);
}

TEST_F(Printing, ReturnDefaultShowsNothing) {
    cups_.AddRawQueue("alpha");
    {
        // alpha exists but has not been made the default, so GetDefaults fails with its own error
        // code and leaves the records empty.
        CPrintDialog dialog(TRUE);
        EXPECT_FALSE(dialog.GetDefaults());
        EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
        EXPECT_FALSE(dialog.m_pd.hDevNames);
    }
    cups_.SetDefault("alpha");
    CPrintDialog dialog(TRUE);
    EXPECT_TRUE(dialog.GetDefaults());
    // The error left by the failed call above must be reset by a successful one, or callers would
    // read a stale code.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(dialog.GetDeviceName(), "alpha");
    EXPECT_EQ(dialog.GetDriverName(), "CUPS");
    EXPECT_EQ(dialog.GetPortName(), "alpha");
    // GetDefaults must not leave the flag behind, or a later DoModal on the same object would
    // again ask for the default instead of showing the dialog.
    EXPECT_EQ(dialog.m_pd.Flags & PD_RETURNDEFAULT, 0u);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);

    // Asked with records already there: refused, as the system's dialog does.
    dialog.m_pd.Flags |= PD_RETURNDEFAULT;
    // The result is 0 and not IDCANCEL: callers tell a failure from a user's cancel this way and
    // then read the reason from CommDlgExtendedError.
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
}

TEST_F(Printing, NoQueuesNoDialog) {
    CPrintDialog dialog(TRUE);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEVICES);
}

TEST_F(Printing, TheDialogErrorIsEachThreadsOwn) {
    SetCommDlgExtendedError(PDERR_NODEFAULTPRN);
    // Starts at 1 so that the 0 expected below can only come from the thread's own read.
    DWORD seen = 1;
    std::thread([&] {
        seen = CommDlgExtendedError();
        SetCommDlgExtendedError(PDERR_SETUPFAILURE);
    }).join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    // The value belongs to the thread, not the fixture, so it is cleared to keep it from reaching
    // later tests run on this thread.
    SetCommDlgExtendedError(0);
}

TEST_F(Printing, PrintSetupAndPrintDialogs) {
    ThreeQueues();
    {
        // Setup mode: no page ranges; the chosen queue with its own records.
        CPrintDialog dialog(TRUE);
        // Loads alpha's records first, so choosing beta has to replace both of them; the checks on
        // hDevNames and hDevMode below would catch a mix of the two queues.
        dialog.GetDefaults();
        DialogSeen seen;
        AnswerPrintDialog("beta", true, &seen);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(seen.shown);
        EXPECT_FALSE(seen.pageRanges);
        EXPECT_TRUE(seen.printers.contains("alpha") && seen.printers.contains("gamma"));
        EXPECT_EQ(dialog.GetDeviceName(), "beta");
        ASSERT_TRUE(dialog.m_pd.hDevNames);
        EXPECT_EQ(dialog.m_pd.hDevNames->wDefault, 0);
        ASSERT_TRUE(dialog.m_pd.hDevMode);
        EXPECT_EQ(dialog.m_pd.hDevMode->deviceName, "beta");
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
    {
        // Cancel keeps the records; the dialog opened on their queue.
        CPrintDialog dialog(TRUE);
        dialog.m_pd.hDevNames = std::make_unique<DevNamesBlock>(DevNamesBlock{"CUPS", "gamma", "gamma", 0});
        DialogSeen seen;
        // The empty name leaves the list where the dialog opened it.
        AnswerPrintDialog("", false, &seen);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.GetDeviceName(), "gamma");
        // Only names were supplied, and a cancelled dialog must not add a mode to them.
        EXPECT_FALSE(dialog.m_pd.hDevMode);
    }
    {
        // Print mode offers page numbers unless told not to and reports the choice.
        CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION);
        dialog.m_pd.nMinPage = 1;
        dialog.m_pd.nMaxPage = 9;
        DialogSeen seen;
        AnswerPrintDialog("gamma", true, &seen);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(seen.pageRanges);
        EXPECT_EQ(dialog.GetDeviceName(), "gamma");
        // The dialog was accepted without picking a range, so neither flag may be set.
        EXPECT_EQ(dialog.m_pd.Flags & (PD_PAGENUMS | PD_SELECTION), 0u);
        const std::unique_ptr<CDC> dc = dialog.CreatePrinterDC();
        ASSERT_TRUE(dc);
        EXPECT_TRUE(dc->IsPrinterDC());
    }
}

TEST_F(Printing, PrinterSetupFollowsTheDefaultUnlessAPrinterWasChosen) {
    ThreeQueues();
    struct Case {
        const char* what;
        const char* chosen;  // picked in the print-setup dialog; null: the default kept
        void (*change)(PrivateCups&);
        const char* expected;  // null: no printer any more
    };
    const Case cases[] = {
        {"the default changes", nullptr, [](PrivateCups& cups) { cups.SetDefault("gamma"); }, "gamma"},
        {"a chosen printer outlives a changed default", "beta",
         [](PrivateCups& cups) { cups.SetDefault("gamma"); }, "beta"},
        {"the default is removed", nullptr, [](PrivateCups& cups) { cups.Remove("alpha"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the starting point for each round: earlier cases leave gamma as the default,
        // and the queue alpha itself is removed by the last one.
        cups_.AddRawQueue("alpha");
        cups_.SetDefault("alpha");
        C_PrinterSetup setup(nullptr);
        EXPECT_TRUE(setup.HasPrinter());
        EXPECT_EQ(Device(setup.GetDevNames()), "alpha");
        if (c.chosen) {
            DialogSeen seen;
            AnswerPrintDialog(c.chosen, true, &seen);
            EXPECT_TRUE(setup.PrintSetup());
            EXPECT_EQ(seen.title, "Print Setup");
            EXPECT_EQ(Device(setup.GetDevNames()), c.chosen);
        }
        c.change(cups_);
        // FALSE refreshes only a printer that follows the default. Starting from alpha, the first
        // case moves to gamma, the second stays on the chosen beta, and the third ends with no
        // records.
        setup.UpdateDefaults(FALSE);
        // A null expected is mapped to the text Device() gives for missing records, since a null
        // pointer cannot be made into a std::string.
        EXPECT_EQ(Device(setup.GetDevNames()), c.expected ? c.expected : "(none)");
        EXPECT_EQ(setup.GetDevMode() != nullptr, c.expected != nullptr);
        const std::unique_ptr<CDC> dc = setup.CreateDC();
        EXPECT_EQ(dc != nullptr, c.expected != nullptr);
        // A forced refresh takes the default whatever was chosen.
        setup.UpdateDefaults(TRUE);
        HDevNames names;
        HDevMode mode;
        GetDefaultPrinterBlocks(names, mode);
        // Compared with a fresh query instead of a fixed name, because the answer varies: gamma in
        // the first two rounds, and "(none)" on both sides in the third.
        EXPECT_EQ(Device(setup.GetDevNames()), Device(names.get()));
        // Still true in the third round, where no records are left: HasPrinter tells what was
        // found at construction, not what is held now.
        EXPECT_TRUE(setup.HasPrinter());
        setup.Free();
        EXPECT_FALSE(setup.GetDevNames() || setup.GetDevMode());
    }
}

TEST_F(Printing, PrinterSetupCancelledKeepsItsPrinter) {
    ThreeQueues();
    C_PrinterSetup setup(nullptr);
    DialogSeen seen;
    AnswerPrintDialog("gamma", false, &seen);
    EXPECT_FALSE(setup.PrintSetup());
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(Device(setup.GetDevNames()), "alpha");
    ASSERT_TRUE(setup.GetDevNames());
    // The default mark must survive a cancel too, not just the name, since it tells a printer that
    // follows the default from a chosen one.
    EXPECT_EQ(setup.GetDevNames()->wDefault, DN_DEFAULTPRN);
}

TEST_F(Printing, PrinterSetupMetrics) {
    // -7 is no plausible metric, so an output that was written to shows up.
    int metrics[6] = {-7, -7, -7, -7, -7, -7};
    auto get = [&](C_PrinterSetup& setup) {
        setup.GetDeviceMetrics(&metrics[0], &metrics[1], &metrics[2], &metrics[3], &metrics[4], &metrics[5]);
    };
    // Without a printer the outputs stay as they were, and the printer found
    // later does not count as one for the run.
    C_PrinterSetup none(nullptr);
    EXPECT_FALSE(none.HasPrinter());
    EXPECT_FALSE(none.CreateDC());
    get(none);
    for (int value : metrics)
        EXPECT_EQ(value, -7);
    cups_.AddRawQueue("alpha");
    cups_.SetDefault("alpha");
    none.UpdateDefaults(FALSE);
    EXPECT_EQ(Device(none.GetDevNames()), "alpha");
    EXPECT_FALSE(none.HasPrinter());

    // A4 at 300 dpi: 2480 x 3508 pixels of paper, the printable part within it.
    C_PrinterSetup setup(nullptr);
    ASSERT_TRUE(setup.GetDevNames());
    // A copy, so that setup's own mode stays unchanged; the metrics read from setup further down
    // are therefore not those of this 300 dpi page.
    DevModeBlock mode = *setup.GetDevMode();
    mode.pageSize = QPageSize(QPageSize::A4);
    mode.orientation = QPageLayout::Portrait;
    mode.resolution = 300;
    HDevNames names = CopyDevNames(setup.GetDevNames());
    // The records as the dialog would leave them.
    CPrintDialog dialog(TRUE);
    dialog.m_pd.hDevNames = std::move(names);
    dialog.m_pd.hDevMode = std::make_unique<DevModeBlock>(mode);
    const std::unique_ptr<CDC> dc = dialog.CreatePrinterDC();
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
    // A4 is 210 x 297 mm: 210 / 25.4 * 300 = 2480.3 and 297 / 25.4 * 300 = 3507.9. The tolerance
    // of 1 allows for rounding either way.
    EXPECT_NEAR(dc->GetDeviceCaps(PHYSICALWIDTH), 2480, 1);
    EXPECT_NEAR(dc->GetDeviceCaps(PHYSICALHEIGHT), 3508, 1);
    get(setup);
    EXPECT_GT(metrics[0], 0);
    // Setup's resolution and paper come from the queue's defaults, so only relations are checked:
    // equal resolution on both axes, and a printable area no larger than the paper.
    EXPECT_EQ(metrics[0], metrics[1]);
    EXPECT_GT(metrics[2], 0);
    EXPECT_LE(metrics[2], metrics[4]);
    EXPECT_LE(metrics[3], metrics[5]);
}

TEST_F(Printing, TheApplicationsPrinter) {
    ThreeQueues();
    CWinApp app;
    PRINTDLG_ pd;
    {
        // None held: the default, handed out as copies.
        EXPECT_TRUE(app.GetPrinterDeviceDefaults(&pd));
        EXPECT_EQ(Device(app.m_hDevNames.get()), "alpha");
        ASSERT_TRUE(pd.hDevNames && pd.hDevMode);
        // Different pointers show that the caller owns its records and can change or free them
        // without touching the application's.
        EXPECT_NE(pd.hDevNames.get(), app.m_hDevNames.get());
        EXPECT_EQ(pd.hDevNames->device, "alpha");
    }
    // Held names of the default follow it, unless told only to fill in.
    cups_.SetDefault("beta");
    // TRUE fills in only when nothing is held, so alpha stays although the default is now beta;
    // the FALSE call below then moves on to beta.
    app.UpdatePrinterSelection(TRUE);
    EXPECT_EQ(Device(app.m_hDevNames.get()), "alpha");
    app.UpdatePrinterSelection(FALSE);
    EXPECT_EQ(Device(app.m_hDevNames.get()), "beta");

    // File > Print Setup: the printer chosen there stays.
    DialogSeen seen;
    AnswerPrintDialog("gamma", true, &seen);
    app.OnFilePrintSetup();
    EXPECT_FALSE(seen.pageRanges);
    EXPECT_EQ(Device(app.m_hDevNames.get()), "gamma");
    // gamma was chosen while beta was the default, so it does not count as following the default
    // and must survive this change.
    cups_.SetDefault("alpha");
    app.UpdatePrinterSelection(FALSE);
    EXPECT_EQ(Device(app.m_hDevNames.get()), "gamma");

    // The print dialog starts on the held printer; its choice is the application's and stays the dialog's.
    CPrintDialog print(FALSE);
    AnswerPrintDialog("beta", true, &seen);
    EXPECT_EQ(app.DoPrintDialog(&print), IDOK);
    EXPECT_EQ(Device(app.m_hDevNames.get()), "beta");
    EXPECT_EQ(print.GetDeviceName(), "beta");
    // The same dialog object is run again; cancelling must leave the application on beta from the
    // run before.
    AnswerPrintDialog("", false, &seen);
    EXPECT_EQ(app.DoPrintDialog(&print), IDCANCEL);
    EXPECT_EQ(Device(app.m_hDevNames.get()), "beta");

    // Null records drop the held printer. With the queues removed as well, there is neither a held
    // printer nor a default to fall back on.
    app.SelectPrinter(nullptr, nullptr);
    EXPECT_FALSE(app.m_hDevNames || app.m_hDevMode);
    for (const char* queue : {"alpha", "beta", "gamma"})
        cups_.Remove(queue);
    PRINTDLG_ none;
    EXPECT_FALSE(app.GetPrinterDeviceDefaults(&none));
    EXPECT_FALSE(none.hDevNames);
    CPrintDialog nowhere(FALSE);
    // No answer is queued, because the call must fail with 0 before a dialog opens.
    EXPECT_EQ(app.DoPrintDialog(&nowhere), 0);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEVICES);
}

}  // namespace
