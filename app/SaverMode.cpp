// The screen-saver start: its window argument and the hand-over to the
// slide-show windows and the settings dialog.
#include "app/SaverMode.h"

#include <fcntl.h>
#include <unistd.h>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "common/SaverSwitch.h"
#include "platform/ui/ForeignWindow.h"
#include "platform/ui/Window.h"
#include "slideshow/ui/ScreenSaverConfigDlg.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace {
// X window ids are 32-bit; anything larger names no window.
constexpr long long kLargestWindowId = 0xFFFFFFFFLL;

// atol's reading (leading blanks skipped, trailing text ignored), or
// hexadecimal after "0x"/"0X"; a number out of range reads as 0.
long long ReadWindowNumber(const std::string& text) {
    size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string::npos)
        return 0;
    const bool hex = text.size() > at + 1 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
    if (hex && (text.size() == at + 2 || !std::isxdigit(static_cast<unsigned char>(text[at + 2]))))
        return 0;  // "0x" alone, or a sign after it
    errno = 0;
    const long long number = std::strtoll(text.c_str() + at + (hex ? 2 : 0), nullptr, hex ? 16 : 10);
    if (errno == ERANGE || number > kLargestWindowId)
        return 0;
    return number;
}

WId ExistingWindow(const std::string& text, const SaverWindowProbe& exists) {
    const long long number = ReadWindowNumber(text);
    if (number <= 0)
        return 0;
    const auto id = static_cast<WId>(number);
    return exists(id) ? id : 0;
}

// SIGTERM (how an X screen saver ends its programs) closes the saver window
// from the event loop, so the process ends as at the first input: the
// handler only writes a byte into a pipe the loop watches.
int g_termPipe[2] = {-1, -1};

void OnTermSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_termPipe[1], &byte, 1);
    errno = saved;
}

void CloseOnTermSignal(QWidget* window) {
    // A full pipe drops the byte rather than block the handler: one is enough.
    if (g_termPipe[0] < 0 && ::pipe2(g_termPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_termPipe[0], &byte, 1);
        window->close();
    });
    struct sigaction action {};
    action.sa_handler = OnTermSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}
}  // namespace

WId ParseSaverArgWindow(const std::vector<std::string>& args, size_t index, const SaverWindowProbe& exists) {
    if (index >= args.size())
        return 0;
    const std::string& arg = args[index];
    size_t at = 0;
    if (at < arg.size() && (arg[at] == '-' || arg[at] == '/'))
        ++at;
    if (at < arg.size())
        ++at;  // the letter
    if (at < arg.size() && (arg[at] == ' ' || arg[at] == ':'))
        ++at;
    if (at < arg.size()) {
        if (const WId window = ExistingWindow(arg.substr(at), exists))
            return window;
    }
    if (index + 1 < args.size())
        return ExistingWindow(args[index + 1], exists);
    return 0;
}

WId CQuorvistApp::ParseSaverArgWindow(size_t index) const {
    std::vector<std::string> argv{"Quorvist"};
    argv.insert(argv.end(), m_args.begin(), m_args.end());
    return ::ParseSaverArgWindow(argv, index, [](WId id) { return QueryForeignWindow(id); });
}

BOOL CQuorvistApp::RunScreenSaver(int mode) {
    BOOL result = FALSE;
    QPointer<QWidget> made;  // a saver window not yet handed over
    try {
        switch (mode) {
            case SAVER_MODE_SETTINGS: {
                AfxSetMainWnd(nullptr);
                const WId owner = ParseSaverArgWindow(2);
                auto dialog = std::make_unique<C_ScreenSaverConfigDlg>(nullptr);
                // Another program's window cannot parent a widget: the dialog
                // stays above it as its transient.
                std::unique_ptr<QWindow> foreign;
                if (owner) {
                    foreign.reset(QWindow::fromWinId(owner));
                    dialog->winId();
                    if (foreign && dialog->windowHandle())
                        dialog->windowHandle()->setTransientParent(foreign.get());
                }
                dialog->DoModal();
                dialog.reset();
                break;
            }
            case SAVER_MODE_PREVIEW: {
                const WId parent = ParseSaverArgWindow(2);
                if (!parent)
                    break;
                auto* window = new C_SlideShowWnd(TRUE, nullptr, nullptr);
                made = window;
                window->GetEngine().SetSingleWindow(1);
                if (window->CreateInForeignWindow(parent) && made) {
                    AfxSetMainWnd(window);
                    CloseOnTermSignal(window);
                    result = TRUE;
                }
                break;
            }
            default: {
                auto* window = new C_ScreenSaverWnd(TRUE, nullptr, nullptr);
                made = window;
                // A window that could not be made would leave the process
                // running with nothing on the screen: it ends instead.
                if (!window->CreateFullScreen() || !made)
                    break;
                AfxSetMainWnd(window);
                window->raise();
                window->activateWindow();
                SetSaverWindow(window);
                CloseOnTermSignal(window);
                result = TRUE;
                break;
            }
        }
    } catch (...) {
        result = FALSE;
    }
    if (!result) {
        if (made && AfxGetMainWnd() == made.data())
            AfxSetMainWnd(nullptr);
        delete made.data();
        if (QWidget* frame = m_pMainFrame.data())
            frame->close();
    }
    return result;
}
