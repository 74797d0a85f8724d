#pragma once
// Resource ids: strings, dialogs and their controls. The numbers are the
// program's own and appear in stored settings, so they never change.

#include "platform/Win32Types.h"

// Settings sections
constexpr UINT IDS_SEC_FILE = 45001;
constexpr UINT IDS_SEC_COLORCONV = 45009;
constexpr UINT IDS_SEC_COLORDEPTH = 45018;
constexpr UINT IDS_SEC_SELECTIONS = 45025;
constexpr UINT IDS_SEC_WINDOWS = 45029;
constexpr UINT IDS_SEC_TOOLS = 45035;
constexpr UINT IDS_SEC_DRAW_OPTIONS = 45037;
constexpr UINT IDS_SEC_RECENT_FOLDER_LIST = 45047;
constexpr UINT IDS_SEC_IMAGESIZE = 45076;
constexpr UINT IDS_SEC_IMAGEFILTERS = 45082;
constexpr UINT IDS_SEC_PREFERENCES = 45088;
constexpr UINT IDS_SEC_COLOROPERATIONS = 45099;
constexpr UINT IDS_SEC_PALETTE = 45115;
constexpr UINT IDS_SEC_SPECIALEFFECTS = 45129;
constexpr UINT IDS_SEC_FILETYPES = 45133;
constexpr UINT IDS_SEC_CATALOGS = 45142;
constexpr UINT IDS_SEC_DLGPOS = 45157;
constexpr UINT IDS_SEC_WEB = 45301;
constexpr UINT IDS_SEC_SLIDESHOW = 45338;
constexpr UINT IDS_SEC_CONTACTSHEET = 45344;
constexpr UINT IDS_SEC_BROWSE = 45347;
constexpr UINT IDS_SEC_LAYERS = 45399;
constexpr UINT IDS_SEC_DEFORMATIONS = 45400;
constexpr UINT IDS_SEC_OBJECT = 45402;
constexpr UINT IDS_SEC_BATCH_PRINT = 45445;
constexpr UINT IDS_SEC_SCREENSAVER = 45483;

// Settings keys
constexpr UINT IDS_KEY_MAIN = 45030;
constexpr UINT IDS_KEY_USERDEFNAME = 45086;  // pattern with one %d
constexpr UINT IDS_KEY_NMRU = 45140;
constexpr UINT IDS_KEY_DLGPOS_FORMAT = 45158;  // key of a captionless window, with its id
constexpr UINT IDS_KEY_BRUSHFILENAME = 45169;
constexpr UINT IDS_KEY_DFORMIOFILENAME = 45286;
constexpr UINT IDS_KEY_FILETYPES_BMP = 45134;  // "FileTypes" option groups
constexpr UINT IDS_KEY_FILETYPES_JPG = 45136;
constexpr UINT IDS_KEY_FILETYPES_PBM = 45137;
constexpr UINT IDS_KEY_FILETYPES_GIF = 45135;
constexpr UINT IDS_KEY_FILETYPES_TIF = 45138;
constexpr UINT IDS_KEY_FILETYPES_KZR = 45408;

// Option groups and records kept key by key
constexpr UINT IDS_KEY_PRESERVEASPECT = 45079;
constexpr UINT IDS_KEY_RESAMPLE = 45080;
constexpr UINT IDS_KEY_USERDEFSPEC = 45087;          // pattern with one %d
constexpr UINT IDS_KEY_PREDEFPARAM = 45101;          // pattern with one %d
constexpr UINT IDS_KEY_USERDEFNAME_COLOROP = 45103;  // pattern with one %d
constexpr UINT IDS_KEY_USERDEFSTART = 45104;
constexpr UINT IDS_KEY_USERDEFPARAM = 45105;
constexpr UINT IDS_KEY_USERDEFNEWRED = 45106;
constexpr UINT IDS_KEY_USERDEFNEWGREEN = 45107;
constexpr UINT IDS_KEY_USERDEFNEWBLUE = 45108;
constexpr UINT IDS_KEY_SWAPENTRIES = 45116;
constexpr UINT IDS_KEY_DELETEENTRIES = 45117;
constexpr UINT IDS_KEY_SORTENTRIES = 45118;
constexpr UINT IDS_KEY_SORTENTRIESEXPR = 45119;
constexpr UINT IDS_KEY_IMAGEOPERATION = 45128;
constexpr UINT IDS_KEY_BUTTONIZE = 45130;
constexpr UINT IDS_KEY_DROPSHADOW = 45131;
constexpr UINT IDS_KEY_MOTIONBLUR = 45132;
constexpr UINT IDS_KEY_TRUECOLORS = 45141;
constexpr UINT IDS_KEY_CATALOG_SORT = 45143;
constexpr UINT IDS_KEY_CATALOG_OPTIONS = 45144;
constexpr UINT IDS_KEY_LASTLOCATION = 45145;
constexpr UINT IDS_KEY_CATALOG_CONVERSION = 45146;
constexpr UINT IDS_KEY_CONVERTFOLDER = 45147;
constexpr UINT IDS_KEY_CUSTOMCOLORS = 45152;
constexpr UINT IDS_KEY_NEWIMAGEBKGND = 45190;
constexpr UINT IDS_KEY_MOSAICANTIQUE = 45238;
constexpr UINT IDS_KEY_MOSAICGLASS = 45239;
constexpr UINT IDS_KEY_FEEDBACK = 45240;
constexpr UINT IDS_KEY_WEAVE = 45324;
constexpr UINT IDS_KEY_SKETCH = 45326;
constexpr UINT IDS_KEY_EDGEGLOW = 45328;
constexpr UINT IDS_KEY_EDGEFILL = 45330;
constexpr UINT IDS_KEY_DENSITYUNIT = 45405;
constexpr UINT IDS_KEY_DENSITYVAL = 45415;
constexpr UINT IDS_KEY_TRANSPARENTBACK = 45416;
constexpr UINT IDS_KEY_MEASUREUNIT = 45417;
constexpr UINT IDS_KEY_NEWIMGW = 45418;
constexpr UINT IDS_KEY_NEWIMGH = 45419;
constexpr UINT IDS_KEY_NEWIMGNC = 45420;
constexpr UINT IDS_KEY_RESALLLAYERS = 45434;
constexpr UINT IDS_KEY_RESUNIT = 45435;
constexpr UINT IDS_KEY_RESPW = 45436;
constexpr UINT IDS_KEY_RESPH = 45437;
constexpr UINT IDS_KEY_REDUNIT = 45438;
constexpr UINT IDS_KEY_REDPW = 45439;
constexpr UINT IDS_KEY_REDPH = 45440;
constexpr UINT IDS_KEY_REDASPECT = 45441;
// Effect and deformation groups are keyed by their dialog captions.
constexpr UINT IDS_KEY_CURLYQS = 2449;
constexpr UINT IDS_KEY_RIPPLE = 2484;
constexpr UINT IDS_KEY_SPIKYHALO = 2485;
constexpr UINT IDS_KEY_WAVE = 2486;
constexpr UINT IDS_KEY_WHIRL = 2489;
constexpr UINT IDS_KEY_WARP = 2490;
constexpr UINT IDS_KEY_SEAMLESSPATTERN = 2492;
constexpr UINT IDS_KEY_BLINDS = 2493;
constexpr UINT IDS_KEY_GRADIENTCOLORIZE = 2494;
constexpr UINT IDS_KEY_PUZZLE = 2560;
// Fill-style groups of "Draw Options", foreground and background of each use.
constexpr UINT IDS_KEY_GRADFILLDATA = 45126;
constexpr UINT IDS_KEY_BKGRADFILLDATA = 45452;
constexpr UINT IDS_KEY_SELFILLGRAD = 45205;
constexpr UINT IDS_KEY_SELBKFILLGRAD = 45450;
constexpr UINT IDS_KEY_GLOBALGFD = 45451;
constexpr UINT IDS_KEY_GLOBALBKGFD = 45453;
constexpr UINT IDS_KEY_SPRAYGFD = 45457;
constexpr UINT IDS_KEY_SPRAYBKGFD = 45458;
constexpr UINT IDS_KEY_BRUSHGFD = 45459;
constexpr UINT IDS_KEY_BRUSHBKGFD = 45460;
constexpr UINT IDS_KEY_TEXTGFD = 45461;
constexpr UINT IDS_KEY_TEXTBKGFD = 45462;
constexpr UINT IDS_KEY_LINEGFD = 45463;
constexpr UINT IDS_KEY_LINEBKGFD = 45464;
constexpr UINT IDS_KEY_SHAPEGFD = 45465;
constexpr UINT IDS_KEY_SHAPEBKGFD = 45466;
constexpr UINT IDS_KEY_PENCILGFD = 45467;
constexpr UINT IDS_KEY_PENCILBKGFD = 45468;
constexpr UINT IDS_KEY_CLONEGFD = 45470;
constexpr UINT IDS_KEY_CLONEBKGFD = 45471;
constexpr UINT IDS_KEY_PATHGFD = 45472;
constexpr UINT IDS_KEY_PATHBKGFD = 45473;

// Messages and titles
constexpr UINT IDS_BAD_FILE_CHARS = 45090;
constexpr UINT IDS_NEW_GRADIENT = 60072;
// The paper-size combo's entries (first to last) and its custom label.
constexpr UINT IDS_PAPER_LETTER = 60043;
constexpr UINT IDS_PAPER_LEGAL = 60044;
constexpr UINT IDS_PAPER_A4 = 60045;
constexpr UINT IDS_PAPER_POSTCARD = 60046;
constexpr UINT IDS_PAPER_TABLOID = 60047;
constexpr UINT IDS_PAPER_CUSTOM = 60048;
constexpr UINT IDS_NO_TEXTURE = 56002;
constexpr UINT IDS_CURRENT_ENTRY = 2497;  // the custom first entry of picture combos
constexpr UINT IDS_LIBRARY_NAME_TAKEN = 60091;
constexpr UINT IDS_LIBRARY_NEW_NAME = 60092;

// The library manager: captions, item file prompts and the remembered item file
constexpr UINT IDS_LIBRARY_TEXTURES = 33387;
constexpr UINT IDS_LIBRARY_PATTERNS = 33362;
constexpr UINT IDS_OPEN_TEXTURE_FILE = 60090;
constexpr UINT IDS_TEXTURE_FILE_EXT = 2504;
constexpr UINT IDS_TEXTURE_FILE_FILTER = 2505;
constexpr UINT IDS_OPEN_PATTERN_FILE = 2506;
constexpr UINT IDS_PATTERN_FILE_EXT = 2507;
constexpr UINT IDS_PATTERN_FILE_FILTER = 2508;
constexpr UINT IDS_SAVE_TEXTURE_FILE = 2510;
constexpr UINT IDS_SAVE_PATTERN_FILE = 2511;
constexpr UINT IDS_KEY_TEXIOFILENAME = 45247;
constexpr UINT IDS_KEY_PATIOFILENAME = 45255;

// Formula engine: status texts 60006..60021 (ids equal the status codes),
// constant names and the nineteen function names in function-index order
constexpr UINT IDS_EXPR_FIRST_STATUS = 60006;
constexpr UINT IDS_EXPR_CONST_E = 60022;
constexpr UINT IDS_EXPR_CONST_PI = 60023;
constexpr UINT IDS_EXPR_FUNC_FIRST = 60024;  // "Sqrt" .. 60042 "Htan"

// Common buttons
constexpr int IDC_OK = 1;
constexpr int IDC_CANCEL = 2;

// Progress dialog
constexpr UINT IDD_PROGRESS = 2512;
constexpr int IDC_PROGRESS_TEXT = 2512;
constexpr int IDC_PROGRESS_BAR = 2513;
constexpr int IDC_PROGRESS_PERCENT = 2514;

// Name prompt
constexpr UINT IDD_NAME_PROMPT = 2491;
constexpr int IDC_NAME_EDIT = 1264;

// Application: the document templates (each template's document string is
// the string-table entry of its id), the File commands it handles and its dialogs
constexpr UINT IDR_IMAGE_TYPE = 101;
constexpr UINT IDR_CATALOG_TYPE = 103;
constexpr UINT IDR_BROWSER_TYPE = 104;
constexpr UINT IDR_CONTACTSHEET_TYPE = 105;
constexpr UINT IDR_SLIDESHOW_TYPE = 106;
constexpr UINT IDR_WEBGALLERY_TYPE = 107;
constexpr UINT IDR_WEBPAGE_TYPE = 108;
constexpr UINT IDR_BATCHPRINT_TYPE = 109;
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_ACQUIRE = 599;
constexpr UINT ID_FILE_SELECT_SOURCE = 622;
constexpr UINT ID_FILE_BROWSE = 603;
constexpr UINT ID_FILE_CATALOG = 600;
constexpr int ID_HELP = 57670;  // every dialog's Help button
constexpr UINT IDS_HELP_FILE_NAME = 45569;
constexpr UINT IDS_HELP_FILE_MISSING = 2302;
constexpr UINT IDS_OUT_OF_MEMORY = 42001;
constexpr UINT IDS_WRITE_ERROR = 2159;  // a file or a preference that could not be written
constexpr UINT IDS_CATALOG_EXT = 2056;
constexpr UINT IDS_CATALOG_FILTER = 2057;
constexpr UINT IDS_SELECT_CATALOG = 2059;
constexpr UINT IDD_NEW_DOC_TYPE = 1954;
constexpr int IDC_NEWDOC_CATALOG = 1787;
constexpr int IDC_NEWDOC_CONTACTSHEET = 1788;
constexpr int IDC_NEWDOC_IMAGE = 1789;
constexpr int IDC_NEWDOC_WEBPAGE = 1790;
constexpr int IDC_NEWDOC_SLIDESHOW = 1791;
constexpr int IDC_NEWDOC_WEBGALLERY = 1792;
constexpr int IDC_NEWDOC_BATCHPRINT = 1793;
constexpr UINT IDD_OPEN_BROWSE = 1867;
constexpr int IDC_AUTOBROWSE_OPEN = 1112;
constexpr int IDC_AUTOBROWSE_PROMPT = 1134;
constexpr int IDC_AUTOBROWSE_NEVER = 1250;

// Preference dialogs of the frame: Mouse Pointers and Recent File List
constexpr UINT ID_PREF_MOUSE_POINTERS = 615;
constexpr UINT ID_PREF_RECENT_FILES = 809;
constexpr UINT IDD_MOUSE_POINTERS = 1930;
constexpr int IDC_BRUSHPTR_NORMAL = 1137;  // brush pointer group, in value order
constexpr int IDC_BRUSHPTR_PRECISION = 1146;
constexpr int IDC_BRUSHPTR_IMAGE = 1136;
constexpr int IDC_BRUSHPTR_THRESHOLD = 1149;
constexpr int IDC_BRUSHPTR_OUTLINE = 1138;
constexpr int IDC_PAINTPTR_SAME = 1144;  // paint pointer group, in value order
constexpr int IDC_PAINTPTR_NORMAL = 1141;
constexpr int IDC_PAINTPTR_PRECISION = 1143;
constexpr int IDC_PAINTPTR_IMAGE = 1140;
constexpr int IDC_PAINTPTR_THRESHOLD = 1145;
constexpr int IDC_PAINTPTR_OUTLINE = 1142;
constexpr int IDC_PAINTPTR_HIDE = 1139;
constexpr int IDC_OTHERPTR_NORMAL = 1501;  // other pointer group, in value order
constexpr int IDC_OTHERPTR_PRECISION = 1502;
constexpr UINT IDD_RECENT_FILES = 1931;
constexpr int IDC_RECENT_COUNT = 1264;
constexpr int IDC_RECENT_COUNT_SPIN = 1722;

// File Type Associations dialog and its command
constexpr UINT ID_PREF_FILE_TYPES = 613;
constexpr UINT IDD_FILE_TYPES = 1896;
constexpr int IDC_FILE_TYPE_LIST = 1414;
constexpr int IDC_CHECK_ALL_TYPES = 1152;
constexpr int IDC_UNCHECK_ALL_TYPES = 1153;

// Manage Print Areas dialog (Image > Print Areas) and its rename prompt's title
constexpr UINT IDD_PRINT_AREAS = 2610;
constexpr int IDC_PRINT_AREA_LIST = 1414;
constexpr int IDC_PRINT_AREA_PREVIEW = 1328;
constexpr int IDC_PRINT_AREA_RENAME = 1152;
constexpr int IDC_PRINT_AREA_DELETE = 1153;
constexpr int IDC_PRINT_AREA_CROP = 1154;
constexpr int IDC_PRINT_AREA_REDIMENSION = 2515;
constexpr UINT IDS_RENAME_PRINT_AREA_TITLE = 57638;

// About box and the agreement text viewer
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT IDS_ABOUT_TITLE = 1998;
constexpr UINT IDD_ABOUT = 1862;
constexpr int IDC_ABOUT_AGREEMENT = 1152;
constexpr UINT IDD_AGREEMENT_TEXT = 2577;
constexpr int IDC_AGREEMENT_TEXT = 1264;

// File dialog with preview: its settings keys (section IDS_SEC_FILE), its
// template's controls and the open prompt's strings
constexpr UINT IDS_KEY_DEFDIRCHECK = 45002;
constexpr UINT IDS_KEY_DEFFMTCHECK = 45003;
constexpr UINT IDS_KEY_OPENDIR = 45004;
constexpr UINT IDS_KEY_SAVEDIR = 45005;
constexpr UINT IDS_KEY_OPENFMT = 45006;
constexpr UINT IDS_KEY_SAVEFMT = 45007;
constexpr UINT IDS_KEY_PREVIEWMODE = 45008;
constexpr UINT IDD_FILE_PREVIEW = 1897;
constexpr int IDC_FILE_PLACEHOLDER = 1119;
constexpr int IDC_FILE_NAME_EDIT = 1152;
constexpr int IDC_FILE_RECENT_FOLDERS = 2484;
constexpr int IDC_FILE_PREVIEW = 55001;
constexpr int IDC_FILE_PREVIEW_COLOR = 55002;  // preview mode radios, in mode order
constexpr int IDC_FILE_PREVIEW_GREY = 55003;
constexpr int IDC_FILE_PREVIEW_NONE = 55004;
constexpr int IDC_FILE_SAME_FOLDER = 55005;
constexpr int IDC_FILE_SAME_TYPE = 55006;
constexpr int IDC_FILE_TYPE_OPTIONS = 55007;
constexpr int IDC_FILE_COLOR_CONVERSION = 55008;
constexpr UINT IDS_OPEN_TITLE = 61440;
constexpr UINT IDS_ALL_FILES_FILTER = 61442;

// Image file formats: open/save filters 40001..40009, names 44500..44508;
// the format result codes 42100..42118 are their own string ids.
constexpr UINT IDS_FILTER_FIRST = 40001;
constexpr UINT IDS_FORMAT_NAME_BMP = 44500;

// File Format Options sheet and its pages
constexpr UINT IDD_BMP_PAGE = 1870;
constexpr int IDC_BMP_OS2 = 1128;
constexpr int IDC_BMP_WINDOWS = 1129;
constexpr UINT IDD_PBM_PAGE = 1943;
constexpr int IDC_PBM_ASCII = 1517;
constexpr int IDC_PBM_BINARY = 1518;
constexpr UINT IDD_JPG_PAGE = 1914;
constexpr int IDC_JPG_OPTIMIZE = 1345;
constexpr int IDC_JPG_GRAYSCALE = 1346;
constexpr int IDC_JPG_PROGRESSIVE = 1347;
constexpr int IDC_JPG_QUALITY = 1348;
constexpr int IDC_JPG_QUALITY_SPIN = 1349;
constexpr int IDC_JPG_KEEP_EXIF = 1350;
constexpr UINT IDD_GIF_PAGE = 1903;
constexpr UINT IDD_KZR_PAGE = 1928;
constexpr int IDC_KZR_QUALITY = 1435;
constexpr int IDC_KZR_QUALITY_SPIN = 1436;
constexpr int IDC_KZR_MODE = 2484;
constexpr int IDC_GIF_87A = 1301;
constexpr int IDC_GIF_89A = 1302;
constexpr int IDC_GIF_INTERLACED = 1303;
constexpr int IDC_GIF_TRANSPARENT = 1304;
constexpr UINT IDD_TIF_PAGE = 1969;
constexpr int IDC_TIF_LZW = 1777;
constexpr int IDC_TIF_NONE = 1778;
constexpr int IDC_TIF_PACKBITS = 1779;

// Built-in data (RC_DATA, compiled in as ":/rcdata/<id>")
constexpr int IDR_BUILTIN_GRADIENTS = 2516;
constexpr int IDR_BUILTIN_SELECTION_SHAPES = 2522;
constexpr int IDR_BUILTIN_TEXTURES = 2565;
constexpr int IDR_BUILTIN_PATTERNS = 2566;

// Filter Definition dialog (one user-defined filter) and its default name
constexpr UINT IDD_FILTER_SPEC = 1913;
constexpr int IDC_FILTER_NAME = 1213;
constexpr int IDC_FILTER_KERNEL_FIRST = 1350;  // 49 edits, row by row: 1350..1356 the top row
constexpr int IDC_FILTER_DIVISOR = 1077;
constexpr int IDC_FILTER_BIAS = 1078;
constexpr int IDC_FILTER_RGB = 1284;
constexpr UINT IDS_UNTITLED = 2452;
