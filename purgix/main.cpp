// Purgix's entry: the relaunch from the temporary folder, then the wizard.

#include <QApplication>

#include "purgix/PurgixModule.h"
#include "purgix/ui/WinMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return WinMain(PurgixModule());
}
