// A Paint Brush stroke with tablet size on, drawn with a pen as a user draws:
// the real main window in this process on an X server whose pen is the X
// input test driver's tablet device ("Test Stylus Pen", absolute X and Y and
// "Abs Pressure" on 0..1000), fed through its socket. File > New, a colour
// from the Colors bar, the Paint Brush and its tablet-size button clicked,
// then two strokes across the image, one at pressure 0.25 and one at 1.0.
// The trace of the light stroke in the grabbed window is narrower than the
// firm one's. Exit code 0 when every check passes; with QV_SCREEN_SHOTS
// naming a folder, the shot of a failed run is kept there.
//
//   qv_tablet_screen_test <work folder> <the pen's socket>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xorg/xf86-input-inputtest-protocol.h>

#include <QAbstractButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/ColorBar.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/TabletContext.h"
#include "app/ToolOptions.h"
#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "resources/Resource.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"
#include "app/tests/screen/ProgramMenus.h"

namespace {

constexpr double kDeviceAxis = 65535.0;   // the driver's X and Y axes
constexpr double kPressureAxis = 1000.0;  // its pressure axis
constexpr int kPressureValuator = 4;

// The pen of the X server's input test driver, driven through its socket.
class TestDriverPen {
public:
    bool Connect(const std::string& path, int screenWidth, int screenHeight) {
        m_width = screenWidth;
        m_height = screenHeight;
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_fd < 0 || path.size() >= sizeof address.sun_path)
            return false;
        std::strcpy(address.sun_path, path.c_str());
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return false;
        xf86ITEventClientVersion version{};
        version.header = {sizeof version, XF86IT_EVENT_CLIENT_VERSION};
        version.major = XF86IT_PROTOCOL_VERSION_MAJOR;
        version.minor = XF86IT_PROTOCOL_VERSION_MINOR;
        xf86ITResponseServerVersion answer{};
        return Write(version) && read(m_fd, &answer, sizeof answer) == sizeof answer &&
               answer.header.type == XF86IT_RESPONSE_SERVER_VERSION;
    }
    ~TestDriverPen() {
        // The driver serves one client for the server's life: the socket stays open until the end.
        if (m_fd >= 0)
            close(m_fd);
    }
    void Proximity(bool in, QPoint screen) {
        xf86ITEventProximity event{};
        event.header = {sizeof event, XF86IT_EVENT_PROXIMITY};
        event.is_prox_in = in ? 1 : 0;
        Place(event.valuators, screen, 0);
        Write(event);
        Sync();
    }
    void Move(QPoint screen, double pressure) {
        xf86ITEventMotion event{};
        event.header = {sizeof event, XF86IT_EVENT_MOTION};
        event.is_absolute = 1;
        Place(event.valuators, screen, pressure);
        Write(event);
        Sync();
    }
    void Tip(bool down, QPoint screen, double pressure) {
        xf86ITEventButton event{};
        event.header = {sizeof event, XF86IT_EVENT_BUTTON};
        event.is_absolute = 1;
        event.button = 1;
        event.is_press = down ? 1 : 0;
        Place(event.valuators, screen, pressure);
        Write(event);
        Sync();
    }

private:
    template <typename Event>
    bool Write(const Event& event) {
        return write(m_fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
    }
    // Waits until the server has taken every event sent so far.
    void Sync() {
        xf86ITEventWaitForSync event{};
        event.header = {sizeof event, XF86IT_EVENT_WAIT_FOR_SYNC};
        xf86ITResponseSyncFinished answer{};
        if (Write(event))
            (void)!read(m_fd, &answer, sizeof answer);
    }
    void Place(xf86ITValuatorData& data, QPoint screen, double pressure) const {
        data.mask[0] = 0x1 | 0x2 | (1 << kPressureValuator);
        data.valuators[0] = screen.x() * kDeviceAxis / m_width;
        data.valuators[1] = screen.y() * kDeviceAxis / m_height;
        data.valuators[kPressureValuator] = pressure * kPressureAxis;
    }

    int m_fd = -1;
    int m_width = 1, m_height = 1;
};

// A stroke with the pen from one point of the view's client area to another,
// slowly enough that each packet reaches the tablet context before the next.
void PenStroke(TestDriverPen& pen, CKZRView* view, QPoint from, QPoint to, double pressure) {
    const QPoint start = view->mapToGlobal(from), end = view->mapToGlobal(to);
    pen.Proximity(true, start);
    pen.Move(start, 0);
    Pump(100);
    pen.Move(start, pressure);  // the pressure reaches the context before the tip touches
    Pump(100);
    pen.Tip(true, start, pressure);
    Pump(100);
    constexpr int kSteps = 40;
    for (int step = 1; step <= kSteps; ++step) {
        pen.Move(start + (end - start) * step / kSteps, pressure);
        Pump(30);
    }
    pen.Tip(false, end, 0);
    pen.Proximity(false, end);
    Pump(600);
}

// The rows of the shot's column that differ from the blank shot, around a row.
int TraceWidth(const Shot& shot, const Shot& blank, int column, int row) {
    int top = row, bottom = row;
    if (shot.At(column, row) == blank.At(column, row))
        return 0;
    while (top > 0 && shot.At(column, top - 1) != blank.At(column, top - 1))
        --top;
    while (bottom + 1 < shot.height && shot.At(column, bottom + 1) != blank.At(column, bottom + 1))
        ++bottom;
    return bottom - top + 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = ScreenWorkFolder(argc, argv);
    if (folder.empty() || argc < 3)
        return 2;
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    InitImaging();
    auto app = std::make_unique<CQuorvistApp>();
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartWithoutPicture(*app, dpy, frame))
        return 1;
    TestDriverPen pen;
    const int screen = DefaultScreen(dpy);
    Check(pen.Connect(argv[2], DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)),
          "the X server's test pen answers on its socket");
    C_TabletContext* tablet = frame->GetTabletContext();
    Check(tablet && tablet->IsLoaded() && tablet->GetContext(),
          "the program finds the tablet and opens its context");

    CKZRView* view = NewImageByMenu(dpy, frame);
    C_LayeredImage& image = *view->GetLayeredImage();
    const POINT canvas = image.GetCanvasSize();
    const RECT client = view->GetClientRect();
    const int across = std::min<int>(canvas.x, client.right - client.left);
    const int down = std::min<int>(canvas.y, client.bottom - client.top);
    const auto at = [&](int percentX, int percentY) {
        return ClientOf(view, POINT{across * percentX / 100, down * percentY / 100});
    };
    const QPoint origin = ClientOf(view, POINT{0, 0});
    const int left = std::max(origin.x(), 0), top = std::max(origin.y(), 0);
    const auto grab = [&] {
        return GrabWidget(dpy, view, left, top, std::min<int>(origin.x() + canvas.x, client.right) - left,
                          std::min<int>(origin.y() + canvas.y, client.bottom) - top);
    };
    const Shot blank = grab();

    ColorBar* bar = frame->GetColorBar();
    QWidget* field = bar ? bar->GetItem(IDC_COLORBAR_FIELD) : nullptr;
    Check(field && field->isVisible(), "the Colors bar shows its colour field");
    if (!field)
        EndScreenTest(dpy);
    ClickWidget(dpy, field, QPoint(field->width() / 5, field->height() / 3));
    Check(frame->GetForegroundColor() != RGB(255, 255, 255), "a colour other than white is picked");

    Check(ClickDrawTool(dpy, frame, kToolPaintBrush), "the Paint Brush button shows");
    // A fresh profile has tablet size on; the user presses the button only when it is off.
    Pump(600);
    auto* sizeButton = qobject_cast<QAbstractButton*>(BarControl(frame, IDC_DRAW_OPTIONS_PRESSURE_SIZE));
    Check(sizeButton != nullptr, "the tablet size button shows");
    if (sizeButton && !sizeButton->isChecked())
        Check(ClickBar(dpy, frame, IDC_DRAW_OPTIONS_PRESSURE_SIZE), "the tablet size button is pressed");
    Check(sizeButton && sizeButton->isChecked() && frame->GetToolOptions().tabletSize != 0,
          "tablet size is on");

    PenStroke(pen, view, at(15, 30), at(85, 30), 0.25);
    Check(image.GetUndoManager().GetPosition() == 1, "the light stroke is one undo step");
    PenStroke(pen, view, at(15, 70), at(85, 70), 1.0);
    Check(image.GetUndoManager().GetPosition() == 2, "the firm stroke is one undo step");

    const Shot shot = grab();
    const QPoint light = at(50, 30) - QPoint(left, top), firm = at(50, 70) - QPoint(left, top);
    const int lightWidth = TraceWidth(shot, blank, light.x(), light.y());
    const int firmWidth = TraceWidth(shot, blank, firm.x(), firm.y());
    Check(lightWidth > 0, "the light stroke leaves a trace (" + std::to_string(lightWidth) + " rows)");
    Check(lightWidth < firmWidth, "the light stroke's trace (" + std::to_string(lightWidth) +
                                      " rows) is narrower than the firm one's (" + std::to_string(firmWidth) +
                                      " rows)");
    if (!(lightWidth > 0 && lightWidth < firmWidth))
        KeepShot(shot, "tablet");
    EndScreenTest(dpy);
}
