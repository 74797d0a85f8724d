// The browser in the real program on an X display, used as a user does:
// Ctrl+B as an X key, the folder of 200 JPEGs typed into the path bar and
// Enter, View > Thumbnails from the menu bar, then a click on a thumbnail.
// Checks that every thumbnail the list shows whole is its file's own picture
// (the 96 x 96 thumbnail of the format's scaled read, not the type icon), and
// that the preview pane shows the clicked file's picture as the loader holds
// it, fitted into the pane. Exit code 0 when every check passes.
//
//   qv_browser_screen_test <work folder>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "browser/FileListModel.h"
#include "browser/ThumbnailQueue.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/FileListView.h"
#include "browser/ui/PathEditView.h"
#include "browser/ui/ThumbView.h"
#include "common/Sizes.h"
#include "formats/ImageLoader.h"
#include "platform/gdi/DC.h"
#include "platform/ui/DocTemplate.h"
#include "resources/ids/BrowserIds.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kFiles = 200;
constexpr int kWidth = 400, kHeight = 300;
constexpr int kSide = C_ThumbnailQueue::kSize;

// The shared picture with a block whose place and colour tell the files apart.
bool WriteNumbered(const std::string& path, int number) {
    return WritePicture(path, kWidth, kHeight, FORMAT_JPG, [number](C_Image& source) {
        const int left = (number % 10) * 36, top = (number / 10 % 10) * 26;
        for (int y = top; y < top + 40; ++y)
            for (int x = left; x < left + 48; ++x) {
                BYTE* p = source.GetPixelAddress(x, y);
                p[0] = BYTE(number * 37);
                p[1] = BYTE(255 - number);
                p[2] = BYTE(number * 11);
            }
    });
}

int Channel(unsigned rgb, int shift) {
    return int((rgb >> shift) & 0xFF);
}

// The mean difference per channel between the shot at (dx, dy) and the
// thumbnail's opaque pixels, every `step`th pixel.
double MeanDifference(const Shot& shot, const QImage& thumb, int dx, int dy, int step) {
    long long sum = 0, count = 0;
    for (int y = 0; y < thumb.height(); y += step)
        for (int x = 0; x < thumb.width(); x += step) {
            const QRgb want = thumb.pixel(x, y);
            if (qAlpha(want) != 255)
                continue;
            const unsigned got = shot.At(dx + x, dy + y);
            sum += std::abs(Channel(got, 16) - qRed(want)) + std::abs(Channel(got, 8) - qGreen(want)) +
                   std::abs(Channel(got, 0) - qBlue(want));
            count += 3;
        }
    return count ? double(sum) / double(count) : 1e9;
}

// The best match of the thumbnail anywhere inside the shot (the item's cell).
double BestMatch(const Shot& shot, const QImage& thumb) {
    double best = 1e9;
    int bestX = 0, bestY = 0;
    for (int dy = 0; dy + thumb.height() <= shot.height; ++dy)
        for (int dx = 0; dx + thumb.width() <= shot.width; ++dx) {
            const double d = MeanDifference(shot, thumb, dx, dy, 6);
            if (d < best) {
                best = d;
                bestX = dx;
                bestY = dy;
            }
        }
    return best < 1e9 ? MeanDifference(shot, thumb, bestX, bestY, 1) : best;
}

CKZBrowseDoc* WaitForBrowser(CQuorvistApp& app) {
    for (int i = 0; i < 100; ++i) {
        if (CDocTemplate* browsers = app.GetBrowserTemplate(); browsers && browsers->GetFirstDocument())
            return dynamic_cast<CKZBrowseDoc*>(browsers->GetFirstDocument());
        Pump(100);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = ScreenWorkFolder(argc, argv);
    if (work.empty())
        return 2;
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    InitImaging();
    const std::string folder = work + "/Photos 2006";
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/img%03d.jpg", i);
        paths.push_back(folder + name);
        if (!WriteNumbered(paths.back(), i))
            return 1;
    }

    {
        CQuorvistApp app;
        ::Display* dpy = nullptr;
        CMainFrame* frame = nullptr;
        if (!StartMaximizedWithoutPicture(app, dpy, frame, 800))
            return 1;

        // Ctrl+B: a browser on the default folder.
        SendKeyTo(dpy, frame, XK_b, ControlMask);
        CKZBrowseDoc* browser = WaitForBrowser(app);
        Check(browser != nullptr, "Ctrl+B opens a browser window");
        if (!browser)
            EndScreenTest(dpy);
        Pump(1000);
        Check(frame->FindMenuItem(ID_BROWSE_THUMBNAILS) != nullptr, "the menu bar is the browser's");

        // The folder typed into the path bar, Enter.
        QLineEdit* edit = browser->GetPathBar()->GetEdit();
        ClickWidget(dpy, edit, edit->rect().center());
        SendKey(dpy, static_cast<Window>(frame->winId()), XK_End, 0);
        SendKey(dpy, static_cast<Window>(frame->winId()), XK_Home, ShiftMask);
        TypeText(dpy, frame, folder);
        SendKeyTo(dpy, frame, XK_Return, 0);
        CFileListView* list = browser->GetFileList();
        for (int i = 0; i < 100 && list->GetModel()->rowCount() != kFiles; ++i)
            Pump(100);
        Check(browser->GetPathName() == folder,
              "Enter in the path bar browses to the typed folder (" + browser->GetPathName() + ")");
        Check(list->GetModel()->rowCount() == kFiles,
              "the list holds the 200 JPEGs (" + std::to_string(list->GetModel()->rowCount()) + ")");

        // View > Thumbnails from the menu bar.
        Check(PickMenu(dpy, frame, {"&View"}, ID_BROWSE_THUMBNAILS), "View > Thumbnails is picked");
        Pump(1000);
        Check(list->GetViewMode() == CFileListView::ModeThumbnails, "the list shows thumbnails");

        // Every item shown whole shows its file's thumbnail, not its type icon.
        QListView* view = list->GetListView();
        QWidget* viewport = view->viewport();
        std::vector<int> rows;
        for (int row = 0; row < list->GetModel()->rowCount(); ++row) {
            const QRect cell = view->visualRect(list->GetModel()->index(row, 0));
            if (viewport->rect().contains(cell) && cell.width() >= kSide && cell.height() >= kSide)
                rows.push_back(row);
        }
        Check(rows.size() >= 6, "at least six thumbnails are in sight (" + std::to_string(rows.size()) + ")");
        std::vector<QImage> expected;
        for (int row : rows)
            expected.push_back(C_ThumbnailQueue::MakeThumbnail(list->GetModel()->PathOf(row)));
        int wrong = -1;
        std::string worst;
        for (int attempt = 0; attempt < 60 && wrong != 0; ++attempt) {
            wrong = 0;
            worst.clear();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const QRect cell = view->visualRect(list->GetModel()->index(rows[i], 0));
                const Shot shot = GrabWidget(dpy, viewport, cell.x(), cell.y(), cell.width(), cell.height());
                const double d = expected[i].isNull() ? 1e9 : BestMatch(shot, expected[i]);
                if (d > 4.0) {
                    ++wrong;
                    worst = list->GetModel()->PathOf(rows[i]) + " differs by " + std::to_string(d);
                    if (attempt == 59)
                        KeepShot(shot, "browser-thumbnail");
                }
            }
            if (wrong)
                Pump(500);
        }
        Check(wrong == 0, "every thumbnail in sight shows its file (" + std::to_string(wrong) + " do not" +
                              (worst.empty() ? "" : ", e.g. " + worst) + ")");

        // A click on a thumbnail: the preview shows that file, fitted.
        const int clicked = rows.size() > 3 ? rows[3] : rows.empty() ? 0 : rows.back();
        const std::string clickedPath = list->GetModel()->PathOf(clicked);
        const QRect cell = view->visualRect(list->GetModel()->index(clicked, 0));
        ClickWidget(dpy, viewport, cell.center());
        CThumbView* pane = browser->GetThumbView();
        C_ImageLoader* loader = pane->GetLoader();
        for (int i = 0; i < 100 && !(pane->GetPath() == clickedPath && loader && loader->IsComplete() &&
                                     loader->GetLoadedFileName() == clickedPath);
             ++i)
            Pump(100);
        Pump(800);
        Check(pane->GetPath() == clickedPath, "the click shows " + clickedPath + " in the preview pane");
        Check(loader && loader->IsComplete(), "the loader has the whole picture");
        SIZE display{};
        if (loader && loader->GetDisplaySize(display) && display.cx > 0 && display.cy > 0) {
            const int w = pane->width(), h = pane->height();
            int fitW = display.cx, fitH = display.cy;
            ShrinkToFit(fitW, fitH, std::max(w - 4, 1), std::max(h - 4, 1));
            const RECT picture{(w - fitW) / 2, (h - fitH) / 2, (w - fitW) / 2 + fitW, (h - fitH) / 2 + fitH};
            // The loader's picture drawn into the fitted rectangle, as the pane must show it.
            CBitmap surface;
            CDC dc;
            surface.GetImage() = QImage(w, h, QImage::Format_RGB32);
            surface.GetImage().fill(Qt::black);
            dc.SelectObject(&surface);
            dc.SetStretchBltMode(COLORONCOLOR);  // rows and columns dropped, never combined
            const bool drawn =
                loader->Draw(&dc, picture, RECT{0, 0, loader->GetWidth(), loader->GetHeight()});
            dc.SelectObject(nullptr);
            Check(drawn, "the loader draws its picture");
            const Shot shot = GrabWidget(dpy, pane, 0, 0, w, h);
            int differ = 0;
            for (int y = picture.top; y < picture.bottom; ++y)
                for (int x = picture.left; x < picture.right; ++x)
                    differ += shot.At(x, y) != (surface.GetImage().pixel(x, y) & 0xFFFFFF);
            if (differ)
                KeepShot(shot, "browser-preview");
            Check(fitW == std::min(w - 4, fitW) &&
                      (fitW == w - 4 || fitH == h - 4 || (fitW == display.cx && fitH == display.cy)),
                  "the picture is fitted into the pane");
            Check(differ == 0, "the preview pane equals the loader's picture fitted (" +
                                   std::to_string(differ) + " of " + std::to_string(fitW * fitH) +
                                   " pixels differ)");
        } else {
            Check(false, "the loader has a display size");
        }
        EndScreenTest(dpy);
    }
}
