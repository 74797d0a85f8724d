// Fonts and text of the device contexts: faces resolved to installed font
// files, glyph outlines and metrics from FreeType, DrawText layout.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QString>
#include <QTransform>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/gdi/DC.h"

namespace {

namespace fs = std::filesystem;

std::string Squeeze(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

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

// Opens FreeType once; the library lives until the program ends.
FT_Library Library() {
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
    for (char32_t c : s.toUcs4())
        out += c;
    return out;
}

}  // namespace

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
    for (const auto& [alias, family] : kAliases)
        if (key == alias)
            if (fs::path found = FindFamilyFile(family, bold, italic); !found.empty())
                return found;
    // An installed family of that name ("DejaVu Sans", "Liberation Serif").
    if (!key.empty()) {
        for (const fs::path& folder : FontFolders()) {
            std::error_code ec;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string stem = it->path().stem().string();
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
    ~Face() {
        if (face)
            FT_Done_Face(face);
    }
};

CFont::CFont() = default;
CFont::~CFont() = default;

bool CFont::IsValid() const {
    return m_face != nullptr;
}

bool CFont::DeleteObject() {
    const bool was = IsValid();
    m_face.reset();
    return was;
}

bool CFont::CreateFontIndirect(const LOGFONTA* logFont) {
    if (!logFont || IsValid() || !Library())
        return false;
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, logFont->lfFaceName, LF_FACESIZE);
    const bool bold = logFont->lfWeight >= 600;
    const bool italic = logFont->lfItalic != 0;
    const fs::path file = ResolveFontFile(name, bold, italic);
    if (file.empty())
        return false;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(Library(), file.c_str(), 0, &face->face) != 0) {
        face->face = nullptr;
        return false;
    }
    const std::string stem = Squeeze(file.stem().string());
    face->embolden = bold && stem.find("bold") == std::string::npos;
    face->slant =
        italic && stem.find("italic") == std::string::npos && stem.find("oblique") == std::string::npos;
    FT_Face f = face->face;
    const LONG height = logFont->lfHeight == 0 ? -16 : logFont->lfHeight;
    FT_UInt pixels;
    if (height < 0) {
        pixels = static_cast<FT_UInt>(std::min<LONG>(-height, 4096));
    } else {
        // Cell height: ascent plus descent equals the requested height.
        const double cell = double(f->ascender - f->descender) / f->units_per_EM;
        pixels = static_cast<FT_UInt>(
            std::clamp<double>(std::lround(std::min<LONG>(height, 4096) / cell), 1, 4096));
    }
    if (FT_Set_Pixel_Sizes(f, 0, pixels) != 0)
        return false;
    m_logFont = *logFont;
    m_face = std::move(face);
    return true;
}

bool CFont::CreatePointFont(int pointSize, const char* faceName) {
    LOGFONTA lf;
    lf.lfHeight = -std::lround(pointSize / 10.0 * 96.0 / 72.0);
    std::strncpy(lf.lfFaceName, faceName ? faceName : "", LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetAscent() const {
    return IsValid() ? static_cast<int>((m_face->face->size->metrics.ascender + 63) >> 6) : 0;
}
int CFont::GetDescent() const {
    return IsValid() ? static_cast<int>((-m_face->face->size->metrics.descender + 63) >> 6) : 0;
}
int CFont::GetLineHeight() const {
    return GetAscent() + GetDescent();
}

namespace {

struct OutlineSink {
    QPainterPath* path;
    double x;  // pen position, pixels
};

QPointF ToPoint(const FT_Vector* v, const OutlineSink* s) {
    return {s->x + v->x / 64.0, -v->y / 64.0};
}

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

QPainterPath CFont::GetLineOutline(const std::u32string& line) const {
    QPainterPath path;
    if (!IsValid())
        return path;
    FT_Face f = m_face->face;
    static const FT_Outline_Funcs funcs = {MoveToCb, LineToCb, ConicToCb, CubicToCb, 0, 0};
    OutlineSink sink{&path, 0.0};
    FT_UInt previous = 0;
    for (char32_t c : line) {
        const FT_UInt glyph = FT_Get_Char_Index(f, c == U'\t' ? U' ' : c);
        if (previous && glyph && FT_HAS_KERNING(f)) {
            FT_Vector delta;
            if (FT_Get_Kerning(f, previous, glyph, FT_KERNING_DEFAULT, &delta) == 0)
                sink.x += delta.x / 64.0;
        }
        if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
            continue;
        FT_GlyphSlot slot = f->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (m_face->embolden)
                FT_Outline_Embolden(&slot->outline, f->size->metrics.y_ppem * 2);  // 1/32 em
            FT_Outline_Decompose(&slot->outline, &funcs, &sink);
            path.closeSubpath();
        }
        sink.x += slot->advance.x / 64.0 + (m_face->embolden ? f->size->metrics.y_ppem / 32.0 : 0.0);
        previous = glyph;
    }
    if (m_face->slant)
        path = QTransform(1, 0, -0.2, 1, 0, 0).map(path);
    return path;
}

int CFont::GetTextWidth(const std::string& text) const {
    if (!IsValid())
        return 0;
    FT_Face f = m_face->face;
    double x = 0;
    FT_UInt previous = 0;
    for (char32_t c : Decode(text)) {
        const FT_UInt glyph = FT_Get_Char_Index(f, c == U'\t' ? U' ' : c);
        if (previous && glyph && FT_HAS_KERNING(f)) {
            FT_Vector delta;
            if (FT_Get_Kerning(f, previous, glyph, FT_KERNING_DEFAULT, &delta) == 0)
                x += delta.x / 64.0;
        }
        if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0)
            x += f->glyph->advance.x / 64.0 + (m_face->embolden ? f->size->metrics.y_ppem / 32.0 : 0.0);
        previous = glyph;
    }
    return static_cast<int>(std::ceil(x));
}

CFont* GetDefaultFont() {
    static CFont font;
    static const bool made = [] {
        LOGFONTA lf;
        lf.lfHeight = -13;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
        return font.CreateFontIndirect(&lf);
    }();
    return made ? &font : nullptr;
}

// DrawText ------------------------------------------------------------------

int CDC::DrawText(const std::string& text, RECT& rect, UINT format) {
    CFont* font = m_font ? m_font : GetDefaultFont();
    if (!font || !font->IsValid())
        return 0;
    const bool measureOnly = (format & DT_CALCRECT) != 0;
    if (!measureOnly && !Ready())
        return 0;
    // Lines: split at line breaks, then wrapped at spaces to the rectangle's width.
    // Without DT_NOPREFIX a single '&' marks a mnemonic and is not drawn; "&&" draws one '&'.
    std::u32string all = Decode(text);
    if (!(format & DT_NOPREFIX)) {
        std::u32string stripped;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == U'&' && i + 1 < all.size())
                ++i;
            else if (all[i] == U'&')
                continue;
            stripped += all[i];
        }
        all = std::move(stripped);
    }
    std::vector<std::u32string> lines;
    auto advanceOf = [&](const std::u32string& s) {
        std::string utf8 = QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())).toStdString();
        return font->GetTextWidth(utf8);
    };
    const int boxWidth = rect.right - rect.left;
    std::u32string current;
    auto pushLine = [&](std::u32string line) {
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(std::move(line));
            return;
        }
        std::u32string built;
        size_t i = 0;
        while (i <= line.size()) {
            size_t next = line.find(U' ', i);
            if (next == std::u32string::npos)
                next = line.size();
            std::u32string word = line.substr(i, next - i);
            std::u32string trial = built.empty() ? word : built + U' ' + word;
            if (!built.empty() && advanceOf(trial) > boxWidth) {
                lines.push_back(built);
                built = word;
            } else {
                built = trial;
            }
            i = next + 1;
        }
        lines.push_back(built);
    };
    for (char32_t c : all) {
        if (c == U'\r')
            continue;
        if (c == U'\n' && !(format & DT_SINGLELINE)) {
            pushLine(current);
            current.clear();
        } else {
            current += (c == U'\n') ? U' ' : c;
        }
    }
    pushLine(current);

    const int lineHeight = font->GetLineHeight();
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, advanceOf(line));
    if (measureOnly) {
        rect.right = rect.left + widest;
        rect.bottom = rect.top + textHeight;
        return textHeight;
    }
    int top = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect.top + (rect.bottom - rect.top - textHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect.bottom - textHeight;
    }
    m_painter.save();
    if (!(format & DT_NOCLIP))
        m_painter.setClipRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                              Qt::IntersectClip);
    const double angle = -font->GetLogFont().lfEscapement / 10.0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const int width = advanceOf(lines[k]);
        int left = rect.left;
        if (format & DT_CENTER)
            left = rect.left + (rect.right - rect.left - width) / 2;
        else if (format & DT_RIGHT)
            left = rect.right - width;
        const int lineTop = top + lineHeight * static_cast<int>(k);
        QTransform place;
        place.translate(left, lineTop + font->GetAscent());
        if (angle != 0)
            place.rotate(angle);
        if (m_bkMode == OPAQUE) {
            QPainterPath cell;
            cell.addRect(QRectF(0, -font->GetAscent(), width, lineHeight));
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(ToQColor(m_bkColor));
            m_painter.drawPath(place.map(cell));
        }
        QPainterPath glyphs = place.map(font->GetLineOutline(lines[k]));
        glyphs.setFillRule(Qt::WindingFill);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(ToQColor(m_textColor));
        m_painter.drawPath(glyphs);
        const LOGFONTA& lf = font->GetLogFont();
        if (lf.lfUnderline || lf.lfStrikeOut) {
            const int thickness = std::max(1, lineHeight / 16);
            QPainterPath bar;
            if (lf.lfUnderline)
                bar.addRect(QRectF(0, 1, width, thickness));
            if (lf.lfStrikeOut)
                bar.addRect(QRectF(0, -font->GetAscent() / 3.0, width, thickness));
            m_painter.drawPath(place.map(bar));
        }
    }
    m_painter.restore();
    if (format & (DT_VCENTER | DT_BOTTOM))
        return top - rect.top + textHeight;
    return textHeight;
}
