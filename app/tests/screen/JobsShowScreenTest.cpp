// A slide-show job made and started as a new user does it, in the real main
// window on an X display with a fresh profile: File > Multiple Open > Slide
// Show by clicks on the menu bar ("Continue without Quorv Browse" clicked in
// the question that comes first), Add... clicked and a folder of three
// pictures typed into the folder dialog, the delay typed into its edit and
// Start clicked. Grabbed pixels: the first picture on the whole screen, black
// around it; the delay bringing the second and the third; after the last,
// without auto-repeat, the job window back with its controls enabled.
//
//   qv_jobs_show_screen_test <work folder>

#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/screen/ProgramScreen.h"

#include "app/tests/screen/MenuScreen.h"
#include "app/tests/screen/ProgramMenus.h"
#include "app/tests/screen/XRects.h"

#include "jobs/ui/FileJobList.h"
#include "jobs/ui/SlideShowView.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/SlideShowJobIds.h"

namespace jobs_show_screen_test {

namespace fs = std::filesystem;

constexpr int kDelaySeconds = 2;
constexpr int kTolerance = 24;

// The pictures' colours, in the list's (sorted) order.
const QColor kColours[] = {QColor(220, 40, 40), QColor(40, 200, 60), QColor(40, 60, 220)};

void WritePictures(const fs::path& folder) {
    fs::create_directories(folder);
    for (int i = 0; i < 3; ++i) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(kColours[i]);
        image.save(QString::fromStdString((folder / ("slide" + std::to_string(i + 1) + ".png")).string()),
                   "PNG");
    }
}

// Which picture the screen's centre shows (0..2), -1 for none of them.
int PictureAtCentre(const Shot& screen) {
    if (screen.pixels.empty())
        return -1;
    const unsigned centre = screen.At(screen.width / 2, screen.height / 2);
    for (int i = 0; i < 3; ++i)
        if (Near(centre, Rgb(kColours[i]), kTolerance))
            return i;
    return -1;
}

void TypeDelay(::Display* dpy, C_SlideShowView* view) {
    auto* delay = qobject_cast<QLineEdit*>(view->GetFormItem(IDC_SHOW_DELAY));
    Check(delay && delay->isVisible(), "the form shows the delay's edit");
    if (!delay)
        return;
    ClickWidget(dpy, delay, QPoint(8, delay->height() / 2));
    // The stored delay out first: End, then Backspace over every character.
    SendKeyTo(dpy, delay->window(), XK_End, 0);
    for (int i = 0; i < 3; ++i)
        SendKeyTo(dpy, delay->window(), XK_BackSpace, 0);
    TypeText(dpy, delay->window(), std::to_string(kDelaySeconds));
    Check(delay->text() == QString::number(kDelaySeconds),
          "the delay's edit holds the typed seconds (\"" + delay->text().toStdString() + "\")");
}

void StartAndWatch(::Display* dpy, C_SlideShowView* view) {
    QWidget* start = view->GetFormItem(IDC_JOB_START);
    QWidget* add = view->GetFormItem(IDC_JOB_ADD);
    C_FileJobList* list = view->GetJobList();
    Check(start && start->isEnabled(), "\"Start\" is enabled for three pictures");
    if (!start || !add)
        return;
    const QRect addRect(add->mapToGlobal(QPoint(0, 0)), add->size());
    XSync(dpy, False);
    const Shot addBefore = Grab(dpy, addRect);

    // The pictures in turn, each with the time it came; the end once the show closes.
    const Screen* xScreen = DefaultScreenOfDisplay(dpy);
    const int screenW = WidthOfScreen(xScreen), screenH = HeightOfScreen(xScreen);
    // The clock runs from the click: the click's own wait already shows the first picture.
    QElapsedTimer clock;
    clock.start();
    ClickWidget(dpy, start, start->rect().center());
    std::vector<std::pair<int, qint64>> seen;
    Shot firstShot;
    qint64 ended = -1;
    while (clock.elapsed() < 10000 * kDelaySeconds) {
        Pump(50);
        if (!list->IsFullPreviewOpen()) {
            ended = clock.elapsed();
            break;
        }
        // The centre alone while watching: a whole screen takes too long to read.
        XSync(dpy, False);
        const int shown = PictureAtCentre(GrabRect(dpy, screenW / 2 - 2, screenH / 2 - 2, 5, 5));
        if (shown >= 0 && (seen.empty() || seen.back().first != shown)) {
            seen.emplace_back(shown, clock.elapsed());
            if (shown == 0)
                firstShot = GrabScreen(dpy);
        }
    }
    std::string order;
    for (const auto& [picture, at] : seen)
        order += std::to_string(picture) + "@" + std::to_string(at) + "ms ";
    Check(seen.size() == 3 && seen[0].first == 0 && seen[1].first == 1 && seen[2].first == 2,
          "the three pictures come in the list's order (" + order + ")");

    // The first on the whole screen: centred at its own size, black around it.
    if (!firstShot.pixels.empty()) {
        const int left = (firstShot.width - 400) / 2, top = (firstShot.height - 300) / 2;
        const bool picture = Near(firstShot.At(left + 2, top + 2), Rgb(kColours[0]), kTolerance) &&
                             Near(firstShot.At(left + 397, top + 297), Rgb(kColours[0]), kTolerance);
        const bool black = firstShot.At(2, 2) == 0 &&
                           firstShot.At(firstShot.width - 3, firstShot.height - 3) == 0 &&
                           firstShot.At(left - 4, top + 150) == 0 && firstShot.At(left + 404, top + 150) == 0;
        Check(picture && black, "the first picture shows centred on the whole screen, black around it");
        if (!(picture && black))
            KeepShot(firstShot, "jobs-show-first");
    }
    // The delay between the pictures, and after the last until the end.
    const qint64 delayMs = kDelaySeconds * 1000;
    if (seen.size() == 3) {
        // The second comes one delay after the click; later steps are timed between samples,
        // each seen up to a few hundred milliseconds after its drawing on a busy machine.
        const qint64 second = seen[1].second;
        Check(second >= delayMs - 100 && second <= delayMs + 1500,
              "picture 2 follows one delay after Start (" + std::to_string(second) + " ms)");
        const qint64 gap = seen[2].second - seen[1].second;
        Check(gap >= delayMs - 600 && gap <= delayMs + 1500,
              "picture 3 follows after the delay (" + std::to_string(gap) + " ms)");
        const qint64 last = ended - seen[2].second;
        Check(ended >= 0 && last >= delayMs - 600 && last <= delayMs + 1500,
              "the show ends one delay after the last picture (" + std::to_string(last) + " ms)");
    }

    // The job window back: its controls enabled, drawn as before the show.
    Pump(800);
    Check(!list->IsFullPreviewOpen() && add->isEnabled() && start->isEnabled(),
          "the job window's controls are enabled again");
    XSync(dpy, False);
    const Shot addAfter = Grab(dpy, addRect);
    int differing = 0;
    for (size_t i = 0; i < addBefore.pixels.size() && i < addAfter.pixels.size(); ++i)
        differing += addBefore.pixels[i] != addAfter.pixels[i];
    Check(!addBefore.pixels.empty() && addBefore.pixels.size() == addAfter.pixels.size() && differing == 0,
          "\"Add...\" shows on the screen as enabled as before (" + std::to_string(differing) +
              " pixels differ)");
    const int shownAfter = PictureAtCentre(GrabScreen(dpy));
    Check(shownAfter < 0, "no picture stays on the screen");
    if (differing)
        KeepShot(addAfter, "jobs-show-add-after");
}

}  // namespace jobs_show_screen_test

int main(int argc, char** argv) {
    using namespace jobs_show_screen_test;
    const std::string work = ScreenWorkFolder(argc, argv);
    if (work.empty())
        return 2;
    QApplication qt(argc, argv);
    InitImaging();
    const fs::path pictures = fs::path(work) / "slides";
    WritePictures(pictures);

    CQuorvistApp app;
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartMaximizedWithoutPicture(app, dpy, frame))
        return 1;
    C_SlideShowView* view = NewJobByMenu<C_SlideShowView>(dpy, frame, ID_FILE_MULTIPLE_SLIDE_SHOW,
                                                          "Slide Show", "slide-show job");
    AddFolderOfPictures(dpy, view, pictures, 3, "three");
    TypeDelay(dpy, view);
    StartAndWatch(dpy, view);
    EndScreenTest(dpy);
}
