// Quorvist's entry.
#include <QApplication>
#include <cstdlib>

#include "app/QuorvistApp.h"

int main(int argc, char** argv) {
    // The floating palettes place themselves on the screen, which needs the
    // X11 platform (XWayland under Wayland); an explicit choice is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    QApplication qt(argc, argv);
    CQuorvistApp app;
    std::vector<std::string> args(argv + 1, argv + argc);
    app.SetCommandLine(std::move(args));
    if (!app.InitInstance())
        return app.ExitInstance();
    return app.Run();
}
