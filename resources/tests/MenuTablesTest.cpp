/*
 * Tests the built-in menu tables, and the toolbars' commands, against the places and texts
 * expected of them. A menu is a flat list of rows in which the depth alone says which popup a row
 * belongs to; ItemsOf turns that list into items with full paths, and most of the tests compare
 * such paths. kCollected holds the expected places in the main menu and also supplies the site
 * commands for the web gallery test. The tests of form and of prompts walk BuiltInMenuTables
 * instead, so a new table comes under them without being named here. Paths contain the ampersands
 * and the tab with the shortcut, so moving a mnemonic or changing a shortcut text needs a change
 * here as well.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/AcceleratorTables.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"
#include "resources/ToolBars.h"

namespace {

// One selectable entry of a menu, without popups and separators. The id alone does not identify
// it, as 649 stands at two places in the main menu, so comparisons use id and path together.
struct MenuItem {
    UINT id;
    std::string path;  // popup texts and the item's text joined by '/'
};

// Walks the rows once and keeps the texts of the currently open popups as a stack. For "&Edit" at
// depth 0, "&Paste" at depth 1 and item 581 at depth 2, the stack holds two texts and the path
// becomes "&Edit/&Paste/As a New &Layer\tCtrl+L". If a row of depth 1 follows, the stack is cut to
// "&Edit" first, so "&Paste" no longer counts. Items come out in the order of their rows.
std::vector<MenuItem> ItemsOf(const MenuResource& menu) {
    std::vector<MenuItem> items;
    std::vector<std::string> popups;
    for (const MenuRow& row : menu.rows) {
        // Cuts the stack back to the popups that enclose this row. It must happen before the push,
        // so that a popup's text lands at the index of its own depth. A row that skipped a level
        // would get an empty name in its path; the test of well-formed rows rules that out.
        popups.resize(static_cast<size_t>(row.depth));
        if (row.flags & MF_POPUP) {
            popups.push_back(row.text);
        } else if (!(row.flags & MF_SEPARATOR)) {
            // Separators have shortened the stack like other rows but yield no item.
            std::string path;
            for (const std::string& popup : popups)
                path += popup + "/";
            items.push_back({row.id, path + row.text});
        }
    }
    return items;
}

// Every command of the program's tables with the place its menu text gives.
const std::vector<MenuItem> kCollected = {
    {711, "&Color/&Adjustments..."},
    {724, "&Color/&Curves..."},
    {714, "&Color/&Filters..."},
    {725, "&Color/&Histograms..."},
    {728, "&Color/&Palette Operations/&Delete Entries..."},
    {737, "&Color/&Palette Operations/&Gray Palette"},
    {729, "&Color/&Palette Operations/&Open..."},
    {730, "&Color/&Palette Operations/&Save..."},
    {733, "&Color/&Palette Operations/&Transparency..."},
    {649, "&Color/&Palette Operations/G&lobal Palette"},
    {732, "&Color/&Palette Operations/S&wap"},
    {731, "&Color/&Palette Operations/So&rt..."},
    {712, "&Color/&User Defined/&Adjustments"},
    {713, "&Color/&User Defined/&Filters"},
    {918, "&Color/Bac&kground Color..."},
    {707, "&Color/Color &Depth..."},
    {709, "&Color/Count Co&lors..."},
    {57634, "&Edit/&Copy\tCtrl+C"},
    {578, "&Edit/&Empty Clipboard"},
    {803, "&Edit/&Merge File List..."},
    {821, "&Edit/&Open File List..."},
    {57637, "&Edit/&Paste as a New Image\tCtrl+V"},
    {581, "&Edit/&Paste/As a New &Layer\tCtrl+L"},
    {582, "&Edit/&Paste/As a New &Selection\tCtrl+E"},
    {33433, "&Edit/&Paste/As a New Objec&t\tCtrl+T"},
    {583, "&Edit/&Paste/As a Selection &Area\tCtrl+A"},
    {584, "&Edit/&Paste/In&to Selection\tCtrl+I"},
    {57644, "&Edit/&Redo\tCtrl+Y"},
    {813, "&Edit/&Refresh\tF5"},
    {883, "&Edit/&Save File List..."},
    {57643, "&Edit/&Undo\tCtrl+Z"},
    {572, "&Edit/C&lear Undo"},
    {575, "&Edit/Cle&ar\tDel"},
    {573, "&Edit/Copy &Merged\tCtrl+M"},
    {57635, "&Edit/Cu&t\tCtrl+X"},
    {626, "&Edit/New Contact Sheet"},
    {627, "&Edit/New Slide Show"},
    {628, "&Edit/New Web Gallery"},
    {1013, "&Edit/Preview &Full Screen"},
    {33502, "&Edit/Screen Saver Vie&w"},
    {917, "&Edit/Send to &Image Editor"},
    {603, "&File/&Browse\tCtrl+B"},
    {33475, "&File/&Multiple Open/&Batch Print"},
    {605, "&File/&Multiple Open/&Contact Sheet"},
    {606, "&File/&Multiple Open/&Slide Show"},
    {607, "&File/&Multiple Open/&Web Gallery"},
    {57600, "&File/&New\tCtrl+N"},
    {57601, "&File/&Open...\tCtrl+O"},
    {57607, "&File/&Print...\tCtrl+P"},
    {599, "&File/Ac&quire"},
    {600, "&File/Catalo&g...\tCtrl+G"},
    {602, "&File/D&elete...\tCtrl+Del"},
    {57665, "&File/E&xit"},
    {33483, "&File/Multiple Acquire..."},
    {57606, "&File/Page Set&up"},
    {33850, "&File/Poste&r Print..."},
    {612, "&File/Pre&ferences/&Color Reductions..."},
    {613, "&File/Pre&ferences/&File Type Associations..."},
    {625, "&File/Pre&ferences/&Graphics File Formats..."},
    {615, "&File/Pre&ferences/&Mouse Pointers..."},
    {809, "&File/Pre&ferences/&Recent File List..."},
    {617, "&File/Pre&ferences/&Selection Marquee..."},
    {961, "&File/Pre&ferences/&Undo/Redo Levels..."},
    {614, "&File/Pre&ferences/Bac&kground Color..."},
    {616, "&File/Pre&ferences/Multiple &Open..."},
    {33501, "&File/Pre&ferences/Scr&een Saver..."},
    {57609, "&File/Print Pre&view"},
    {57616, "&File/Recent File"},
    {622, "&File/Se&lect Source"},
    {57612, "&File/Sen&d..."},
    {57664, "&Help/&About Quorvista..."},
    {699, "&Help/Visit &Web Page"},
    {501, "&Image/&Animate\tSpace"},
    {710, "&Image/&Crop"},
    {649, "&Image/&Global Palette..."},
    {727, "&Image/&Operate..."},
    {881, "&Image/&Rotate..."},
    {744, "&Image/A&nimation..."},
    {33485, "&Image/Bac&kground Image..."},
    {703, "&Image/Co&lor Channels/Combine..."},
    {33430, "&Image/Create &Pattern..."},
    {33431, "&Image/Create Te&xture..."},
    {33336, "&Image/De&formations/ &1 - CurlyQs..."},
    {33329, "&Image/De&formations/ &2 - Cylinder - Concave Hor..."},
    {33323, "&Image/De&formations/ &3 - Cylinder - Concave Ver..."},
    {33321, "&Image/De&formations/ &4 - Cylinder - Convex Hor..."},
    {33322, "&Image/De&formations/ &5 - Cylinder - Convex Ver..."},
    {33318, "&Image/De&formations/ &6 - Ellipse"},
    {33342, "&Image/De&formations/ &7 - Hexagon"},
    {33340, "&Image/De&formations/ &8 - Lozenge"},
    {33341, "&Image/De&formations/ &9 - Pentagon"},
    {33324, "&Image/De&formations/1&0 - Perspective - Horizontal..."},
    {33325, "&Image/De&formations/1&1 - Perspective - Vertical..."},
    {33319, "&Image/De&formations/1&2 - Pinch..."},
    {33320, "&Image/De&formations/1&3 - Punch..."},
    {33344, "&Image/De&formations/1&4 - Ripple..."},
    {33306, "&Image/De&formations/1&5 - Rotating Mirrors..."},
    {33326, "&Image/De&formations/1&6 - Skew - Horizontal..."},
    {33327, "&Image/De&formations/1&7 - Skew - Vertical..."},
    {33343, "&Image/De&formations/1&8 - Spiky Halo..."},
    {33328, "&Image/De&formations/1&9 - Spinning Wheel"},
    {33339, "&Image/De&formations/2&0 - Triangle"},
    {33316, "&Image/De&formations/2&1 - Twirl..."},
    {33348, "&Image/De&formations/2&2 - Warp..."},
    {33345, "&Image/De&formations/2&3 - Wave..."},
    {33347, "&Image/De&formations/2&4 - Whirl..."},
    {691, "&Image/Effec&ts/&Buttonize..."},
    {2482, "&Image/Effec&ts/&Calendar..."},
    {33313, "&Image/Effec&ts/&Edge Glow..."},
    {33308, "&Image/Effec&ts/&Feedback..."},
    {693, "&Image/Effec&ts/&Motion Blur..."},
    {738, "&Image/Effec&ts/&Photo Package..."},
    {33312, "&Image/Effec&ts/&Sketch..."},
    {33309, "&Image/Effec&ts/&Weave..."},
    {33351, "&Image/Effec&ts/B&linds..."},
    {33314, "&Image/Effec&ts/Ed&ge Fill..."},
    {33352, "&Image/Effec&ts/Gradient Colori&ze..."},
    {33311, "&Image/Effec&ts/Mosaic &Glass..."},
    {33310, "&Image/Effec&ts/Mosaic Anti&que..."},
    {33503, "&Image/Effec&ts/P&uzzle"},
    {694, "&Image/Effec&ts/Pa&ttern - Seamless"},
    {33349, "&Image/Effec&ts/Pattern - S&ymmetric"},
    {715, "&Image/Flip &Horizontal"},
    {716, "&Image/Flip &Vertical"},
    {33484, "&Image/Print Ar&eas..."},
    {734, "&Image/Re&dimension..."},
    {735, "&Image/Re&size..."},
    {736, "&Image/Resol&ution..."},
    {644, "&Layer/&Delete"},
    {758, "&Layer/&Merge All Visible"},
    {643, "&Layer/&New/&Clone Layer"},
    {650, "&Layer/&New/&Insert Layer(s)..."},
    {653, "&Layer/&New/&New Layer"},
    {33489, "&Layer/&New/Layer from &Background"},
    {648, "&Layer/&New/Layer from &Selection"},
    {33492, "&Layer/Cop&y from Background"},
    {33490, "&Layer/Copy to Bac&kground..."},
    {761, "&Layer/View &All"},
    {762, "&Layer/View &Current"},
    {784, "&Mask/&Active"},
    {787, "&Mask/&Invert"},
    {788, "&Mask/&Linked"},
    {790, "&Mask/&New/&Gray Values"},
    {791, "&Mask/&New/&Opaque (Hide All)"},
    {792, "&Mask/&New/&Transparent (Show All)"},
    {789, "&Mask/&New/From &Selection"},
    {796, "&Mask/&Protecting"},
    {797, "&Mask/&Remove"},
    {800, "&Mask/&Visible"},
    {785, "&Mask/Appl&y and Remove"},
    {794, "&Mask/Paint &On"},
    {795, "&Mask/Pr&eserve"},
    {799, "&Mask/To &Selection"},
    {33371, "&Object/&Arrange/&Invert Order"},
    {33366, "&Object/&Arrange/Bring to &Top"},
    {33364, "&Object/&Arrange/Move &Up"},
    {33365, "&Object/&Arrange/Move Do&wn"},
    {33367, "&Object/&Arrange/Send to &Bottom"},
    {33370, "&Object/&Fit Text to Curve"},
    {33356, "&Object/&Group"},
    {33363, "&Object/&Invert Selection"},
    {33359, "&Object/&Open Clip Art..."},
    {33369, "&Object/&Properties..."},
    {33360, "&Object/&Save Clip Art..."},
    {33357, "&Object/&Ungroup"},
    {2586, "&Object/Cop&y Properties/&Adjustments"},
    {2582, "&Object/Cop&y Properties/&Buttonize/&All"},
    {2583, "&Object/Cop&y Properties/&Buttonize/&Non size"},
    {2584, "&Object/Cop&y Properties/&Buttonize/&Size"},
    {2579, "&Object/Cop&y Properties/&General"},
    {2581, "&Object/Cop&y Properties/&Interior"},
    {2580, "&Object/Cop&y Properties/&Outline"},
    {2585, "&Object/Cop&y Properties/&Shadow"},
    {2587, "&Object/Cop&y Properties/&Text"},
    {33368, "&Object/E&dit/&Convert Text to Curves/&As a Whole"},
    {33418, "&Object/E&dit/&Convert Text to Curves/&Individual Characters"},
    {33372, "&Object/E&dit/&Duplicate"},
    {33400, "&Object/E&dit/&Invert Contour"},
    {33421, "&Object/E&dit/&Merge to Path"},
    {33358, "&Object/E&dit/&New From Path"},
    {33435, "&Object/E&dit/&Remove Transformation"},
    {33399, "&Object/E&dit/Cle&ar"},
    {33471, "&Object/E&dit/New From &Selection"},
    {33472, "&Object/E&dit/Restore As&pect Ratio"},
    {33496, "&Object/E&dit/Selection &From Object"},
    {33379, "&Object/La&yout/&Align/&Bottom"},
    {33376, "&Object/La&yout/&Align/&Horizontal Center"},
    {33374, "&Object/La&yout/&Align/&Left"},
    {33375, "&Object/La&yout/&Align/&Right"},
    {33377, "&Object/La&yout/&Align/&Top"},
    {33378, "&Object/La&yout/&Align/&Vertical Center"},
    {33384, "&Object/La&yout/&Make Same Size/&Both"},
    {33383, "&Object/La&yout/&Make Same Size/&Height"},
    {33382, "&Object/La&yout/&Make Same Size/&Width"},
    {33380, "&Object/La&yout/&Space Evenly/&Across"},
    {33416, "&Object/La&yout/&Space Evenly/&Diagonal"},
    {33381, "&Object/La&yout/&Space Evenly/&Down"},
    {33408, "&Object/La&yout/Posi&tion in Image/&Bottom Edge"},
    {33411, "&Object/La&yout/Posi&tion in Image/&Center"},
    {33385, "&Object/La&yout/Posi&tion in Image/&Horizontal Center"},
    {33409, "&Object/La&yout/Posi&tion in Image/&Left Edge"},
    {33410, "&Object/La&yout/Posi&tion in Image/&Right Edge"},
    {33407, "&Object/La&yout/Posi&tion in Image/&Top Edge"},
    {33386, "&Object/La&yout/Posi&tion in Image/&Vertical Center"},
    {33412, "&Object/La&yout/Posi&tion in Image/L&eft Top Corner"},
    {33414, "&Object/La&yout/Posi&tion in Image/Le&ft Bottom Corner"},
    {33413, "&Object/La&yout/Posi&tion in Image/R&ight Top Corner"},
    {33415, "&Object/La&yout/Posi&tion in Image/Ri&ght Bottom Corner"},
    {33468, "&Object/La&yout/Ti&le/&Bottom Edge"},
    {33465, "&Object/La&yout/Ti&le/&Left Edge"},
    {33467, "&Object/La&yout/Ti&le/&Right Edge"},
    {33466, "&Object/La&yout/Ti&le/&Top Edge"},
    {33432, "&Object/Node &Edit"},
    {33355, "&Object/O&ptions/&Always Selectable"},
    {33373, "&Object/O&ptions/&Select Across Layers"},
    {33488, "&Object/Object to Pai&nting"},
    {33486, "&Object/Pai&nting to Object"},
    {33388, "&Object/Select &None"},
    {33361, "&Object/Select Al&l"},
    {889, "&Selection/&Copy from Layer\tShift+C"},
    {901, "&Selection/&Grow Similar\tShift+G"},
    {902, "&Selection/&Invert Selection\tShift+I"},
    {904, "&Selection/&Open...\tShift+O"},
    {905, "&Selection/&Paste to Layer\tShift+V"},
    {910, "&Selection/All Si&milar\tShift+M"},
    {887, "&Selection/Anti-A&lias\tShift+J"},
    {894, "&Selection/Copy to &Editor\tShift+E"},
    {891, "&Selection/Cu&t from Layer\tShift+X"},
    {908, "&Selection/E&dit/&Boundary...\tShift+B"},
    {892, "&Selection/E&dit/Change Opacit&y...\tShift+Y"},
    {886, "&Selection/E&dit/Colori&ze...\tShift+Z"},
    {692, "&Selection/E&dit/Drop &Shadow...\tShift+S"},
    {893, "&Selection/E&dit/Ex&pand/Contract...\tShift+P"},
    {896, "&Selection/E&dit/Feat&her...\tShift+H"},
    {895, "&Selection/E&dit/Get from E&ditor...\tShift+D"},
    {899, "&Selection/E&dit/Th&reshold...\tShift+K"},
    {906, "&Selection/Save &As...\tShift+A"},
    {909, "&Selection/Select &None\tShift+N"},
    {907, "&Selection/Select A&ll\tShift+L"},
    {898, "&Selection/So&ften\tShift+F"},
    {1023, "&Site/&Image Pages/&Background..."},
    {1017, "&Site/&Image Pages/&Heading..."},
    {745, "&Site/&Image Pages/Heading Ta&ble..."},
    {1015, "&Site/&Image Pages/Image T&able..."},
    {1024, "&Site/&Image Pages/Images..."},
    {1016, "&Site/&Image Pages/Te&xt..."},
    {1018, "&Site/Inde&x Page/&Background..."},
    {1022, "&Site/Inde&x Page/&Heading..."},
    {749, "&Site/Inde&x Page/Heading Ta&ble..."},
    {1021, "&Site/Inde&x Page/T&humbnails..."},
    {1020, "&Site/Inde&x Page/Te&xt..."},
    {1019, "&Site/Inde&x Page/Thumbnail T&able..."},
    {922, "&View/&Brush Palette\tCtrl+Shift+B"},
    {577, "&View/&Full Screen\tCtrl+Shift+F"},
    {970, "&View/&Grid\tCtrl+Shift+G"},
    {971, "&View/&Hide Tools\tCtrl+Shift+H"},
    {975, "&View/&Rulers\tCtrl+Shift+R"},
    {997, "&View/&Zoom Off\tCtrl+Shift+Z"},
    {966, "&View/C&enter\tCtrl+Shift+E"},
    {536, "&View/Dockable &Toolbars/&Color Selection\tCtrl+Shift+C"},
    {558, "&View/Dockable &Toolbars/&Draw Toolbar\tCtrl+Shift+D"},
    {968, "&View/Dockable &Toolbars/Doc&k All"},
    {969, "&View/Dockable &Toolbars/Draw &Options\tCtrl+Shift+O"},
    {59392, "&View/Dockable &Toolbars/Main &Toolbar\tCtrl+Shift+T"},
    {33846, "&View/E&xif Palette\tCtrl+Shift+X"},
    {972, "&View/Floating &Palettes/&Layer Palette\tCtrl+Shift+L"},
    {33299, "&View/Floating &Palettes/&Plug-in Palette\tCtrl+Shift+P"},
    {980, "&View/Floating &Palettes/&Undo Palette\tCtrl+Shift+U"},
    {1980, "&View/Selection &Marquee\tCtrl+Shift+M"},
    {1026, "&Window/Auto &Fit\tCtrl+Shift+A"},
};

}  // namespace

// Checks that the listed commands are present, not that the menu has no others: an item missing
// from kCollected goes unnoticed here. The order inside a popup is not compared either, only the
// order of the top entries.
TEST(MenuTables, MainMenuHoldsEveryCommandAtItsPlace) {
    // The pointer is asserted before it is used, since a failed lookup would otherwise end in a
    // null dereference and take the other tests down with it.
    const MenuResource* menu = FindMenuResource(100);
    ASSERT_NE(menu, nullptr);
    const std::vector<MenuItem> items = ItemsOf(*menu);
    for (const MenuItem& wanted : kCollected) {
        // Id and path have to match in the same item. With the id alone, 649 would be found in the
        // Image menu even if its entry under the palette operations were gone.
        bool found = false;
        for (const MenuItem& item : items)
            found = found || (item.id == wanted.id && item.path == wanted.path);
        EXPECT_TRUE(found) << wanted.id << " " << wanted.path;
    }
    const std::vector<std::string> bar = {"&File", "&Edit",      "&View",   "&Image", "&Color",  "&Layer",
                                          "&Mask", "&Selection", "&Object", "&Site",  "&Window", "&Help"};
    std::vector<std::string> tops;
    for (const MenuRow& row : menu->rows) {
        // Depth 0 is the menu bar. Each entry there has to be a popup, so no command sits directly
        // on the bar.
        if (row.depth == 0) {
            EXPECT_TRUE(row.flags & MF_POPUP) << row.text;
            tops.push_back(row.text);
        }
    }
    // The vectors are compared whole, so a missing, an extra or a moved top menu fails.
    EXPECT_EQ(tops, bar);
}

// Checks the rules of form that the row lists rely on: the first row at depth 0, no skipped level,
// no empty popup, an id of 0 on popups and separators, and an id and a text on the rest. ItemsOf
// depends on the depth rule for its paths.
TEST(MenuTables, RowsAreWellFormedAndCommandsAppearOnce) {
    // Global Palette sits in both the Image menu and the palette operations.
    const std::multiset<UINT> repeated = {649};
    for (const MenuResource& menu : BuiltInMenuTables()) {
        // A multiset, so that the number of times an id occurs is kept for the check after the
        // loop.
        std::multiset<UINT> seen;
        for (size_t i = 0; i < menu.rows.size(); ++i) {
            const MenuRow& row = menu.rows[i];
            // A row is at most one level below the row before it, and only below a popup.
            if (i > 0) {
                const MenuRow& before = menu.rows[i - 1];
                // A popup at depth 1 may be followed by depth 2, 1 or 0, and an ordinary item at
                // depth 1 by depth 1 or 0. Going back several levels at once is allowed, as that
                // closes several popups.
                EXPECT_LE(row.depth, before.depth + ((before.flags & MF_POPUP) ? 1 : 0))
                    << menu.id << " row " << i;
            } else {
                EXPECT_EQ(row.depth, 0) << menu.id;
            }
            // A popup has items.
            if (row.flags & MF_POPUP) {
                // The bounds test comes first, so a popup in the last row fails the check instead
                // of reading past the end.
                EXPECT_TRUE(i + 1 < menu.rows.size() && menu.rows[i + 1].depth == row.depth + 1)
                    << menu.id << " " << row.text;
            }
            if (row.flags & (MF_POPUP | MF_SEPARATOR)) {
                // Popups and separators carry no command. The prompt test relies on this when it
                // skips rows whose id is 0.
                EXPECT_EQ(row.id, 0u) << menu.id << " row " << i;
                continue;
            }
            EXPECT_NE(row.id, 0u) << menu.id << " " << row.text;
            EXPECT_FALSE(row.text.empty()) << menu.id << " " << row.id;
            seen.insert(row.id);
        }
        for (UINT id : seen) {
            // For the main menu, 100, id 649 gives 1 + 1 = 2 permitted places, and other ids give
            // 0 + 1 = 1. In the other menus 649 may occur once like the rest. To permit another
            // repeat in the main menu, add its id to the multiset above.
            const size_t allowed = menu.id == 100 ? repeated.count(id) + 1 : 1;
            EXPECT_LE(seen.count(id), allowed) << "menu " << menu.id << " repeats " << id;
        }
    }
}

// Each of these tables consists of one popup at depth 0, whose text is the title, with its entries
// below it. That title therefore also begins the paths ItemsOf builds for them, as in
// "FileListView/&Refresh\tF5".
TEST(MenuTables, ContextMenusAreOnePopupWithTheirTitle) {
    const std::map<UINT, std::string> titles = {
        {2597, "&Objects Popup"}, {2552, "&Objects Popup"}, {217, "Inde&x Page"},
        {218, "&Image Pages"},    {215, "FolderTreeView"},  {214, "FileListView"},
        {209, "FileList"},        {211, "MainDrop"},        {2567, "Style Pop-up"},
        {2570, "Texture Pop-up"}, {219, "Layer Palette"},   {221, "Layer Blending Modes"},
        {222, "Create New Mask"}, {200, "Brush Palette"},   {2493, "Plug-In"},
        {208, "FileDrop"},        {216, "FolderDrop"},
    };
    for (const auto& [id, title] : titles) {
        const MenuResource* menu = FindMenuResource(id);
        ASSERT_NE(menu, nullptr) << id;
        // Needed before rows[0] is read.
        ASSERT_FALSE(menu->rows.empty()) << id;
        EXPECT_EQ(menu->rows[0].text, title) << id;
        EXPECT_TRUE(menu->rows[0].flags & MF_POPUP) << id;
        // Starts at 1 because row 0 is the title itself. Another row at depth 0 would be a second
        // popup next to it.
        for (size_t i = 1; i < menu->rows.size(); ++i)
            EXPECT_GT(menu->rows[i].depth, 0) << id << " has a second top entry at row " << i;
    }
    // Items that other windows describe keep their texts here.
    const std::vector<MenuItem> listView = ItemsOf(*FindMenuResource(214));
    // front() and back() are undefined on an empty vector, so the test has to stop here if the
    // menu has no items.
    ASSERT_FALSE(listView.empty());
    // First and last item are checked, so adding an entry at either end of this menu needs a
    // change here.
    EXPECT_EQ(listView.front().path, "FileListView/Send to &Image Editor\tEnter");
    EXPECT_EQ(listView.back().path, "FileListView/&Refresh\tF5");
}

// Collects the command ids of the built-in menus and of seven toolbars in a set, so that a command
// found in several places is checked once, and then looks up the string with the same number. That
// string holds fields separated by line breaks: the prompt comes first and the tooltip is read
// from the last field. The two sets of exceptions have to be kept in step with the string table.
TEST(MenuTables, EveryCommandHasItsPromptAndTooltip) {
    // Strings quoted as they stand that have no tooltip line.
    // The blending-mode popup's commands are the modes' names.
    // The web page's Page menu has prompts only, Generate HTML not even one.
    const std::set<UINT> promptOnly = {33299, 33329, 33336, 2035, 2027, 2041, 2036, 2045, 2030,
                                       2023,  2022,  2024,  2032, 2026, 2029, 2590, 2591, 2593};
    const std::set<UINT> noPrompt = {2592};
    // Ordered and without duplicates, so failures are reported by rising id, whichever menu or
    // toolbar the command came from.
    std::set<UINT> commands;
    for (const MenuResource& menu : BuiltInMenuTables()) {
        for (const MenuRow& row : menu.rows) {
            if (row.id != 0)
                commands.insert(row.id);
        }
    }
    // Toolbars are looked up separately from menus, although numbers such as 100, 108 and 219
    // occur in both. Looking them up by name of number here means that a new toolbar has to be
    // added to this list to be covered.
    for (UINT bar : {100u, 108u, 202u, 219u, 220u, 558u, 2493u}) {
        const ToolBarResource* resource = FindToolBarResource(bar);
        ASSERT_NE(resource, nullptr) << bar;
        for (UINT id : resource->buttons) {
            // An entry of 0 is no command and has no string to look for.
            if (id != 0)
                commands.insert(id);
        }
    }
    for (UINT id : commands) {
        std::string text;
        if (noPrompt.count(id)) {
            // The exception is checked too: once 2592 gets a string, this fails and the id has to
            // leave the set.
            EXPECT_FALSE(LoadString(id, text)) << id;
            continue;
        }
        // A missing string ends the whole test, so later commands stay unchecked until it is
        // there. The weaker checks below let the loop go on.
        ASSERT_TRUE(LoadString(id, text)) << id;
        const size_t newline = text.find('\n');
        // The prompt's length is the position of the first line break, or the whole length if
        // there is none. A string that starts with a line break gives 0 and fails, even if a
        // tooltip follows.
        EXPECT_GT(newline == std::string::npos ? text.size() : newline, 0u) << id << " has no prompt";
        if (promptOnly.count(id))
            continue;
        // Has to stop the test: with no line break, rfind returns npos, npos + 1 wraps to 0, and
        // the next check would take the whole prompt for a tooltip and pass.
        ASSERT_NE(newline, std::string::npos) << id << " has no tooltip";
        // Takes what follows the last line break. In "Activete the line tool\nLine\nLine" the
        // breaks are at 22 and 27, so the tooltip is the second "Line"; in "Quorvista
        // 2006\n\nMain" the empty middle field is passed over and "Main" is found.
        EXPECT_FALSE(text.substr(text.rfind('\n') + 1).empty()) << id;
    }
    // Whole strings are compared here, spelling included, so the texts have to stay exactly as
    // they stand in the table.
    EXPECT_EQ(LoadStr(100), "Quorvista 2006\n\nMain");
    EXPECT_EQ(LoadStr(355), "Activete the line tool\nLine\nLine");
    const std::string draw = LoadStr(558);
    EXPECT_EQ(draw.substr(draw.rfind('\n') + 1), "Draw");
}

// Checks the catalog menu in three steps: the top entries exactly and in order, a selection of
// items with id and path, and then a longer list of commands by id alone, wherever in the menu
// they stand.
TEST(MenuTables, CatalogMenuHoldsTheCatalogWindowsCommands) {
    const MenuResource* menu = FindMenuResource(103);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> tops;
    for (const MenuRow& row : menu->rows) {
        if (row.depth == 0)
            tops.push_back(row.text);
    }
    EXPECT_EQ(tops, (std::vector<std::string>{"&File", "&Edit", "&View", "&Catalog", "&Window", "&Help"}));
    const std::vector<MenuItem> items = ItemsOf(*menu);
    // A sample from several of the popups, so further items in the menu are no failure. Here 980
    // stands without a shortcut in its text, unlike its entry in the main menu, so the two paths
    // cannot share one constant.
    const std::vector<MenuItem> wanted = {
        {600, "&File/Catalo&g...\tCtrl+G"},
        {602, "&File/D&elete...\tCtrl+Del"},
        {57606, "&File/Page Set&up"},
        {57607, "&File/&Print...\tCtrl+P"},
        {980, "&View/Floating &Palettes/&Undo Palette"},
        {978, "&View/Record &Display/&Both Thumbnail and Title\tCtrl+Shift+N"},
        {974, "&View/Record &Display/Original &Image\tCtrl+Shift+I"},
        {519, "&Catalog/Scan &Folder...\tShift+F"},
        {531, "&Catalog/&Update\tShift+U"},
        {521, "&Catalog/Con&vert Files..."},
        {33482, "&Catalog/Serial File Rename..."},
        {530, "&Catalog/Start Slidesho&w\tShift+W"},
        {57651, "&Window/&Tile"},
        {57664, "&Help/&About Quorvista..."},
    };
    for (const MenuItem& item : wanted) {
        bool found = false;
        for (const MenuItem& have : items)
            found = found || (have.id == item.id && have.path == item.path);
        EXPECT_TRUE(found) << item.id << " " << item.path;
    }
    // Every command of the catalog view's table of commands is there.
    for (UINT id : {519u, 521u, 522u, 523u, 524u,   525u, 526u, 527u, 528u, 529u,   530u,
                    531u, 601u, 604u, 621u, 33482u, 974u, 977u, 978u, 979u, 57602u, 57609u}) {
        // Only the id counts in this pass, so moving one of these commands or changing its text
        // does not fail here unless it is also in the list above.
        bool found = false;
        for (const MenuItem& have : items)
            found = found || have.id == id;
        EXPECT_TRUE(found) << id;
    }
}

// Describes menu 107 through menu 105: the same items plus a "&Site" popup before "&Window". A
// command added to the job menu therefore has to be added to the gallery menu as well, and a site
// command has to agree with kCollected and with the page context menus 217 and 218.
TEST(MenuTables, WebGalleryMenuIsTheJobMenuWithTheTwelveSiteCommands) {
    const MenuResource* job = FindMenuResource(105);
    const MenuResource* gallery = FindMenuResource(107);
    ASSERT_NE(job, nullptr);
    ASSERT_NE(gallery, nullptr);
    auto topsOf = [](const MenuResource& menu) {
        std::vector<std::string> tops;
        for (const MenuRow& row : menu.rows)
            if (row.depth == 0)
                tops.push_back(row.text);
        return tops;
    };
    // The expected bar is built from the job menu instead of being written out, so the test
    // follows when the job menu gains or loses a top entry.
    std::vector<std::string> wantedTops = topsOf(*job);
    const auto window = std::find(wantedTops.begin(), wantedTops.end(), "&Window");
    // Inserting at end() would put "&Site" last and blur the cause, so a job menu without
    // "&Window" stops the test here. After the insert the iterator is no longer valid and is not
    // used again.
    ASSERT_NE(window, wantedTops.end());
    wantedTops.insert(window, "&Site");
    EXPECT_EQ(topsOf(*gallery), wantedTops);

    // The job menu's items and, under "&Site", exactly the twelve commands at their places.
    std::vector<MenuItem> site, rest;
    // rfind with position 0 can match only at the start, which makes it a prefix test. The
    // conditional picks the vector that the item is appended to, so each item lands in exactly one
    // of the two.
    for (const MenuItem& item : ItemsOf(*gallery))
        (item.path.rfind("&Site/", 0) == 0 ? site : rest).push_back(item);
    std::vector<MenuItem> wantedSite;
    for (const MenuItem& item : kCollected)
        if (item.path.rfind("&Site/", 0) == 0)
            wantedSite.push_back(item);
    // Compares two lists regardless of order. Both are taken by value because they are sorted
    // here, and the callers' vectors keep their menu order. Differences in count, id or path all
    // give false, but the result does not say which item was at fault.
    auto sameItems = [](std::vector<MenuItem> a, std::vector<MenuItem> b) {
        auto order = [](const MenuItem& x, const MenuItem& y) { return x.path < y.path; };
        std::sort(a.begin(), a.end(), order);
        std::sort(b.begin(), b.end(), order);
        // Has to come before the loop, which indexes b with a's size.
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].id != b[i].id || a[i].path != b[i].path)
                return false;
        return true;
    };
    // Guards the expectation itself: if the site entries were dropped from kCollected and from the
    // menu alike, the comparison that follows would still succeed.
    EXPECT_EQ(wantedSite.size(), 12u);
    EXPECT_TRUE(sameItems(site, wantedSite));
    // With the site items taken out, what is left has to be the job menu, no more and no less.
    EXPECT_TRUE(sameItems(rest, ItemsOf(*job)));
    // The page context menus hold the same six commands each.
    for (const auto& [menuId, page] :
         std::vector<std::pair<UINT, std::string>>{{217, "Inde&x Page"}, {218, "&Image Pages"}}) {
        // The context menu has the page's popup as its title, so its paths lack the "&Site/" in
        // front. Cutting those 6 characters turns "&Site/Inde&x Page/Te&xt..." into "Inde&x
        // Page/Te&xt...", which is the form ItemsOf gives for menu 217.
        std::vector<MenuItem> pageItems;
        for (const MenuItem& item : site)
            if (item.path.rfind("&Site/" + page + "/", 0) == 0)
                pageItems.push_back({item.id, item.path.substr(6)});
        // Two empty lists would count as equal, so the number is checked on its own.
        EXPECT_EQ(pageItems.size(), 6u) << menuId;
        EXPECT_TRUE(sameItems(pageItems, ItemsOf(*FindMenuResource(menuId)))) << menuId;
    }
}

// Checks the web page editor's menu. The Edit and Page menus are given in full and in order, the
// Object menu is derived from the main menu's, and the remaining menus are checked through a few
// chosen items.
TEST(MenuTables, WebPageMenuHoldsThePageEditorsCommands) {
    const MenuResource* menu = FindMenuResource(108);
    const MenuResource* main = FindMenuResource(100);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(main, nullptr);
    std::vector<std::string> tops;
    for (const MenuRow& row : menu->rows) {
        if (row.depth == 0)
            tops.push_back(row.text);
    }
    EXPECT_EQ(tops,
              (std::vector<std::string>{"&File", "&Edit", "&Object", "&View", "&Page", "&Window", "&Help"}));
    const std::vector<MenuItem> items = ItemsOf(*menu);
    // Keeps the items whose path starts with the given text, in menu order. The result is compared
    // with ==, so unlike the searches elsewhere it also fails on a changed order or an extra item.
    // Pairs are used because they come with a comparison, which MenuItem does not have.
    auto pathsUnder = [](const std::vector<MenuItem>& all, const std::string& top) {
        std::vector<std::pair<UINT, std::string>> out;
        for (const MenuItem& item : all)
            if (item.path.rfind(top, 0) == 0)
                out.emplace_back(item.id, item.path);
        return out;
    };
    const std::vector<std::pair<UINT, std::string>> edit = {
        {57643, "&Edit/&Undo\tCtrl+Z"}, {57644, "&Edit/&Redo\tCtrl+Y"},
        {572, "&Edit/C&lear Undo"},     {57635, "&Edit/Cu&t\tCtrl+X"},
        {57634, "&Edit/&Copy\tCtrl+C"}, {33433, "&Edit/&Paste/As a New Objec&t\tCtrl+T"},
        {575, "&Edit/Cle&ar\tDel"},
    };
    // The Paste popup has a single entry here, "As a New Objec&t", while the main menu offers
    // several more. Adding one of those to this menu fails the comparison.
    EXPECT_EQ(pathsUnder(items, "&Edit/"), edit);
    const std::vector<std::pair<UINT, std::string>> page = {
        {2590, "&Page/&Background..."},
        {2591, "&Page/&Folders..."},
        {2593, "&Page/&Keywords..."},
        {2592, "&Page/Generate HTML"},
    };
    EXPECT_EQ(pathsUnder(items, "&Page/"), page);
    // The Object menu is the main menu's, positioning in the page.
    std::vector<std::pair<UINT, std::string>> object = pathsUnder(ItemsOf(*main), "&Object/");
    // Bound by reference so that the replacement changes the expected list itself.
    // "&Object/La&yout/Posi&tion in Image/&Center" becomes "&Object/La&yout/P&osition in
    // Page/&Center", and paths without that popup stay as they are. The ids are not touched: both
    // menus use the same commands.
    for (auto& [id, path] : object) {
        const std::string from = "Posi&tion in Image";
        if (const size_t at = path.find(from); at != std::string::npos)
            path.replace(at, from.size(), "P&osition in Page");
    }
    // Ties the two Object menus together: an item added, moved or renamed in the main menu has to
    // be changed in the page menu too, with the positioning popup's name as the one difference.
    EXPECT_EQ(pathsUnder(items, "&Object/"), object);
    // Shows that the renaming took place. If the main menu's popup had another name, the loop
    // would replace nothing, and two menus with that same name would still compare equal.
    EXPECT_NE(std::find(object.begin(), object.end(),
                        std::make_pair(33411u, std::string("&Object/La&yout/P&osition in Page/&Center"))),
              object.end());
    // These items carry the same ids and paths as in the main menu's list, so a command keeps its
    // place when the user goes from one window to the other.
    const std::vector<MenuItem> wanted = {
        {57600, "&File/&New\tCtrl+N"},
        {59392, "&View/Dockable &Toolbars/Main &Toolbar\tCtrl+Shift+T"},
        {971, "&View/&Hide Tools\tCtrl+Shift+H"},
        {975, "&View/&Rulers\tCtrl+Shift+R"},
        {970, "&View/&Grid\tCtrl+Shift+G"},
        {966, "&View/C&enter\tCtrl+Shift+E"},
        {997, "&View/&Zoom Off\tCtrl+Shift+Z"},
        {1026, "&Window/Auto &Fit\tCtrl+Shift+A"},
        {57664, "&Help/&About Quorvista..."},
    };
    for (const MenuItem& item : wanted) {
        bool found = false;
        for (const MenuItem& have : items)
            found = found || (have.id == item.id && have.path == item.path);
        EXPECT_TRUE(found) << item.id << " " << item.path;
    }
}
