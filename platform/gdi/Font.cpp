#include "platform/gdi/Font.h"

#include <cstring>

bool CFont::CreatePointFont(int pointSizeTenths, const std::string& faceName, CDC* dc) {
    LOGFONT lf{};
    lf.lfHeight = pointSizeTenths;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, faceName.c_str(), LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

bool CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC*) {
    if (m_valid || logFont == nullptr || logFont->lfHeight <= 0)
        return false;
    m_logFont = *logFont;
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    QFont font;  // the application's default face
    if (m_logFont.lfFaceName[0] != '\0')
        font.setFamily(QString::fromUtf8(m_logFont.lfFaceName));
    font.setPointSizeF(m_logFont.lfHeight / 10.0);
    font.setWeight(m_logFont.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    font.setItalic(m_logFont.lfItalic != 0);
    font.setUnderline(m_logFont.lfUnderline != 0);
    font.setStrikeOut(m_logFont.lfStrikeOut != 0);
    m_font = font;
    m_valid = true;
    return true;
}

bool CFont::DeleteObject() {
    if (!m_valid)
        return false;
    m_font = QFont();
    m_logFont = LOGFONT{};
    m_valid = false;
    return true;
}

bool CFont::GetLogFont(LOGFONT* logFont) const {
    if (!m_valid || logFont == nullptr)
        return false;
    *logFont = m_logFont;
    return true;
}
