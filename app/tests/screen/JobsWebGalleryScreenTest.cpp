// A web gallery made as a new user makes it, in the real main window on an
// X display with a fresh profile: File > Multiple Open > Web Gallery by
// clicks on the menu bar ("Continue without Quorv Browse" clicked in the
// question that comes first), Add... clicked and a folder of four pictures
// typed into the folder dialog, the destination folder typed into its edit
// and Build clicked. Log... shows the job's log ending "End of log"; a
// browser's screenshot of the gallery's index.htm shows the four thumbnails
// in the list's order; "Open INDEX.HTM" hands index.htm to the desktop's
// program for web pages, here a stand-in that notes the file it was given.
//
//   qv_jobs_web_gallery_screen_test <work folder>

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTextEdit>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/tests/screen/ProgramScreen.h"

#include "app/tests/screen/MenuScreen.h"
#include "app/tests/screen/ProgramMenus.h"
#include "app/tests/screen/XRects.h"

#include "jobs/ui/FileJobList.h"
#include "jobs/ui/WebBuilderView.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/WebGalleryFormIds.h"

namespace jobs_web_gallery_screen_test {

namespace fs = std::filesystem;

constexpr int kPictures = 4;
constexpr int kTolerance = 40;
// Pixels of a thumbnail's colour that make it seen in the screenshot.
constexpr int kSeenPixels = 300;

// Hues far apart: red, green, blue, yellow.
QColor ColourOf(int i) {
    static const int hues[kPictures] = {0, 120, 240, 60};
    return QColor::fromHsv(hues[i], 230, 220);
}

// The pictures: JPEGs, each one colour of its own; their names.
std::vector<std::string> WritePictures(const fs::path& folder) {
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (int i = 0; i < kPictures; ++i) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(ColourOf(i));
        const std::string name = "pic" + std::to_string(i) + ".jpg";
        image.save(QString::fromStdString((folder / name).string()), "JPEG", 95);
        names.push_back(name);
    }
    return names;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The desktop's program for web pages in the fresh profile: a script that
// appends the file it is given to `opened`, named the default for text/html.
void InstallWebPageStandIn(const fs::path& work, const fs::path& opened) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    Check(data && config, "the fresh profile names its data and config folders");
    if (!data || !config)
        return;
    const fs::path script = work / "web-page-stand-in.sh";
    std::ofstream(script, std::ios::binary)
        << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::create_directories(fs::path(data) / "applications");
    std::ofstream(fs::path(data) / "applications" / "qv-web-page-stand-in.desktop", std::ios::binary)
        << "[Desktop Entry]\nType=Application\nName=Web page stand-in\nExec=" << script.string()
        << " %f\nMimeType=text/html;\n";
    fs::create_directories(config);
    std::ofstream(fs::path(config) / "mimeapps.list", std::ios::binary)
        << "[Default Applications]\ntext/html=qv-web-page-stand-in.desktop\n";
}

// The destination typed over whatever the edit holds.
void TypeDestination(::Display* dpy, C_WebBuilderView* view, const fs::path& site) {
    auto* folder = qobject_cast<QLineEdit*>(view->GetFormItem(IDC_JOB_FOLDER));
    Check(folder && folder->isVisible(), "the form shows the destination folder's edit");
    if (!folder)
        EndScreenTest(dpy);
    ClickWidget(dpy, folder, QPoint(8, folder->height() / 2));
    SendKeyTo(dpy, folder->window(), XK_a, ControlMask);
    SendKeyTo(dpy, folder->window(), XK_Delete, 0);
    TypeText(dpy, folder->window(), site.string());
    Pump(300);
    Check(folder->text().toStdString() == site.string(),
          "the destination edit holds the typed folder (\"" + folder->text().toStdString() + "\")");
}

void BuildAndWait(::Display* dpy, C_WebBuilderView* view) {
    QWidget* build = view->GetFormItem(IDC_JOB_START);
    Check(build && build->isEnabled(), "\"Build\" is enabled with four pictures and a destination");
    if (!build || !build->isEnabled())
        EndScreenTest(dpy);
    ModalWatch watch;
    ClickWidget(dpy, build, build->rect().center());
    QWidget* add = view->GetFormItem(IDC_JOB_ADD);
    Pump(300);
    for (int i = 0; i < 1200 && (view->IsJobRunning() || !add || !add->isEnabled()); ++i)
        Pump(100);
    Pump(500);
    Check(!view->IsJobRunning(), "the gallery's job ends and the form is enabled again");
    Check(watch.Seen().empty(), "no window shows while the gallery is built (" + watch.Seen() + ")");
}

// Log...: the job's log in its dialog, its last line "End of log" before the job's time.
void CheckLog(::Display* dpy, C_WebBuilderView* view) {
    std::string shown;
    bool seen = false;
    OnModal([&](QWidget* dialog) {
        seen = true;
        QWidget* text = dialog->findChild<QWidget*>(QString::number(IDC_LOG_TEXT));
        QString content;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(text))
            content = plain->toPlainText();
        else if (auto* rich = qobject_cast<QTextEdit*>(text))
            content = rich->toPlainText();
        shown = content.toStdString();
        ClickControl(dpy, dialog, IDC_LOG_CLOSE);
    });
    QWidget* log = view->GetFormItem(IDC_JOB_LOG);
    Check(log && log->isEnabled(), "the form shows an enabled \"Log...\"");
    if (log)
        ClickWidget(dpy, log, log->rect().center());
    for (int i = 0; i < 50 && !seen; ++i)
        Pump(100);
    // The lines after the job's last, "End of log": a blank one and the time the job took.
    QStringList lines = QString::fromStdString(shown).split(QRegularExpression(QStringLiteral("\\r?\\n")));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString total = lines.isEmpty() ? QString() : lines.takeLast();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const std::string last = lines.isEmpty() ? std::string() : lines.last().toStdString();
    const std::string end = "End of log";
    Check(seen && last.size() >= end.size() && last.compare(last.size() - end.size(), end.size(), end) == 0 &&
              total.startsWith(QStringLiteral("Total time ellapsed: ")),
          "Log... shows the job's log ending \"End of log\" and its time (\"" + last + "\", \"" +
              total.toStdString() + "\")");
}

// The centre of the pixels near the colour and how many there are.
struct Blob {
    int count = 0;
    double x = 0, y = 0;
};

Blob FindColour(const QImage& shot, QColor colour) {
    Blob blob;
    const unsigned wanted = colour.rgb() & 0xFFFFFF;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (Near(shot.pixel(x, y) & 0xFFFFFF, wanted, kTolerance)) {
                ++blob.count;
                blob.x += x;
                blob.y += y;
            }
        }
    }
    if (blob.count > 0) {
        blob.x /= blob.count;
        blob.y /= blob.count;
    }
    return blob;
}

// A browser's screenshot of index.htm: each picture's thumbnail seen, in the
// list's order left to right along one row.
void CheckIndexScreenshot(const fs::path& work, const fs::path& site, const std::vector<std::string>& order,
                          const std::vector<std::string>& names) {
    const fs::path index = site / "index.htm";
    Check(fs::is_regular_file(index), "the gallery has its index.htm");
    const fs::path shotPath = work / "index-shot.png";
    QProcess browser;
    browser.start(QStringLiteral("chromium-headless-shell"),
                  {QStringLiteral("--no-sandbox"), QStringLiteral("--headless"),
                   QStringLiteral("--screenshot=") + QString::fromStdString(shotPath.string()),
                   QStringLiteral("--window-size=1280,900"),
                   QStringLiteral("--user-data-dir=") + QString::fromStdString((work / "browser").string()),
                   QUrl::fromLocalFile(QString::fromStdString(index.string())).toString()});
    const bool ran = browser.waitForStarted(10000) && browser.waitForFinished(120000);
    QImage shot(QString::fromStdString(shotPath.string()));
    Check(ran && !shot.isNull(), "chromium-headless-shell makes a screenshot of index.htm");
    if (shot.isNull())
        return;
    std::vector<Blob> blobs;
    std::string counts;
    for (const std::string& name : order) {
        const auto found = std::find(names.begin(), names.end(), name);
        const int i = found == names.end() ? 0 : static_cast<int>(found - names.begin());
        blobs.push_back(FindColour(shot, ColourOf(i)));
        counts += " " + name + ":" + std::to_string(blobs.back().count);
    }
    bool allSeen = order.size() == kPictures;
    for (const Blob& blob : blobs)
        allSeen = allSeen && blob.count >= kSeenPixels;
    bool inOrder = allSeen;
    for (size_t k = 1; inOrder && k < blobs.size(); ++k)
        inOrder = blobs[k].x > blobs[k - 1].x && std::abs(blobs[k].y - blobs[0].y) < 20;
    Check(allSeen, "the screenshot shows each picture's thumbnail (pixels of its colour:" + counts + ")");
    Check(inOrder, "the thumbnails stand in one row in the list's order");
    if (!allSeen || !inOrder)
        shot.save(QString::fromStdString(
            (fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "jobs-web-gallery-index.png")
                .string()));
}

// "Open INDEX.HTM": the desktop's program for web pages is given index.htm.
void CheckOpenIndex(::Display* dpy, C_WebBuilderView* view, const fs::path& site, const fs::path& opened) {
    QWidget* open = view->GetFormItem(IDC_WEB_OPEN_INDEX);
    Check(open && open->isEnabled(), "the form shows an enabled \"Open INDEX.HTM\"");
    if (!open)
        return;
    ModalWatch watch;
    ClickWidget(dpy, open, open->rect().center());
    for (int i = 0; i < 100 && !fs::exists(opened); ++i)
        Pump(100);
    Pump(300);
    const std::string given = ReadText(opened);
    Check(given == (site / "index.htm").string() + "\n",
          "the desktop's program for web pages is given index.htm (\"" + given + "\")");
    Check(watch.Seen().empty(), "no message shows (" + watch.Seen() + ")");
}

}  // namespace jobs_web_gallery_screen_test

int main(int argc, char** argv) {
    using namespace jobs_web_gallery_screen_test;
    const std::string work = ScreenWorkFolder(argc, argv);
    if (work.empty())
        return 2;
    QApplication qt(argc, argv);
    InitImaging();
    const fs::path pictures = fs::path(work) / "pictures4";
    const fs::path site = fs::path(work) / "site";
    const fs::path opened = fs::path(work) / "opened.txt";
    const std::vector<std::string> names = WritePictures(pictures);
    fs::create_directories(site);
    InstallWebPageStandIn(work, opened);

    CQuorvistApp app;
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartMaximizedWithoutPicture(app, dpy, frame))
        return 1;
    auto* view = NewJobByMenu<C_WebBuilderView>(dpy, frame, ID_FILE_MULTIPLE_WEB_GALLERY, "Web Gallery",
                                                "web gallery job");
    if (!AddFolderOfPictures(dpy, view, pictures, kPictures, "four"))
        EndScreenTest(dpy);
    std::vector<std::string> order;
    C_FileJobList* list = view->GetJobList();
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (const FileItemRecord* record = list->GetRecord(row))
            order.push_back(record->name);
    TypeDestination(dpy, view, site);
    BuildAndWait(dpy, view);
    CheckLog(dpy, view);
    CheckIndexScreenshot(work, site, order, names);
    CheckOpenIndex(dpy, view, site, opened);
    EndScreenTest(dpy);
}
