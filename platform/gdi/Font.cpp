/*
 * Turns a requested face name and style into an installed font file, opens it with FreeType and
 * serves outlines, widths and metrics from it. Creation runs through LoadFace, which picks the
 * file, notes whether bold or slant must be made up and sets the size; MakeWidgetFont builds the
 * separate QFont. Measuring and outlining both walk the text through kerning and a per-face glyph
 * cache filled on first use. One lock covers making and freeing faces on the single library
 * handle, another, one per face, covers its glyph slot and cache.
 */
#include "platform/gdi/Font.h"

#include "platform/gdi/DC.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QGuiApplication>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lower-cases a name and drops its separators, so that "MS Sans Serif" and "ms-sans-serif" both
// give "mssansserif". The cast to unsigned char matters because tolower is undefined for negative
// values, which UTF-8 bytes can have as plain char.
std::string Squeeze(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Searched in this order, so an earlier folder wins. Neither the lookup nor the scan descends into
// subfolders, so each leaf folder has to be listed itself.
const std::vector<fs::path>& FontFolders() {
    static const std::vector<fs::path> folders = {"/usr/share/fonts/truetype/liberation2",
                                                  "/usr/share/fonts/truetype/liberation",
                                                  "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts"};
    return folders;
}

// The file of a family ("LiberationSans", "DejaVuSans") in a style; empty when absent.
fs::path FindFamilyFile(const std::string& family, bool bold, bool italic) {
    static const char* const kLiberation[4] = {"Regular", "Bold", "Italic", "BoldItalic"};
    static const char* const kDejaVu[4] = {"", "-Bold", "-Oblique", "-BoldOblique"};
    // Bold adds 1 and italic 2, so bold italic is index 3 and "LiberationSans-BoldItalic.ttf" is
    // tried first. The regular files come last; when one of them answers a styled request,
    // LoadFace makes up the style.
    const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
    for (const fs::path& folder : FontFolders()) {
        std::error_code ec;
        for (const std::string& name :
             {family + "-" + kLiberation[style] + ".ttf", family + kDejaVu[style] + ".ttf",
              family + "-" + kLiberation[0] + ".ttf", family + ".ttf"}) {
            const fs::path candidate = folder / name;
            if (fs::is_regular_file(candidate, ec))
                return candidate;
        }
    }
    return {};
}

// Not recursive: a thread holding it must not destroy an open face, because ~Face takes it again.
std::mutex g_libraryLock;

// Opens FreeType once; the library lives until the program ends.
FT_Library Library() {
    // A local static is initialised by one thread while others wait, so this needs no lock. A
    // failed start is remembered as null and not retried.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            made = nullptr;
        return made;
    }();
    return library;
}

// UTF-8 into code points; invalid bytes come through as U+FFFD.
std::u32string Decode(const std::string& text) {
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::u32string out;
    // toUcs4 joins UTF-16 surrogate pairs, so a character beyond U+FFFF stays one code point and
    // gets one glyph lookup.
    for (char32_t c : s.toUcs4())
        out += c;
    return out;
}

}  // namespace

// Tries the alias table, then an installed family with the same squeezed name, then LiberationSans
// and finally DejaVuSans, so an unknown name still yields a face where one of those two is
// installed.
fs::path ResolveFontFile(const std::string& faceName, bool bold, bool italic) {
    const std::string key = Squeeze(faceName);
    static const std::pair<const char*, const char*> kAliases[] = {
        {"mssansserif", "LiberationSans"},
        {"helv", "LiberationSans"},
        {"helvetica", "LiberationSans"},
        {"arial", "LiberationSans"},
        {"msshelldlg", "LiberationSans"},
        {"msshelldlg2", "LiberationSans"},
        {"microsoftsansserif", "LiberationSans"},
        {"system", "LiberationSans"},
        {"tahoma", "LiberationSans"},
        {"timesnewroman", "LiberationSerif"},
        {"times", "LiberationSerif"},
        {"tmsrmn", "LiberationSerif"},
        {"msserif", "LiberationSerif"},
        {"couriernew", "LiberationMono"},
        {"courier", "LiberationMono"},
        {"lucidaconsole", "LiberationMono"},
        {"fixedsys", "LiberationMono"},
    };
    // An alias whose family is not installed does not end the search; the later steps still get
    // their turn.
    for (const auto& [alias, family] : kAliases)
        if (key == alias)
            if (fs::path found = FindFamilyFile(family, bold, italic); !found.empty())
                return found;
    // An installed family of that name ("DejaVu Sans", "Liberation Serif").
    if (!key.empty()) {
        for (const fs::path& folder : FontFolders()) {
            std::error_code ec;
            // Errors go to ec instead of being thrown, so a missing folder only ends its own scan.
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string stem = it->path().stem().string();
                // The style suffix must go before squeezing, which would remove the hyphen that
                // marks it: "DejaVuSans-Bold" gives "DejaVuSans", matching the key "dejavusans".
                // FindFamilyFile gets the file's own spelling, since file names may be
                // case-sensitive.
                const std::string family = stem.substr(0, stem.find('-'));
                if (Squeeze(family) == key)
                    if (fs::path found = FindFamilyFile(family, bold, italic); !found.empty())
                        return found;
            }
        }
    }
    if (fs::path found = FindFamilyFile("LiberationSans", bold, italic); !found.empty())
        return found;
    return FindFamilyFile("DejaVuSans", bold, italic);
}

// Fonts -------------------------------------------------------------------

struct CFont::Face {
    FT_Face face = nullptr;
    bool embolden = false;  // no bold file: thicken the outlines
    bool slant = false;     // no italic file: shear the outlines
    // Each glyph loaded once at the face's size: its advance (pixels,
    // emboldening included) and its outline at pen position 0. Text drawn
    // again and again (a grid's titles every repaint) then loads nothing.
    struct Glyph {
        bool loaded = false;  // false: FreeType could not load it
        double advance = 0;
        bool hasOutline = false;
        QPainterPath outline;
    };
    // The face, its glyph slot and the cache serve one thread at a time: a
    // font may be measured or drawn on a worker while another thread uses it.
    std::recursive_mutex glyphLock;
    // Keyed by glyph index. References into an unordered_map survive later insertions, so a Glyph
    // returned by Cached stays valid as long as the face.
    std::unordered_map<FT_UInt, Glyph> glyphs;
    // The glyph, loaded on first use; under glyphLock.
    const Glyph& Cached(FT_UInt glyph);
    ~Face() {
        if (face) {
            const std::unique_lock library = LockFreeTypeLibrary();
            FT_Done_Face(face);
        }
    }
};

CFont::CFont() = default;
CFont::~CFont() = default;

// Builds the face in a local and moves it into m_face only at the end, so after a failure m_face
// is null and whatever was opened is freed. Dropping the old face also drops its cached glyphs,
// which fit one size only.
bool CFont::LoadFace(int pixels, bool cell) {
    m_face.reset();
    if (!Library())
        return false;
    const bool bold = m_logFont.lfWeight >= 600;
    const bool italic = m_logFont.lfItalic != 0;
    const fs::path file = ResolveFontFile(m_logFont.lfFaceName, bold, italic);
    if (file.empty())
        return false;
    auto face = std::make_unique<Face>();
    FT_Error opened = 0;
    {
        // The block releases the lock before the returns below, where destroying an opened face
        // takes the same mutex.
        const std::unique_lock library = LockFreeTypeLibrary();
        opened = FT_New_Face(Library(), file.c_str(), 0, &face->face);
    }
    if (opened != 0) {
        face->face = nullptr;
        return false;
    }
    const std::string stem = Squeeze(file.stem().string());
    // Judged by the chosen file's name: a bold request answered by "LiberationSans-Regular" is
    // thickened, one answered by "LiberationSans-Bold" is not.
    face->embolden = bold && stem.find("bold") == std::string::npos;
    face->slant =
        italic && stem.find("italic") == std::string::npos && stem.find("oblique") == std::string::npos;
    FT_Face f = face->face;
    pixels = std::clamp(pixels, 1, 4096);
    FT_UInt em = static_cast<FT_UInt>(pixels);
    if (cell) {
        // Cell height: ascent plus descent equals the requested height.
        const double ratio = double(f->ascender - f->descender) / f->units_per_EM;
        // With ascender 900, descender -300 and 1000 units per em the ratio is 1.2, so a cell of
        // 24 pixels needs an em of 20.
        em = static_cast<FT_UInt>(std::clamp<long>(std::lround(pixels / ratio), 1, 4096));
    }
    if (FT_Set_Pixel_Sizes(f, 0, em) != 0)
        return false;
    m_face = std::move(face);
    return true;
}

void CFont::MakeWidgetFont(double pointSize) {
    m_font.reset();
    // QFont needs the application's font database.
    if (!QGuiApplication::instance())
        return;
    auto font = std::make_unique<QFont>();  // the application's default face
    // Qt gets the name as requested, not the file LoadFace chose, and does its own substitution.
    if (m_logFont.lfFaceName[0] != '\0')
        font->setFamily(QString::fromUtf8(m_logFont.lfFaceName));
    font->setPointSizeF(pointSize);
    font->setWeight(m_logFont.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    font->setItalic(m_logFont.lfItalic != 0);
    font->setUnderline(m_logFont.lfUnderline != 0);
    font->setStrikeOut(m_logFont.lfStrikeOut != 0);
    m_font = std::move(font);
}

bool CFont::CreatePointFont(int pointSizeTenths, const std::string& faceName, CDC* dc) {
    LOGFONT lf{};
    lf.lfHeight = pointSizeTenths;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies at most 31 bytes; the zeroed structure supplies the terminator, and longer names are
    // cut.
    std::strncpy(lf.lfFaceName, faceName.c_str(), LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

// Success does not depend on the outlines: if LoadFace fails, the font is still valid and its
// metrics read 0, so code that needs glyphs has to check HasOutlines.
bool CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc) {
    if (m_valid || logFont == nullptr || logFont->lfHeight <= 0)
        return false;
    m_logFont = *logFont;
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    MakeWidgetFont(m_logFont.lfHeight / 10.0);
    // Outlines at the point size on the context's device (a printer's
    // resolution), else on a 96 dots-per-inch screen.
    const int dpi = dc && dc->GetDeviceCaps(LOGPIXELSY) > 0 ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // A height of 120 is 12 points: 12 * 96 / 72 = 16 pixels on a screen, 100 pixels on a printer
    // with 600 dots per inch.
    LoadFace(static_cast<int>(std::lround(m_logFont.lfHeight / 10.0 * dpi / 72.0)), false);
    m_valid = true;
    return true;
}

bool CFont::CreateFontIndirect(const LOGFONT* logFont) {
    if (m_valid || logFont == nullptr)
        return false;
    m_logFont = *logFont;
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    const LONG height = m_logFont.lfHeight == 0 ? -16 : m_logFont.lfHeight;
    const int pixels = static_cast<int>(std::min<LONG>(height < 0 ? -height : height, 4096));
    // Here a missing face is a failure. The log font is cleared again, so the object stays empty
    // and can be created later.
    if (!LoadFace(pixels, height > 0)) {
        m_logFont = LOGFONT{};
        return false;
    }
    // Pixels back to points at 96 dots per inch: 13 pixels are 9.75 points.
    MakeWidgetFont(pixels * 72.0 / 96.0);
    m_valid = true;
    return true;
}

// Afterwards the creation calls, which refuse a valid object, work again. No face lock is taken
// here, so other threads must have finished with the font.
bool CFont::DeleteObject() {
    if (!m_valid)
        return false;
    m_font.reset();
    m_face.reset();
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

const QFont& CFont::GetFont() const {
    if (m_font)
        return *m_font;
    // Needs the application; asked for by widget code only.
    static const QFont* const fallback = new QFont();
    return *fallback;
}

int CFont::GetAscent() const {
    return m_face ? static_cast<int>((m_face->face->size->metrics.ascender + 63) >> 6) : 0;
}
// The descender is negative below the baseline, hence the sign change: -224 is 3.5 pixels down and
// gives 4.
int CFont::GetDescent() const {
    return m_face ? static_cast<int>((-m_face->face->size->metrics.descender + 63) >> 6) : 0;
}
int CFont::GetLineHeight() const {
    return GetAscent() + GetDescent();
}

namespace {

struct OutlineSink {
    QPainterPath* path;
    double x;  // pen position, pixels
};

// FreeType counts 1/64 pixel with y upwards, Qt whole pixels with y downwards: (128, 640) at pen
// position 0 becomes (2, -10).
QPointF ToPoint(const FT_Vector* v, const OutlineSink* s) {
    return {s->x + v->x / 64.0, -v->y / 64.0};
}

// FreeType begins each contour with a move and sends no closing call, so the contour before is
// closed here and a glyph's last one in GetLineOutline. Returning 0 lets the decomposition go on.
int MoveToCb(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->closeSubpath();
    s->path->moveTo(ToPoint(to, s));
    return 0;
}
int LineToCb(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->lineTo(ToPoint(to, s));
    return 0;
}
int ConicToCb(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->quadTo(ToPoint(c, s), ToPoint(to, s));
    return 0;
}
int CubicToCb(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->cubicTo(ToPoint(c1, s), ToPoint(c2, s), ToPoint(to, s));
    return 0;
}

}  // namespace

// The entry is inserted before loading, so a glyph that fails is remembered as not loaded and is
// not tried again.
const CFont::Face::Glyph& CFont::Face::Cached(FT_UInt glyph) {
    auto found = glyphs.find(glyph);
    if (found != glyphs.end())
        return found->second;
    Glyph& entry = glyphs[glyph];
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return entry;
    entry.loaded = true;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Must precede the decomposition, which copies the points as they stand. At 32 pixels per
        // em the strength is 64 units, one pixel, matching the pixel added to the advance below.
        if (embolden)
            FT_Outline_Embolden(&slot->outline, face->size->metrics.y_ppem * 2);  // 1/32 em
        static const FT_Outline_Funcs funcs = {MoveToCb, LineToCb, ConicToCb, CubicToCb, 0, 0};
        OutlineSink sink{&entry.outline, 0.0};
        FT_Outline_Decompose(&slot->outline, &funcs, &sink);
        entry.hasOutline = true;
    }
    // The advance as measured before: emboldened glyphs are 1/32 em wider.
    entry.advance = slot->advance.x / 64.0 + (embolden ? face->size->metrics.y_ppem / 32.0 : 0.0);
    return entry;
}

QPainterPath CFont::GetLineOutline(const std::u32string& line) const {
    QPainterPath path;
    if (!m_face)
        return path;
    FT_Face f = m_face->face;
    std::lock_guard lock(m_face->glyphLock);
    double x = 0;
    FT_UInt previous = 0;
    for (char32_t c : line) {
        const FT_UInt glyph = FT_Get_Char_Index(f, c == U'\t' ? U' ' : c);
        // Index 0 is both the missing glyph and the starting value, so nothing is kerned before
        // the first glyph or beside an unknown character.
        if (previous && glyph && FT_HAS_KERNING(f)) {
            FT_Vector delta;
            if (FT_Get_Kerning(f, previous, glyph, FT_KERNING_DEFAULT, &delta) == 0)
                x += delta.x / 64.0;
        }
        const Face::Glyph& cached = m_face->Cached(glyph);
        if (!cached.loaded)
            continue;
        if (cached.hasOutline) {
            path.addPath(cached.outline.translated(x, 0));
            path.closeSubpath();
        }
        x += cached.advance;
        previous = glyph;
    }
    // Shears about the baseline: x becomes x - 0.2 * y, so a point at y = -10 moves 2 pixels right
    // while the baseline stays put. Advances do not change.
    if (m_face->slant)
        path = QTransform(1, 0, -0.2, 1, 0, 0).map(path);
    return path;
}

// Adds up kerning and cached advances much as GetLineOutline does, so a change to spacing belongs
// in both. The sum is rounded up: 20.1 gives 21.
int CFont::GetTextWidth(const std::string& text) const {
    if (!m_face)
        return 0;
    FT_Face f = m_face->face;
    std::lock_guard lock(m_face->glyphLock);
    double x = 0;
    FT_UInt previous = 0;
    for (char32_t c : Decode(text)) {
        const FT_UInt glyph = FT_Get_Char_Index(f, c == U'\t' ? U' ' : c);
        if (previous && glyph && FT_HAS_KERNING(f)) {
            FT_Vector delta;
            if (FT_Get_Kerning(f, previous, glyph, FT_KERNING_DEFAULT, &delta) == 0)
                x += delta.x / 64.0;
        }
        const Face::Glyph& cached = m_face->Cached(glyph);
        if (cached.loaded)
            x += cached.advance;
        previous = glyph;
    }
    return static_cast<int>(std::ceil(x));
}

// Built on the first call and shared; callers do not own it. The outcome is remembered, so a first
// failure means null from then on.
CFont* GetDefaultFont() {
    static CFont font;
    static const bool made = [] {
        LOGFONT lf{};
        lf.lfHeight = -13;
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
        return font.CreateFontIndirect(&lf);
    }();
    return made ? &font : nullptr;
}

namespace {
std::atomic<bool> g_textSmoothing{true};
}  // namespace

// Swaps in one step, so the caller gets exactly the state it replaced and can restore it.
bool SetTextSmoothing(bool on) {
    return g_textSmoothing.exchange(on);
}

bool GetTextSmoothing() {
    return g_textSmoothing.load();
}

std::unique_lock<std::mutex> LockFreeTypeLibrary() {
    return std::unique_lock(g_libraryLock);
}

// The lock refers to a mutex inside the face, so it must be released before the font is deleted or
// destroyed.
std::unique_lock<std::recursive_mutex> CFont::LockFace() const {
    return m_face ? std::unique_lock(m_face->glyphLock) : std::unique_lock<std::recursive_mutex>();
}

FT_FaceRec_* CFont::GetFreeTypeFace() const {
    return m_face ? m_face->face : nullptr;
}

// A glyph loaded directly through GetFreeTypeFace has the plain outline; the thickening is applied
// only in the cache.
bool CFont::IsSyntheticBold() const {
    return m_face && m_face->embolden;
}

bool CFont::IsSyntheticItalic() const {
    return m_face && m_face->slant;
}
