#pragma once
// The web gallery job's form (IDD_WEB_GALLERY_FORM, 1985, in JobIds.h) beside
// the controls every job form has, and its Site menu's commands (the settings
// dialogs' ids are WebGalleryDialogIds.h's). The output folder 1240, its "..." 1132
// and "Defaults" 1230 are JobIds.h's; the page context menus 217 and 218 are
// AppIds.h's. The numbers are the program's own.

#include "platform/Win32Types.h"

// The form's controls
constexpr int IDC_WEB_IMAGE_PAGE = 1841;  // "Image Pages (Click to Edit)": the image page mock-up
constexpr int IDC_WEB_INDEX_PAGE = 1842;  // "Index Page (Click to Edit)": the index page mock-up
constexpr int IDC_WEB_EDIT_TEXT = 1268;   // "Edit Text": the focused picture's own text file
constexpr int IDC_WEB_OPEN_INDEX = 1483;  // "Open INDEX.HTM"
// "Build": what the job writes
constexpr int IDC_WEB_BUILD_ALL = 1816;          // "All"
constexpr int IDC_WEB_BUILD_BACKGROUNDS = 1817;  // "Backgrounds"
constexpr int IDC_WEB_BUILD_HTML = 1818;         // "HTML"
constexpr int IDC_WEB_BUILD_IMAGES = 1819;       // "Images"
constexpr int IDC_WEB_BUILD_THUMBNAILS = 1820;   // "Thumbnails"

// The parts a job writes (C_FileJobList::StartWebGallery)
constexpr int kWebPartsHtml = 1;
constexpr int kWebPartsImages = 2;
constexpr int kWebPartsThumbnails = 4;
constexpr int kWebPartsBackgrounds = 8;
constexpr int kWebPartsAll = 255;

// Site > Index Page (also context menu 217)
constexpr UINT ID_WEB_INDEX_HEADING = 1022;          // "&Heading..."
constexpr UINT ID_WEB_INDEX_HEADING_TABLE = 749;     // "Heading Ta&ble..."
constexpr UINT ID_WEB_INDEX_TEXT = 1020;             // "Te&xt..."
constexpr UINT ID_WEB_INDEX_THUMBNAILS = 1021;       // "T&humbnails..."
constexpr UINT ID_WEB_INDEX_THUMBNAIL_TABLE = 1019;  // "Thumbnail T&able..."
constexpr UINT ID_WEB_INDEX_BACKGROUND = 1018;       // "&Background..."
// Site > Image Pages (also context menu 218)
constexpr UINT ID_WEB_IMAGE_HEADING = 1017;       // "&Heading..."
constexpr UINT ID_WEB_IMAGE_HEADING_TABLE = 745;  // "Heading Ta&ble..."
constexpr UINT ID_WEB_IMAGE_TEXT = 1016;          // "Te&xt..."
constexpr UINT ID_WEB_IMAGE_IMAGES = 1024;        // "Images..."
constexpr UINT ID_WEB_IMAGE_TABLE = 1015;         // "Image T&able..."
constexpr UINT ID_WEB_IMAGE_BACKGROUND = 1023;    // "&Background..."
