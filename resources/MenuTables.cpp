// The program's menus, one table each, in id order: the main window's menu
// bar (100) and the context menus that the main frame keeps, each a single
// popup.

#include "resources/Menus.h"

#include <algorithm>
#include <iterator>

namespace {
// Rows stand in reading order and nesting is carried by the first number alone: a row belongs to
// the nearest row above it that is one level shallower. "&Left" (33374, depth 3) thus sits in
// "&Align" (2), in "La&yout" (1), in "&Object" (0). A row may go one level deeper only directly
// below an MF_POPUP row, so moving a popup means moving its deeper rows with it. Popups and
// separators both carry id 0, so an id lookup finds neither.
MenuResource Menu100() {
    // The seven other menu bars copy parts of this table and find them by exact caption, ampersand
    // and tab included: "&File", "&Object", "&Window" and "&Help" at depth 0, "Dockable &Toolbars"
    // and "&Hide Tools\tCtrl+Shift+H" at depth 1. Rewording one of these means changing the
    // matching string in the functions below. An id need not be unique either: 649 stands under
    // both Image and Palette Operations. The text after a tab is display only; it names a key but
    // does not bind it.
    return {100,
            {
                {0, MF_POPUP, 0, "&File"},
                {1, MF_STRING, 57600, "&New\tCtrl+N"},
                {1, MF_STRING, 57601, "&Open...\tCtrl+O"},
                {1, MF_STRING, 603, "&Browse\tCtrl+B"},
                {1, MF_STRING, 600, "Catalo&g...\tCtrl+G"},
                {1, MF_POPUP, 0, "&Multiple Open"},
                {2, MF_STRING, 605, "&Contact Sheet"},
                {2, MF_STRING, 606, "&Slide Show"},
                {2, MF_STRING, 607, "&Web Gallery"},
                {2, MF_STRING, 33475, "&Batch Print"},
                {1, MF_STRING, 57602, "&Close"},
                {1, MF_STRING, 57603, "&Save\tCtrl+S"},
                {1, MF_STRING, 57604, "Save &As..."},
                {1, MF_STRING, 602, "D&elete...\tCtrl+Del"},
                {1, MF_STRING, 57612, "Sen&d..."},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 599, "Ac&quire"},
                {1, MF_STRING, 33483, "Multiple Acquire..."},
                {1, MF_STRING, 622, "Se&lect Source"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 57606, "Page Set&up"},
                {1, MF_STRING, 57609, "Print Pre&view"},
                {1, MF_STRING, 57607, "&Print...\tCtrl+P"},
                {1, MF_STRING, 33850, "Poste&r Print..."},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_POPUP, 0, "Pre&ferences"},
                {2, MF_STRING, 625, "&Graphics File Formats..."},
                {2, MF_STRING, 612, "&Color Reductions..."},
                {2, MF_STRING, 613, "&File Type Associations..."},
                {2, MF_STRING, 809, "&Recent File List..."},
                {2, MF_SEPARATOR, 0, ""},
                {2, MF_STRING, 614, "Bac&kground Color..."},
                {2, MF_STRING, 615, "&Mouse Pointers..."},
                {2, MF_STRING, 617, "&Selection Marquee..."},
                {2, MF_STRING, 961, "&Undo/Redo Levels..."},
                {2, MF_STRING, 616, "Multiple &Open..."},
                {2, MF_STRING, 33501, "Scr&een Saver..."},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 57616, "Recent File"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 57665, "E&xit"},
                {0, MF_POPUP, 0, "&Edit"},
                {1, MF_STRING, 57643, "&Undo\tCtrl+Z"},
                {1, MF_STRING, 57644, "&Redo\tCtrl+Y"},
                {1, MF_STRING, 572, "C&lear Undo"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 57635, "Cu&t\tCtrl+X"},
                {1, MF_STRING, 57634, "&Copy\tCtrl+C"},
                {1, MF_STRING, 573, "Copy &Merged\tCtrl+M"},
                {1, MF_STRING, 57637, "&Paste as a New Image\tCtrl+V"},
                {1, MF_POPUP, 0, "&Paste"},
                {2, MF_STRING, 582, "As a New &Selection\tCtrl+E"},
                {2, MF_STRING, 581, "As a New &Layer\tCtrl+L"},
                {2, MF_STRING, 33433, "As a New Objec&t\tCtrl+T"},
                {2, MF_STRING, 583, "As a Selection &Area\tCtrl+A"},
                {2, MF_STRING, 584, "In&to Selection\tCtrl+I"},
                {1, MF_STRING, 575, "Cle&ar\tDel"},
                {1, MF_STRING, 578, "&Empty Clipboard"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 917, "Send to &Image Editor"},
                {1, MF_STRING, 1013, "Preview &Full Screen"},
                {1, MF_STRING, 33502, "Screen Saver Vie&w"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 821, "&Open File List..."},
                {1, MF_STRING, 803, "&Merge File List..."},
                {1, MF_STRING, 883, "&Save File List..."},
                {1, MF_STRING, 813, "&Refresh\tF5"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 626, "New Contact Sheet"},
                {1, MF_STRING, 627, "New Slide Show"},
                {1, MF_STRING, 628, "New Web Gallery"},
                {0, MF_POPUP, 0, "&View"},
                {1, MF_POPUP, 0, "Dockable &Toolbars"},
                {2, MF_STRING, 59392, "Main &Toolbar\tCtrl+Shift+T"},
                {2, MF_STRING, 558, "&Draw Toolbar\tCtrl+Shift+D"},
                {2, MF_STRING, 536, "&Color Selection\tCtrl+Shift+C"},
                {2, MF_STRING, 969, "Draw &Options\tCtrl+Shift+O"},
                {2, MF_SEPARATOR, 0, ""},
                {2, MF_STRING, 968, "Doc&k All"},
                {1, MF_POPUP, 0, "Floating &Palettes"},
                {2, MF_STRING, 980, "&Undo Palette\tCtrl+Shift+U"},
                {2, MF_STRING, 972, "&Layer Palette\tCtrl+Shift+L"},
                {2, MF_STRING, 33299, "&Plug-in Palette\tCtrl+Shift+P"},
                {1, MF_STRING, 922, "&Brush Palette\tCtrl+Shift+B"},
                {1, MF_STRING, 33846, "E&xif Palette\tCtrl+Shift+X"},
                {1, MF_STRING, 971, "&Hide Tools\tCtrl+Shift+H"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 577, "&Full Screen\tCtrl+Shift+F"},
                {1, MF_STRING, 966, "C&enter\tCtrl+Shift+E"},
                {1, MF_STRING, 997, "&Zoom Off\tCtrl+Shift+Z"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 975, "&Rulers\tCtrl+Shift+R"},
                {1, MF_STRING, 970, "&Grid\tCtrl+Shift+G"},
                {1, MF_STRING, 1980, "Selection &Marquee\tCtrl+Shift+M"},
                {0, MF_POPUP, 0, "&Image"},
                {1, MF_STRING, 715, "Flip &Horizontal"},
                {1, MF_STRING, 716, "Flip &Vertical"},
                {1, MF_STRING, 881, "&Rotate..."},
                {1, MF_STRING, 710, "&Crop"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 735, "Re&size..."},
                {1, MF_STRING, 734, "Re&dimension..."},
                {1, MF_STRING, 736, "Resol&ution..."},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_POPUP, 0, "Effec&ts"},
                {2, MF_STRING, 33351, "B&linds..."},
                {2, MF_STRING, 691, "&Buttonize..."},
                {2, MF_STRING, 2482, "&Calendar..."},
                {2, MF_STRING, 33314, "Ed&ge Fill..."},
                {2, MF_STRING, 33313, "&Edge Glow..."},
                {2, MF_STRING, 33308, "&Feedback..."},
                {2, MF_STRING, 33352, "Gradient Colori&ze..."},
                {2, MF_STRING, 33310, "Mosaic Anti&que..."},
                {2, MF_STRING, 33311, "Mosaic &Glass..."},
                {2, MF_STRING, 693, "&Motion Blur..."},
                {2, MF_STRING, 694, "Pa&ttern - Seamless"},
                {2, MF_STRING, 33349, "Pattern - S&ymmetric"},
                {2, MF_STRING, 738, "&Photo Package..."},
                {2, MF_STRING, 33503, "P&uzzle"},
                {2, MF_STRING, 33312, "&Sketch..."},
                {2, MF_STRING, 33309, "&Weave..."},
                {1, MF_POPUP, 0, "De&formations"},
                {2, MF_STRING, 33336, " &1 - CurlyQs..."},
                {2, MF_STRING, 33329, " &2 - Cylinder - Concave Hor..."},
                {2, MF_STRING, 33323, " &3 - Cylinder - Concave Ver..."},
                {2, MF_STRING, 33321, " &4 - Cylinder - Convex Hor..."},
                {2, MF_STRING, 33322, " &5 - Cylinder - Convex Ver..."},
                {2, MF_STRING, 33318, " &6 - Ellipse"},
                {2, MF_STRING, 33342, " &7 - Hexagon"},
                {2, MF_STRING, 33340, " &8 - Lozenge"},
                {2, MF_STRING, 33341, " &9 - Pentagon"},
                {2, MF_STRING, 33324, "1&0 - Perspective - Horizontal..."},
                {2, MF_STRING, 33325, "1&1 - Perspective - Vertical..."},
                {2, MF_STRING, 33319, "1&2 - Pinch..."},
                {2, MF_STRING, 33320, "1&3 - Punch..."},
                {2, MF_STRING, 33344, "1&4 - Ripple..."},
                {2, MF_STRING, 33306, "1&5 - Rotating Mirrors..."},
                {2, MF_STRING, 33326, "1&6 - Skew - Horizontal..."},
                {2, MF_STRING, 33327, "1&7 - Skew - Vertical..."},
                {2, MF_STRING, 33343, "1&8 - Spiky Halo..."},
                {2, MF_STRING, 33328, "1&9 - Spinning Wheel"},
                {2, MF_STRING, 33339, "2&0 - Triangle"},
                {2, MF_STRING, 33316, "2&1 - Twirl..."},
                {2, MF_STRING, 33348, "2&2 - Warp..."},
                {2, MF_STRING, 33345, "2&3 - Wave..."},
                {2, MF_STRING, 33347, "2&4 - Whirl..."},
                {1, MF_POPUP, 0, "Co&lor Channels"},
                {2, MF_STRING, 703, "Combine..."},
                {1, MF_STRING, 727, "&Operate..."},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 744, "A&nimation..."},
                {1, MF_STRING, 501, "&Animate\tSpace"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 649, "&Global Palette..."},
                {1, MF_STRING, 33484, "Print Ar&eas..."},
                {1, MF_STRING, 33485, "Bac&kground Image..."},
                {1, MF_STRING, 33430, "Create &Pattern..."},
                {1, MF_STRING, 33431, "Create Te&xture..."},
                {0, MF_POPUP, 0, "&Color"},
                {1, MF_STRING, 711, "&Adjustments..."},
                {1, MF_STRING, 714, "&Filters..."},
                {1, MF_POPUP, 0, "&User Defined"},
                {2, MF_STRING, 712, "&Adjustments"},
                {2, MF_STRING, 713, "&Filters"},
                {1, MF_STRING, 724, "&Curves..."},
                {1, MF_STRING, 725, "&Histograms..."},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 707, "Color &Depth..."},
                {1, MF_STRING, 709, "Count Co&lors..."},
                {1, MF_POPUP, 0, "&Palette Operations"},
                {2, MF_STRING, 729, "&Open..."},
                {2, MF_STRING, 730, "&Save..."},
                {2, MF_SEPARATOR, 0, ""},
                {2, MF_STRING, 728, "&Delete Entries..."},
                {2, MF_STRING, 731, "So&rt..."},
                {2, MF_STRING, 732, "S&wap"},
                {2, MF_STRING, 737, "&Gray Palette"},
                {2, MF_STRING, 733, "&Transparency..."},
                {2, MF_STRING, 649, "G&lobal Palette"},
                {1, MF_STRING, 918, "Bac&kground Color..."},
                {0, MF_POPUP, 0, "&Layer"},
                {1, MF_POPUP, 0, "&New"},
                {2, MF_STRING, 653, "&New Layer"},
                {2, MF_STRING, 650, "&Insert Layer(s)..."},
                {2, MF_STRING, 643, "&Clone Layer"},
                {2, MF_STRING, 33489, "Layer from &Background"},
                {2, MF_STRING, 648, "Layer from &Selection"},
                {1, MF_STRING, 644, "&Delete"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 761, "View &All"},
                {1, MF_STRING, 762, "View &Current"},
                {1, MF_STRING, 758, "&Merge All Visible"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33490, "Copy to Bac&kground..."},
                {1, MF_STRING, 33492, "Cop&y from Background"},
                {0, MF_POPUP, 0, "&Mask"},
                {1, MF_POPUP, 0, "&New"},
                {2, MF_STRING, 792, "&Transparent (Show All)"},
                {2, MF_STRING, 791, "&Opaque (Hide All)"},
                {2, MF_STRING, 790, "&Gray Values"},
                {2, MF_STRING, 789, "From &Selection"},
                {1, MF_STRING, 784, "&Active"},
                {1, MF_STRING, 788, "&Linked"},
                {1, MF_STRING, 800, "&Visible"},
                {1, MF_STRING, 794, "Paint &On"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 787, "&Invert"},
                {1, MF_STRING, 799, "To &Selection"},
                {1, MF_STRING, 785, "Appl&y and Remove"},
                {1, MF_STRING, 797, "&Remove"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 796, "&Protecting"},
                {1, MF_STRING, 795, "Pr&eserve"},
                {0, MF_POPUP, 0, "&Selection"},
                {1, MF_STRING, 907, "Select A&ll\tShift+L"},
                {1, MF_STRING, 909, "Select &None\tShift+N"},
                {1, MF_STRING, 902, "&Invert Selection\tShift+I"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 910, "All Si&milar\tShift+M"},
                {1, MF_STRING, 901, "&Grow Similar\tShift+G"},
                {1, MF_STRING, 887, "Anti-A&lias\tShift+J"},
                {1, MF_STRING, 898, "So&ften\tShift+F"},
                {1, MF_POPUP, 0, "E&dit"},
                {2, MF_STRING, 908, "&Boundary...\tShift+B"},
                {2, MF_STRING, 892, "Change Opacit&y...\tShift+Y"},
                {2, MF_STRING, 886, "Colori&ze...\tShift+Z"},
                {2, MF_STRING, 692, "Drop &Shadow...\tShift+S"},
                {2, MF_STRING, 893, "Ex&pand/Contract...\tShift+P"},
                {2, MF_STRING, 896, "Feat&her...\tShift+H"},
                {2, MF_STRING, 895, "Get from E&ditor...\tShift+D"},
                {2, MF_STRING, 899, "Th&reshold...\tShift+K"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 891, "Cu&t from Layer\tShift+X"},
                {1, MF_STRING, 889, "&Copy from Layer\tShift+C"},
                {1, MF_STRING, 905, "&Paste to Layer\tShift+V"},
                {1, MF_STRING, 894, "Copy to &Editor\tShift+E"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 904, "&Open...\tShift+O"},
                {1, MF_STRING, 906, "Save &As...\tShift+A"},
                {0, MF_POPUP, 0, "&Object"},
                {1, MF_STRING, 33361, "Select Al&l"},
                {1, MF_STRING, 33388, "Select &None"},
                {1, MF_STRING, 33363, "&Invert Selection"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33356, "&Group"},
                {1, MF_STRING, 33357, "&Ungroup"},
                {1, MF_POPUP, 0, "&Arrange"},
                {2, MF_STRING, 33366, "Bring to &Top"},
                {2, MF_STRING, 33364, "Move &Up"},
                {2, MF_STRING, 33365, "Move Do&wn"},
                {2, MF_STRING, 33367, "Send to &Bottom"},
                {2, MF_SEPARATOR, 0, ""},
                {2, MF_STRING, 33371, "&Invert Order"},
                {1, MF_POPUP, 0, "La&yout"},
                {2, MF_POPUP, 0, "&Align"},
                {3, MF_STRING, 33374, "&Left"},
                {3, MF_STRING, 33376, "&Horizontal Center"},
                {3, MF_STRING, 33375, "&Right"},
                {3, MF_SEPARATOR, 0, ""},
                {3, MF_STRING, 33377, "&Top"},
                {3, MF_STRING, 33378, "&Vertical Center"},
                {3, MF_STRING, 33379, "&Bottom"},
                {2, MF_POPUP, 0, "Posi&tion in Image"},
                {3, MF_STRING, 33409, "&Left Edge"},
                {3, MF_STRING, 33410, "&Right Edge"},
                {3, MF_STRING, 33407, "&Top Edge"},
                {3, MF_STRING, 33408, "&Bottom Edge"},
                {3, MF_SEPARATOR, 0, ""},
                {3, MF_STRING, 33412, "L&eft Top Corner"},
                {3, MF_STRING, 33414, "Le&ft Bottom Corner"},
                {3, MF_STRING, 33413, "R&ight Top Corner"},
                {3, MF_STRING, 33415, "Ri&ght Bottom Corner"},
                {3, MF_SEPARATOR, 0, ""},
                {3, MF_STRING, 33385, "&Horizontal Center"},
                {3, MF_STRING, 33386, "&Vertical Center"},
                {3, MF_STRING, 33411, "&Center"},
                {2, MF_POPUP, 0, "&Make Same Size"},
                {3, MF_STRING, 33382, "&Width"},
                {3, MF_STRING, 33383, "&Height"},
                {3, MF_STRING, 33384, "&Both"},
                {2, MF_POPUP, 0, "&Space Evenly"},
                {3, MF_STRING, 33380, "&Across"},
                {3, MF_STRING, 33381, "&Down"},
                {3, MF_STRING, 33416, "&Diagonal"},
                {2, MF_POPUP, 0, "Ti&le"},
                {3, MF_STRING, 33465, "&Left Edge"},
                {3, MF_STRING, 33467, "&Right Edge"},
                {3, MF_STRING, 33466, "&Top Edge"},
                {3, MF_STRING, 33468, "&Bottom Edge"},
                {1, MF_POPUP, 0, "E&dit"},
                {2, MF_STRING, 33399, "Cle&ar"},
                {2, MF_STRING, 33372, "&Duplicate"},
                {2, MF_SEPARATOR, 0, ""},
                {2, MF_POPUP, 0, "&Convert Text to Curves"},
                {3, MF_STRING, 33368, "&As a Whole"},
                {3, MF_STRING, 33418, "&Individual Characters"},
                {2, MF_STRING, 33400, "&Invert Contour"},
                {2, MF_STRING, 33421, "&Merge to Path"},
                {2, MF_STRING, 33358, "&New From Path"},
                {2, MF_STRING, 33471, "New From &Selection"},
                {2, MF_STRING, 33496, "Selection &From Object"},
                {2, MF_SEPARATOR, 0, ""},
                {2, MF_STRING, 33435, "&Remove Transformation"},
                {2, MF_STRING, 33472, "Restore As&pect Ratio"},
                {1, MF_POPUP, 0, "Cop&y Properties"},
                {2, MF_STRING, 2579, "&General"},
                {2, MF_STRING, 2580, "&Outline"},
                {2, MF_STRING, 2581, "&Interior"},
                {2, MF_POPUP, 0, "&Buttonize"},
                {3, MF_STRING, 2582, "&All"},
                {3, MF_STRING, 2583, "&Non size"},
                {3, MF_STRING, 2584, "&Size"},
                {2, MF_STRING, 2585, "&Shadow"},
                {2, MF_STRING, 2586, "&Adjustments"},
                {2, MF_STRING, 2587, "&Text"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33370, "&Fit Text to Curve"},
                {1, MF_STRING, 33432, "Node &Edit"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33486, "Pai&nting to Object"},
                {1, MF_STRING, 33488, "Object to Pai&nting"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33359, "&Open Clip Art..."},
                {1, MF_STRING, 33360, "&Save Clip Art..."},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_POPUP, 0, "O&ptions"},
                {2, MF_STRING, 33355, "&Always Selectable"},
                {2, MF_STRING, 33373, "&Select Across Layers"},
                {1, MF_STRING, 33369, "&Properties..."},
                {0, MF_POPUP, 0, "&Site"},
                {1, MF_POPUP, 0, "Inde&x Page"},
                {2, MF_STRING, 1022, "&Heading..."},
                {2, MF_STRING, 749, "Heading Ta&ble..."},
                {2, MF_STRING, 1020, "Te&xt..."},
                {2, MF_STRING, 1021, "T&humbnails..."},
                {2, MF_STRING, 1019, "Thumbnail T&able..."},
                {2, MF_STRING, 1018, "&Background..."},
                {1, MF_POPUP, 0, "&Image Pages"},
                {2, MF_STRING, 1017, "&Heading..."},
                {2, MF_STRING, 745, "Heading Ta&ble..."},
                {2, MF_STRING, 1016, "Te&xt..."},
                {2, MF_STRING, 1024, "Images..."},
                {2, MF_STRING, 1015, "Image T&able..."},
                {2, MF_STRING, 1023, "&Background..."},
                {0, MF_POPUP, 0, "&Window"},
                {1, MF_STRING, 57650, "&Cascade"},
                {1, MF_STRING, 57651, "&Tile"},
                {1, MF_STRING, 57649, "&Arrange Icons"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 1026, "Auto &Fit\tCtrl+Shift+A"},
                {0, MF_POPUP, 0, "&Help"},
                {1, MF_STRING, 699, "Visit &Web Page"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 57664, "&About Quorvista..."},
            }};
}

// The rows of menu 100's top entry with the title, its items included.
std::vector<MenuRow> MainMenuEntry(const MenuResource& main, const char* title) {
    // Stays empty when no top entry has the title. The callers do not check for that, so a
    // mistyped title shows up as a popup absent from the menu bar and not as an error.
    std::vector<MenuRow> rows;
    // The index is shared with the inner loop below, which moves it on through the entry's items.
    for (size_t i = 0; i < main.rows.size(); ++i) {
        // Both tests are needed: the depth keeps an item or submenu with the same caption from
        // being taken for a menu bar entry, and the text must match in full, with the ampersand in
        // the same place.
        if (main.rows[i].depth != 0 || main.rows[i].text != title)
            continue;
        // The heading goes in first, so the result can be appended to another table as a complete
        // popup with its depths unchanged.
        rows.push_back(main.rows[i]);
        // Items follow their heading without a gap, so the entry ends at the next depth 0 row.
        // "&Window" gives six rows and stops at "&Help"; "&Help" is the last entry, gives four
        // rows and stops at the end of the table, which is why the bound is tested before the
        // depth.
        for (++i; i < main.rows.size() && main.rows[i].depth > 0; ++i)
            rows.push_back(main.rows[i]);
        // Here the index already stands on the next heading or past the end. Going on with the
        // outer loop would step over that heading, and one match is all that is wanted.
        break;
    }
    // The rows are copies, so a caller may change or append them without touching the table they
    // came from.
    return rows;
}

// The View menu's first part in menu 100: the bars and palettes, from
// Dockable Toolbars down to Hide Tools.
std::vector<MenuRow> MainViewBars(const MenuResource& main) {
    // The "&View" heading is not part of the result. The rows start at depth 1, so a caller has to
    // append a depth 0 heading of its own first; otherwise they would fall under whatever popup
    // came before.
    std::vector<MenuRow> rows;
    // Looks for the first row of the block. If the caption is not found the result is empty and
    // the caller's View menu simply starts with its own items.
    for (size_t i = 0; i < main.rows.size(); ++i) {
        // The depth test accepts the submenu's own row and not an item deeper down. The submenu's
        // items need no test of their own, as the copy below takes whatever follows.
        if (main.rows[i].depth != 1 || main.rows[i].text != "Dockable &Toolbars")
            continue;
        // Copies without looking at depth, so both submenus come along with their items: seven
        // rows for the toolbars, four for the floating palettes, then Brush Palette, Exif Palette
        // and Hide Tools, 14 rows in all.
        for (; i < main.rows.size(); ++i) {
            // The row is stored before it is compared, so Hide Tools itself is the last row of the
            // result.
            rows.push_back(main.rows[i]);
            // This caption is the sole end mark. If it no longer matched the row in menu 100, key
            // name included, the copy would run on to the end of the table and bring the rest of
            // View and the menus from Image to Help into each window's menu.
            if (main.rows[i].text == "&Hide Tools\tCtrl+Shift+H")
                break;
        }
        // Leaves the outer loop after the first block, since the inner loop has moved the shared
        // index.
        break;
    }
    // Like the other helper this hands out copies. Menu 103 relies on it when it rewrites one of
    // the captions.
    return rows;
}

// The main menu while a catalog window is active: File and Help as in menu
// 100, the clipboard's new-image commands, View with the bars and palettes
// and the record display modes, the Catalog menu of the view's commands and
// the Window menu. The Undo Palette keeps no key name here: the catalog
// window gives Ctrl+Shift+U to Thumbnail Only.
MenuResource Menu103() {
    // Kept in a local because three extractions below read from it: File, the bars and Help.
    const MenuResource main = Menu100();
    // The table starts out as the File popup, and everything else is appended. The order of the
    // appends is therefore the order on the menu bar: File, Edit, View, Catalog, Window, Help.
    MenuResource menu{103, MainMenuEntry(main, "&File")};
    // Edit is written out because just two of menu 100's commands apply here, under the same ids.
    // The last row is the View heading with nothing below it yet; the bars appended next become
    // its items, so nothing may be inserted between the two steps.
    const MenuRow edit[] = {
        {0, MF_POPUP, 0, "&Edit"},
        {1, MF_STRING, 57637, "&Paste as a New Image\tCtrl+V"},
        {1, MF_STRING, 578, "&Empty Clipboard"},
        {0, MF_POPUP, 0, "&View"},
    };
    menu.rows.insert(menu.rows.end(), std::begin(edit), std::end(edit));
    // Takes each row by value, so the caption can be replaced before the row is stored.
    for (MenuRow row : MainViewBars(main)) {
        // Matches the Undo Palette by its command id, not by its caption. The command stays 980
        // and only the text changes, from "&Undo Palette\tCtrl+Shift+U" to the same words without
        // the key, which row 977 below shows instead.
        if (row.id == 980)
            row.text = "&Undo Palette";
        menu.rows.push_back(row);
    }
    // The first rows still belong to View: the separator divides Hide Tools from the record
    // display modes, and View ends where "&Catalog" starts at depth 0. Window is written out and
    // not copied, because it stops at Arrange Icons, while menu 100's goes on with a separator and
    // Auto Fit.
    const MenuRow rest[] = {
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_POPUP, 0, "Record &Display"},
        {2, MF_STRING, 978, "&Both Thumbnail and Title\tCtrl+Shift+N"},
        {2, MF_STRING, 977, "Th&umbnail Only\tCtrl+Shift+U"},
        {2, MF_STRING, 979, "Title Onl&y\tCtrl+Shift+Y"},
        {2, MF_STRING, 974, "Original &Image\tCtrl+Shift+I"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 577, "&Full Screen\tCtrl+Shift+F"},
        {0, MF_POPUP, 0, "&Catalog"},
        {1, MF_STRING, 519, "Scan &Folder...\tShift+F"},
        {1, MF_STRING, 531, "&Update\tShift+U"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 524, "Fi&nd Record...\tShift+N"},
        {1, MF_STRING, 527, "Repea&t Find\tShift+T"},
        {1, MF_STRING, 528, "Select &All Records\tShift+L"},
        {1, MF_STRING, 529, "&Sort Records...\tShift+S"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 601, "&Copy Files..."},
        {1, MF_STRING, 604, "&Move Files..."},
        {1, MF_STRING, 522, "&Delete Files\tShift+Del"},
        {1, MF_STRING, 621, "Re&name File..."},
        {1, MF_STRING, 33482, "Serial File Rename..."},
        {1, MF_STRING, 521, "Con&vert Files..."},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 523, "&Remove Records...\tDel"},
        {1, MF_STRING, 526, "R&ecord Properties...\tAlt+Enter"},
        {1, MF_STRING, 525, "&Properties...\tShift+Enter"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 530, "Start Slidesho&w\tShift+W"},
        {0, MF_POPUP, 0, "&Window"},
        {1, MF_STRING, 57650, "&Cascade"},
        {1, MF_STRING, 57651, "&Tile"},
        {1, MF_STRING, 57649, "&Arrange Icons"},
    };
    // Has to come after the bars, since the depth 1 rows at its start attach to the popup that is
    // open at that point.
    menu.rows.insert(menu.rows.end(), std::begin(rest), std::end(rest));
    // Held in a named vector because the insert needs a begin and an end from the same container.
    // Calling the helper twice inside the insert would give iterators of two different
    // temporaries.
    const std::vector<MenuRow> help = MainMenuEntry(main, "&Help");
    menu.rows.insert(menu.rows.end(), help.begin(), help.end());
    // All rows are in place here; the id 103 was set when the table was created and is not touched
    // again.
    return menu;
}

// The main menu while a job window (contact sheet 105, slide show 106, batch
// print 109) is active: File, View and Help as in menu 100, the list's Edit
// and FileList commands and the Window menu with Auto Fit. The web gallery's
// menu (107) adds its own.
MenuResource JobMenu(UINT id) {
    // Built anew on each call, and four tables come through here: 105, 106 and 109 directly, and
    // 107 as the base of the web gallery's menu.
    const MenuResource main = Menu100();
    // The id does nothing but label the result; no row depends on it, so the three job windows get
    // identical rows. A command meant for one kind of job has to be added by a caller afterwards,
    // as menu 107 does.
    MenuResource menu{id, MainMenuEntry(main, "&File")};
    // These commands carry the same ids as their twins at the end of menu 100's Edit menu, so both
    // menus send the same command. The file list's own commands (1607, 1603, 33477) are those of
    // context menu 209 and have no row in menu 100. The array closes with an empty View heading
    // that waits for the bars.
    const MenuRow edit[] = {
        {0, MF_POPUP, 0, "&Edit"},
        {1, MF_STRING, 917, "Send to &Image Editor"},
        {1, MF_STRING, 1013, "Preview &Full Screen"},
        {1, MF_STRING, 33502, "Screen Saver Vie&w"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 821, "&Open File List..."},
        {1, MF_STRING, 803, "&Merge File List..."},
        {1, MF_STRING, 883, "&Save File List..."},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 813, "&Refresh\tF5"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 626, "New Contact Sheet"},
        {1, MF_STRING, 627, "New Slide Show"},
        {1, MF_STRING, 628, "New Web Gallery"},
        {0, MF_POPUP, 0, "FileList"},
        {1, MF_STRING, 1607, "&Remove Selected"},
        {1, MF_STRING, 1603, "Remove &All"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 33477, "New Batch Print"},
        {0, MF_POPUP, 0, "&View"},
    };
    // Adds Edit and FileList complete and leaves View open as the last popup.
    menu.rows.insert(menu.rows.end(), std::begin(edit), std::end(edit));
    // Unlike menu 103, this one takes the bars unchanged, so the Undo Palette keeps its
    // Ctrl+Shift+U. Nothing follows Hide Tools: View ends with the last of these rows, because the
    // Window heading comes next.
    const std::vector<MenuRow> bars = MainViewBars(main);
    menu.rows.insert(menu.rows.end(), bars.begin(), bars.end());
    // Copied whole from menu 100, so an item added to that Window menu appears in the job windows
    // as well. Menu 107 later looks for this heading to find its insertion point.
    const std::vector<MenuRow> window = MainMenuEntry(main, "&Window");
    menu.rows.insert(menu.rows.end(), window.begin(), window.end());
    // Help goes last, which also keeps Window in front of it when the web gallery inserts its Site
    // menu.
    const std::vector<MenuRow> help = MainMenuEntry(main, "&Help");
    menu.rows.insert(menu.rows.end(), help.begin(), help.end());
    return menu;
}

// The web gallery window's menu: the job menu with "&Site" before "&Window",
// the commands of the two page context menus (217, 218).
MenuResource Menu107() {
    // Asks for the job rows with its own id, so nothing but the Site popup is left to add.
    MenuResource menu = JobMenu(107);
    // The index page and the image pages use the same captions with different ids: "&Heading..."
    // is 1022 for the one and 1017 for the other, "&Background..." 1018 and 1023. Code that looks
    // up a row here must go by id. The rows equal menu 100's Site entry, and context menus 217 and
    // 218 list them one level higher, so a changed command has to be changed in all of these
    // places.
    const MenuRow site[] = {
        {0, MF_POPUP, 0, "&Site"},
        {1, MF_POPUP, 0, "Inde&x Page"},
        {2, MF_STRING, 1022, "&Heading..."},
        {2, MF_STRING, 749, "Heading Ta&ble..."},
        {2, MF_STRING, 1020, "Te&xt..."},
        {2, MF_STRING, 1021, "T&humbnails..."},
        {2, MF_STRING, 1019, "Thumbnail T&able..."},
        {2, MF_STRING, 1018, "&Background..."},
        {1, MF_POPUP, 0, "&Image Pages"},
        {2, MF_STRING, 1017, "&Heading..."},
        {2, MF_STRING, 745, "Heading Ta&ble..."},
        {2, MF_STRING, 1016, "Te&xt..."},
        {2, MF_STRING, 1024, "Images..."},
        {2, MF_STRING, 1015, "Image T&able..."},
        {2, MF_STRING, 1023, "&Background..."},
    };
    // The depth test makes sure that a menu bar heading is found and not an item. If no row
    // matched, the result would be the end of the table and Site would land behind Help.
    auto window = std::find_if(menu.rows.begin(), menu.rows.end(),
                               [](const MenuRow& row) { return row.depth == 0 && row.text == "&Window"; });
    // Inserting at the heading pushes Window and Help back together with their items, giving File,
    // Edit, FileList, View, Site, Window, Help. The insert may move the rows in memory, so the
    // iterator must not be used after this line.
    menu.rows.insert(window, std::begin(site), std::end(site));
    // Apart from the id and the 15 inserted rows, the result equals the job menu.
    return menu;
}

// The main menu while a web page window is active: File and Help as in menu
// 100; Edit with the history, the clipboard and objects; menu 100's Object
// menu positioning in the page; View with the bars and the page display; the
// Page menu, whose commands have no handler; Window with Auto Fit.
MenuResource Menu108() {
    // Supplies five of the seven popups, wholly or in part: File, Object, the start of View,
    // Window and Help. Edit and Page are written out below.
    const MenuResource main = Menu100();
    // File is the base again, and the appends below set the order: Edit, Object, View, Page,
    // Window, Help.
    MenuResource menu{108, MainMenuEntry(main, "&File")};
    // A shortened form of menu 100's Edit menu under the same ids. The Paste submenu keeps a
    // single entry, the new object (33433), so it remains a popup row with one item below it.
    const MenuRow edit[] = {
        {0, MF_POPUP, 0, "&Edit"},
        {1, MF_STRING, 57643, "&Undo\tCtrl+Z"},
        {1, MF_STRING, 57644, "&Redo\tCtrl+Y"},
        {1, MF_STRING, 572, "C&lear Undo"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 57635, "Cu&t\tCtrl+X"},
        {1, MF_STRING, 57634, "&Copy\tCtrl+C"},
        {1, MF_POPUP, 0, "&Paste"},
        {2, MF_STRING, 33433, "As a New Objec&t\tCtrl+T"},
        {1, MF_STRING, 575, "Cle&ar\tDel"},
    };
    menu.rows.insert(menu.rows.end(), std::begin(edit), std::end(edit));
    // Brings the whole Object menu across, four levels deep, without listing it a second time.
    // Items added to it in menu 100 therefore appear here too.
    for (MenuRow row : MainMenuEntry(main, "&Object")) {
        // The row is a popup with id 0, so the caption is the one thing that tells it from its
        // neighbours; if menu 100's wording changes, this comparison has to follow. The edge,
        // corner and centre commands below it keep their ids, so they are the same commands as in
        // an image window.
        if (row.text == "Posi&tion in Image")
            row.text = "P&osition in Page";
        menu.rows.push_back(row);
    }
    // Opens View for the bars that follow. In the other menus this heading is the last row of an
    // array; here the Object rows come in between, so it is added on its own.
    menu.rows.push_back({0, MF_POPUP, 0, "&View"});
    const std::vector<MenuRow> bars = MainViewBars(main);
    menu.rows.insert(menu.rows.end(), bars.begin(), bars.end());
    // Completes View with rulers, grid, centring and zoom, under the ids they have in menu 100,
    // and then starts Page at depth 0. The leading separator sets these items apart from Hide
    // Tools.
    const MenuRow rest[] = {
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 975, "&Rulers\tCtrl+Shift+R"},
        {1, MF_STRING, 970, "&Grid\tCtrl+Shift+G"},
        {1, MF_STRING, 966, "C&enter\tCtrl+Shift+E"},
        {1, MF_STRING, 997, "&Zoom Off\tCtrl+Shift+Z"},
        {0, MF_POPUP, 0, "&Page"},
        {1, MF_STRING, 2590, "&Background..."},
        {1, MF_STRING, 2591, "&Folders..."},
        {1, MF_STRING, 2593, "&Keywords..."},
        {1, MF_STRING, 2592, "Generate HTML"},
    };
    menu.rows.insert(menu.rows.end(), std::begin(rest), std::end(rest));
    // The complete Window entry, Auto Fit included, follows Page.
    const std::vector<MenuRow> window = MainMenuEntry(main, "&Window");
    menu.rows.insert(menu.rows.end(), window.begin(), window.end());
    // Closes the menu bar with Help, as in the other menus built here.
    const std::vector<MenuRow> help = MainMenuEntry(main, "&Help");
    menu.rows.insert(menu.rows.end(), help.begin(), help.end());
    return menu;
}

// The main menu while a browser window is active: File and Help as in menu
// 100, the browser's Edit and View, the Window menu with Auto Fit.
MenuResource Menu104() {
    // Serves three extractions: File, the bars and Help. Window is spelled out further down and
    // has the same six rows as menu 100's.
    const MenuResource main = Menu100();
    // Starts with File; the arrays below must then be appended in the order middle, bars, view
    // modes, because View is begun in one and finished in another.
    MenuResource menu{104, MainMenuEntry(main, "&File")};
    // Several captions match those of the job menu but send other ids, so the browser has commands
    // of its own: Send to Image Editor is 640 here and 917 there, Save File List 639 and 883,
    // Refresh 781 and 813. An exception is Screen Saver View, 33502 in both. The row that closes
    // the array is the View heading.
    const MenuRow middle[] = {
        {0, MF_POPUP, 0, "&Edit"},
        {1, MF_STRING, 57637, "&Paste as a New Image\tCtrl+V"},
        {1, MF_STRING, 578, "&Empty Clipboard"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 640, "Send to &Image Editor\tEnter"},
        {1, MF_STRING, 33494, "View next Print Area\tSpace"},
        {1, MF_STRING, 641, "Preview &Full Screen"},
        {1, MF_STRING, 33502, "Screen Saver Vie&w"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 639, "&Save File List..."},
        {1, MF_STRING, 33476, "New Batch Print"},
        {1, MF_STRING, 765, "New Contact Sheet"},
        {1, MF_STRING, 637, "New Slide Show"},
        {1, MF_STRING, 638, "New Web Gallery"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 586, "Rena&me\tF2"},
        {1, MF_STRING, 576, "&Delete\tDel"},
        {1, MF_STRING, 840, "Pa&rent Folder\tCtrl+Backspace"},
        {1, MF_STRING, 608, "&New Folder\tCtrl+N"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 587, "Select &All\tCtrl+A"},
        {1, MF_STRING, 579, "&Invert Selection\tCtrl+I"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 781, "&Refresh\tF5"},
        {0, MF_POPUP, 0, "&View"},
    };
    // Continues the View menu after Hide Tools, with no separator in front of the four list modes,
    // F9 to F12. Arrange Icons holds two choices divided by a separator, the sort key and the
    // direction. From the "&Window" row on, the items belong to the next popup.
    const MenuRow viewModes[] = {
        {1, MF_STRING, 779, "Th&umbnails\tF9"},
        {1, MF_STRING, 782, "S&mall Icons\tF10"},
        {1, MF_STRING, 780, "&List\tF11"},
        {1, MF_STRING, 778, "&Details\tF12"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_POPUP, 0, "Arrange &Icons"},
        {2, MF_STRING, 774, "by &Name\tCtrl+Alt+N"},
        {2, MF_STRING, 776, "by &Type\tCtrl+Alt+T"},
        {2, MF_STRING, 775, "by Si&ze\tCtrl+Alt+Z"},
        {2, MF_STRING, 773, "by &Date\tCtrl+Alt+D"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 772, "&Ascending Order\tCtrl+Altt+A"},
        {2, MF_STRING, 777, "De&scending Order\tCtrl+Alt+S"},
        {1, MF_POPUP, 0, "La&yout"},
        {2, MF_STRING, 33499, "Files and Preview panes &Side by Side"},
        {2, MF_STRING, 33500, "Preview pane &Above files pane"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 577, "&Full Screen\tCtrl+Shift+F"},
        {0, MF_POPUP, 0, "&Window"},
        {1, MF_STRING, 57650, "&Cascade"},
        {1, MF_STRING, 57651, "&Tile"},
        {1, MF_STRING, 57649, "&Arrange Icons"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 1026, "Auto &Fit\tCtrl+Shift+A"},
    };
    // After this step View is the last heading and still empty.
    menu.rows.insert(menu.rows.end(), std::begin(middle), std::end(middle));
    // The View menu opens with menu 100's bars and palettes, up to Hide Tools.
    const std::vector<MenuRow> bars = MainViewBars(main);
    // Must stand between the two arrays. Appended after the view modes, the bars would become
    // items of Window, which is the last popup in that array.
    menu.rows.insert(menu.rows.end(), bars.begin(), bars.end());
    // Finishes View and adds Window in one go.
    menu.rows.insert(menu.rows.end(), std::begin(viewModes), std::end(viewModes));
    const std::vector<MenuRow> help = MainMenuEntry(main, "&Help");
    menu.rows.insert(menu.rows.end(), help.begin(), help.end());
    // The bar reads File, Edit, View, Window, Help.
    return menu;
}

// The undo history palette's context menu. Undo and Redo use the ids of menu 100's Edit menu,
// 57643 and 57644, so they are the same commands, shown here without key names. Undo All, Redo All
// and Clear All have no row there; Clear All is 532, not the 572 of Clear Undo.
MenuResource Menu201() {
    // Keep Visible (757) also stands in the Brush Palette's menu (200), the Layer Palette's (219)
    // and the plug-in palette's (2493). The id alone therefore does not say which palette is
    // meant.
    return {201,
            {
                {0, MF_POPUP, 0, "Undo History"},
                {1, MF_STRING, 757, "&Keep Visible"},
                {1, MF_STRING, 959, "Co&llapse"},
                {1, MF_STRING, 57643, "&Undo"},
                {1, MF_STRING, 57644, "&Redo"},
                {1, MF_STRING, 958, "Undo &All"},
                {1, MF_STRING, 873, "Re&do All"},
                {1, MF_STRING, 532, "&Clear All"},
            }};
}

// The browser's drop menus: the file list's (208) and the folder tree's (216).
MenuResource Menu208() {
    // Both drop menus show the same three captions, but no id is shared: move, copy and cancel are
    // 807, 540 and 515 for the file list and 808, 541 and 517 for the folder tree. The id chosen
    // thus tells which of the two the drop was made on.
    return {208,
            {
                {0, MF_POPUP, 0, "FileDrop"},
                {1, MF_STRING, 807, "&Move here"},
                {1, MF_STRING, 540, "&Copy here"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 515, "Cancel"},
            }};
}

// The context menu of a job window's file list. Its ids all occur in the job menu too, spread
// there over Edit and FileList, so an item does the same from either place.
MenuResource Menu209() {
    // New Batch Print exists under four ids, one for each place it is offered from: 33475 in File
    // > Multiple Open, 33476 in the browser, 33477 here and 33478 in the drop menu 211. Copying
    // the row from one table to another would change which command is sent.
    return {209,
            {
                {0, MF_POPUP, 0, "FileList"},
                {1, MF_STRING, 917, "Send to &Image Editor"},
                {1, MF_STRING, 1013, "Preview &Full Screen"},
                {1, MF_STRING, 33502, "Screen Saver Vie&w"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 1607, "&Remove Selected"},
                {1, MF_STRING, 1603, "Remove &All"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 626, "New Contact Sheet"},
                {1, MF_STRING, 627, "New Slide Show"},
                {1, MF_STRING, 628, "New Web Gallery"},
                {1, MF_STRING, 33477, "New Batch Print"},
            }};
}

// Asks what to make of files dropped on the main window: separate documents or one of the four
// kinds of job.
MenuResource Menu211() {
    // There is no Cancel row, unlike in the browser's two drop menus. The ids are used in no other
    // table here, so these commands are distinct from the New commands of the file list and the
    // browser.
    return {211,
            {
                {0, MF_POPUP, 0, "MainDrop"},
                {1, MF_STRING, 566, "New &Documents"},
                {1, MF_STRING, 565, "New &Contact Sheet"},
                {1, MF_STRING, 567, "New &Slide Show"},
                {1, MF_STRING, 568, "New &Web Gallery"},
                {1, MF_STRING, 33478, "New &Batch Print"},
            }};
}

// The full-screen preview's context menu.
MenuResource Menu213() {
    // None of these ids occurs in menu 100; the preview has a command set of its own. The three
    // submenus hold three alternatives each, and their key names follow one pattern: the plain
    // letter, the letter with Shift, the letter with Ctrl. For the file name that is F, Shift+F
    // and Ctrl+F. The keys are caption text here, so a changed key has to be changed where it is
    // handled as well.
    return {213,
            {
                {0, MF_POPUP, 0, "FullPreview"},
                {1, MF_STRING, 674, "&Edit\tEnter"},
                {1, MF_STRING, 676, "E&xit\tESC"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 682, "&Next\tSpace, PgDn"},
                {1, MF_STRING, 688, "&Prev\tPgUp"},
                {1, MF_STRING, 681, "&Last\tEnd"},
                {1, MF_STRING, 678, "&First\tHome"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 689, "Zoom &In\t+"},
                {1, MF_STRING, 690, "Zoom &Out\t-"},
                {1, MF_STRING, 684, "No Zoom\t/"},
                {1, MF_STRING, 679, "Fit to Screen\t*"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_POPUP, 0, "Auto Resize"},
                {2, MF_STRING, 673, "When &Larger than Screen\tR"},
                {2, MF_STRING, 671, "&Always\tShift R"},
                {2, MF_STRING, 672, "&Never\tCtrl+R"},
                {1, MF_POPUP, 0, "File Name"},
                {2, MF_STRING, 683, "Don't Show\tF"},
                {2, MF_STRING, 677, "File Name.&Ext\tShift+F"},
                {2, MF_STRING, 680, "&Path\\Name.Ext\tCtrl+F"},
                {1, MF_POPUP, 0, "Order"},
                {2, MF_STRING, 686, "&Normal\tO"},
                {2, MF_STRING, 685, "&Inverse\tShift+O"},
                {2, MF_STRING, 687, "&Random\tCtrl+O"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 675, "En&hance\tH"},
            }};
}

// The context menu of the browser's file list. It repeats part of the Edit menu in menu 104 under
// the same ids, including the two key names Enter and Space.
MenuResource Menu214() {
    // The commands that change files or the selection, such as Rename (586), Delete (576) and
    // Select All (587), are in menu 104 and not here.
    return {214,
            {
                {0, MF_POPUP, 0, "FileListView"},
                {1, MF_STRING, 640, "Send to &Image Editor\tEnter"},
                {1, MF_STRING, 33494, "View next Print Area\tSpace"},
                {1, MF_STRING, 641, "Preview &Full Screen"},
                {1, MF_STRING, 33502, "Screen Saver Vie&w"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 639, "&Save File List..."},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33476, "New Batch Print"},
                {1, MF_STRING, 765, "New Contact Sheet"},
                {1, MF_STRING, 637, "New Slide Show"},
                {1, MF_STRING, 638, "New Web Gallery"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 781, "&Refresh\tF5"},
            }};
}

// The folder tree's context menu, a subset of the file list's menu 214: the four commands that
// make a new job, and Refresh.
MenuResource Menu215() {
    // The ids are the same as in 214, so the command id does not tell whether the user asked from
    // the tree or from the list.
    return {215,
            {
                {0, MF_POPUP, 0, "FolderTreeView"},
                {1, MF_STRING, 33476, "New Batch Print"},
                {1, MF_STRING, 765, "New Contact Sheet"},
                {1, MF_STRING, 637, "New Slide Show"},
                {1, MF_STRING, 638, "New Web Gallery"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 781, "&Refresh\tF5"},
            }};
}

// Shown for a drop on the folder tree; it mirrors menu 208 row by row.
MenuResource Menu216() {
    // Keep these ids apart from those of menu 208. With shared ids, a handler could not tell a
    // drop on a folder from one on the file list.
    return {216,
            {
                {0, MF_POPUP, 0, "FolderDrop"},
                {1, MF_STRING, 808, "&Move here"},
                {1, MF_STRING, 541, "&Copy here"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 517, "Cancel"},
            }};
}

// The Index Page submenu of the web gallery's Site menu as a popup of its own. The submenu's row
// becomes the depth 0 heading, and its items move from depth 2 to depth 1.
MenuResource Menu217() {
    // Same ids and order as in menus 100 and 107, so one handler per command serves the menu bar
    // and the context menu.
    return {217,
            {
                {0, MF_POPUP, 0, "Inde&x Page"},
                {1, MF_STRING, 1022, "&Heading..."},
                {1, MF_STRING, 749, "Heading Ta&ble..."},
                {1, MF_STRING, 1020, "Te&xt..."},
                {1, MF_STRING, 1021, "T&humbnails..."},
                {1, MF_STRING, 1019, "Thumbnail T&able..."},
                {1, MF_STRING, 1018, "&Background..."},
            }};
}

// The counterpart of menu 217 for the pages that show a single picture.
MenuResource Menu218() {
    // Four captions are the same as in menu 217, but each has another id here, for example 1016 in
    // place of 1020 for the text. The two tables cannot be merged or exchanged.
    return {218,
            {
                {0, MF_POPUP, 0, "&Image Pages"},
                {1, MF_STRING, 1017, "&Heading..."},
                {1, MF_STRING, 745, "Heading Ta&ble..."},
                {1, MF_STRING, 1016, "Te&xt..."},
                {1, MF_STRING, 1024, "Images..."},
                {1, MF_STRING, 1015, "Image T&able..."},
                {1, MF_STRING, 1023, "&Background..."},
            }};
}

// The Brush Palette's menu.
MenuResource Menu200() {
    // The separators divide the rows by purpose: the four kinds of brushes, the commands on a
    // brush, the brush sets to restore, load, replace or save, and the pointer settings. Mouse
    // Pointers is 509 here but 615 in File > Preferences, so the two rows send different commands
    // although the captions agree.
    return {200,
            {
                {0, MF_POPUP, 0, "Brush Palette"},
                {1, MF_STRING, 757, "&Keep Visible"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 816, "Norm&al Brushes"},
                {1, MF_STRING, 952, "&Threshold Brushes"},
                {1, MF_STRING, 822, "&Outline Brushes"},
                {1, MF_STRING, 33297, "&Gradient Brushes"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 814, "&New Brush..."},
                {1, MF_STRING, 554, "&Delete Brush"},
                {1, MF_STRING, 512, "Br&ush Settings..."},
                {1, MF_STRING, 553, "De&fine Brush"},
                {1, MF_STRING, 2487, "&Picture Brush"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 877, "&Restore Brushes"},
                {1, MF_STRING, 769, "&Load Brushes..."},
                {1, MF_STRING, 875, "R&eplace Brushes..."},
                {1, MF_STRING, 882, "&Save Brushes..."},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 509, "&Mouse Pointers..."},
            }};
}

// The Layer Palette's menu. Apart from Keep Visible, its commands are also in menu 100 under the
// same ids: most of them in Layer, Background Image (33485) in Image and Background Color (918) in
// Color.
MenuResource Menu219() {
    // The captions are longer than in the menu bar, for example "&Delete Layer" for "&Delete",
    // because no Layer heading stands above them here. A lookup that has to work in both tables
    // must therefore use the id.
    return {219,
            {
                {0, MF_POPUP, 0, "Layer Palette"},
                {1, MF_STRING, 757, "&Keep Visible"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 653, "&New Layer"},
                {1, MF_STRING, 650, "&Insert New Layer(s) from File"},
                {1, MF_STRING, 643, "&Clone Current Layer"},
                {1, MF_STRING, 33489, "New Layer from &Background"},
                {1, MF_STRING, 648, "New Layer from &Selection"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33490, "Copy Layer to Back&ground..."},
                {1, MF_STRING, 33492, "Cop&y Background to Layer"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 644, "&Delete Layer"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33485, "Background I&mage..."},
                {1, MF_STRING, 918, "Background Co&lor..."},
            }};
}

// The layer list's blending-mode popup: one item per mode, in mode order.
MenuResource Menu221() {
    // The position gives the mode, not the id: the ids do not rise with the order, as Normal is
    // 2035, Dissolve 2027 and Screen 2041. Subtracting a first id from the chosen one would give a
    // wrong mode. Row 0 is the popup's heading, so counting modes from zero, mode k stands in row
    // k + 1: Overlay, mode 3, is row 4. A new mode has to be inserted at its place in the mode
    // order.
    return {221,
            {
                {0, MF_POPUP, 0, "Layer Blending Modes"},
                {1, MF_STRING, 2035, "Normal"},
                {1, MF_STRING, 2027, "Dissolve"},
                {1, MF_STRING, 2041, "Screen"},
                {1, MF_STRING, 2036, "Overlay"},
                {1, MF_STRING, 2045, "Soft Light"},
                {1, MF_STRING, 2030, "Hard Light"},
                {1, MF_STRING, 2023, "Color Dodge"},
                {1, MF_STRING, 2022, "Color Burn"},
                {1, MF_STRING, 2024, "Darken"},
                {1, MF_STRING, 2032, "Lighten"},
                {1, MF_STRING, 2026, "Difference"},
                {1, MF_STRING, 2029, "Exclusion"},
            }};
}

// Offers the ways to create a mask, the same four commands as Mask > New in menu 100, with ids 792
// down to 789.
MenuResource Menu222() {
    // The captions add "New" and "Mask", which the menu bar leaves to its headings.
    return {222,
            {
                {0, MF_POPUP, 0, "Create New Mask"},
                {1, MF_STRING, 792, "New &Transparent Mask (Show All)"},
                {1, MF_STRING, 791, "New &Opaque Mask (Hide All)"},
                {1, MF_STRING, 790, "New &Gray Values Mask"},
                {1, MF_STRING, 789, "New Mask From &Selection"},
            }};
}

// The plug-in filters palette's menu.
MenuResource Menu2493() {
    // Besides Keep Visible, the rows carry ids that no other table here uses, so these three
    // commands can be reached through this menu alone.
    return {2493,
            {
                {0, MF_POPUP, 0, "Plug-In"},
                {1, MF_STRING, 757, "&Keep Visible"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33301, "&Execute..."},
                {1, MF_STRING, 33305, "About..."},
                {1, MF_STRING, 33302, "Settings..."},
            }};
}

// A context menu for objects, made up of commands from menu 100's Object menu with unchanged ids.
// Arrange and Convert Text to Curves are submenus here as well; the latter moves up from inside
// Edit, so its items are at depth 2 and not 3.
MenuResource Menu2552() {
    // Menu 2597 has the same heading text, so the two must be told apart by resource id. This one
    // has the commands for text, nodes and painting; the other has the layout commands in their
    // place.
    return {2552,
            {
                {0, MF_POPUP, 0, "&Objects Popup"},
                {1, MF_STRING, 33399, "Cle&ar"},
                {1, MF_STRING, 33372, "&Duplicate"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_POPUP, 0, "&Arrange"},
                {2, MF_STRING, 33366, "Bring to &Top"},
                {2, MF_STRING, 33364, "Move &Up"},
                {2, MF_STRING, 33365, "Move Do&wn"},
                {2, MF_STRING, 33367, "Send to &Bottom"},
                {2, MF_SEPARATOR, 0, ""},
                {2, MF_STRING, 33371, "&Invert Order"},
                {1, MF_STRING, 33356, "&Group"},
                {1, MF_STRING, 33357, "&Ungroup"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33370, "&Fit Text to Curve"},
                {1, MF_STRING, 33432, "Node &Edit"},
                {1, MF_POPUP, 0, "&Convert Text to Curves"},
                {2, MF_STRING, 33368, "&As a Whole"},
                {2, MF_STRING, 33418, "&Individual Characters"},
                {1, MF_STRING, 33488, "Object to Pai&nting"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33369, "&Properties..."},
            }};
}

// Offers three alternatives for a style: a solid colour, a gradient or a pattern.
MenuResource Menu2567() {
    // The ids run in row order from 33422 to 33424 and occur in no other table here.
    return {2567,
            {
                {0, MF_POPUP, 0, "Style Pop-up"},
                {1, MF_STRING, 33422, "&Solid Color"},
                {1, MF_STRING, 33423, "Color &Gradient"},
                {1, MF_STRING, 33424, "&Pattern"},
            }};
}

// A choice of two, with or without a texture.
MenuResource Menu2570() {
    // Two separate commands stand for the two states, in place of one item with a check mark.
    return {2570,
            {
                {0, MF_POPUP, 0, "Texture Pop-up"},
                {1, MF_STRING, 33427, "&Use Texture"},
                {1, MF_STRING, 33428, "&No Texture"},
            }};
}

// The second objects menu. It shares its start with menu 2552, up to Ungroup, and then offers the
// Layout submenu, whose commands align, resize and space objects. Their ids are those of menu 100.
MenuResource Menu2597() {
    // Layout is three levels deep, as in Object > Layout, but without Position in Image and Tile.
    // A layout command added to menu 100 does not appear here by itself, since these rows are
    // written out and not copied with the helper.
    return {2597,
            {
                {0, MF_POPUP, 0, "&Objects Popup"},
                {1, MF_STRING, 33399, "Cle&ar"},
                {1, MF_STRING, 33372, "&Duplicate"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_POPUP, 0, "&Arrange"},
                {2, MF_STRING, 33366, "Bring to &Top"},
                {2, MF_STRING, 33364, "Move &Up"},
                {2, MF_STRING, 33365, "Move Do&wn"},
                {2, MF_STRING, 33367, "Send to &Bottom"},
                {2, MF_SEPARATOR, 0, ""},
                {2, MF_STRING, 33371, "&Invert Order"},
                {1, MF_STRING, 33356, "&Group"},
                {1, MF_STRING, 33357, "&Ungroup"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_POPUP, 0, "La&yout"},
                {2, MF_POPUP, 0, "&Align"},
                {3, MF_STRING, 33374, "&Left"},
                {3, MF_STRING, 33376, "&Horizontal Center"},
                {3, MF_STRING, 33375, "&Right"},
                {3, MF_SEPARATOR, 0, ""},
                {3, MF_STRING, 33377, "&Top"},
                {3, MF_STRING, 33378, "&Vertical Center"},
                {3, MF_STRING, 33379, "&Bottom"},
                {2, MF_POPUP, 0, "&Make Same Size"},
                {3, MF_STRING, 33382, "&Width"},
                {3, MF_STRING, 33383, "&Height"},
                {3, MF_STRING, 33384, "&Both"},
                {2, MF_POPUP, 0, "&Space Evenly"},
                {3, MF_STRING, 33380, "&Across"},
                {3, MF_STRING, 33381, "&Down"},
                {3, MF_STRING, 33416, "&Diagonal"},
                {1, MF_SEPARATOR, 0, ""},
                {1, MF_STRING, 33369, "&Properties..."},
            }};
}

}  // namespace

// Hands out the one shared list of all tables. The reference stays valid while the program runs,
// so callers may keep it or pointers into it; being const, the rows have to be copied before a
// caller can change them.
const std::vector<MenuResource>& BuiltInMenuTables() {
    // Built on the first call and kept from then on; the language makes sure that a second thread
    // entering meanwhile waits until the list is complete. The functions above are not in id order
    // (104 comes after 108, and 200 after 218), so it is this list that puts the 27 tables in
    // ascending order. A new table belongs at the place its id gives it. A table function left out
    // of this list is built by nobody, unless another one calls it.
    static const std::vector<MenuResource> tables{
        Menu100(),    Menu103(),  Menu104(),  JobMenu(105), JobMenu(106), Menu107(),  Menu108(),
        JobMenu(109), Menu200(),  Menu201(),  Menu208(),    Menu209(),    Menu211(),  Menu213(),
        Menu214(),    Menu215(),  Menu216(),  Menu217(),    Menu218(),    Menu219(),  Menu221(),
        Menu222(),    Menu2493(), Menu2552(), Menu2567(),   Menu2570(),   Menu2597(),
    };
    // Later calls come straight here. The first one is much dearer, as the seven derived menu bars
    // each build menu 100 again for themselves.
    return tables;
}
