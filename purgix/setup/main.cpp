// Installs Quorvista for this user from the setup package that Purgix carries
// (scripts/install.sh runs it after the Release build).
//   QuorvistaSetup <parent folder> <built folder>...

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "browser/exif/MemBuffer.h"
#include "purgix/PurgixModule.h"
#include "purgix/SetupPackage.h"
#include "purgix/setup/Install.h"

// Turns the command line into install options, reads the setup package out of the Purgix module
// and hands both to InstallPackage. Exit status 2 means bad usage, 1 a package that can't be read
// or an install that failed, 0 success.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: QuorvistaSetup <parent folder> <built folder>...\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::error_code ec;
    InstallOptions options;
    // InstallPackage refuses a relative parent, so the argument is resolved against the current
    // folder first; run from "/home/u", "opt/../x" becomes "/home/u/x".
    options.parentFolder = std::filesystem::absolute(argv[1], ec).lexically_normal();
    for (int i = 2; i < argc; ++i)
        options.builtFolders.emplace_back(argv[i]);

    MemBuffer buffer(1000);
    SetupPackage package;
    std::uint32_t position = 0;
    if (buffer.LoadRcData(kSetupPackageResource, PurgixModule()) != 0 ||
        !package.Read(buffer, position, true)) {
        std::fprintf(stderr, "QuorvistaSetup: the setup package is missing or damaged\n");
        return 1;
    }
    std::string error;
    if (!InstallPackage(package, options, error)) {
        std::fprintf(stderr, "QuorvistaSetup: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s installed in %s\n", package.GetTitle().c_str(),
                (options.parentFolder / package.GetInstallFolder().c_str()).c_str());
    return 0;
}
