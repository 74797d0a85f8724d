#pragma once
// Ids, texts and setting keys of the Exif palette and its tag tree.

#include "platform/Win32Types.h"

// Tool bar 2836: Keep Visible and the menu button. The palette's menu is the
// shared palette menu 201 (IDR_UNDO_HISTORY), whose undo items have no handler
// on this palette and show disabled.
constexpr UINT IDR_EXIF_PALETTE = 2836;

// The tag tree inside the palette's view.
constexpr int IDC_EXIF_TREE = 99;

// Setting key in "Windows": the palette stays open when the pointer leaves it.
constexpr const char kKeyExifPaletteKeepVisible[] = "ExifPaletteKeepVisible";

// The palette's title, alone and with the image's file name.
constexpr const char kExifPaletteTitle[] = "Exif Information";
constexpr const char kExifPaletteTitleFile[] = "Exif Information: %s";
// The root row: its name and its value (the number of rows below it).
constexpr const char kExifRootRowName[] = "Exif Information";
constexpr const char kExifRootRowValue[] = "%d tags and subtags";
