#pragma once
// The web gallery's settings dialogs (jobs/ui/WebGalleryDialogs.h): the
// title strings the view hands the heading and table dialogs, and each
// dialog's template id followed by its controls. Dialogs built alike share
// the controls listed under the first of them. The numbers are the program's
// own.

#include "platform/Win32Types.h"

// Titles of the heading and table dialogs
constexpr UINT IDS_WEB_INDEX_HEAD_TITLE = 2471;        // "Index Page Heading"
constexpr UINT IDS_WEB_IMAGE_HEAD_TITLE = 2469;        // "Image Page Heading"
constexpr UINT IDS_WEB_INDEX_HEADER_TBL_TITLE = 2214;  // "Index Page Heading Table"
constexpr UINT IDS_WEB_THUMB_TBL_TITLE = 2441;         // "Thumbnail Table"
constexpr UINT IDS_WEB_IMG_HEADER_TBL_TITLE = 2208;    // "Image Page Heading Table"
constexpr UINT IDS_WEB_IMAGE_TBL_TITLE = 2211;         // "Image Table"

// Heading dialog
constexpr UINT IDD_WEB_HEADING = 1959;
constexpr int IDC_WEBHEAD_TITLE = 1675;         // "&Title"
constexpr int IDC_WEBHEAD_PHOTOGRAPHER = 1676;  // "&Photographer:"
constexpr int IDC_WEBHEAD_DATE = 1674;          // "&Date:"
constexpr int IDC_WEBHEAD_CENTER = 1823;        // "&Center Text"
constexpr int IDC_WEBHEAD_USE_COLOR = 1840;     // "Text Co&lor"
constexpr int IDC_WEBHEAD_COLOR = 1835;
constexpr int IDC_WEBHEAD_PICK_COLOR = 1815;  // "..."
constexpr int IDC_WEBHEAD_NOW = 1824;         // "&Now"
constexpr int IDC_WEBHEAD_COPY = 1204;        // "Copy From Index Page"
constexpr int IDC_WEBHEAD_DEFAULTS = 552;     // "Defaults"

// Table dialog
constexpr UINT IDD_WEB_TABLE = 1910;
constexpr int IDC_WEBTBL_SPACING = 1173;  // "Cell &Spacing:"
constexpr int IDC_WEBTBL_SPACING_SPIN = 1174;
constexpr int IDC_WEBTBL_PADDING = 1171;  // "Cell &Padding:"
constexpr int IDC_WEBTBL_PADDING_SPIN = 1172;
constexpr int IDC_WEBTBL_BORDER = 1130;  // "&Border:"
constexpr int IDC_WEBTBL_BORDER_SPIN = 1131;
constexpr int IDC_WEBTBL_USE_BKCOLOR = 1121;  // "Background &Color:"
constexpr int IDC_WEBTBL_BKCOLOR = 1122;
constexpr int IDC_WEBTBL_PICK_BKCOLOR = 1120;   // "..."
constexpr int IDC_WEBTBL_COLUMNS_LABEL = 1831;  // "Number of Columns:"
constexpr int IDC_WEBTBL_COLUMNS = 1446;
constexpr int IDC_WEBTBL_COLUMNS_SPIN = 1447;
constexpr int IDC_WEBTBL_DEFAULTS = 1230;  // "Defaults"

// Full image dialog; from "&Buttonize effect" on, the thumbnail dialog's too
constexpr UINT IDD_WEB_FULL_IMAGE = 1982;
constexpr int IDC_WEBIMG_SAME_SIZE = 1833;    // "&Same as source images (no resize)"
constexpr int IDC_WEBIMG_NOT_GREATER = 1822;  // "&Not Greater than"
constexpr int IDC_WEBIMG_MAX_SIZE = 1821;     // "240x240" .. "1200x1200"
constexpr int IDC_WEBIMG_RESIZE_PCT = 1827;   // "&Resize images to"
constexpr int IDC_WEBIMG_PERCENT = 1825;
constexpr int IDC_WEBIMG_PERCENT_SPIN = 1826;
constexpr int IDC_WEBIMG_BUTTONIZE = 1757;           // "&Buttonize effect"
constexpr int IDC_WEBIMG_BUTTONIZE_SETTINGS = 2516;  // "...": the shared buttonize settings
constexpr int IDC_WEBIMG_CAPTIONS = 1274;            // "&File Name captions"
constexpr int IDC_WEBIMG_QUALITY = 1670;             // "&Quality:"
constexpr int IDC_WEBIMG_QUALITY_SPIN = 1671;
constexpr int IDC_WEBIMG_PROGRESSIVE = 1669;  // "&Progressive"
constexpr int IDC_WEBIMG_DEFAULTS = 1230;     // "Defaults"

// Thumbnail dialog
constexpr UINT IDD_WEB_THUMBNAIL = 1984;
constexpr int IDC_WEBIMG_THUMB_SIZE = 1773;  // "&Maximum thumbnail dimensions:" "50x50" .. "240x240"
constexpr int IDC_WEBIMG_ENLARGE = 1760;     // "&Enlarge if image is smaller than max. thumbnail dims."

// Index page background dialog; all but 1205, the image pages' dialog's too
constexpr UINT IDD_WEB_BACKGROUND = 1988;
constexpr int IDC_WEBBKG_BKCOLOR = 1122;  // "&Background Color:"
constexpr int IDC_WEBBKG_PICK_BKCOLOR = 1120;
constexpr int IDC_WEBBKG_USE_LINK = 1804;  // "&Hyperlink Color:"
constexpr int IDC_WEBBKG_LINK = 1318;
constexpr int IDC_WEBBKG_PICK_LINK = 1319;
constexpr int IDC_WEBBKG_USE_VLINK = 1808;  // "&Visited Hyperlink Color:"
constexpr int IDC_WEBBKG_VLINK = 1811;
constexpr int IDC_WEBBKG_PICK_VLINK = 1812;
constexpr int IDC_WEBBKG_FROM_INDEX = 1205;  // "&Create from INDEX.JPG (located on destination folder)"
constexpr int IDC_WEBBKG_RESIZE = 1611;      // "&Resize image to make it at most:"
constexpr int IDC_WEBBKG_SIZE = 1773;        // "50x50" .. "240x240"
constexpr int IDC_WEBBKG_BUTTONIZE = 1153;   // "B&uttonize effect"
constexpr int IDC_WEBBKG_BUTTONIZE_SETTINGS = 2516;  // "...": the shared buttonize settings
constexpr int IDC_WEBBKG_SEAMLESS = 1646;            // "&Seamless Pattern effect"
constexpr int IDC_WEBBKG_OPACITY = 1480;             // "&Opacity:"
constexpr int IDC_WEBBKG_OPACITY_SPIN = 1481;
constexpr int IDC_WEBBKG_QUALITY = 1343;  // "&JPEG Quality:"
constexpr int IDC_WEBBKG_QUALITY_SPIN = 1344;
constexpr int IDC_WEBBKG_DEFAULTS = 1230;  // "Defaults"

// Image pages background dialog
constexpr UINT IDD_WEB_IMAGE_BACKGROUND = 1986;
constexpr int IDC_WEBBKG_FROM_IMAGE = 1207;  // "&Create from IMAGE.JPG (located on destination folder)"
constexpr int IDC_WEBBKG_EACH_IMAGE = 1206;  // "&Create an individual background from each image"
constexpr int IDC_WEBBKG_NONE = 1251;        // "Don't use background images on Image pages"

// Index page text dialog; all but 1334, the image page text dialog's too
constexpr UINT IDD_WEB_INDEX_TEXT = 1983;
constexpr int IDC_WEBTXT_INDEX = 1334;  // "&Include text from file INDEX.TXT (located on destination folder)"
constexpr int IDC_WEBTXT_DEFAULTS = 552;  // "Defaults"
// "Click here to Create/Edit the file INDEX.TXT" / "... IMAGE.TXT"; also the
// dialog's result when it ends by this button.
constexpr int IDC_WEBTXT_EDIT_FILE = 1268;

// Image page text dialog
constexpr UINT IDD_WEB_IMAGE_TEXT = 1987;
constexpr int IDC_WEBTXT_IMAGE = 1336;  // "&Include text from file IMAGE.TXT (located on destination folder)"
constexpr int IDC_WEBTXT_OWN = 1335;    // "Include corresponding .TXT file (same folder as image file)"
constexpr int IDC_WEBTXT_BOTH = 1333;   // "Include both IMAGE.TXT and corresponding .TXT file"
constexpr int IDC_WEBTXT_NONE = 1252;   // "&Don't include text"
