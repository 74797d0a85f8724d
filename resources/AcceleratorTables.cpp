#include "resources/AcceleratorTables.h"

#include <algorithm>
#include <iterator>

using namespace accel;

namespace {

constexpr BYTE kKey = kVirtKey;
constexpr BYTE kCtrl = kVirtKey | kControl;
constexpr BYTE kShiftKey = kVirtKey | kShift;
constexpr BYTE kCtrlShift = kVirtKey | kControl | kShift;
constexpr BYTE kShiftAlt = kVirtKey | kShift | kAlt;
constexpr BYTE kAltKey = kVirtKey | kAlt;
constexpr BYTE kChar = 0;

// The main window's keys: the key names of its menu items (menu 100), then
// the classic second keys of the clipboard and undo commands and F1 for help.
std::vector<AcceleratorRow> MainMenuKeys() {
    return {
        {kCtrl, 'N', 57600},          // File/New
        {kCtrl, 'O', 57601},          // File/Open...
        {kCtrl, 'B', 603},            // File/Browse
        {kCtrl, 'G', 600},            // File/Catalog...
        {kCtrl, 'S', 57603},          // File/Save
        {kCtrl, kDelete, 602},        // File/Delete...
        {kCtrl, 'P', 57607},          // File/Print...
        {kCtrl, 'Z', 57643},          // Edit/Undo
        {kCtrl, 'Y', 57644},          // Edit/Redo
        {kCtrl, 'X', 57635},          // Edit/Cut
        {kCtrl, 'C', 57634},          // Edit/Copy
        {kCtrl, 'M', 573},            // Edit/Copy Merged
        {kCtrl, 'V', 57637},          // Edit/Paste as a New Image
        {kCtrl, 'E', 582},            // Edit/Paste/As a New Selection
        {kCtrl, 'L', 581},            // Edit/Paste/As a New Layer
        {kCtrl, 'T', 33433},          // Edit/Paste/As a New Object
        {kCtrl, 'A', 583},            // Edit/Paste/As a Selection Area
        {kCtrl, 'I', 584},            // Edit/Paste/Into Selection
        {kKey, kDelete, 575},         // Edit/Clear
        {kKey, kF1 + 4, 813},         // Edit/Refresh
        {kCtrlShift, 'T', 59392},     // View/Dockable Toolbars/Main Toolbar
        {kCtrlShift, 'D', 558},       // View/Dockable Toolbars/Draw Toolbar
        {kCtrlShift, 'C', 536},       // View/Dockable Toolbars/Color Selection
        {kCtrlShift, 'O', 969},       // View/Dockable Toolbars/Draw Options
        {kCtrlShift, 'U', 980},       // View/Floating Palettes/Undo Palette
        {kCtrlShift, 'L', 972},       // View/Floating Palettes/Layer Palette
        {kCtrlShift, 'P', 33299},     // View/Floating Palettes/Plug-in Palette
        {kCtrlShift, 'B', 922},       // View/Brush Palette
        {kCtrlShift, 'X', 33846},     // View/Exif Palette
        {kCtrlShift, 'H', 971},       // View/Hide Tools
        {kCtrlShift, 'F', 577},       // View/Full Screen
        {kCtrlShift, 'E', 966},       // View/Center
        {kCtrlShift, 'Z', 997},       // View/Zoom Off
        {kCtrlShift, 'R', 975},       // View/Rulers
        {kCtrlShift, 'G', 970},       // View/Grid
        {kCtrlShift, 'M', 1980},      // View/Selection Marquee
        {kKey, kSpace, 501},          // Image/Animate
        {kShiftKey, 'L', 907},        // Selection/Select All
        {kShiftKey, 'N', 909},        // Selection/Select None
        {kShiftKey, 'I', 902},        // Selection/Invert Selection
        {kShiftKey, 'M', 910},        // Selection/All Similar
        {kShiftKey, 'G', 901},        // Selection/Grow Similar
        {kShiftKey, 'J', 887},        // Selection/Anti-Alias
        {kShiftKey, 'F', 898},        // Selection/Soften
        {kShiftKey, 'B', 908},        // Selection/Edit/Boundary...
        {kShiftKey, 'Y', 892},        // Selection/Edit/Change Opacity...
        {kShiftKey, 'Z', 886},        // Selection/Edit/Colorize...
        {kShiftKey, 'S', 692},        // Selection/Edit/Drop Shadow...
        {kShiftKey, 'P', 893},        // Selection/Edit/Expand/Contract...
        {kShiftKey, 'H', 896},        // Selection/Edit/Feather...
        {kShiftKey, 'D', 895},        // Selection/Edit/Get from Editor...
        {kShiftKey, 'K', 899},        // Selection/Edit/Threshold...
        {kShiftKey, 'X', 891},        // Selection/Cut from Layer
        {kShiftKey, 'C', 889},        // Selection/Copy from Layer
        {kShiftKey, 'V', 905},        // Selection/Paste to Layer
        {kShiftKey, 'E', 894},        // Selection/Copy to Editor
        {kShiftKey, 'O', 904},        // Selection/Open...
        {kShiftKey, 'A', 906},        // Selection/Save As...
        {kCtrlShift, 'A', 1026},      // Window/Auto Fit
        {kAltKey, kBack, 57643},      // Undo (no menu item)
        {kShiftAlt, kBack, 57644},    // Redo (no menu item)
        {kShiftKey, kDelete, 57635},  // Cut (no menu item)
        {kCtrl, kInsert, 57634},      // Copy (no menu item)
        {kKey, kF1, 57670},           // Help (no menu item)
    };
}

AcceleratorResource Table100() {
    return {100, MainMenuKeys()};
}

// The image windows' keys: their menus carry the main menu's items with the
// same key names, and the image view adds its keyboard-only commands.
AcceleratorResource Table101() {
    AcceleratorResource table{101, MainMenuKeys()};
    const AcceleratorRow viewKeys[] = {
        {kKey, kReturn, 879},     // apply (modal edit, Simple Crop, path)
        {kKey, kEscape, 592},     // discard the modal edit, stop the animation
        {kKey, kHome, 701},       // page left
        {kCtrl, kHome, 701},      // left end
        {kKey, kEnd, 589},        // page right
        {kCtrl, kEnd, 589},       // right end
        {kKey, kPrior, 824},      // page up
        {kCtrl, kPrior, 824},     // top
        {kKey, kNext, 823},       // page down
        {kCtrl, kNext, 823},      // bottom
        {kKey, kUp, 963},         // line up
        {kKey, kDown, 556},       // line down
        {kKey, kLeft, 763},       // line left
        {kKey, kRight, 880},      // line right
        {kAltKey, kHome, 720},    // first frame
        {kAltKey, kEnd, 721},     // last frame
        {kAltKey, kNext, 722},    // next frame
        {kAltKey, kPrior, 723},   // previous frame
        {kKey, kSubtract, 1028},  // zoom out
        {kKey, kAdd, 1029},       // zoom in
        {kShiftKey, 'R', 890},    // replace the active layer with the selection
        {kChar, '[', 550},        // path: magnetic radius - 1
        {kChar, ']', 747},        // path: magnetic radius + 1
        {kChar, 27, 549},         // path: Ctrl+[, magnetic contrast - 10
        {kChar, 29, 746},         // path: Ctrl+], magnetic contrast + 10
        {kChar, '{', 551},        // path: free-path tolerance - 0.5
        {kChar, '}', 748},        // path: free-path tolerance + 0.5
    };
    table.rows.insert(table.rows.end(), std::begin(viewKeys), std::end(viewKeys));
    return table;
}

// The catalog windows' keys: navigation (also with Shift or Ctrl, which the
// view reads itself to extend or toggle the selection), the Catalog and View
// commands, the original-image adjustments on the numeric keypad.
AcceleratorResource Table103() {
    AcceleratorResource table{103, {}};
    const struct {
        WORD key;
        WORD cmd;
    } navigation[] = {{kHome, 701}, {kEnd, 589},  {kLeft, 763},  {kRight, 880}, {kSpace, 880},
                      {kUp, 963},   {kDown, 556}, {kPrior, 824}, {kNext, 823}};
    for (const auto& key : navigation) {
        table.rows.push_back({kKey, key.key, key.cmd});
        table.rows.push_back({kShiftKey, key.key, key.cmd});
        table.rows.push_back({kCtrl, key.key, key.cmd});
    }
    const AcceleratorRow commands[] = {
        {kKey, kReturn, 590},         // open the current record's file
        {kShiftKey, kReturn, 525},    // Properties
        {kAltKey, kReturn, 526},      // Record Properties
        {kKey, kDelete, 523},         // Remove Records
        {kShiftKey, kDelete, 522},    // Delete Files
        {kKey, kDivide, 506},         // gamma down
        {kKey, kMultiply, 507},       // gamma up
        {kShiftKey, kDivide, 538},    // contrast down
        {kShiftKey, kMultiply, 539},  // contrast up
        {kShiftKey, 'F', 519},        // Scan Folder
        {kShiftKey, 'L', 528},        // Select All Records
        {kShiftKey, 'N', 524},        // Find Record
        {kShiftKey, 'S', 529},        // Sort Records
        {kShiftKey, 'T', 527},        // Repeat Find
        {kShiftKey, 'U', 531},        // Update / Stop Update
        {kShiftKey, 'W', 530},        // Start Slideshow
        {kCtrlShift, 'I', 974},       // Original Image
        {kCtrlShift, 'N', 978},       // Both Thumbnail and Title
        {kCtrlShift, 'U', 977},       // Thumbnail Only
        {kCtrlShift, 'Y', 979},       // Title Only
        {kKey, kF1, 57670},           // Help
    };
    table.rows.insert(table.rows.end(), std::begin(commands), std::end(commands));
    return table;
}

// The browser windows' keys: its menu's view, order and pane commands. Keys
// not here (Ctrl+B, Ctrl+O ...) fall through to the main window's table.
AcceleratorResource Table104() {
    constexpr BYTE kCtrlAlt = kVirtKey | kControl | kAlt;
    return {104,
            {
                {kCtrl, 'A', 587},        // Select All
                {kCtrlAlt, 'A', 772},     // Ascending Order
                {kCtrlShift, 'A', 1026},  // Auto Fit
                {kCtrlAlt, 'D', 773},     // by Date
                {kCtrl, 'I', 579},        // Invert Selection
                {kCtrl, 'N', 608},        // New Folder
                {kCtrlAlt, 'N', 774},     // by Name
                {kCtrlAlt, 'S', 777},     // Descending Order
                {kCtrlAlt, 'T', 776},     // by Type
                {kCtrl, kBack, 840},      // Parent Folder
                {kKey, kF1 + 9, 782},     // Small Icons
                {kKey, kF1 + 10, 780},    // List
                {kKey, kF1 + 11, 778},    // Details
                {kKey, kF1 + 1, 586},     // Rename (file list and folder tree)
                {kKey, kF1 + 4, 781},     // Refresh
                {kKey, kF1 + 8, 779},     // Thumbnails
                {kKey, kTab, 815},        // next pane
                {kShiftKey, kTab, 858},   // previous pane
                {kCtrlAlt, 'Z', 775},     // by Size
            }};
}

// The web page windows' keys: their menu's key names, the zoom keys of the
// numeric keypad and the keyboard scroll commands (the view reads Ctrl
// itself to scroll to the end).
AcceleratorResource Table108() {
    return {108,
            {
                {kCtrl, 'Z', 57643},      // Edit/Undo
                {kCtrl, 'Y', 57644},      // Edit/Redo
                {kCtrl, 'X', 57635},      // Edit/Cut
                {kCtrl, 'C', 57634},      // Edit/Copy
                {kCtrl, 'T', 33433},      // Edit/Paste/As a New Object
                {kKey, kDelete, 575},     // Edit/Clear
                {kCtrlShift, 'R', 975},   // View/Rulers
                {kCtrlShift, 'G', 970},   // View/Grid
                {kCtrlShift, 'E', 966},   // View/Center
                {kCtrlShift, 'Z', 997},   // View/Zoom Off
                {kCtrlShift, 'A', 1026},  // Window/Auto Fit
                {kKey, kAdd, 1029},       // zoom in
                {kKey, kSubtract, 1028},  // zoom out
                {kKey, kHome, 701},       // page left
                {kCtrl, kHome, 701},      // left end
                {kKey, kEnd, 589},        // page right
                {kCtrl, kEnd, 589},       // right end
                {kKey, kPrior, 824},      // page up
                {kCtrl, kPrior, 824},     // top
                {kKey, kNext, 823},       // page down
                {kCtrl, kNext, 823},      // bottom
                {kKey, kLeft, 763},       // line left
                {kKey, kRight, 880},      // line right
                {kKey, kUp, 963},         // line up
                {kKey, kDown, 556},       // line down
            }};
}

// The job windows' keys (105, 106, 109): Refresh and Auto Fit of their menu;
// the rest fall through to the main window's table.
AcceleratorResource JobTable(UINT id) {
    return {id,
            {
                {kCtrlShift, 'A', 1026},  // Auto Fit
                {kKey, kF1 + 4, 813},     // Refresh
            }};
}

}  // namespace

const std::vector<AcceleratorResource>& BuiltInAcceleratorTables() {
    static const std::vector<AcceleratorResource> tables{Table100(), Table101(),    Table103(),
                                                         Table104(), JobTable(105), JobTable(106),
                                                         Table108(), JobTable(109)};
    return tables;
}

const AcceleratorResource* FindAcceleratorResource(UINT id) {
    const std::vector<AcceleratorResource>& tables = BuiltInAcceleratorTables();
    auto found = std::lower_bound(tables.begin(), tables.end(), id,
                                  [](const AcceleratorResource& table, UINT key) { return table.id < key; });
    return found != tables.end() && found->id == id ? &*found : nullptr;
}
