#pragma once
// The shell folders Purgix and the install step work with, found the way the
// desktop finds them:
//   CSIDL_PROGRAMS                 $XDG_DATA_HOME/applications (menu entries)
//   CSIDL_COMMON_PROGRAMS          the first folder of $XDG_DATA_DIRS + /applications
//   CSIDL_DESKTOPDIRECTORY         XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Desktop
//   CSIDL_COMMON_DESKTOPDIRECTORY  none: the desktop has no all-users folder
//   CSIDL_SYSTEM                   $XDG_DATA_HOME/quorvista/system (files the program keeps
//                                  apart from its own folder, such as the screen saver)
// Unset variables take their defined defaults ($HOME/.local/share, $HOME/.config,
// /usr/local/share:/usr/share); a relative value counts as unset. The folder
// need not exist. Any thread may call.

#include "purgix/RefString.h"

constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_SYSTEM = 0x0025;

// The folder's path, without a trailing '/'. False (path emptied) for a
// folder the desktop does not have, when $HOME is needed and not absolute,
// or when the path would not fit a path buffer (2079 characters).
bool GetSpecialFolderPath(int csidl, RefString& path);
