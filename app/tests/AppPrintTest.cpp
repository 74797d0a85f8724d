// Printing from the command line and by DDE on a private print server: the
// file opens, prints without a dialog on the application's printer or the
// named queue, and closes.
#include <QProcess>
#include <QThread>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "platform/gdi/DC.h"
#include "platform/testing/PrivateCups.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "resources/StringTable.h"

namespace {

using apptest::AppTest;
using namespace std::chrono_literals;

// A view that prints a black square.
class SquareView : public CView {
protected:
    // The square is drawn without looking at the document, so the printed page does not depend on
    // what the file holds.
    void OnDraw(CDC* dc) override {
        CBrush black;
        black.CreateSolidBrush(RGB(0, 0, 0));
        dc->FillRect(RECT{100, 100, 300, 300}, &black);
    }
};

// Fixture with a private print server of two raw queues. Since "paper" is the default and "other"
// is not, the queue a job lands in tells whether the default or the named printer was used.
class AppPrint : public AppTest {
protected:
    AppPrint() {
        cups.AddRawQueue("paper");
        cups.AddRawQueue("other");
        cups.SetDefault("paper");
        folder = env.Dir("pictures").string();
        std::ofstream(folder + "/sea.bmp") << "BM";
    }
    // Call this after the application is built and before InitInstance, so that the template is
    // there when the command line is carried out. The application takes ownership, and the
    // returned pointer is just for looking at the open documents.
    CDocTemplate* KeepTemplate(CQuorvistApp& app) {
        return app.KeepDocTemplate(std::make_unique<CMultiDocTemplate>(
            101, LoadStr(101), [] { return std::make_unique<CDocument>(); }, [] { return new CMDIChildWnd; },
            [] { return new SquareView; }));
    }
    // The jobs the queue completed, once there are count of them or the
    // time is up.
    static int CompletedJobs(const std::string& queue, int count) {
        // The steady clock keeps the 30 second limit right when the system time is changed.
        const auto end = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            QProcess lpstat;
            lpstat.start("lpstat", {"-W", "completed", "-o", QString::fromStdString(queue)});
            lpstat.waitForFinished();
            // lpstat writes one line per job, so the newlines give the number of jobs.
            const int done = static_cast<int>(lpstat.readAllStandardOutput().count('\n'));
            // The result can be below count when the time runs out and above it when extra jobs
            // finished, so callers compare it for equality.
            if (done >= count || std::chrono::steady_clock::now() >= end)
                return done;
            QThread::msleep(100);
        }
    }

    PrivateCups cups;
    std::string folder;
};

TEST_F(AppPrint, PrintStartsPrintCloseAndEnd) {
    struct Row {
        std::vector<std::string> args;
        const char* queue;
    };
    // The "@" stands for the picture's path, which is put in below. After it, /pt takes the
    // printer, driver and port names.
    for (const Row& row : {Row{{"/p", "@"}, "paper"}, Row{{"/pt", "@", "other", "CUPS", "other"}, "other"}}) {
        SCOPED_TRACE(row.queue);
        // Jobs stay on the server between rows, so each row counts from what is already there: the
        // second row starts at 1 and waits for 2.
        const std::size_t before = cups.WaitForJobs(0, 0s).size();
        CQuorvistApp app;
        CDocTemplate* images = KeepTemplate(app);
        std::vector<std::string> args = row.args;
        args[1] = folder + "/sea.bmp";
        app.SetCommandLine(args);
        // FALSE means that the program is to end without running its message loop; by then the
        // printed document has to be closed already.
        EXPECT_FALSE(app.InitInstance());
        EXPECT_TRUE(images->GetDocuments().empty());
        EXPECT_EQ(cups.WaitForJobs(before + 1, 60s).size(), before + 1);
        app.ExitInstance();
    }
    // The totals above do not tell the queues apart; this shows that each row's job went to its
    // own queue.
    EXPECT_EQ(CompletedJobs("paper", 1), 1);
    EXPECT_EQ(CompletedJobs("other", 1), 1);
}

TEST_F(AppPrint, DdePrintAndPrintTo) {
    const std::string quoted = "\"" + folder + "/sea.bmp\"";
    const std::string print = "[print(" + quoted + ")]";
    const std::string printTo = "[printto(" + quoted + ",\"other\",\"CUPS\",\"other\")]";
    struct Row {
        std::vector<std::string> args;
        std::size_t stayOpen;
    };
    // A file the print opened closes again; one a window showed before stays.
    for (const Row& row :
         {Row{{"/dde", print, printTo}, 0}, Row{{"/dde", folder + "/sea.bmp", print, printTo}, 1}}) {
        SCOPED_TRACE(row.stayOpen);
        const std::size_t before = cups.WaitForJobs(0, 0s).size();
        CQuorvistApp app;
        CDocTemplate* images = KeepTemplate(app);
        app.SetCommandLine(row.args);
        ASSERT_TRUE(app.InitInstance());
        // Each row sends two commands and so adds two jobs: from 0 to 2 in the first row, from 2
        // to 4 in the second.
        EXPECT_EQ(cups.WaitForJobs(before + 2, 60s).size(), before + 2);
        EXPECT_EQ(images->GetDocuments().size(), row.stayOpen);
        // The second row still has its document open here, so it is closed before the application
        // exits.
        app.CloseAllDocuments();
        app.ExitInstance();
    }
    // Two rows with one print and one printto each leave two jobs in either queue.
    EXPECT_EQ(CompletedJobs("paper", 2), 2);
    EXPECT_EQ(CompletedJobs("other", 2), 2);
}

}  // namespace
