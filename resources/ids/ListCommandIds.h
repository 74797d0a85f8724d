#pragma once
// Strings and settings sections of the browser's file-list commands and of the
// file lists they save; the command ids themselves are in BrowserIds.h.

#include "platform/Win32Types.h"

constexpr UINT IDS_NEW_FOLDER_NAME = 2274;       // "New Folder"
constexpr UINT IDS_SAVE_FILE_LIST_TITLE = 2395;  // "Save File List"
constexpr UINT IDS_TEXT_FILE_EXT = 2437;         // "txt"
constexpr UINT IDS_TEXT_FILE_FILTER = 2438;      // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"
constexpr UINT IDS_NEW_FOLDER_FAILED = 2278;     // "The folder\n\n%s\n\ncould not be created."

// Settings section of the main frame's full-screen preview record (the jobs' one is IDS_SEC_SLIDESHOW)
constexpr UINT IDS_SEC_FULL_SCREEN = 45346;  // "FullScreen"
