#pragma once
// The desktop's side of file associations: our desktop entry
// (kDesktopFileName in the applications folder of $XDG_DATA_HOME) and the
// user's $XDG_CONFIG_HOME/mimeapps.list, by MIME type. The registry side, and
// which types a program owns or is offered for, belong to the callers. Both
// files are rewritten atomically, only when their text changes, and keep
// every line this code does not concern. Any thread may call; one call at a
// time per process (RefreshDesktopDatabase waits for a child process).

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// Our desktop entry's file name (its desktop id).
inline constexpr const char* kDesktopFileName = "quorvista.desktop";

// What our program is for one MIME type.
struct DesktopTypeState {
    bool owned = false;    // one of the type's extensions is ours
    bool offered = false;  // we are offered to open one of them
};
using DesktopTypeStates = std::map<std::string, DesktopTypeState>;

// The desktop's MIME type of files with the extension (with or without its
// dot; by name only); empty when the type is unknown.
std::string DesktopMimeTypeOfExtension(std::string_view ext);
// The text as the value of a desktop entry's key: backslash, newline, tab and
// carriage return escaped.
std::string DesktopEntryValue(const std::string& text);
// The Exec value of a desktop entry that runs the program on the files
// ("%F"). The path is quoted only when it holds a character the entry format
// reserves: some versions of xdg-mime take a quoted program for a missing
// one and pass over the entry.
std::string DesktopExecLine(const std::string& programPath);
// $XDG_DATA_HOME/applications (default ~/.local/share/applications).
std::filesystem::path DesktopApplicationsFolder();
// $XDG_CONFIG_HOME/mimeapps.list (default ~/.config/mimeapps.list).
std::filesystem::path DesktopMimeAppsFile();

// Our entry runs the program at programPath on the files and lists the owned
// types (a type listed there would otherwise fall to us as default when
// nobody else names it); it is kept out of the applications menu. False when the path is empty or the file
// cannot be read or written.
bool WriteDesktopEntry(const DesktopTypeStates& types, const std::filesystem::path& programPath);
// For each type: our entry is its only default when owned; otherwise it
// loses our entry as default, which becomes the first other program of its
// added associations, or the type has no default any more; our entry is an
// added association exactly when offered. Other types and other programs'
// ids stay. False when the file cannot be read or written (it is then as it
// was).
bool WriteMimeApps(const DesktopTypeStates& types);
// Gives up the extension's type in mimeapps.list (neither owned nor offered,
// as above); true for an extension without a known type.
bool ReleaseDesktopMimeType(std::string_view ext);
// Deletes our desktop entry (a link there is removed, never followed; a
// folder of that name is left). True when no entry is left.
bool RemoveDesktopEntry();
// Runs update-desktop-database on the applications folder when it is
// installed (no shell), waiting a bounded time; false when it is missing,
// does not start or fails.
bool RefreshDesktopDatabase();
