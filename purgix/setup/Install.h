#pragma once
// The install step: puts Quorvista in place for this user as a setup package
// describes it, making exactly what the uninstaller removes:
// - each entry's built file, found in the first of the built folders that has
//   it, copied into <parent>/<s5>; a system-folder entry (0x02) goes into the
//   system folder instead, a screen saver (".scr") being a copy of the main
//   program (the first entry with file types); entries without a built file
//   are skipped, and no shortcut, menu entry or file type points at them;
// - HKEY_LOCAL_MACHINE "SOFTWARE\<s1>\<s4>\Install": a per-user installation
//   with its menu folder directly under Programs, desktop icons and the parent
//   folder; and the program's entry under
//   "Software\Microsoft\Windows\CurrentVersion\Uninstall\<s0>";
// - for an entry with file types (0x40): HKEY_CLASSES_ROOT "Applications\<name>",
//   each ProgID's key (description, icon, open command), its own extensions
//   owned and its also-opens extensions listed in their open-with lists, and
//   the desktop's side of those associations (our desktop entry and
//   mimeapps.list, others' lines kept);
// - for a class (0x80): "CLSID\<class id>" with its description;
// - <Programs>/<s0> with a desktop entry for each installed program that has a
//   description;
// - for a desktop shortcut (0x08): <desktop>/<shortcut name>.lnk, a symbolic
//   link to the installed program.
// Installing again replaces what an earlier install made. Files are replaced
// whole (temporary file and rename), never through a link.

#include <filesystem>
#include <string>
#include <vector>

class SetupPackage;

struct InstallOptions {
    // The folder the installation folder (s5) is made in; absolute.
    std::filesystem::path parentFolder;
    // Where the built files are looked up by entry name, in order.
    std::vector<std::filesystem::path> builtFolders;
};

// False at the first step that fails, with error saying what failed; what was
// made before it stays (an uninstall, or a second install, deals with it).
bool InstallPackage(const SetupPackage& package, const InstallOptions& options, std::string& error);
