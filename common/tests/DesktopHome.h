#pragma once
// A desktop of the tests' own for the file-type associations: a home and
// system folders under a TestEnv (whose $XDG_DATA_HOME and $XDG_CONFIG_HOME
// the code under test writes to), other programs' desktop entries installed
// there, and the desktop's own tools run in that environment with every
// variable that names a running desktop session removed.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/TestEnv.h"

class DesktopHome {
public:
    explicit DesktopHome(const TestEnv& env)
        : m_home(env.Dir("home")), m_dataDirs(env.Dir("system/share")), m_configDirs(env.Dir("system/xdg")) {
        std::filesystem::create_directories(m_dataDirs / "applications");
    }

    // The environment of the desktop tools.
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Q(m_home));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Q(Variable("XDG_DATA_HOME")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Q(Variable("XDG_CONFIG_HOME")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), Q(m_dataDirs));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), Q(m_configDirs));
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
              "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "XDG_MENU_PREFIX",
              "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }

    // Another program's entry for the types (";"-terminated list), running a
    // program that exists, in the user's applications folder beside ours (so
    // the desktop's database lists it before ours when its id sorts first).
    void InstallProgram(const std::string& desktopId, const std::string& mimeTypes) const {
        const std::filesystem::path folder = Variable("XDG_DATA_HOME") / "applications";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / desktopId, std::ios::binary)
            << "[Desktop Entry]\nType=Application\nName=" << desktopId
            << "\nExec=/bin/true %F\nMimeType=" << mimeTypes << "\n";
    }

    static bool HasTool(const char* name) { return HaveOracle(name); }

    // The tool's standard output, trimmed; exitCode -1 when it did not run.
    std::string Run(const char* tool, const QStringList& arguments, int& exitCode) const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(QString::fromLatin1(tool), arguments);
        exitCode = -1;
        if (!process.waitForStarted(10000) || !process.waitForFinished(30000))
            return {};
        if (process.exitStatus() == QProcess::NormalExit)
            exitCode = process.exitCode();
        return process.readAllStandardOutput().trimmed().toStdString();
    }

    // What the desktop opens the type with (empty: nothing).
    std::string QueryDefault(const char* mimeType) const {
        int exitCode = 0;
        std::string answer = Run(
            "xdg-mime", {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(mimeType)},
            exitCode);
        EXPECT_EQ(exitCode, 0) << "xdg-mime query default " << mimeType;
        return answer;
    }

    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    static QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
    static std::filesystem::path Variable(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : "";
    }

    std::filesystem::path m_home;
    std::filesystem::path m_dataDirs;
    std::filesystem::path m_configDirs;
};

// The ProgID that owns the extension in the registry ("<none>" without a key).
inline std::string Owner(const char* ext) {
    std::string owner = "<none>";
    RegQueryString(HKEY_CLASSES_ROOT, ext, "", owner);
    return owner;
}

// The ProgIDs listed under the extension's open-with key.
inline std::vector<std::string> OpenWith(const char* ext) {
    std::vector<std::string> names;
    for (const RegValue& value : RegEnumValues(HKEY_CLASSES_ROOT, std::string(ext) + "\\OpenWithProgids"))
        names.push_back(value.name);
    return names;
}
