// Quorvist's entry.
#include <QApplication>

#include "app/QuorvistApp.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    CQuorvistApp app;
    std::vector<std::string> args(argv + 1, argv + argc);
    app.SetCommandLine(std::move(args));
    if (!app.InitInstance())
        return app.ExitInstance();
    return app.Run();
}
