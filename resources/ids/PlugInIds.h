#pragma once
// Command, string, dialog and control ids of the plug-in filters palette and
// its settings dialog. The numbers are the program's own (menus, tool bars
// and stored settings use them).

#include "platform/Win32Types.h"

// Commands
constexpr UINT ID_PLUGIN_EXECUTE = 33301;
constexpr UINT ID_PLUGIN_SETTINGS = 33302;
constexpr UINT ID_PLUGIN_ABOUT = 33305;

// Menu 2493 (its first popup is the palette's menu) and tool bar 2493
constexpr UINT IDR_PLUGIN_PALETTE = 2493;

// Strings
constexpr UINT IDS_PLUGIN_FOLDER_LISTED = 2481;  // "The list already contains this folder."

// Setting key in "Windows": the palette stays open when the pointer leaves it.
constexpr const char kKeyPlugInFiltersKeepVisible[] = "PlugInFiltersKeepVisible";

// The default plug-in folder, in the program's store folder.
constexpr const char kPlugInDefaultFolderName[] = "Plug-Ins/Filters";

// "Plug-In Filter Settings"
constexpr UINT IDD_PLUGIN_SETTINGS = 2511;
constexpr int IDC_PLUGIN_ONLY_8BF = 1178;
constexpr int IDC_PLUGIN_SUBFOLDERS = 1179;
constexpr int IDC_PLUGIN_OTHER_HOSTS = 1180;
constexpr int IDC_PLUGIN_REMOVE = 1152;
constexpr int IDC_PLUGIN_BROWSE = 1153;
constexpr int IDC_PLUGIN_FOLDERS = 1414;
