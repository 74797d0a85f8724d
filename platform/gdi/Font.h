#pragma once
// Fonts over QFont with the class library's creation calls. Sizes in the
// point-font calls are tenths of a point. User-interface thread only.

#include <QFont>
#include <string>

#include "platform/Win32Types.h"

class CDC;

constexpr int LF_FACESIZE = 32;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

struct LOGFONT {
    LONG lfHeight;  // tenths of a point for CreatePointFontIndirect
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];  // zero-terminated; empty means the default face
};

class CFont {
public:
    // False when the object already holds a font or the size is not
    // positive. A face that is not installed is substituted, as the system
    // does; an empty face gives the default face.
    bool CreatePointFont(int pointSizeTenths, const std::string& faceName, CDC* dc = nullptr);
    bool CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
    // Releases the font; false when there was none.
    bool DeleteObject();
    bool IsValid() const { return m_valid; }
    // The font as created; an empty face name stands for the default face.
    bool GetLogFont(LOGFONT* logFont) const;
    const QFont& GetFont() const { return m_font; }

private:
    QFont m_font;
    LOGFONT m_logFont{};
    bool m_valid = false;
};
