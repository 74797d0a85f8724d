#pragma once
// Fonts with the class library's creation calls. Sizes in the point-font
// calls are tenths of a point; CreateFontIndirect takes pixel heights as the
// platform does (negative: character height, positive: cell height).
// Fonts are made, used and freed on any thread, and one font may serve
// several threads at once: each call that reads its glyphs holds the face
// (LockFace), and FreeType's shared library handle is held while faces are
// made and freed (LockFreeTypeLibrary). The widget font (GetFont) is the
// user-interface thread's.
//
// A font has two faces: a QFont for widgets (made only while a GUI
// application exists) and the installed font file behind the face name,
// whose glyph outlines and metrics come from FreeType, so that device
// contexts draw text without a GUI application. Names the program uses
// ("MS Sans Serif", "Helv", "Arial", "Times New Roman", "Courier New", ...)
// resolve to installed metric-compatible faces.

#include <QFont>
#include <QPainterPath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Win32Types.h"

class CDC;
struct FT_FaceRec_;

constexpr int LF_FACESIZE = 32;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_BOLD = 700;
// Recorded in the LOGFONT as asked; every face here is an outline face, so
// they change no glyph.
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_TT_ALWAYS = 0x20;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE DEFAULT_PITCH = 0;

struct LOGFONT {
    LONG lfHeight;  // tenths of a point for CreatePointFontIndirect, pixels for CreateFontIndirect
    LONG lfWidth;
    LONG lfEscapement;  // tenths of a degree, counter-clockwise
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

// The installed font file for a face name and style; empty when no font is installed at all.
std::filesystem::path ResolveFontFile(const std::string& faceName, bool bold, bool italic);

class CFont {
public:
    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // False when the object already holds a font or the size is not
    // positive. A face that is not installed is substituted, as the system
    // does; an empty face gives the default face. The outlines are sized for
    // the context's resolution (a printer's), or 96 dots per inch without one.
    bool CreatePointFont(int pointSizeTenths, const std::string& faceName, CDC* dc = nullptr);
    bool CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
    // lfHeight in pixels (0: 16 pixels). False when the object already holds
    // a font or no installed face can be loaded.
    bool CreateFontIndirect(const LOGFONT* logFont);
    // Releases the font; false when there was none.
    bool DeleteObject();
    bool IsValid() const { return m_valid; }
    // The font as created; an empty face name stands for the default face.
    bool GetLogFont(LOGFONT* logFont) const;
    const LOGFONT& GetLogFontRef() const { return m_logFont; }
    // The widget font; the application's default when none was made.
    const QFont& GetFont() const;

    // Glyphs and metrics in pixels at the created size; 0 or empty without an installed face.
    bool HasOutlines() const { return m_face != nullptr; }
    int GetAscent() const;
    int GetDescent() const;
    int GetLineHeight() const;
    // Advance width of one line of UTF-8 text.
    int GetTextWidth(const std::string& text) const;
    // The outline of one line of text with its baseline at y = 0, starting at x = 0.
    QPainterPath GetLineOutline(const std::u32string& line) const;
    // The FreeType face at the created size (null without an installed face),
    // and whether bold or italic is made up from the regular outlines.
    // Callers that use the face directly hold LockFace meanwhile.
    FT_FaceRec_* GetFreeTypeFace() const;
    // The face for the caller's thread until the lock goes (reentrant; an
    // empty lock without a face).
    std::unique_lock<std::recursive_mutex> LockFace() const;
    bool IsSyntheticBold() const;
    bool IsSyntheticItalic() const;

private:
    struct Face;
    // Loads the face for the log font at an em height in pixels, or a cell height when cell is set.
    bool LoadFace(int pixels, bool cell);
    void MakeWidgetFont(double pointSize);

    std::unique_ptr<QFont> m_font;
    LOGFONT m_logFont{};
    bool m_valid = false;
    std::unique_ptr<Face> m_face;
};

// FreeType's library handle, shared by every font: faces are made and
// freed, and outlines rendered into bitmaps, while it is held.
std::unique_lock<std::mutex> LockFreeTypeLibrary();

// A device context's default font ("MS Sans Serif", 13 pixels); null when no font is installed.
CFont* GetDefaultFont();

// Font smoothing of the text device contexts draw (on by default): off, glyph
// edges are drawn without blending. Returns the previous state.
bool SetTextSmoothing(bool on);
bool GetTextSmoothing();
