/*
 * Installs a package by a fixed chain of steps, each building on what the earlier ones left. The
 * first step settles the folder and the main entry, and the copy fills that folder. The later
 * steps ask the disk which programs are really there before they write file types, menu entries
 * and shortcuts for them. Registering file types also collects their ProgIDs, from which the
 * desktop's association entry is then written. The first failure stops the chain with its text in
 * the caller's string; what was done before stays in place.
 */
#include "purgix/setup/Install.h"

#include <unistd.h>

#include <system_error>

#include "common/FileTypes.h"
#include "platform/AtomicFile.h"
#include "platform/DesktopAssociations.h"
#include "platform/Registry.h"
#include "purgix/PackageFlags.h"
#include "purgix/PathFunctions.h"
#include "purgix/SetupPackage.h"
#include "purgix/SpecialFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAddRemoveKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The categories of our association entry, so both entries of the program sort alike.
constexpr const char* kProgramCategories = "Graphics;2DGraphics;RasterGraphics;";

std::string Str(const RefString& text) {
    return text.c_str();
}

class Installer {
public:
    Installer(const SetupPackage& package, const InstallOptions& options, std::string& error)
        : m_package(package), m_options(options), m_error(error) {}

    bool Run() {
        return MakeInstallFolder() && CopyFiles() && WriteInstallKeys() && WriteRegistrations() &&
               WriteMenuFolder() && WriteDesktopShortcuts();
    }

private:
    bool Fail(const std::string& what) {
        m_error = what;
        return false;
    }

    bool MakeInstallFolder() {
        RefString folder = m_package.GetInstallFolder();
        if (!JoinPath(folder, m_options.parentFolder.c_str()))
            return Fail("the installation folder's path is too long");
        m_installFolder = folder.c_str();
        std::error_code ec;
        fs::create_directories(m_installFolder, ec);
        if (!fs::is_directory(m_installFolder, ec))
            return Fail("cannot make the folder " + m_installFolder.string());
        // The program whose file types the package registers; a screen saver is a copy of it.
        for (int i = 0; i < m_package.GetEntryCount(); ++i) {
            // The first entry with the flag wins. Without one m_mainEntry stays null: a screen
            // saver is then looked up under its own name, and the desktop's association entry is
            // not written.
            if (m_package.GetEntry(i)->GetFlags() & kEntryFileTypes) {
                m_mainEntry = m_package.GetEntry(i);
                break;
            }
        }
        return true;
    }

    fs::path FindBuilt(const std::string& name) const {
        // Earlier folders take precedence, so their order in the options decides which build of a
        // name gets installed.
        for (const fs::path& folder : m_options.builtFolders) {
            std::error_code ec;
            if (fs::is_regular_file(folder / name, ec))
                return folder / name;
        }
        return {};
    }

    fs::path SourceOf(const PackageEntry& entry) const {
        const std::string name = Str(entry.GetName());
        // With the main entry "Clock", an entry "Clock.scr" gets the built file "Clock" as its
        // source, while CopyFiles still writes it as "Clock.scr". The size test keeps a bare
        // ".scr" out, and the comparison is case-sensitive.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".scr") == 0 && m_mainEntry != nullptr)
            return FindBuilt(Str(m_mainEntry->GetName()));
        return FindBuilt(name);
    }

    bool CopyFiles() {
        for (int i = 0; i < m_package.GetEntryCount(); ++i) {
            const PackageEntry& entry = *m_package.GetEntry(i);
            const fs::path source = SourceOf(entry);
            // Skipping is no failure. The steps that ask Installed pass over the entry too, unless
            // a file of that name already lies in the installation folder.
            if (source.empty())
                continue;  // nothing built under that name
            fs::path folder = m_installFolder;
            if (entry.GetFlags() & kEntrySystemFile) {
                RefString system;
                if (!GetSpecialFolderPath(CSIDL_SYSTEM, system))
                    return Fail("the system folder cannot be found");
                folder = system.c_str();
            }
            std::error_code ec;
            fs::create_directories(folder, ec);
            const fs::path target = folder / Str(entry.GetName());
            if (!CopyFileOver(source.c_str(), target.c_str(), false))
                return Fail("cannot copy " + source.string() + " to " + target.string());
        }
        return true;
    }

    // The installed file of an entry that is in the installation folder, or empty.
    fs::path Installed(const PackageEntry& entry) const {
        // Files in the system folder thus get no file types, menu entry or shortcut, even when
        // they are executable.
        if (entry.GetFlags() & kEntrySystemFile)
            return {};
        const fs::path path = m_installFolder / Str(entry.GetName());
        std::error_code ec;
        return fs::is_regular_file(path, ec) ? path : fs::path();
    }

    bool IsProgram(const fs::path& path) const { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

    bool WriteInstallKeys() {
        const std::string key =
            "SOFTWARE\\" + Str(m_package.GetCompany()) + "\\" + Str(m_package.GetProductKey()) + "\\Install";
        // These values record for the uninstaller what was made, under the names InstallInfo
        // lists. They must agree with the later steps: TopMenuEntry is 1 because WriteMenuFolder
        // puts the folder directly into Programs. After the first failed write the rest are
        // skipped.
        bool ok = RegSetDword(HKEY_LOCAL_MACHINE, key, "CurrentUser", 1) &&
                  RegSetDword(HKEY_LOCAL_MACHINE, key, "StartMenuEntry", 1) &&
                  RegSetDword(HKEY_LOCAL_MACHINE, key, "TopMenuEntry", 1) &&
                  RegSetDword(HKEY_LOCAL_MACHINE, key, "DesktopIcon", 1) &&
                  RegSetString(HKEY_LOCAL_MACHINE, key, "ParentFolder", m_options.parentFolder.string());
        RefString title = m_package.GetTitle();
        // Only the key's name is cut to the file part, as RemoveAddRemoveEntry does when it looks
        // for the key; DisplayName keeps the whole title.
        FilePart(title);
        const std::string removal = kAddRemoveKey + Str(title);
        ok = ok && RegSetString(HKEY_LOCAL_MACHINE, removal, "DisplayName", Str(m_package.GetTitle())) &&
             RegSetString(HKEY_LOCAL_MACHINE, removal, "Publisher", Str(m_package.GetCompany()));
        for (int i = 0; ok && i < m_package.GetEntryCount(); ++i) {
            // The uninstaller is the installed Purgix.
            const PackageEntry& entry = *m_package.GetEntry(i);
            const fs::path program = Installed(entry);
            // Without an installed, executable file of this name no UninstallString is written,
            // and the step still succeeds.
            if (Str(entry.GetName()) == "Purgix" && IsProgram(program))
                ok = RegSetString(HKEY_LOCAL_MACHINE, removal, "UninstallString", program.string());
        }
        return ok || Fail("cannot write the installation's registry keys");
    }

    // Both parts are quoted so that spaces do not split them: /opt/My App/view gives "/opt/My
    // App/view" "%1", where %1 stands for the opened file.
    static std::string OpenCommand(const fs::path& program) { return "\"" + program.string() + "\" \"%1\""; }

    bool WriteFileTypes(const PackageEntry& entry, const fs::path& program) {
        const std::string application = "Applications\\" + Str(entry.GetName());
        bool ok =
            RegSetString(HKEY_CLASSES_ROOT, application, "FriendlyAppName", Str(entry.GetFileTypeText())) &&
            RegSetString(HKEY_CLASSES_ROOT, application + "\\shell\\open\\command", "", OpenCommand(program));
        for (int t = 0; ok && t < entry.GetFileTypeCount(); ++t) {
            const FileTypeRecord& type = *entry.GetFileType(t);
            const std::string progId = Str(type.GetProgId());
            ok = RegSetString(HKEY_CLASSES_ROOT, progId, "", Str(type.GetDescription())) &&
                 RegSetString(HKEY_CLASSES_ROOT, progId + "\\DefaultIcon", "",
                              program.string() + "," + std::to_string(type.GetIconIndex())) &&
                 RegSetString(HKEY_CLASSES_ROOT, progId + "\\shell\\open\\command", "", OpenCommand(program));
            const SortedStringList& own = type.GetOwnExtensions();
            for (int e = 0; ok && e < own.GetCount(); ++e) {
                // Success is judged by asking afterwards who owns the extension, so an association
                // that did not take hold fails the step.
                AssociateExtension(progId, own.Get(e)->c_str(), true);
                ok = IsExtensionOwnedBy(progId, own.Get(e)->c_str());
            }
            const SortedStringList& also = type.GetAlsoOpensExtensions();
            for (int e = 0; ok && e < also.GetCount(); ++e)
                ok = AddOpenWithProgId(progId, also.Get(e)->c_str());
            m_progIds.push_back(progId);
        }
        return ok;
    }

    bool WriteRegistrations() {
        fs::path mainProgram;
        for (int i = 0; i < m_package.GetEntryCount(); ++i) {
            const PackageEntry& entry = *m_package.GetEntry(i);
            // The class is registered ahead of the program test below, so a server in the system
            // folder, for which Installed returns an empty path, is registered too.
            if (entry.GetFlags() & kEntryComServer) {
                if (!RegSetString(HKEY_CLASSES_ROOT, "CLSID\\" + Str(entry.GetClassId()), "",
                                  Str(entry.GetClassDescription())))
                    return Fail("cannot register the class " + Str(entry.GetClassId()));
            }
            const fs::path program = Installed(entry);
            if (!(entry.GetFlags() & kEntryFileTypes) || !IsProgram(program))
                continue;
            if (!WriteFileTypes(entry, program))
                return Fail("cannot register the file types of " + Str(entry.GetName()));
            if (&entry == m_mainEntry)
                mainProgram = program;
        }
        // Without an installed main program there is nothing for the desktop's entry to run. The
        // step still succeeds, and registry entries already written stay.
        if (mainProgram.empty())
            return true;
        // The desktop's side: our entry runs the installed program.
        if (!UpdateDesktopAssociations(m_progIds, mainProgram))
            return Fail("cannot write the desktop's file associations");
        RefreshDesktopDatabase();  // a cache the desktop can do without
        return true;
    }

    bool WriteMenuFolder() {
        RefString programs;
        if (!GetSpecialFolderPath(CSIDL_PROGRAMS, programs))
            return Fail("the menu folder cannot be found");
        RefString menu = m_package.GetTitle();
        if (!JoinPath(menu, programs))
            return Fail("the menu folder's path is too long");
        std::error_code ec;
        fs::create_directories(menu.c_str(), ec);
        for (int i = 0; i < m_package.GetEntryCount(); ++i) {
            const PackageEntry& entry = *m_package.GetEntry(i);
            const fs::path program = Installed(entry);
            if (!(entry.GetFlags() & kEntryHasDescription) || !IsProgram(program))
                continue;
            // The main program opens files; any other runs on its own.
            std::string exec = DesktopExecLine(program.string());
            const bool main = &entry == m_mainEntry;
            // DesktopExecLine ends its line with " %F", three characters, the placeholder for the
            // files to open: "/opt/app/tool %F" becomes "/opt/app/tool".
            if (!main)
                exec.resize(exec.size() - 3);  // without " %F"
            std::string text =
                "[Desktop Entry]\nType=Application\nName=" + DesktopEntryValue(Str(entry.GetDescription())) +
                "\nExec=" + exec + "\nTerminal=false\n";
            if (main)
                text += std::string("Categories=") + kProgramCategories + "\n";
            const fs::path file = fs::path(menu.c_str()) / (Str(entry.GetName()) + ".desktop");
            if (!WriteWholeFile(file, text))
                return Fail("cannot write " + file.string());
        }
        return true;
    }

    bool WriteDesktopShortcuts() {
        RefString desktop;
        if (!GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY, desktop))
            return Fail("the desktop folder cannot be found");
        for (int i = 0; i < m_package.GetEntryCount(); ++i) {
            const PackageEntry& entry = *m_package.GetEntry(i);
            const fs::path program = Installed(entry);
            // Unlike a menu entry, a shortcut asks only for an installed file, not an executable
            // one, so it may point at a document.
            if (!(entry.GetFlags() & kEntryDesktopShortcut) || program.empty())
                continue;
            // An entry "View" without a shortcut name of its own gives "View.lnk". FilePart then
            // drops any folders, which keeps the link directly on the desktop, where
            // DeleteDesktopShortcut looks.
            RefString link = entry.GetShortcutName().IsEmpty() ? entry.GetName() : entry.GetShortcutName();
            SetExtension(link, ".lnk");
            FilePart(link);
            std::error_code ec;
            fs::create_directories(desktop.c_str(), ec);
            const fs::path path = fs::path(desktop.c_str()) / link.c_str();
            // Made beside it and renamed over it: whatever stood there is replaced, not followed.
            const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".new");
            // A leftover from an interrupted run would make create_symlink fail. The temporary
            // name, ".View.lnk.new" for "View.lnk", lies in the same folder because rename cannot
            // cross file systems.
            fs::remove(temporary, ec);
            fs::create_symlink(program, temporary, ec);
            if (!ec)
                fs::rename(temporary, path, ec);
            // A folder of the shortcut's name makes the rename fail; the temporary link is then
            // taken away again.
            if (ec) {
                fs::remove(temporary, ec);
                return Fail("cannot make the desktop shortcut " + path.string());
            }
        }
        return true;
    }

    // Package, options and error text are the caller's and must outlive this object; m_mainEntry
    // points to an entry the package handed out.
    const SetupPackage& m_package;
    const InstallOptions& m_options;
    std::string& m_error;
    fs::path m_installFolder;
    const PackageEntry* m_mainEntry = nullptr;
    std::vector<std::string> m_progIds;
};

}  // namespace

bool InstallPackage(const SetupPackage& package, const InstallOptions& options, std::string& error) {
    error.clear();
    // A relative parent would make the target depend on the current folder, and InstallInfo
    // refuses such a recorded value.
    if (package.GetEntryCount() == 0 || !options.parentFolder.is_absolute()) {
        error = "no package, or the parent folder is not an absolute path";
        return false;
    }
    return Installer(package, options, error).Run();
}
