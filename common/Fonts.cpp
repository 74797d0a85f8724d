/*
 * Creates fonts in fonts the caller supplies, either by face and size with a fallback or from a
 * full set of style attributes.
 */
#include "common/Fonts.h"

#include <cstring>

#include "platform/gdi/Font.h"

bool CreatePointFontSafe(const std::string& faceName, int pointSizeTenths, CFont& font) {
    if (font.CreatePointFont(pointSizeTenths, faceName))
        return true;
    // An empty face name leaves the choice to the system.
    return font.CreatePointFont(pointSizeTenths, "");
}

bool CreateSmallFont(CFont& font) {
    return CreatePointFontSafe("Helv", 70, font);
}

bool CreateDialogFont(CFont& font) {
    return CreatePointFontSafe("MS Sans Serif", 100, font);
}

bool CreatePointFontEx(CFont& font, const std::string& faceName, int pointSize, bool bold, bool italic,
                       bool underline, bool strikeOut, CDC* dc) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    // Tenths of a point, as CreatePointFontIndirect expects: 12 becomes 120.
    lf.lfHeight = pointSize * 10;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strikeOut ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 6;
    // Copies at most 31 characters; the zeroed structure supplies the terminator when the name is
    // cut.
    std::strncpy(lf.lfFaceName, faceName.c_str(), LF_FACESIZE - 1);
    return font.CreatePointFontIndirect(&lf, dc);
}
