#pragma once
// Ids of the web gallery's settings: the registry key prefixes of its part
// records (section "Web", IDS_SEC_WEB) and the default title. The numbers are
// the program's own.

#include "platform/Win32Types.h"

constexpr UINT IDS_WEB_INDEX_HEAD = 2470;        // "IndexHead"
constexpr UINT IDS_WEB_IMAGE_HEAD = 2468;        // "ImageHead"
constexpr UINT IDS_WEB_INDEX_HEADER_TBL = 2197;  // "IndexHeaderTbl"
constexpr UINT IDS_WEB_IMG_HEADER_TBL = 2201;    // "ImgHeaderTbl"
constexpr UINT IDS_WEB_IMAGE_TBL = 2202;         // "ImageTbl"
constexpr UINT IDS_WEB_THUMB_TBL = 2440;         // "ThumbTbl"
constexpr UINT IDS_WEB_THUMB_IMAGE = 2472;       // "ThumbImage"
constexpr UINT IDS_WEB_FULL_IMAGE = 2467;        // "Fullimage"
constexpr UINT IDS_WEB_INDEX_BKGND = 2213;       // "IndexBkgnd"
constexpr UINT IDS_WEB_IMAGE_BKGND = 2203;       // "ImageBkgnd"
constexpr UINT IDS_WEB_GALLERY_TITLE = 2112;     // "Web Gallery"
