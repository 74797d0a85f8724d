// The view's print road on a private print server: the steps a view sees, the
// pages a job sends to its queue, the print dialog, the preview, and the
// roads that print nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/PrivateCups.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Printing.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace view_print_test {

using namespace std::chrono_literals;

// Records each step and what it was given; prints a black square in the
// printable corner of each page.
class RecordingView : public CView {
public:
    std::vector<std::string> steps;
    std::vector<UINT> printedPages;
    std::vector<CRect> drawRects;
    std::vector<std::pair<int, int>> drawRes;  // HORZRES, VERTRES of the context that printed
    // When FALSE, OnPreparePrinting returns before DoPreparePrinting is reached, so no printer has
    // been made ready and no end step follows.
    BOOL prepareAnswer = TRUE;
    UINT maxPage = 2;
    UINT lastWanted = 0;  // OnPrepareDC stops after this page when set
    std::string printerName;
    // Once set by a previewed page it stays set, so one flag answers for the whole run.
    bool sawPreview = false;
    bool direct = true;

protected:
    // The page count, direct flag and printer name go into info before DoPreparePrinting, because
    // that call prepares the job from them. Values set afterwards would come too late to choose
    // the queue or to suppress the dialog.
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        steps.push_back("prepare");
        if (!prepareAnswer)
            return FALSE;
        info->SetMaxPage(maxPage);
        info->m_bDirect = direct;
        info->m_strPrinterName = printerName;
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC* dc, CPrintInfo*) override {
        steps.push_back(dc->IsPrinterDC() ? "begin" : "begin without printer");
    }
    // The base class runs first, so the stop set here has the last word on whether printing goes
    // on. With maxPage 5 and lastWanted 2, the call for page 3 clears m_bContinuePrinting: a third
    // "prepareDC" is recorded, but OnPrint is not reached and printedPages stays {1, 2}.
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        CView::OnPrepareDC(dc, info);
        if (lastWanted && info->m_nCurPage > lastWanted)
            info->m_bContinuePrinting = FALSE;
        steps.push_back("prepareDC");
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        steps.push_back("print");
        sawPreview = sawPreview || info->m_bPreview;
        printedPages.push_back(info->m_nCurPage);
        drawRects.push_back(info->m_rectDraw);
        // Taken from the context in use at that moment, so that the drawing rectangle can be
        // compared with the very device that printed the page.
        drawRes.emplace_back(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        dc->FillRect(RECT{0, 0, 100, 100}, GetStockBrush(BLACK_BRUSH));
    }
    void OnEndPrinting(CDC* dc, CPrintInfo*) override {
        // The context can be null here: a job that fails after preparing but before it has a
        // printer still gets this call to release what was prepared.
        steps.push_back(dc && dc->IsPrinterDC() ? "end" : "end without printer");
    }
};

// Blocks until the program ends. A program that cannot be started, or that outlasts 60 seconds,
// gives an empty string, which PdfPages turns into -1 and CompletedJobs into 0.
std::string Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return process.readAllStandardOutput().toStdString();
}

int PdfPages(const std::filesystem::path& file) {
    const std::string info = Run("pdfinfo", {QString::fromStdString(file.string())});
    const auto at = info.find("Pages:");
    // Skips the six characters of "Pages:"; stoi then passes over the blanks and stops at the
    // line's end, so "Pages:   2" gives 2. The -1 for a missing entry can't equal a real page
    // count, so the comparison in the test fails rather than throws.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The jobs a queue has finished, as lpstat lists them.
int CompletedJobs(const std::string& queue) {
    // The -W option has to stand before -o, or lpstat lists the jobs still waiting instead of the
    // completed ones.
    const std::string listed = Run("lpstat", {"-W", "completed", "-o", QString::fromStdString(queue)});
    // One line is printed for each job, so the newlines are the count, and empty output means
    // none.
    int lines = 0;
    for (char c : listed)
        lines += c == '\n';
    return lines;
}

// Presses OK or Cancel on the next print dialog.
void AnswerPrintDialog(bool ok, bool* shown) {
    // Must be called before the code that opens the dialog, since that code blocks. The zero timer
    // fires inside the dialog's own event loop, when it is already the active modal widget. The
    // lambda copies the pointer, so the bool behind it has to live until the dialog has closed.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no print dialog";
            // Another modal widget would keep the caller blocked for good, so it is closed to let
            // the test go on to its failure.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        *shown = true;
        // Works through the real button, so the dialog's own click handling decides what is
        // accepted. If the button can't be found, reject() still ends the dialog's loop.
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QPushButton* button =
            buttons ? buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
        if (!button) {
            ADD_FAILURE() << "the print dialog has no OK or Cancel";
            dialog->reject();
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

class ViewPrint : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the queues appear after app_ and view_
    // exist. The responder answers IDOK at once and keeps the text; a real message box would wait
    // for a user.
    ViewPrint() {
        cups_.AddRawQueue("alpha");
        cups_.AddRawQueue("beta");
        cups_.SetDefault("alpha");
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes_.push_back(call.text);
            return IDOK;
        });
    }
    // The responder captures this, so it has to be taken away before the fixture and its boxes_
    // are gone.
    ~ViewPrint() override { SetMessageBoxResponder({}); }

    // Members are built in this order and destroyed in reverse. The view therefore goes first at
    // the end, while the application object, the print server and the QApplication still exist.
    QApplication& qt_ = TestApp();  // before the view
    TestEnv env_;
    PrivateCups cups_;
    CWinApp app_;
    RecordingView view_;
    std::vector<std::string> boxes_;
};

// Begin and end occur once around the job, while prepareDC and print repeat for each page. This is
// the expected record for the default maxPage of 2.
const std::vector<std::string> kTwoPages = {"prepare",   "begin", "prepareDC", "print",
                                            "prepareDC", "print", "end"};

// printerName stays empty here, so the job has to find its way to the default queue, alpha.
TEST_F(ViewPrint, ADirectJobSendsEachPageOnceToTheApplicationsPrinter) {
    if (!HaveOracle("pdfinfo"))
        GTEST_SKIP();
    CPrintInfo info;
    EXPECT_TRUE(view_.RunPrintJob(&info));
    EXPECT_EQ(view_.steps, kTwoPages);
    EXPECT_EQ(view_.printedPages, (std::vector<UINT>{1, 2}));
    EXPECT_FALSE(view_.sawPreview);
    ASSERT_EQ(view_.drawRects.size(), 2u);
    // The drawing rectangle has to start at the origin and cover the full HORZRES by VERTRES of
    // the printing context. The last check keeps an empty rectangle on a context of size 0 from
    // passing as equal.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(view_.drawRects[i].left, 0);
        EXPECT_EQ(view_.drawRects[i].top, 0);
        EXPECT_EQ(view_.drawRects[i].right, view_.drawRes[i].first);
        EXPECT_EQ(view_.drawRects[i].bottom, view_.drawRes[i].second);
        EXPECT_GT(view_.drawRects[i].right, 0);
    }
    // Jobs reach the server's output on their own time, so the test waits up to 20 seconds for the
    // first one before counting pages.
    const auto jobs = cups_.WaitForJobs(1, 20s);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(PdfPages(jobs[0]), 2);
    EXPECT_EQ(CompletedJobs("alpha"), 1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ViewPrint, PagesRunWhileTheViewContinues) {
    if (!HaveOracle("pdfinfo"))
        GTEST_SKIP();
    const struct {
        UINT maxPage;
        UINT lastWanted;
        std::vector<UINT> printed;
    } rows[] = {
        {3, 0, {1, 2, 3}},
        {5, 2, {1, 2}},    // stopped by OnPrepareDC: no blank third sheet
        {0xFFFF, 0, {1}},  // an unknown count prints one page
    };
    // The rows share one server, so finished jobs add up: the waits ask for 1, 2 and 3 files in
    // turn, and files.back() is taken as the newest.
    size_t jobs = 0;
    for (const auto& row : rows) {
        // A fresh view for each row keeps the recorded steps and pages of earlier rows out of the
        // comparison.
        RecordingView view;
        view.maxPage = row.maxPage;
        view.lastWanted = row.lastWanted;
        CPrintInfo info;
        EXPECT_TRUE(view.RunPrintJob(&info));
        EXPECT_EQ(view.printedPages, row.printed) << "max page " << row.maxPage;
        EXPECT_EQ(view.steps.back(), "end");
        const auto files = cups_.WaitForJobs(++jobs, 20s);
        ASSERT_EQ(files.size(), jobs);
        EXPECT_EQ(PdfPages(files.back()), static_cast<int>(row.printed.size())) << "max page " << row.maxPage;
    }
}

TEST_F(ViewPrint, AJobNamingAQueuePrintsThere) {
    // The named queue has to win over the default, alpha, which is why both queues are counted
    // below.
    view_.printerName = "beta";
    CPrintInfo info;
    EXPECT_TRUE(view_.RunPrintJob(&info));
    ASSERT_EQ(cups_.WaitForJobs(1, 20s).size(), 1u);
    EXPECT_EQ(CompletedJobs("beta"), 1);
    EXPECT_EQ(CompletedJobs("alpha"), 0);
}

TEST_F(ViewPrint, RoadsThatPrintNothing) {
    {
        // A failed preparation ends the road before anything else.
        RecordingView view;
        view.prepareAnswer = FALSE;
        CPrintInfo info;
        EXPECT_FALSE(view.RunPrintJob(&info));
        EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"});
    }
    {
        // A queue that has gone: what preparing made is still freed.
        RecordingView view;
        view.printerName = "gone";
        CPrintInfo info;
        EXPECT_FALSE(view.RunPrintJob(&info));
        // There is no "begin", because no printer context could be had, yet "end" still comes with
        // a null or non-printer context. Compare the failed preparation above, which leaves
        // nothing to release.
        EXPECT_EQ(view.steps, (std::vector<std::string>{"prepare", "end without printer"}));
    }
    {
        // The print dialog cancelled.
        RecordingView view;
        view.direct = false;
        bool shown = false;
        // Queued before RunPrintJob, which blocks in the dialog until this answer arrives.
        AnswerPrintDialog(false, &shown);
        CPrintInfo info;
        EXPECT_FALSE(view.RunPrintJob(&info));
        EXPECT_TRUE(shown);
        EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"});
    }
    // That nothing was sent can only be shown by waiting a while. This one wait covers the three
    // roads above, and it stands before the queues are removed.
    EXPECT_TRUE(cups_.WaitForJobs(1, 1500ms).empty());
    {
        // No printer at all: a direct job does not start.
        app_.SelectPrinter(nullptr, nullptr);
        cups_.Remove("alpha");
        cups_.Remove("beta");
        RecordingView view;
        CPrintInfo info;
        EXPECT_FALSE(view.RunPrintJob(&info));
        // Without a printer the preparation itself fails, so unlike the "gone" queue there is no
        // end step.
        EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"});
    }
}

TEST_F(ViewPrint, TheCommandsTakeTheirRoads) {
    // The last argument makes this a question whether the command is handled. The empty steps
    // afterwards prove that asking started no job.
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        EXPECT_TRUE(view_.OnCmdMsg(id, CN_COMMAND, nullptr, true)) << id;
    EXPECT_TRUE(view_.steps.empty());

    // Print: through the dialog, on the printer chosen there.
    bool shown = false;
    view_.direct = false;
    AnswerPrintDialog(true, &shown);
    EXPECT_TRUE(view_.OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr));
    EXPECT_TRUE(shown);
    EXPECT_EQ(view_.steps, kTwoPages);
    ASSERT_EQ(cups_.WaitForJobs(1, 20s).size(), 1u);

    // Print direct: no dialog.
    view_.steps.clear();
    view_.direct = true;
    EXPECT_TRUE(view_.OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND, nullptr));
    EXPECT_EQ(view_.steps, kTwoPages);
    ASSERT_EQ(cups_.WaitForJobs(2, 20s).size(), 2u);

    // The view's own handler comes first.
    bool own = false;
    // From here on the handler replaces the built-in printing for this id: the command still
    // counts as handled, but no step is recorded.
    view_.OnCommandId(ID_FILE_PRINT_DIRECT, [&own] { own = true; });
    view_.steps.clear();
    EXPECT_TRUE(view_.OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND, nullptr));
    EXPECT_TRUE(own);
    EXPECT_TRUE(view_.steps.empty());
}

TEST_F(ViewPrint, ThePreviewPaintsTheStepsOnItsOwnPrinterAndSendsNothing) {
    int previewPages = -1;
    bool shown = false;
    QTimer poll;
    // The preview command blocks in a modal dialog, so the test looks at it from a timer that runs
    // inside that dialog's loop. A page count of 0 means that the preview has not been painted
    // yet, and the next tick tries again. A dialog without a preview widget is closed at once and
    // leaves -1, which fails the check on the count.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        if (preview && preview->pageCount() == 0)
            return;
        previewPages = preview ? preview->pageCount() : -1;
        dialog->reject();
    });
    poll.start(20);
    // Ends the wait after 20 seconds if the preview never gets its pages, so the test fails
    // instead of hanging.
    QTimer::singleShot(20000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    EXPECT_TRUE(view_.OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, nullptr));
    poll.stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(previewPages, 2);
    EXPECT_TRUE(view_.sawPreview);
    // Guards the iterator arithmetic below, which needs at least seven steps. Painting the preview
    // may run the steps more than once, so only the first round and the very last step are
    // compared.
    ASSERT_GE(view_.steps.size(), kTwoPages.size());
    EXPECT_EQ(std::vector<std::string>(view_.steps.begin(), view_.steps.begin() + kTwoPages.size()),
              kTwoPages);
    EXPECT_EQ(view_.steps.back(), "end");
    EXPECT_TRUE(cups_.WaitForJobs(1, 1500ms).empty());
}

}  // namespace view_print_test

namespace view_print_test {

TEST_F(ViewPrint, AQueuesJobIsSentWhenItEndsAndNeverWhenDropped) {
    if (!HaveOracle("pdfinfo"))
        GTEST_SKIP();
    // Addresses beta by name although alpha is the default, and works on the context directly
    // without a view.
    const DevNamesBlock names{"CUPS", "beta", "beta", 0};
    const auto dc = CreatePrinterDC(&names, nullptr);
    ASSERT_TRUE(dc && dc->IsPrinterDC());
    ASSERT_GT(dc->StartDoc({"Dropped", ""}), 0);
    ASSERT_GT(dc->StartPage(), 0);
    EXPECT_TRUE(dc->FillRect(RECT{0, 0, 100, 100}, GetStockBrush(BLACK_BRUSH)));
    ASSERT_GT(dc->EndPage(), 0);
    EXPECT_GT(dc->AbortDoc(), 0);
    // The dropped document already had a finished page, so the empty result shows that pages are
    // held back until EndDoc.
    EXPECT_TRUE(cups_.WaitForJobs(1, 1500ms).empty());
    // The same context then sends a whole job.
    ASSERT_GT(dc->StartDoc({"Sent", ""}), 0);
    // Three pages, against one in the dropped document: a PDF of exactly three shows that nothing
    // was carried over from the aborted job.
    for (int page = 0; page < 3; ++page) {
        ASSERT_GT(dc->StartPage(), 0);
        ASSERT_GT(dc->EndPage(), 0);
    }
    EXPECT_GT(dc->EndDoc(), 0);
    const auto jobs = cups_.WaitForJobs(1, 20s);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(PdfPages(jobs[0]), 3);
    EXPECT_EQ(CompletedJobs("beta"), 1);
}

}  // namespace view_print_test
