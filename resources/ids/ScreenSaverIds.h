#pragma once
// Resources of the screen-saver windows and dialogs: the settings dialog
// (2618), the Advanced Screen Saver Options dialog (2646), the names of the
// transitions, effects and frequency levels, and the built-in sample.

#include "platform/Win32Types.h"

// File > Preferences > Screen Saver: the settings dialog 2618.
constexpr UINT ID_PREF_SCREEN_SAVER = 33501;

// ---- Settings dialog 2618 ----
constexpr UINT IDD_SCREEN_SAVER_CONFIG = 2618;
constexpr int IDC_SSC_DELAY_SLIDER = 2617;   // "How often should pictures &change?"
constexpr int IDC_SSC_DELAY_TEXT = 2648;     // the delay in words
constexpr int IDC_SSC_SIZE_SLIDER = 2618;    // "How big should pictures be?"
constexpr int IDC_SSC_SIZE_TEXT = 2649;      // the size in words
constexpr int IDC_SSC_FOLDER_LABEL = 2619;   // "Use &pictures in this folder:"
constexpr int IDC_SSC_FOLDER = 2620;         // the folder
constexpr int IDC_SSC_BROWSE_FOLDER = 1152;  // "&Browse"
constexpr int IDC_SSC_SUBFOLDERS = 2571;     // "&Include pictures in sub-folders"
constexpr int IDC_SSC_USE_TEXT_FILE = 1181;  // "Instead of a folder, use pictures listed in this text file:"
constexpr int IDC_SSC_TEXT_FILE = 2647;      // the list file
constexpr int IDC_SSC_BROWSE_FILE = 1153;    // "&Browse"
constexpr int IDC_SSC_STRETCH = 1178;        // "Stretch s&mall pictures"
constexpr int IDC_SSC_SHOW_NAMES = 1179;     // "&Show file names"
constexpr int IDC_SSC_RANDOM_FRAMES = 2572;  // "Use random &frames"
constexpr int IDC_SSC_RANDOM_ORDER = 1183;   // "Use random file order"
constexpr int IDC_SSC_TRANSITIONS = 1180;    // "&Use transition effects between pictures"
constexpr int IDC_SSC_SCROLLING = 2570;  // "Allow scrolling through pictures with the &keyboard arrow keys"
constexpr int IDC_SSC_ADVANCED = 1154;   // "Advanced..."

constexpr UINT IDS_SS_BROWSE_LIST_TITLE = 45092;    // "Select Text File with List of Images"
constexpr UINT IDS_SS_BROWSE_FOLDER_TITLE = 45093;  // "Select Folder for Screen Saver Images"

// ---- Advanced Screen Saver Options dialog 2646 ----
constexpr UINT IDD_SCREEN_SAVER_OPTIONS = 2646;
constexpr int IDC_SSO_TRANSITION_COMBO = 2484;   // "Select &Transition:"
constexpr int IDC_SSO_TRANSITION_PROMPT = 2647;  // "How often should this transition be used?"
constexpr int IDC_SSO_TRANSITION_LESS = 2648;    // "Less"
constexpr int IDC_SSO_TRANSITION_LEVEL = 2617;   // the transition's level slider 0..4
constexpr int IDC_SSO_TRANSITION_MORE = 2649;    // "More"
constexpr int IDC_SSO_TRANSITION_NAME = 2650;    // the level's name
constexpr int IDC_SSO_EFFECT_COMBO = 2485;       // "Select &Effect:"
constexpr int IDC_SSO_EFFECT_PROMPT = 2651;      // "How often should this effect be used?"
constexpr int IDC_SSO_EFFECT_LESS = 2652;        // "Less"
constexpr int IDC_SSO_EFFECT_LEVEL = 2621;       // the effect's level slider 0..4
constexpr int IDC_SSO_EFFECT_MORE = 2653;        // "More"
constexpr int IDC_SSO_EFFECT_NAME = 2654;        // the level's name
constexpr int IDC_SSO_NOW_TRANSITION = 2619;     // under "Now Showing": the transition
constexpr int IDC_SSO_NOW_EFFECT = 2620;         // under "Now Showing": the effect
constexpr int IDC_SSO_HOLD_SLIDER = 2622;        // "&Hold effects on screen (before transition):"
constexpr int IDC_SSO_HOLD_TEXT = 2655;          // the hold time in words
constexpr int IDC_SSO_CHANGE_SAMPLE = 1152;      // "Change &Sample Image..."
constexpr int IDC_SSO_PREVIEW_FRAME = 1328;      // the live preview's frame (draws nothing)
constexpr int IDC_SSO_DEFAULTS = 552;            // "Defaults"

constexpr UINT IDS_SS_CHOOSE_SAMPLE_TITLE = 45560;  // "Choose Sample Image File"

// The built-in sample picture of the preview.
constexpr UINT IDR_SLIDESHOW_SAMPLE_PICTURE = 2645;

// ---- Names ----
// Transition names (string ids), not in type order.
constexpr UINT IDS_TRANSITION_FADE_IN = 45505;                       // "Fade In"
constexpr UINT IDS_TRANSITION_FADE_IN_2 = 45506;                     // "Fade In 2"
constexpr UINT IDS_TRANSITION_CONTRAST_INCREASE = 45507;             // "Contrast Increase"
constexpr UINT IDS_TRANSITION_TWIRL = 45508;                         // "Twirl"
constexpr UINT IDS_TRANSITION_PIXELATE = 45509;                      // "Pixelate"
constexpr UINT IDS_TRANSITION_HORIZONTAL_SWEEP = 45510;              // "Horizontal Sweep"
constexpr UINT IDS_TRANSITION_VERTICAL_SWEEP = 45511;                // "Vertical Sweep"
constexpr UINT IDS_TRANSITION_RECTANGULAR_SWEEP = 45512;             // "Rectangular Sweep"
constexpr UINT IDS_TRANSITION_CROSS_FADE = 45513;                    // "Cross Fade"
constexpr UINT IDS_TRANSITION_PUZZLED = 45514;                       // "Puzzled"
constexpr UINT IDS_TRANSITION_PLAYING_CARD_SLIDE = 45515;            // "Playing Card Slide"
constexpr UINT IDS_TRANSITION_INFINITY_AND_BEYOND = 45516;           // "Infinity and Beyond"
constexpr UINT IDS_TRANSITION_HALF_MIRRORS = 45517;                  // "Half Mirrors"
constexpr UINT IDS_TRANSITION_SLIDE_TO_REPLACE = 45518;              // "Slide to Replace"
constexpr UINT IDS_TRANSITION_SLIDE_FROM_OUT_OF_THE_SCREEN = 45519;  // "Slide from out of the Screen"
constexpr UINT IDS_TRANSITION_FOUR_CORNERS = 45520;                  // "Four Corners"
constexpr UINT IDS_TRANSITION_FIRE = 45521;                          // "Fire!"
constexpr UINT IDS_TRANSITION_TETRIS = 45522;                        // "Tetris"
constexpr UINT IDS_TRANSITION_AMAZED = 45523;                        // "Amazed"
// Effect names (string ids), not in effect order.
constexpr UINT IDS_EFFECT_BLANK = 45528;              // "Blank"
constexpr UINT IDS_EFFECT_SPIKY_HALO = 45529;         // "Spiky Halo"
constexpr UINT IDS_EFFECT_SKETCH = 45530;             // "Sketch"
constexpr UINT IDS_EFFECT_BLINDS = 45531;             // "Blinds"
constexpr UINT IDS_EFFECT_RIPPLE = 45532;             // "Ripple"
constexpr UINT IDS_EFFECT_TRACE_CONTOUR = 45533;      // "Trace Contour"
constexpr UINT IDS_EFFECT_GRAYSCALE = 45534;          // "Grayscale"
constexpr UINT IDS_EFFECT_WHIRL = 45535;              // "Whirl"
constexpr UINT IDS_EFFECT_EDGE_ENHANCE = 45536;       // "Edge Enhance"
constexpr UINT IDS_EFFECT_CURLY_QS = 45537;           // "Curly Qs"
constexpr UINT IDS_EFFECT_WAVE = 45538;               // "Wave"
constexpr UINT IDS_EFFECT_DIFFERENCE_EMBOSS = 45539;  // "Difference Emboss"
constexpr UINT IDS_EFFECT_EMBOSS = 45540;             // "Emboss"
constexpr UINT IDS_EFFECT_MOSAIC_ANTIQUE = 45541;     // "Mosaic Antique"
constexpr UINT IDS_EFFECT_GRADIENT_COLORIZE = 45542;  // "Gradient Colorize"
constexpr UINT IDS_EFFECT_WEAVE = 45543;              // "Weave"
constexpr UINT IDS_EFFECT_MOSAIC_GLASS = 45544;       // "Mosaic Glass"
constexpr UINT IDS_EFFECT_EDGE_FILL = 45545;          // "Edge Fill"
constexpr UINT IDS_EFFECT_EDGE_GLOW = 45546;          // "Edge Glow"
constexpr UINT IDS_EFFECT_FEATHER_BLUR = 45547;       // "Feather Blur"
constexpr UINT IDS_ALL_TRANSITIONS = 45527;           // "All Transitions"
constexpr UINT IDS_ALL_EFFECTS = 45548;               // "All Effects"
constexpr UINT IDS_NO_TRANSITION = 45549;             // "No Transition"
constexpr UINT IDS_TRANSITION_NO_EFFECTS = 45550;     // "Transition does not use effects"
constexpr UINT IDS_FREQUENCY_LEVEL_FIRST = 45551;     // "Very rarely" .. 45555 "Very frequently"
