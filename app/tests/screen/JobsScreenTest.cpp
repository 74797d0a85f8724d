// A batch print made as a new user makes it, in the real main window on an
// X display: File > Multiple Open > Batch Print by clicks on the menu bar
// ("Continue without Quorv Browse" clicked in the question that comes
// first), Add... clicked and a folder of 200 pictures typed into the folder
// dialog; the progress window over the list while the folder is read, then
// the rows; F5 (Refresh) and the progress bar growing across the window as
// the rows are checked; Log... and the job's log in its dialog. Then the
// real Quorvist, started by itself with a slide-show job file (".kzo") as
// the shell starts it, shows the slide-show job window with the file's rows.
// Grabbed pixels against the texts as the list's font draws them.
//
//   qv_jobs_screen_test <work folder>

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/tests/screen/ProgramScreen.h"

#include "app/tests/screen/MenuScreen.h"
#include "app/tests/screen/ProgramMenus.h"
#include "app/tests/screen/XRects.h"

#include "jobs/FileNameList.h"
#include "jobs/JobFile.h"
#include "jobs/JobTypes.h"
#include "jobs/SlideShowSettings.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/Document.h"
#include "resources/ids/JobIds.h"

namespace jobs_screen_test {

namespace fs = std::filesystem;

constexpr int kPictures = 200;

// Whether the shot holds one of the inks somewhere.
bool HoldsInk(const Shot& shot, const std::vector<QImage>& inks) {
    return FindInk(shot, inks) >= 0;
}

Shot GrabOf(::Display* dpy, QWidget* widget) {
    return GrabWidget(dpy, widget, 0, 0, widget->width(), widget->height());
}

// Columns of the bar's middle row, from its left inner edge, that show the
// fill colour without a break.
int FilledColumns(const Shot& bar, unsigned fill) {
    const int y = bar.height / 2;
    int x = 2;
    while (x < bar.width && bar.At(x, y) != fill)
        ++x;
    int columns = 0;
    for (; x < bar.width && bar.At(x, y) == fill; ++x)
        ++columns;
    return columns;
}

// The pictures: small JPEGs, each a colour of its own.
std::vector<std::string> WritePictures(const fs::path& folder, int count, const char* prefix) {
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d.jpg", prefix, i);
        image.save(QString::fromStdString((folder / name).string()), "JPEG");
        names.push_back(name);
    }
    return names;
}

void MakeBatchPrintAndAddAFolder(::Display* dpy, CMainFrame* frame, const fs::path& pictures,
                                 const std::vector<std::string>& names) {
    C_MultipleOpenView* view = NewJobByMenu<C_BatchPrintView>(dpy, frame, ID_FILE_MULTIPLE_BATCH_PRINT,
                                                              "Batch Print", "batch print");
    C_FileJobList* list = view->GetJobList();
    const Shot empty = GrabOf(dpy, list);

    // Add... and the folder typed into the folder dialog.
    if (!ClickAddWithFolder(dpy, view, pictures))
        EndScreenTest(dpy);
    bool progressShown = false;
    for (int i = 0; i < 600 && (view->IsJobRunning() || !progressShown); ++i) {
        Pump(20);
        if (C_MultiOpenProgressWnd* progress = view->GetProgressWindow(); progress && progress->isVisible())
            progressShown = progressShown || !list->isVisible();
        if (!view->IsJobRunning() && list->GetRowCount() > 0)
            break;
    }
    Check(progressShown, "the progress window stands in the list's place while the folder is read");
    for (int i = 0; i < 300 && (view->IsJobRunning() || !list->isVisible()); ++i)
        Pump(100);
    Pump(800);
    Check(list->GetRowCount() == kPictures, "the folder's " + std::to_string(kPictures) +
                                                " pictures are the rows (" +
                                                std::to_string(list->GetRowCount()) + ")");
    const Shot rows = GrabOf(dpy, list);
    Check(HoldsInk(rows, RowInk(QString::fromStdString(names[0]), list->font())) &&
              HoldsInk(rows, RowInk(QString::fromStdString(names[4]), list->font())),
          "the list shows the first rows' names (" + names[0] + ", " + names[4] + ")");
    Check(!HoldsInk(empty, RowInk(QString::fromStdString(names[0]), list->font())),
          "the list showed no name before");
    if (g_failures)
        KeepShot(rows, "jobs-rows");

    // F5: Refresh checks every row; the progress bar grows as it goes.
    list->setFocus();
    Pump(300);
    std::vector<Shot> bars;
    QRect barRect;
    SendKey(dpy, static_cast<Window>(frame->winId()), XK_F5, 0);
    for (int i = 0; i < 3000 && (bars.empty() || view->IsJobRunning()); ++i) {
        Pump(5);
        C_MultiOpenProgressWnd* progress = view->GetProgressWindow();
        auto* bar =
            progress ? progress->findChild<QProgressBar*>(QString::number(IDC_JOB_PROGRESS_BAR)) : nullptr;
        if (bar && bar->isVisible()) {
            // At once, between two turns of the program: the bar may go with the next.
            barRect = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            XSync(dpy, False);
            bars.push_back(GrabRect(dpy, barRect.x(), barRect.y(), barRect.width(), barRect.height()));
        }
    }
    for (int i = 0; i < 300 && view->IsJobRunning(); ++i)
        Pump(100);
    Check(bars.size() >= 2,
          "the progress bar shows while the rows are checked (" + std::to_string(bars.size()) + " shots)");
    if (bars.size() >= 2) {
        // The fill colour: what the last shot shows at its left inner edge.
        const Shot& last = bars.back();
        const unsigned fill = last.At(3, last.height / 2);
        std::set<int> widths;
        int previous = -1;
        bool never_shrinks = true;
        for (const Shot& shot : bars) {
            const int filled = FilledColumns(shot, fill);
            widths.insert(filled);
            never_shrinks = never_shrinks && filled >= previous;
            previous = std::max(previous, filled);
        }
        Check(widths.size() >= 2 && never_shrinks,
              "the bar's fill grows across the window (" + std::to_string(widths.size()) +
                  " different widths, from " + std::to_string(*widths.begin()) + " to " +
                  std::to_string(*widths.rbegin()) + " of " + std::to_string(last.width) + " pixels)");
        if (g_failures) {
            KeepShot(bars.front(), "jobs-bar-first");
            KeepShot(bars.back(), "jobs-bar-last");
        }
    }
    Pump(500);
    Check(list->GetRowCount() == kPictures, "Refresh keeps the valid rows");

    // Log...: the job's log in dialog 1927, its first line as the edit draws
    // it (filling the list writes no lines: "The Log is empty").
    const std::string logText = list->GetJobLog()->GetEditText();
    const QString firstLine = QString::fromStdString(logText.substr(0, logText.find_first_of("\r\n")));
    bool logShown = false;
    OnModal([&logShown, dpy, firstLine, logText](QWidget* dialog) {
        QWidget* text = dialog->findChild<QWidget*>(QString::number(IDC_LOG_TEXT));
        QString content;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(text))
            content = plain->toPlainText();
        else if (auto* rich = qobject_cast<QTextEdit*>(text))
            content = rich->toPlainText();
        const Shot shot = text ? GrabOf(dpy, text) : Shot();
        const QFont font = text ? text->font() : QFont();
        content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QString expected = QString::fromStdString(logText);
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        logShown = text && !firstLine.isEmpty() && content.trimmed() == expected.trimmed() &&
                   HoldsInk(shot, RowInk(firstLine, font));
        if (!logShown)
            KeepShot(shot, "jobs-log");
        ClickControl(dpy, dialog, IDC_LOG_CLOSE);
    });
    QWidget* log = view->GetFormItem(IDC_JOB_LOG);
    Check(log && log->isEnabled(), "the form shows an enabled \"Log...\"");
    if (log)
        ClickWidget(dpy, log, log->rect().center());
    for (int i = 0; i < 50 && !logShown; ++i)
        Pump(100);
    Check(logShown, "Log... shows the job's log in its dialog (\"" + firstLine.toStdString() + "\")");
}

// The real Quorvist started with a ".kzo" path, with a profile of its own
// (not handing the file to this program's window): the slide-show job
// window and its rows.
void StartRealProgramWithAJobFile(::Display* dpy, const fs::path& work) {
    const fs::path shows = work / "shows";
    const std::vector<std::string> names = WritePictures(shows, 5, "s");
    FileNameList list;
    for (const std::string& name : names)
        list.Add((shows / name).string());
    const fs::path job = shows / "Holiday.kzo";
    const SlideShowSettings settings;  // the job's settings block follows the list
    Check(WriteJobFile(job.string(), kJobSlideShow, list,
                       [&settings](CFile& file) { return settings.WriteBlock(file); }) == 42100,
          "a slide-show job file is written");

    const fs::path home = work / "other-user";
    MakeHome(home);
    pid_t pid = StartProgram(QV_QUORVIST_PROGRAM, {job.string()}, home);
    std::string why;
    Window main = WaitMainWindow(dpy, pid, why);
    Check(main != 0, "Quorvist starts with the \".kzo\" path and shows its main window" + why);

    const QFont font = QTreeView().font();
    bool shown = false;
    Shot shot;
    for (int i = 0; i < 240 && main && !shown; ++i) {
        Pump(250);
        shot = Grab(dpy, RectOf(dpy, main));
        shown = HoldsInk(shot, RowInk(QString::fromStdString(names[0]), font)) &&
                HoldsInk(shot, RowInk(QString::fromStdString(names[4]), font));
    }
    Check(shown, "its main window shows the slide-show job's rows (" + names[0] + " to " + names[4] + ")");
    // The main window's title names the active job.
    std::string title;
    char* name = nullptr;
    if (main && XFetchName(dpy, main, &name) && name) {
        title = name;
        XFree(name);
    }
    Check(title.find("Holiday.kzo") != std::string::npos, "its title names the job (\"" + title + "\")");
    if (!shown)
        KeepShot(shot, "jobs-real-program");
    StopProgram(pid);
}

}  // namespace jobs_screen_test

int main(int argc, char** argv) {
    using namespace jobs_screen_test;
    const std::string work = ScreenWorkFolder(argc, argv);
    if (work.empty())
        return 2;
    QApplication qt(argc, argv);
    InitImaging();
    const fs::path pictures = fs::path(work) / "two-hundred";
    const std::vector<std::string> names = WritePictures(pictures, kPictures, "p");

    CQuorvistApp app;
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartMaximizedWithoutPicture(app, dpy, frame))
        return 1;
    MakeBatchPrintAndAddAFolder(dpy, frame, pictures, names);
    StartRealProgramWithAJobFile(dpy, fs::path(work));
    EndScreenTest(dpy);
}
