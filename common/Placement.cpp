/*
 * Packs window positions into comma-separated integer texts, stores them in the settings and
 * unpacks them again. Dialog and window entries share one section under a text key, such as
 * DialogPlacementKey gives, while the ten-field placement record goes by key id into another. The
 * readers parse into locals and assign the caller's variables only after the whole parse
 * succeeded, so a caller may preset defaults and ignore a false result.
 */
#include "common/Placement.h"

#include <cstdio>

#include "common/Settings.h"
#include "common/TextFormats.h"
#include "platform/System.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

// Every value is followed by a comma, the last one too: {10, 20} gives "10,20,".
std::string Fields(std::initializer_list<int> values) {
    std::string text;
    for (int v : values)
        text += std::to_string(v) + ",";
    return text;
}

}  // namespace

std::string DialogPlacementKey(const std::string& caption, UINT id) {
    if (!caption.empty())
        return caption;
    const std::string format = LoadStr(IDS_KEY_DLGPOS_FORMAT);
    const std::size_t at = format.find("%u");
    // Without a "%u" in the format every uncaptioned window gets the same key, whatever its id.
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + std::to_string(id) + format.substr(at + 2);
}

bool ReadDialogPosEntry(const std::string& key, int& x, int& y) {
    std::string text = ReadSettingStringNamed(IDS_SEC_DLGPOS, key, "");
    int a = 0, b = 0;
    if (!PopCsvInt(text, a) || !PopCsvInt(text, b))
        return false;
    x = a;
    y = b;
    return true;
}

void WriteDialogPosEntry(const std::string& key, int x, int y) {
    WriteSettingStringNamed(IDS_SEC_DLGPOS, key, Fields({x, y}));
}

bool ReadWindowRectEntry(const std::string& key, int& x, int& y, int& width, int& height) {
    std::string text = ReadSettingStringNamed(IDS_SEC_DLGPOS, key, "");
    int v[4];
    for (int& field : v)
        if (!PopCsvInt(text, field))
            return false;
    x = v[0];
    y = v[1];
    width = v[2];
    height = v[3];
    return true;
}

void WriteWindowRectEntry(const std::string& key, int x, int y, int width, int height) {
    WriteSettingStringNamed(IDS_SEC_DLGPOS, key, Fields({x, y, width, height}));
}

void SaveWindowPlacementSetting(UINT keyId, const WINDOWPLACEMENT& p) {
    char text[256];
    // Ten fields of at most 11 characters and nine commas stay well within the 256 bytes.
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.ptMinPosition.x,
                  p.ptMinPosition.y, p.ptMaxPosition.x, p.ptMaxPosition.y, p.rcNormalPosition.left,
                  p.rcNormalPosition.top, p.rcNormalPosition.right, p.rcNormalPosition.bottom);
    WriteSettingString(IDS_SEC_WINDOWS, keyId, text);
}

bool LoadWindowPlacementSetting(UINT keyId, WINDOWPLACEMENT& placement) {
    const std::string text = ReadSettingString(IDS_SEC_WINDOWS, keyId, "");
    const CRect workArea(GetWorkArea());
    WINDOWPLACEMENT p{};
    if (text.empty()) {
        p.flags = 0;
        p.showCmd = SW_SHOWNORMAL;
        p.ptMinPosition = {-1, -1};
        p.ptMaxPosition = {-4, -4};
        p.rcNormalPosition = workArea;
    } else {
        const int read = std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &p.flags, &p.showCmd,
                                     &p.ptMinPosition.x, &p.ptMinPosition.y, &p.ptMaxPosition.x,
                                     &p.ptMaxPosition.y, &p.rcNormalPosition.left, &p.rcNormalPosition.top,
                                     &p.rcNormalPosition.right, &p.rcNormalPosition.bottom);
        if (read != 10)
            return false;
        // Only the part inside the work area is kept: with a work area of 0,0,1920,1040 a stored
        // 1800,100,2200,500 becomes 1800,100,1920,500.
        CRect normal;
        normal.IntersectRect(p.rcNormalPosition, workArea);
        p.rcNormalPosition = normal;
    }
    // The length is not part of the stored text, and Windows requires it in the structure before a
    // placement can be applied.
    p.length = sizeof(WINDOWPLACEMENT);
    placement = p;
    return true;
}
