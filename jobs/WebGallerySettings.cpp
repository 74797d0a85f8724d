// WebGallerySettings: defaults, the "Web" settings section and the job-file
// block.
#include "jobs/WebGallerySettings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "common/Paths.h"
#include "common/Settings.h"
#include "common/TextFormats.h"
#include "platform/File.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/WebGalleryIds.h"

namespace web_gallery_settings {

// Load and Save of WebGallerySettings share these three names, so a renamed key loses the stored
// value. They are used without a part prefix because they belong to the gallery as a whole.
constexpr const char* kKeyDestFolder = "DestFolder";
constexpr const char* kKeyIndexText = "IndexText";
constexpr const char* kKeyImageText = "ImageText";

// The part record's key: its prefix text, then the field's key.
std::string Key(UINT prefixId, const char* field) {
    // Both sides of every part key are joined here, so the two picture records can each have an
    // "ImgLgSize" in the one section without colliding.
    return LoadStr(prefixId) + field;
}

// The current field value is passed as the fallback for a missing key. That is why each Load fills
// in the defaults before its first read.
int ReadInt(UINT prefixId, const char* field, int current) {
    return ReadSettingIntNamed(IDS_SEC_WEB, Key(prefixId, field), current);
}

// Builds its key exactly as ReadInt does. A field comes back only if both calls use the same field
// text.
void WriteInt(UINT prefixId, const char* field, int value) {
    WriteSettingIntNamed(IDS_SEC_WEB, Key(prefixId, field), value);
}

// A block being written: 32-bit little-endian words and counted texts.
class Out {
public:
    // Converted to unsigned first, so that negative values shift predictably. The lowest byte goes
    // first: 260 (0x104) becomes 04 01 00 00, and -1 becomes FF FF FF FF.
    void Word(int value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<BYTE>(bits >> (8 * i)));
    }
    void Words(std::initializer_list<int> values) {
        for (int v : values)
            Word(v);
    }
    // The length, then as many bytes and a NUL.
    void Text(const char* text, int length) {
        // The count leaves out the closing NUL, so readers must fetch length + 1 bytes. An empty
        // text still takes five bytes: four of zero length and the NUL.
        Word(length);
        bytes_.insert(bytes_.end(), text, text + length);
        bytes_.push_back(0);
    }
    // Hands the collected bytes to the file in one call and turns a CFileException into FALSE,
    // which the Write methods pass on. The buffer is not emptied, so each record uses an Out of
    // its own.
    BOOL WriteTo(CFile& file) const {
        try {
            file.Write(bytes_.data(), static_cast<UINT>(bytes_.size()));
        } catch (const CFileException&) {
            return FALSE;
        }
        return TRUE;
    }

private:
    std::vector<BYTE> bytes_;
};

// CFile::Read reports the end of the file by a short count, not by an exception. Both cases
// therefore become false here, and the buffer may then be partly filled.
bool ReadBytes(CFile& file, void* buffer, UINT count) {
    try {
        return file.Read(buffer, count) == count;
    } catch (const CFileException&) {
        return false;
    }
}

// Reads what Out::Word wrote. On failure, value keeps what it held before.
bool ReadWord(CFile& file, int& value) {
    BYTE at[4];
    if (!ReadBytes(file, at, 4))
        return false;
    // Put together byte by byte, so the result does not depend on the machine's byte order. Each
    // byte is widened to unsigned before the shift, as a shift by 24 could otherwise reach the
    // sign bit of an int.
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    value = static_cast<int>(bits);
    return true;
}

// The order of the list is the order in the file. Reading stops at the first failure: fields
// before it already hold new values, the failing one and those after it are untouched.
bool ReadWords(CFile& file, std::initializer_list<int*> fields) {
    for (int* field : fields)
        if (!ReadWord(file, *field))
            return false;
    return true;
}

// A heading text: a negative length leaves it empty and reads nothing; a
// length above the limit is damage, as the bytes that follow would be taken
// for the next fields.
bool ReadText(CFile& file, std::string& text) {
    int length = 0;
    if (!ReadWord(file, length))
        return false;
    // In this case not even a NUL follows in the file; the next field starts right after the
    // length word.
    if (length < 0) {
        text.clear();
        return true;
    }
    // A length of 256 is accepted and fills the 257-byte buffer exactly, with its NUL; 257 is
    // refused before anything is read into it.
    if (length > WebHeadingSettings::kMaxText)
        return false;
    char buffer[WebHeadingSettings::kMaxText + 1];
    // The extra byte is the NUL that Out::Text appends. Leaving it unread would shift every later
    // field by one byte.
    if (!ReadBytes(file, buffer, static_cast<UINT>(length) + 1))
        return false;
    // The terminator is set here whatever byte the file held in its place, so the strlen below
    // stays inside the buffer.
    buffer[length] = '\0';
    // A NUL within the stored bytes ends the text early, but all counted bytes have been consumed,
    // so the file position stays in step.
    text.assign(buffer, std::strlen(buffer));
    return true;
}

// Cut to the limit, never inside a UTF-8 sequence.
void WriteText(Out& out, const std::string& text) {
    std::string cut = text;
    char buffer[WebHeadingSettings::kMaxText + 1];
    CopyStringTruncated(buffer, cut, WebHeadingSettings::kMaxText, false);
    // The count is taken from the cut buffer and not from the original text, so it matches the
    // bytes written and stays within the limit that ReadText accepts.
    out.Text(buffer, static_cast<int>(std::strlen(buffer)));
}

// One row of kTables, found by prefix id. The rows are filled by position, so a change in the
// order of these members must be made in each row too.
struct TableDefaults {
    UINT prefixId;
    int spacing, padding, border;
    COLORREF bkColor;
    int width, useWidth, widthInPercent;
};

constexpr COLORREF kHeaderGrey = RGB(240, 240, 240);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kThumbColumns = 6;

// The first row doubles as the fallback of TableDefaultsOf, so it must stay a sensible general
// default.
const TableDefaults kTables[] = {
    {IDS_WEB_INDEX_HEADER_TBL, 2, 5, 0, kHeaderGrey, 100, 1, 1},
    {IDS_WEB_IMG_HEADER_TBL, 2, 5, 0, kHeaderGrey, 100, 1, 1},
    {IDS_WEB_IMAGE_TBL, 2, 0, 0, kWhite, 200, 1, 0},
    {IDS_WEB_THUMB_TBL, 10, 0, 0, kWhite, 100, 0, 0},
};

// Returns a reference into the static table, and for an id without a row the first row, so callers
// need no check for a missing result.
const TableDefaults& TableDefaultsOf(UINT prefixId) {
    for (const auto& t : kTables)
        if (t.prefixId == prefixId)
            return t;
    return kTables[0];
}

}  // namespace web_gallery_settings

using namespace web_gallery_settings;

// The last valid index, 7, has no table entry and gets its 240 from the fallback, as does -1;
// index 2 gives 100. A size added to the table moves that boundary, and the clamps to 0..7 must
// follow.
int ThumbSizeFromIndex(int index) {
    static constexpr int kSizes[] = {50, 80, 100, 120, 150, 180, 200};
    return index >= 0 && index < static_cast<int>(std::size(kSizes)) ? kSizes[index] : 240;
}

// Works like ThumbSizeFromIndex with one more step: index 4 gives 640, and 8, the upper limit in
// WebImageSettings::Clamp, gets 1200 from the fallback.
int ImageSizeFromIndex(int index) {
    static constexpr int kSizes[] = {240, 400, 512, 600, 640, 768, 800, 1024};
    return index >= 0 && index < static_cast<int>(std::size(kSizes)) ? kSizes[index] : 1200;
}

// Headings

void WebHeadingSettings::ResetOptions() {
    // The three texts are left alone, so the display options can be reset without losing what was
    // typed.
    HeadCenter = 1;
    HeadColor = 0;
    HeadUseColor = 1;
}

void WebHeadingSettings::SetDefaults() {
    Head1 = LoadStr(IDS_WEB_GALLERY_TITLE);
    Head2.clear();
    SetDateNow();
    ResetOptions();
}

// Writes the local time into Head3 as fixed text. It does not advance afterwards; only another
// call renews it.
void WebHeadingSettings::SetDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    const size_t n = std::strftime(text, sizeof text, "%A, %B %d, %Y, at %H:%M:%S", &local);
    // strftime returns 0 when the result does not fit, and the buffer's content is then
    // unspecified. Using the returned count makes Head3 empty in that case.
    Head3.assign(text, n);
}

void WebHeadingSettings::Load() {
    // Needed before the reads, since each passes the present value as its fallback. A missing
    // "Head3" thus yields the time of loading, while a stored one brings back the saved text.
    SetDefaults();
    Head1 = ReadSettingStringNamed(IDS_SEC_WEB, Key(m_prefixId, "Head1"), Head1);
    Head2 = ReadSettingStringNamed(IDS_SEC_WEB, Key(m_prefixId, "Head2"), Head2);
    Head3 = ReadSettingStringNamed(IDS_SEC_WEB, Key(m_prefixId, "Head3"), Head3);
    HeadCenter = ReadInt(m_prefixId, "HeadCenter", HeadCenter);
    // The colour passes through int because settings hold integers; casting back restores the same
    // 32 bits.
    HeadColor = static_cast<COLORREF>(ReadInt(m_prefixId, "HeadColor", static_cast<int>(HeadColor)));
    HeadUseColor = ReadInt(m_prefixId, "HeadUseColor", HeadUseColor);
}

// Texts go to the settings at full length; the cut to kMaxText applies only to job files.
void WebHeadingSettings::Save() const {
    WriteSettingStringNamed(IDS_SEC_WEB, Key(m_prefixId, "Head1"), Head1);
    WriteSettingStringNamed(IDS_SEC_WEB, Key(m_prefixId, "Head2"), Head2);
    WriteSettingStringNamed(IDS_SEC_WEB, Key(m_prefixId, "Head3"), Head3);
    WriteInt(m_prefixId, "HeadCenter", HeadCenter);
    WriteInt(m_prefixId, "HeadColor", static_cast<int>(HeadColor));
    WriteInt(m_prefixId, "HeadUseColor", HeadUseColor);
}

// Three counted texts, then three words. Read takes them in the same order, and as nothing in the
// file names the fields, a change here must be repeated there.
BOOL WebHeadingSettings::Write(CFile& file) const {
    Out out;
    WriteText(out, Head1);
    WriteText(out, Head2);
    WriteText(out, Head3);
    out.Words({HeadCenter, static_cast<int>(HeadColor), HeadUseColor});
    return out.WriteTo(file);
}

BOOL WebHeadingSettings::Read(CFile& file) {
    // ReadWord fills an int, so the colour is read into a local and converted once it has arrived.
    int color = 0;
    if (!ReadText(file, Head1) || !ReadText(file, Head2) || !ReadText(file, Head3) ||
        !ReadWords(file, {&HeadCenter, &color}))
        return FALSE;
    HeadColor = static_cast<COLORREF>(color);
    return ReadWord(file, HeadUseColor) ? TRUE : FALSE;
}

// Tables

bool WebTableSettings::IsThumbTable() const {
    // Decides whether NColumns belongs to the record. Write and Read both ask here, which keeps
    // the length of the stored record the same on both sides.
    return m_prefixId == IDS_WEB_THUMB_TBL;
}

// Leaves the width triple as it is, and NColumns too for tables other than the thumbnail table.
void WebTableSettings::ResetOptions() {
    const TableDefaults& d = TableDefaultsOf(m_prefixId);
    Spacing = d.spacing;
    Padding = d.padding;
    Border = d.border;
    BkColor = d.bkColor;
    UseBkColor = 1;
    if (IsThumbTable())
        NColumns = kThumbColumns;
}

void WebTableSettings::SetDefaults() {
    ResetOptions();
    const TableDefaults& d = TableDefaultsOf(m_prefixId);
    Width = d.width;
    UseWidth = d.useWidth;
    WidthInPercent = d.widthInPercent;
}

// Brings values from outside into range: a Spacing of 80 becomes 50, an NColumns of 0 becomes 1.
// At least one column must remain for a row to hold a thumbnail.
void WebTableSettings::Clamp() {
    Spacing = std::clamp(Spacing, 0, kMaxSpacing);
    Padding = std::clamp(Padding, 0, kMaxSpacing);
    Border = std::clamp(Border, 0, kMaxSpacing);
    NColumns = std::clamp(NColumns, 1, kMaxColumns);
}

void WebTableSettings::Load() {
    // Also supplies the width triple, for which no keys are read below.
    SetDefaults();
    Spacing = ReadInt(m_prefixId, "Spacing", Spacing);
    Padding = ReadInt(m_prefixId, "Padding", Padding);
    Border = ReadInt(m_prefixId, "Border", Border);
    BkColor = static_cast<COLORREF>(ReadInt(m_prefixId, "BkColor", static_cast<int>(BkColor)));
    UseBkColor = ReadInt(m_prefixId, "UseBkColor", UseBkColor);
    // Read for every table though Save stores it only for the thumbnails; without a key the others
    // keep their current value.
    NColumns = ReadInt(m_prefixId, "NColumns", NColumns);
    Clamp();
}

void WebTableSettings::Save() const {
    WriteInt(m_prefixId, "Spacing", Spacing);
    WriteInt(m_prefixId, "Padding", Padding);
    WriteInt(m_prefixId, "Border", Border);
    WriteInt(m_prefixId, "BkColor", static_cast<int>(BkColor));
    WriteInt(m_prefixId, "UseBkColor", UseBkColor);
    if (IsThumbTable())
        WriteInt(m_prefixId, "NColumns", NColumns);
}

// Five words, 20 bytes, and for the thumbnail table a sixth. The width triple is not part of the
// record.
BOOL WebTableSettings::Write(CFile& file) const {
    Out out;
    out.Words({Spacing, Padding, Border, static_cast<int>(BkColor), UseBkColor});
    if (IsThumbTable())
        out.Word(NColumns);
    return out.WriteTo(file);
}

BOOL WebTableSettings::Read(CFile& file) {
    int color = 0;
    if (!ReadWord(file, Spacing))
        return FALSE;
    // Each number is clamped as soon as it is read, so a failure further on does not leave an
    // out-of-range value in the fields already taken.
    Spacing = std::clamp(Spacing, 0, kMaxSpacing);
    if (!ReadWord(file, Padding))
        return FALSE;
    Padding = std::clamp(Padding, 0, kMaxSpacing);
    if (!ReadWord(file, Border))
        return FALSE;
    Border = std::clamp(Border, 0, kMaxSpacing);
    if (!ReadWord(file, color))
        return FALSE;
    BkColor = static_cast<COLORREF>(color);
    if (!ReadWord(file, UseBkColor))
        return FALSE;
    // The other tables have no column word in the file; reading one would swallow the first word
    // of the next record.
    if (!IsThumbTable()) {
        NColumns = 1;
        return TRUE;
    }
    if (!ReadWord(file, NColumns))
        return FALSE;
    NColumns = std::clamp(NColumns, 1, kMaxColumns);
    return TRUE;
}

// Pictures

void WebImageSettings::ResetOptions() {
    // Thumbnails and full-size pictures share this type; the prefix id alone selects between their
    // defaults, such as JPEG quality 50 against 75.
    const bool thumb = m_prefixId == IDS_WEB_THUMB_IMAGE;
    ImgLgSize = 2;
    ImgSmSize = 4;
    ImgPctSize = 75;
    ImgEnlarge = thumb ? 1 : 0;
    ImgButton = 1;
    ImgFName = 1;
    ImgResize = 1;
    ImgJpgQlty = thumb ? 50 : 75;
    ImgJpgProg = thumb ? 0 : 1;
}

// Limits only the indexes, the percentage, the quality and the resize mode. The on/off fields pass
// through unchanged.
void WebImageSettings::Clamp() {
    ImgLgSize = std::clamp(ImgLgSize, 0, 7);
    ImgSmSize = std::clamp(ImgSmSize, 0, 8);
    ImgPctSize = std::clamp(ImgPctSize, 1, 400);
    ImgJpgQlty = std::clamp(ImgJpgQlty, 20, 95);
    ImgResize = std::clamp(ImgResize, 0, 2);
}

void WebImageSettings::Load() {
    ResetOptions();
    ImgLgSize = ReadInt(m_prefixId, "ImgLgSize", ImgLgSize);
    ImgSmSize = ReadInt(m_prefixId, "ImgSmSize", ImgSmSize);
    ImgPctSize = ReadInt(m_prefixId, "ImgPctSize", ImgPctSize);
    ImgEnlarge = ReadInt(m_prefixId, "ImgEnlarge", ImgEnlarge);
    ImgButton = ReadInt(m_prefixId, "ImgButton", ImgButton);
    ImgFName = ReadInt(m_prefixId, "ImgFName", ImgFName);
    ImgResize = ReadInt(m_prefixId, "ImgResize", ImgResize);
    ImgJpgQlty = ReadInt(m_prefixId, "ImgJpgQlty", ImgJpgQlty);
    ImgJpgProg = ReadInt(m_prefixId, "ImgJpgProg", ImgJpgProg);
    // Settings can hold any integer, so the limits are applied once after all reads: a stored
    // quality of 100 becomes 95.
    Clamp();
}

void WebImageSettings::Save() const {
    WriteInt(m_prefixId, "ImgLgSize", ImgLgSize);
    WriteInt(m_prefixId, "ImgSmSize", ImgSmSize);
    WriteInt(m_prefixId, "ImgPctSize", ImgPctSize);
    WriteInt(m_prefixId, "ImgEnlarge", ImgEnlarge);
    WriteInt(m_prefixId, "ImgButton", ImgButton);
    WriteInt(m_prefixId, "ImgFName", ImgFName);
    WriteInt(m_prefixId, "ImgResize", ImgResize);
    WriteInt(m_prefixId, "ImgJpgQlty", ImgJpgQlty);
    WriteInt(m_prefixId, "ImgJpgProg", ImgJpgProg);
}

BOOL WebImageSettings::Write(CFile& file) const {
    Out out;
    // In the job file ImgResize comes before ImgEnlarge, unlike in Save, where keys make the order
    // irrelevant. Read depends on exactly this sequence.
    out.Words({ImgLgSize, ImgSmSize, ImgPctSize, ImgResize, ImgEnlarge, ImgButton, ImgFName, ImgJpgQlty,
               ImgJpgProg});
    return out.WriteTo(file);
}

BOOL WebImageSettings::Read(CFile& file) {
    if (!ReadWords(file, {&ImgLgSize, &ImgSmSize, &ImgPctSize, &ImgResize, &ImgEnlarge, &ImgButton, &ImgFName,
                          &ImgJpgQlty, &ImgJpgProg}))
        return FALSE;
    Clamp();
    return TRUE;
}

// Backgrounds

void WebBackgroundSettings::ResetOptions() {
    BkgBkColor = RGB(255, 255, 255);
    BkgHColor = RGB(255, 0, 0);
    BkgVHColor = RGB(82, 24, 140);
    BkgUseVColor = 1;
    BkgUseHVColor = 1;
    // Only image pages can have a background for each picture, so their record starts with 2; the
    // index page starts with one picture.
    BkgImgOp = m_prefixId == IDS_WEB_IMAGE_BKGND ? 2 : 1;
    BkgImgSz = 2;
    BkgImgBtn = 1;
    BkgImgSmls = 0;
    DoResize = 1;
    BkgImgOpac = 40;
    BkgImgQlty = 50;
}

void WebBackgroundSettings::SetDefaults() {
    ResetOptions();
}

// Colours and on/off fields are not limited; an opacity of 0 is raised to 1.
void WebBackgroundSettings::Clamp() {
    BkgImgOp = std::clamp(BkgImgOp, 0, 2);
    BkgImgSz = std::clamp(BkgImgSz, 0, 7);
    BkgImgOpac = std::clamp(BkgImgOpac, 1, 100);
    BkgImgQlty = std::clamp(BkgImgQlty, 20, 95);
}

void WebBackgroundSettings::Load() {
    SetDefaults();
    BkgBkColor = static_cast<COLORREF>(ReadInt(m_prefixId, "BkgBkColor", static_cast<int>(BkgBkColor)));
    BkgHColor = static_cast<COLORREF>(ReadInt(m_prefixId, "BkgHColor", static_cast<int>(BkgHColor)));
    BkgVHColor = static_cast<COLORREF>(ReadInt(m_prefixId, "BkgVHColor", static_cast<int>(BkgVHColor)));
    BkgUseVColor = ReadInt(m_prefixId, "BkgUseVColor", BkgUseVColor);
    BkgUseHVColor = ReadInt(m_prefixId, "BkgUseHVColor", BkgUseHVColor);
    BkgImgOp = ReadInt(m_prefixId, "BkgImgOp", BkgImgOp);
    BkgImgSz = ReadInt(m_prefixId, "BkgImgSz", BkgImgSz);
    BkgImgBtn = ReadInt(m_prefixId, "BkgImgBtn", BkgImgBtn);
    BkgImgSmls = ReadInt(m_prefixId, "BkgImgSmls", BkgImgSmls);
    DoResize = ReadInt(m_prefixId, "DoResize", DoResize);
    BkgImgOpac = ReadInt(m_prefixId, "BkgImgOpac", BkgImgOpac);
    BkgImgQlty = ReadInt(m_prefixId, "BkgImgQlty", BkgImgQlty);
    Clamp();
}

void WebBackgroundSettings::Save() const {
    WriteInt(m_prefixId, "BkgBkColor", static_cast<int>(BkgBkColor));
    WriteInt(m_prefixId, "BkgHColor", static_cast<int>(BkgHColor));
    WriteInt(m_prefixId, "BkgVHColor", static_cast<int>(BkgVHColor));
    WriteInt(m_prefixId, "BkgUseVColor", BkgUseVColor);
    WriteInt(m_prefixId, "BkgUseHVColor", BkgUseHVColor);
    WriteInt(m_prefixId, "BkgImgOp", BkgImgOp);
    WriteInt(m_prefixId, "BkgImgSz", BkgImgSz);
    WriteInt(m_prefixId, "BkgImgBtn", BkgImgBtn);
    WriteInt(m_prefixId, "BkgImgSmls", BkgImgSmls);
    WriteInt(m_prefixId, "DoResize", DoResize);
    WriteInt(m_prefixId, "BkgImgOpac", BkgImgOpac);
    WriteInt(m_prefixId, "BkgImgQlty", BkgImgQlty);
}

BOOL WebBackgroundSettings::Write(CFile& file) const {
    Out out;
    // DoResize is the last of the twelve words, after opacity and quality, although Load and Save
    // handle it before them. Read must keep this order.
    out.Words({static_cast<int>(BkgBkColor), static_cast<int>(BkgHColor), static_cast<int>(BkgVHColor),
               BkgUseVColor, BkgUseHVColor, BkgImgOp, BkgImgSz, BkgImgBtn, BkgImgSmls, BkgImgOpac, BkgImgQlty,
               DoResize});
    return out.WriteTo(file);
}

BOOL WebBackgroundSettings::Read(CFile& file) {
    // The colours wait here until all twelve words have been read. After a failure they are
    // unchanged, while integer fields read before it may already be new.
    int colors[3] = {};
    if (!ReadWords(file, {&colors[0], &colors[1], &colors[2], &BkgUseVColor, &BkgUseHVColor, &BkgImgOp,
                          &BkgImgSz, &BkgImgBtn, &BkgImgSmls, &BkgImgOpac, &BkgImgQlty, &DoResize}))
        return FALSE;
    BkgBkColor = static_cast<COLORREF>(colors[0]);
    BkgHColor = static_cast<COLORREF>(colors[1]);
    BkgVHColor = static_cast<COLORREF>(colors[2]);
    Clamp();
    return TRUE;
}

// The whole settings

WebGallerySettings::WebGallerySettings()
    : IndexHead(IDS_WEB_INDEX_HEAD),
      ImageHead(IDS_WEB_IMAGE_HEAD),
      IndexHeaderTbl(IDS_WEB_INDEX_HEADER_TBL),
      ImgHeaderTbl(IDS_WEB_IMG_HEADER_TBL),
      ImageTbl(IDS_WEB_IMAGE_TBL),
      ThumbTbl(IDS_WEB_THUMB_TBL),
      ThumbImage(IDS_WEB_THUMB_IMAGE),
      Fullimage(IDS_WEB_FULL_IMAGE),
      IndexBkgnd(IDS_WEB_INDEX_BKGND),
      ImageBkgnd(IDS_WEB_IMAGE_BKGND) {
    // Runs after the parts have received their prefix ids, which their defaults depend on.
    SetDefaults();
}

void WebGallerySettings::SetDefaults() {
    IndexText = 1;
    // This differs from Load, which falls back to 3 when the key is missing.
    ImageText = 2;
    IndexHead.SetDefaults();
    ImageHead.SetDefaults();
    for (WebTableSettings* table : {&IndexHeaderTbl, &ImgHeaderTbl, &ImageTbl, &ThumbTbl})
        table->SetDefaults();
    ThumbImage.ResetOptions();
    Fullimage.ResetOptions();
    IndexBkgnd.SetDefaults();
    ImageBkgnd.SetDefaults();
}

void WebGallerySettings::Load() {
    std::string folder = ReadSettingStringNamed(IDS_SEC_WEB, kKeyDestFolder, "");
    CopyStringTruncated(DestFolder, folder, kFolderSize - 1, false);
    // Tested after the copy, so it is the path as it fits into DestFolder that must exist. A
    // folder since removed leaves the destination empty.
    if (!IsFolder(DestFolder))
        DestFolder[0] = '\0';
    IndexText = ReadSettingIntNamed(IDS_SEC_WEB, kKeyIndexText, 1);
    ImageText = ReadSettingIntNamed(IDS_SEC_WEB, kKeyImageText, 3);
    if (ImageText < 0 || ImageText > 2)
        ImageText = 3;
    IndexHead.Load();
    ImageHead.Load();
    for (WebTableSettings* table : {&IndexHeaderTbl, &ImgHeaderTbl, &ImageTbl, &ThumbTbl})
        table->Load();
    ThumbImage.Load();
    Fullimage.Load();
    IndexBkgnd.Load();
    ImageBkgnd.Load();
}

void WebGallerySettings::Save() const {
    WriteSettingStringNamed(IDS_SEC_WEB, kKeyDestFolder, DestFolder);
    WriteSettingIntNamed(IDS_SEC_WEB, kKeyIndexText, IndexText);
    WriteSettingIntNamed(IDS_SEC_WEB, kKeyImageText, ImageText);
    IndexHead.Save();
    ImageHead.Save();
    for (const WebTableSettings* table : {&IndexHeaderTbl, &ImgHeaderTbl, &ImageTbl, &ThumbTbl})
        table->Save();
    ThumbImage.Save();
    Fullimage.Save();
    IndexBkgnd.Save();
    ImageBkgnd.Save();
}

BOOL WebGallerySettings::WriteJob(CFile& file) {
    // Stops at 519 even if no NUL is found, so the length written is one that ReadJob accepts.
    const int length = static_cast<int>(strnlen(DestFolder, kFolderSize - 1));
    Out out;
    // The version comes first, so that ReadJob can refuse a block before it changes any field. A
    // change in the layout of any part needs a new number.
    out.Word(kBlockVersion);
    out.Text(DestFolder, length);
    out.Words({IndexText, ImageText});
    if (!out.WriteTo(file))
        return FALSE;
    if (ImageText < 0 || ImageText > 2)
        ImageText = 3;
    // The parts carry no tags, so this order is the format: pictures, headings, tables, then the
    // image page background before the index one. The first failure ends the chain and leaves the
    // block incomplete in the file.
    return ThumbImage.Write(file) && Fullimage.Write(file) && IndexHead.Write(file) &&
                   ImageHead.Write(file) && IndexHeaderTbl.Write(file) && ImgHeaderTbl.Write(file) &&
                   ImageTbl.Write(file) && ThumbTbl.Write(file) && ImageBkgnd.Write(file) &&
                   IndexBkgnd.Write(file)
               ? TRUE
               : FALSE;
}

BOOL WebGallerySettings::ReadJob(CFile& file) {
    int version = 0;
    if (!ReadWord(file, version) || version != kBlockVersion)
        return FALSE;
    int length = 0;
    // Unlike in ReadText, a negative length is refused here. 519 is the largest accepted; with its
    // NUL it fills the 520 bytes of DestFolder exactly.
    if (!ReadWord(file, length) || length < 0 || length > kFolderSize - 1)
        return FALSE;
    // The result is kept until the terminator is set, so DestFolder ends in a NUL even when the
    // read came up short.
    const bool whole = ReadBytes(file, DestFolder, static_cast<UINT>(length) + 1);
    DestFolder[length] = '\0';
    if (!whole)
        return FALSE;
    if (!ReadWords(file, {&IndexText, &ImageText}))
        return FALSE;
    // Must name the parts in the order WriteJob uses. Each Read starts where the one before it
    // stopped, and parts after a failure keep their old values.
    return ThumbImage.Read(file) && Fullimage.Read(file) && IndexHead.Read(file) && ImageHead.Read(file) &&
                   IndexHeaderTbl.Read(file) && ImgHeaderTbl.Read(file) && ImageTbl.Read(file) &&
                   ThumbTbl.Read(file) && ImageBkgnd.Read(file) && IndexBkgnd.Read(file)
               ? TRUE
               : FALSE;
}
