/*
 * Maps numeric ids to fixed UTF-8 texts held in one constant array. A lookup runs a binary search
 * over that array and copies the text found into a string the caller owns. Texts come back exactly
 * as stored: "%d" and "%u" markers are not filled in, and entries with two parts keep the newline
 * between them. Nothing here changes after start-up, so lookups need no lock and no set-up call.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id, each id once (checked by a test).
const StringTableEntry kTable[] = {
    {40001, "Windows Bitmap (*.bmp,*.dib)\n*.bmp;*.dib"},
    {40002, "GIF 87a/89a (*.gif)\n*.gif"},
    {40003, "JPEG JFIF (*.jpg,*.jpeg,*.jfif)\n*.jpg;*.jpeg;*.jfif"},
    {40004, "Quorvista (*.kzr)\n*.kzr"},
    {40005, "PCX (*.pcx)\n*.pcx"},
    {40006, "Portable (*.ppm,*.pgm,*.pbm)\n*.ppm;*.pgm;*.pbm"},
    {40007, "PNG (*.png)\n*.png"},
    {40008, "Targa (*.tga)\n*.tga"},
    {40009, "TIFF (*.tif,*.tiff)\n*.tif;*.tiff"},
    {42100, "No errors"},
    {42101, "File format is not recognized by this software"},
    {42102, "Not enough memory"},
    {42103, "Error reading file (file damaged?)"},
    {42104, "Error writing file (disk full?)"},
    {42105, "File contents are either damaged or contain sub-format specifications not supported by this software"},
    {42106, "Error trying to open the requested file"},
    {42107, "Error trying to create the requested file (read only?)"},
    {42108, "Image file has additional frames"},
    {42109, "Error when seeking information in file"},
    {42110, "File contents ended before image data was completely defined"},
    {42111, "Not all frames could be read from file"},
    {42112, "File version not supported"},
    {42113, "Error creating folder"},
    {42114, "File not found"},
    {42115, "Path not found"},
    {42116, "Access denied"},
    {42117, "Sharing violation"},
    {42118, "No editors are associated with this file type"},
    {44500, "Windows or OS/2 Bitmap"},
    {44501, "CompuServer GIF"},
    {44502, "JPEG JFIF"},
    {44503, "Quorvista Layered Image"},
    {44504, "ZSoft's PCX"},
    {44505, "Portable Bitmap, Graymap and Pixmap"},
    {44506, "TrueVision TARGA"},
    {44507, "Aldus' TIFF"},
    {44508, "PNG - Portable Network Graphics"},
    {45001, "File"},
    {45009, "ColorConv"},
    {45018, "ColorDepth"},
    {45025, "Selections"},
    {45029, "Windows"},
    {45030, "Main"},
    {45035, "Tools"},
    {45037, "Draw Options"},
    {45047, "Recent Folder List"},
    {45076, "ImageSize"},
    {45082, "ImageFilters"},
    {45086, "UserDefName%d"},
    {45088, "Preferences"},
    {45090, "This text cannot contain any of the following characters:\n\\ / : * ? \\\" < > |"},
    {45099, "ColorOperations"},
    {45115, "Palette"},
    {45129, "SpecialEffects"},
    {45133, "FileTypes"},
    {45134, "Bmp"},
    {45135, "Gif"},
    {45137, "Pbm"},
    {45138, "Tif"},
    {45140, "NMRU"},
    {45142, "Catalogs"},
    {45157, "DlgPos"},
    {45158, "\"Dlg%u\""},
    {45169, "BrushFileName"},
    {45286, "DFormIOFileName"},
    {45301, "Web"},
    {45338, "SlideShow"},
    {45344, "ContactSheet"},
    {45347, "Browse"},
    {45399, "Layers"},
    {45400, "Deformations"},
    {45402, "Object"},
    {45445, "Batch Print"},
    {45483, "ScreenSaver"},
    {60072, "New Gradient"},
};

}  // namespace

// Relies on the ascending order of kTable: an entry put in out of order could make the search miss
// ids that are present.
bool LoadString(UINT id, std::string& text) {
    // Finds the first entry whose id is not below the wanted one, which need not be a match: 42119
    // lands on 44500, and 60073 runs off the end.
    const auto* it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                                      [](const StringTableEntry& e, UINT v) { return e.id < v; });
    // The end test must come first, since the end pointer has no entry to read an id from.
    if (it == std::end(kTable) || it->id != id)
        return false;
    text = it->text;
    return true;
}

// Drops the found flag, so a missing id gives the same result as an entry with an empty text. Call
// LoadString where that difference matters.
std::string LoadStr(UINT id) {
    std::string s;
    LoadString(id, s);
    return s;
}

const StringTableEntry* StringTableBegin() {
    return std::begin(kTable);
}

// One past the last entry: a bound for loops that start at StringTableBegin, not to be
// dereferenced.
const StringTableEntry* StringTableEnd() {
    return std::end(kTable);
}
