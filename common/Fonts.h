#pragma once
// Fonts of the dialogs, created with a fallback to the default face. The
// fonts are owned by the caller. User-interface thread only.

#include <string>

class CDC;
class CFont;

// The face at the size (tenths of a point); when that fails, the same size
// with the default face.
bool CreatePointFontSafe(const std::string& faceName, int pointSizeTenths, CFont& font);
// 7-point "Helv".
bool CreateSmallFont(CFont& font);
// 10-point "MS Sans Serif".
bool CreateDialogFont(CFont& font);
// A font of size points (stored as tenths), weight 700 or 400, the style
// flags, default character set, quality 2, pitch and family 6 and the face
// (at most 31 characters).
bool CreatePointFontEx(CFont& font, const std::string& faceName, int pointSize, bool bold, bool italic,
                       bool underline, bool strikeOut, CDC* dc = nullptr);
