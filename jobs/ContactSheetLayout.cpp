// ContactSheetLayout: settings, job-file block, geometry, log header, caption
// font and the form's schematic page.
#include "jobs/ContactSheetLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "common/CompatibleBitmap.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/Sizes.h"
#include "jobs/JobLog.h"
#include "platform/File.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FrameControl.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"

namespace contact_sheet_layout {

// Keeps the options of a contact sheet and turns them into page geometry. The options come from
// the settings or from a job-file block; ComputeLayout then derives the page, the cells, the boxes
// inside a cell, the page count and the number pattern, and stores them in the same record.
// CellOrigin, MakePageFileName, LogSettings and CreateCaptionFont read those derived fields, so
// they need a ComputeLayout first. DrawPreview borrows the record for a one-image layout and puts
// the earlier values back, while PaintPreview runs it through a cached off-screen bitmap.
constexpr UINT kSection = IDS_SEC_CONTACTSHEET;
constexpr int kPreviewInset = 3;
constexpr COLORREF kPreviewPen = RGB(128, 128, 128);
// The eighteen values after the folder: eight ints, two reals, eight ints.
constexpr UINT kValueBytes = 8 * 4 + 2 * 8 + 8 * 4;

// The low byte goes first whatever the machine's own order, so a job file does not depend on it:
// 266 is stored as 10, 1, 0, 0.
void PutU32(BYTE* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

std::uint32_t GetU32(const BYTE* at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

void PutDouble(BYTE* at, double value) {
    std::uint64_t bits = 0;
    // memcpy takes the bit pattern without breaking the aliasing rules; the bytes then go out low
    // byte first, as in PutU32.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<BYTE>(bits >> (8 * i));
}

double GetDouble(const BYTE* at) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A whole read of count bytes; a short read or a file error is a fault.
bool ReadExactly(CFile& file, BYTE* into, UINT count) {
    try {
        return file.Read(into, count) == count;
    } catch (const CFileException&) {
        return false;
    }
}

int DecimalDigits(int value) {
    int digits = 0;
    for (; value > 0; value /= 10)
        ++digits;
    return digits;
}

// A page size in pixels, or -1 when it does not fit an int.
int PagePixels(double dpi, double inches) {
    // Rounds to the nearest pixel while still a double, so the range is tested before the cast,
    // which is undefined for a value beyond int. 8.5 inches at 100 dpi give 850.
    const double pixels = std::trunc(dpi * inches + 0.5);
    if (!std::isfinite(pixels) || pixels < 0 || pixels > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(pixels);
}

// The number laid out by the page pattern: "%0<width>d" and a literal rest,
// the only form ComputeLayout makes (never handed to printf as a format).
std::string FormatPageNumber(const std::string& pattern, int number) {
    // With the pattern %02d.jpg, number 3 gives 03.jpg, and 123 gives 123.jpg because the width
    // only pads. Reading stops once the width reaches 100, so a long run of digits cannot overflow
    // it.
    std::size_t at = 0;
    int width = 0;
    if (pattern.compare(0, 2, "%0") == 0) {
        at = 2;
        while (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9' && width < 100)
            width = width * 10 + (pattern[at++] - '0');
    }
    if (at == 0 || at >= pattern.size() || pattern[at] != 'd')
        return std::to_string(number) + pattern;
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, width - digits.size(), '0');
    return digits + pattern.substr(at + 1);
}

// A page coordinate or length on the preview's page of w (or h) pixels.
int ScaleToPreview(int value, int page, int preview) {
    // Adding half the page rounds to nearest: 15 on a page of 850 shown at 100 gives (425 + 1500)
    // / 850 = 2. The long long keeps the product from overflowing. The page must not be zero,
    // which DrawPreview checks before scaling.
    return static_cast<int>((page / 2 + static_cast<long long>(value) * preview) / page);
}

}  // namespace contact_sheet_layout

using namespace contact_sheet_layout;

ContactSheetLayout::ContactSheetLayout() {
    SetDefaults();
    LastDestFolder.clear();
}

ContactSheetLayout::ContactSheetLayout(const ContactSheetLayout& other) {
    *this = other;
}

ContactSheetLayout& ContactSheetLayout::operator=(const ContactSheetLayout& other) {
    if (this == &other)
        return *this;
    // A field added to the record must be added here too. The copy constructor goes through this
    // operator and DrawPreview restores the record with it, so a forgotten field would be missing
    // from copies.
    FaceName = other.FaceName;
    LastDestFolder = other.LastDestFolder;
    ThumbsAcross = other.ThumbsAcross;
    ThumbsDown = other.ThumbsDown;
    Captions = other.Captions;
    Enlarge = other.Enlarge;
    Buttonize = other.Buttonize;
    SquareThumbs = other.SquareThumbs;
    Rotate = other.Rotate;
    Crop = other.Crop;
    Order = other.Order;
    Quality = other.Quality;
    Progressive = other.Progressive;
    PaperW = other.PaperW;
    PaperH = other.PaperH;
    PaperDPI = other.PaperDPI;
    TextFont = other.TextFont;
    ThumbSpacing = other.ThumbSpacing;
    Landscape = other.Landscape;
    TextHeight = other.TextHeight;
    ImageCount = other.ImageCount;
    PageCount = other.PageCount;
    CellsPerPage = other.CellsPerPage;
    PageWidth = other.PageWidth;
    PageHeight = other.PageHeight;
    CellWidth = other.CellWidth;
    CellHeight = other.CellHeight;
    ThumbLeft = other.ThumbLeft;
    ThumbTop = other.ThumbTop;
    ThumbWidth = other.ThumbWidth;
    ThumbHeight = other.ThumbHeight;
    CaptionLeft = other.CaptionLeft;
    CaptionTop = other.CaptionTop;
    CaptionWidth = other.CaptionWidth;
    CaptionHeight = other.CaptionHeight;
    PageNamePattern = other.PageNamePattern;
    // The preview bitmap stays with its holder.
    return *this;
}

ContactSheetLayout::~ContactSheetLayout() = default;

// Sets only the options; the destination folder and the computed geometry stay as they are.
// PaperDPI is an index into ContactSheetDpiTable, not a resolution.
void ContactSheetLayout::SetDefaults() {
    FaceName = "Arial";
    ThumbsAcross = 5;
    ThumbsDown = 5;
    Captions = 1;
    Enlarge = 1;
    Buttonize = 1;
    SquareThumbs = 0;
    Rotate = 1;
    Crop = 1;
    Order = 0;
    Quality = 75;
    Progressive = 0;
    PaperW = 8.5;
    PaperH = 11.0;
    PaperDPI = 2;
    TextFont = 0;
    ThumbSpacing = 10;
    Landscape = 0;
    TextHeight = 10;
}

void ContactSheetLayout::LoadSettings() {
    const ContactSheetLayout d;  // the defaults
    LastDestFolder = ReadSettingStringNamed(kSection, "LastDestFolder", "");
    if (!IsFolder(LastDestFolder))
        LastDestFolder.clear();
    ThumbsAcross =
        ReadSettingIntClampedNamed(kSection, "ThumbsAcross", d.ThumbsAcross, kMinThumbs, kMaxThumbs);
    ThumbsDown = ReadSettingIntClampedNamed(kSection, "ThumbsDown", d.ThumbsDown, kMinThumbs, kMaxThumbs);
    Captions = ReadSettingIntNamed(kSection, "Captions", d.Captions);
    Enlarge = ReadSettingIntNamed(kSection, "Enlarge", d.Enlarge);
    Buttonize = ReadSettingIntNamed(kSection, "Buttonize", d.Buttonize);
    SquareThumbs = ReadSettingIntNamed(kSection, "SquareThumbs", d.SquareThumbs);
    Rotate = ReadSettingIntNamed(kSection, "Rotate", d.Rotate);
    Crop = ReadSettingIntNamed(kSection, "Crop", d.Crop);
    Order = ReadSettingIntClampedNamed(kSection, "Order", d.Order, 0, 1);
    Quality = ReadSettingIntClampedNamed(kSection, "Quality", d.Quality, kMinQuality, kMaxQuality);
    Progressive = ReadSettingIntNamed(kSection, "Progressive", d.Progressive);
    PaperW = ReadSettingDoubleNamed(kSection, "PaperW", d.PaperW);
    PaperH = ReadSettingDoubleNamed(kSection, "PaperH", d.PaperH);
    PaperDPI = ReadSettingIntClampedNamed(kSection, "PaperDPI", d.PaperDPI, 0, kMaxDpiIndex);
    TextFont = ReadSettingIntNamed(kSection, "TextFont", d.TextFont);
    ThumbSpacing = ReadSettingIntClampedNamed(kSection, "ThumbSpacing", d.ThumbSpacing, 0, kMaxSpacing);
    Landscape = ReadSettingIntNamed(kSection, "Landscape", d.Landscape);
    TextHeight =
        ReadSettingIntClampedNamed(kSection, "TextHeight", d.TextHeight, kMinTextHeight, kMaxTextHeight);
}

void ContactSheetLayout::SaveSettings() const {
    WriteSettingStringNamed(kSection, "LastDestFolder", LastDestFolder);
    WriteSettingIntNamed(kSection, "ThumbsAcross", ThumbsAcross);
    WriteSettingIntNamed(kSection, "ThumbsDown", ThumbsDown);
    WriteSettingIntNamed(kSection, "Captions", Captions);
    WriteSettingIntNamed(kSection, "Enlarge", Enlarge);
    WriteSettingIntNamed(kSection, "Buttonize", Buttonize);
    WriteSettingIntNamed(kSection, "Order", Order);
    WriteSettingIntNamed(kSection, "Quality", Quality);
    WriteSettingIntNamed(kSection, "Progressive", Progressive);
    WriteSettingDoubleNamed(kSection, "PaperW", PaperW);
    WriteSettingDoubleNamed(kSection, "PaperH", PaperH);
    WriteSettingIntNamed(kSection, "PaperDPI", PaperDPI);
    WriteSettingIntNamed(kSection, "SquareThumbs", SquareThumbs);
    WriteSettingIntNamed(kSection, "Rotate", Rotate);
    WriteSettingIntNamed(kSection, "Crop", Crop);
    WriteSettingIntNamed(kSection, "TextFont", TextFont);
    WriteSettingIntNamed(kSection, "ThumbSpacing", ThumbSpacing);
    WriteSettingIntNamed(kSection, "Landscape", Landscape);
    WriteSettingIntNamed(kSection, "TextHeight", TextHeight);
}

bool ContactSheetLayout::WriteJobSettings(CFile& file) const {
    const std::size_t length = LastDestFolder.size() + 1;
    // A folder the reader would refuse would make the whole job file unreadable.
    if (length > kMaxFolderBytes)
        return false;
    // The block is the version, the length, the folder with its terminating zero and 80 bytes of
    // values: a folder of 10 characters makes 8 + 11 + 80 = 99 bytes.
    std::vector<BYTE> block(8 + length + kValueBytes);
    PutU32(block.data(), kBlockVersion);
    PutU32(block.data() + 4, static_cast<std::uint32_t>(length));
    std::memcpy(block.data() + 8, LastDestFolder.c_str(), length);
    BYTE* at = block.data() + 8 + length;
    // The order is the file format: ReadJobSettings picks the values by position, so a change to
    // this list or the one after the reals must be matched there.
    for (int value : {ThumbsAcross, ThumbsDown, Captions, Enlarge, Buttonize, Order, Quality, Progressive}) {
        PutU32(at, static_cast<std::uint32_t>(value));
        at += 4;
    }
    PutDouble(at, PaperW);
    PutDouble(at + 8, PaperH);
    at += 16;
    for (int value : {PaperDPI, SquareThumbs, Rotate, Crop, TextFont, ThumbSpacing, Landscape, TextHeight}) {
        PutU32(at, static_cast<std::uint32_t>(value));
        at += 4;
    }
    try {
        file.Write(block.data(), static_cast<UINT>(block.size()));
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

// All reads and checks come before the first assignment, so a false return leaves the record
// untouched, though the file position may have moved.
bool ContactSheetLayout::ReadJobSettings(CFile& file) {
    BYTE head[8];
    if (!ReadExactly(file, head, sizeof head) || GetU32(head) != kBlockVersion)
        return false;
    const std::uint32_t length = GetU32(head + 4);
    // The length decides how much is read into a fixed buffer, so it is checked first. It counts
    // the terminating zero and so cannot be 0.
    if (length == 0 || length > kMaxFolderBytes)
        return false;
    BYTE text[kMaxFolderBytes];
    // The last byte must be zero so that building the string below stops within the bytes read.
    if (!ReadExactly(file, text, length) || text[length - 1] != '\0')
        return false;
    BYTE values[kValueBytes];
    if (!ReadExactly(file, values, kValueBytes))
        return false;

    const auto intAt = [&values](int index) { return static_cast<int>(GetU32(values + 4 * index)); };
    const auto intAfterReals = [&values](int index) {
        return static_cast<int>(GetU32(values + 8 * 4 + 2 * 8 + 4 * index));
    };
    const auto paper = [](double inches) {
        // Not-a-number compares false everywhere: it takes the smallest size.
        return std::isnan(inches) ? kMinPaperInches : std::clamp(inches, kMinPaperInches, kMaxPaperInches);
    };
    std::string folder(reinterpret_cast<const char*>(text));
    // A job whose folder does not exist here still loads, only without its destination.
    if (!IsFolder(folder))
        folder.clear();

    LastDestFolder = std::move(folder);
    ThumbsAcross = std::clamp(intAt(0), kMinThumbs, kMaxThumbs);
    ThumbsDown = std::clamp(intAt(1), kMinThumbs, kMaxThumbs);
    Captions = intAt(2);
    Enlarge = intAt(3);
    Buttonize = intAt(4);
    Order = std::clamp(intAt(5), 0, 1);
    Quality = std::clamp(intAt(6), kMinQuality, kMaxQuality);
    Progressive = intAt(7);
    PaperW = paper(GetDouble(values + 8 * 4));
    PaperH = paper(GetDouble(values + 8 * 4 + 8));
    PaperDPI = std::clamp(intAfterReals(0), 0, kMaxDpiIndex);
    SquareThumbs = intAfterReals(1);
    Rotate = intAfterReals(2);
    Crop = intAfterReals(3);
    TextFont = intAfterReals(4);
    ThumbSpacing = std::clamp(intAfterReals(5), 0, kMaxSpacing);
    Landscape = intAfterReals(6);
    TextHeight = std::clamp(intAfterReals(7), kMinTextHeight, kMaxTextHeight);
    return true;
}

// Writes the derived fields and leaves the options alone. Each step builds on the one before:
// cells come from the page, boxes from the cells, and the page is then resized to whole cells.
// With a grid of 5 by 5, a page of 850 by 1100 and spacing 10, the cell is 170 by 220, the gap is
// 17, the smaller of 17 and 22, and the thumbnail box is 153 by 203 before any caption.
bool ContactSheetLayout::ComputeLayout(int imageCount) {
    // 1. Images, cells and pages. A grid or resolution outside its range
    // (fields set by hand) lays out nothing.
    ImageCount = imageCount;
    const bool gridOk = ThumbsAcross >= kMinThumbs && ThumbsAcross <= kMaxThumbs &&
                        ThumbsDown >= kMinThumbs && ThumbsDown <= kMaxThumbs;
    CellsPerPage = gridOk ? ThumbsAcross * ThumbsDown : 0;
    // Rounds up: 26 images at 25 cells a page need 2 pages. The sum is taken in long long so that
    // a count near the int limit cannot overflow.
    PageCount = CellsPerPage > 0 && imageCount > 0
                    ? static_cast<int>((static_cast<long long>(imageCount) + CellsPerPage - 1) / CellsPerPage)
                    : 0;
    // 2. The page number pattern.
    char pattern[32];
    // Padding to the page count's own width keeps the file names in page order: 12 pages give
    // %02d.jpg, so 03 sorts before 10.
    std::snprintf(pattern, sizeof pattern, "%%0%dd.jpg", DecimalDigits(PageCount));
    PageNamePattern = pattern;
    // 3. The page in pixels.
    const bool dpiOk = PaperDPI >= 0 && PaperDPI <= kMaxDpiIndex;
    const double dpi = dpiOk ? ContactSheetDpiTable[PaperDPI] : 0;
    const int width = PagePixels(dpi, PaperW);
    const int height = PagePixels(dpi, PaperH);
    // The measures are zeroed so that no box of an earlier layout survives a refused one; the
    // counts and the pattern from the steps above stay.
    if (!gridOk || !dpiOk || width < 0 || height < 0) {
        PageWidth = PageHeight = 0;
        CellWidth = CellHeight = 0;
        ThumbLeft = ThumbTop = ThumbWidth = ThumbHeight = 0;
        CaptionLeft = CaptionTop = CaptionWidth = CaptionHeight = 0;
        return false;
    }
    PageWidth = Landscape ? height : width;
    PageHeight = Landscape ? width : height;
    // 4. Cells of whole pixels.
    CellWidth = std::trunc(static_cast<double>(PageWidth) / ThumbsAcross + 0.5);
    // Rounding can move the page size either way: 1000 pixels over 3 rows give cells of 333 and a
    // page of 999 in step 7, while 850 over 4 give 213 and 852.
    CellHeight = std::trunc(static_cast<double>(PageHeight) / ThumbsDown + 0.5);
    // 5. The gap between thumbnails.
    const int spacing = static_cast<int>(
        std::min(std::trunc(ThumbSpacing * CellWidth * 0.01), std::trunc(ThumbSpacing * CellHeight * 0.01)));
    // 6. The thumbnail box.
    ThumbWidth = static_cast<int>(std::trunc(CellWidth - spacing));
    ThumbHeight = static_cast<int>(std::trunc(CellHeight - spacing));
    // 7. The page is made of whole cells.
    PageWidth = static_cast<int>(std::trunc(CellWidth * ThumbsAcross));
    PageHeight = static_cast<int>(std::trunc(CellHeight * ThumbsDown));
    // With captions on, this runs after the caption has taken its share of the height, so the side
    // fits what is left. The caption box keeps its full width.
    const auto square = [this] {
        if (SquareThumbs) {
            const int side = std::min(ThumbWidth, ThumbHeight);
            ThumbWidth = ThumbHeight = side;
        }
    };
    // 8. The caption under the thumbnail, the two centred together.
    if (Captions) {
        CaptionWidth = ThumbWidth;
        CaptionLeft = static_cast<int>(std::trunc((CellWidth - ThumbWidth) * 0.5));
        // TextHeight is a percentage of the thumbnail box: 203 * 10 / 100 = 20. The thumbnail then
        // loses the caption and one gap, 203 - 37 = 166.
        CaptionHeight = ThumbHeight * TextHeight / 100;
        ThumbHeight -= CaptionHeight + spacing;
        square();
        ThumbLeft = static_cast<int>(std::trunc((CellWidth - ThumbWidth) * 0.5));
        // In the same example the group is 166 + 20 + 17 = 203 high, so the thumbnail starts at 17
        // / 2, cut to 8, and the caption at 220 - 20 - 17 = 183.
        ThumbTop = static_cast<int>(std::trunc((CellHeight - (ThumbHeight + CaptionHeight + spacing)) * 0.5));
        CaptionTop = static_cast<int>(std::trunc(CellHeight - CaptionHeight - spacing));
    } else {
        // No stale caption box from an earlier layout.
        CaptionLeft = CaptionTop = CaptionWidth = CaptionHeight = 0;
    }
    // 9. The thumbnail alone, centred.
    if (!Captions || CaptionWidth < 1 || CaptionHeight < 1) {
        square();
        ThumbLeft = static_cast<int>(std::trunc((CellWidth - ThumbWidth) * 0.5));
        ThumbTop = static_cast<int>(std::trunc((CellHeight - ThumbHeight) * 0.5));
    }
    // 10.
    return ThumbWidth > 0 && ThumbHeight > 0 && PageCount > 0;
}

POINT ContactSheetLayout::CellOrigin(int k) const {
    if (ThumbsAcross < 1 || ThumbsDown < 1)
        return {0, 0};
    // The index counts cells within one page. In a 5 by 5 grid cell 7 is column 2, row 1 when rows
    // fill first, and column 1, row 2 when Order is 1.
    const int column = Order == 1 ? k / ThumbsDown : k % ThumbsAcross;
    const int row = Order == 1 ? k % ThumbsDown : k / ThumbsAcross;
    return {static_cast<LONG>(std::trunc(column * CellWidth)),
            static_cast<LONG>(std::trunc(row * CellHeight))};
}

void ContactSheetLayout::MakePageFileName(std::string& path, int pageIndex,
                                          const std::string& baseName) const {
    std::string name = baseName;
    StripFolder(name);
    // The pattern brings its own extension, so the base name's goes first. For pageIndex 2 of 12
    // pages, holiday.txt becomes holiday03.jpg in the destination folder.
    ChangeFileExtension(name, nullptr);
    name += FormatPageNumber(PageNamePattern, pageIndex + 1);
    ChangeFileFolder(name, LastDestFolder);
    path = std::move(name);
}

// The image count and cells per page are those of the last ComputeLayout. The string table's texts
// serve as formats, so their placeholders must match the arguments: three ints, then two doubles.
void ContactSheetLayout::LogSettings(JobLog& log) const {
    log.SetTitleId(IDS_CONTACT_SHEET_LOG_TITLE);
    log.Start();
    log.AddFileCount(ImageCount, FALSE);
    char line[256];
    std::snprintf(line, sizeof line, LoadStr(IDS_LOG_SHEET_GRID).c_str(), ThumbsAcross, ThumbsDown,
                  CellsPerPage);
    log.AddLine(line);
    // The paper as entered, not turned for landscape.
    std::snprintf(line, sizeof line, LoadStr(IDS_LOG_PAPER_SIZE).c_str(), PaperW, PaperH);
    log.AddLine(line);
    log.AddBlankLine();
}

std::unique_ptr<CFont> ContactSheetLayout::CreateCaptionFont() const {
    if (CaptionWidth <= 0 || CaptionHeight <= 0)
        return nullptr;
    LOGFONT logFont{};
    // A negative height asks for the character height itself, without the font's internal leading.
    logFont.lfHeight = -CaptionHeight;
    logFont.lfWeight = FW_MEDIUM;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = OUT_TT_PRECIS;
    logFont.lfClipPrecision = CLIP_TT_ALWAYS;
    logFont.lfQuality = PROOF_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // The structure starts zeroed and one byte less than the field is copied, so a long name is
    // cut but still ends in a zero.
    std::strncpy(logFont.lfFaceName, FaceName.c_str(), LF_FACESIZE - 1);
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&logFont))
        return nullptr;
    return font;
}

// Only the size of rect is used: drawing starts at the origin, which suits PaintPreview's
// off-screen bitmap.
void ContactSheetLayout::DrawPreview(CDC* dc, const RECT& rect, int /*imageCount: always one page*/) {
    if (dc == nullptr)
        return;
    // 1. The button face over the rectangle at the origin.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    DrawFrameControl(dc, RECT{0, 0, width, height}, DFC_BUTTON, DFCS_BUTTONPUSH);
    const int innerWidth = width - 2 * kPreviewInset;
    const int innerHeight = height - 2 * kPreviewInset;
    // 2. The layout of one image on the record itself, undone at the end.
    const ContactSheetLayout kept(*this);
    // ComputeLayout has changed the record by now even when it fails, so this exit restores it
    // too.
    if (!ComputeLayout(1) || innerWidth < 1 || innerHeight < 1 || PageWidth < 1 || PageHeight < 1) {
        *this = kept;
        return;
    }
    // 3.
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, kPreviewPen);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(GetStockBrush(WHITE_BRUSH));
    // 4. The page, fitted and centred.
    int w = PageWidth;
    int h = PageHeight;
    FitSizeKeepAspect(w, h, innerWidth, innerHeight);
    const int x0 = (width - w) / 2;
    const int y0 = (height - h) / 2;
    dc->Rectangle(x0, y0, x0 + w, y0 + h);
    // 5. Every cell's boxes, scaled to the page.
    const auto box = [&](const POINT& cell, int left, int top, int boxWidth, int boxHeight) {
        const int x = x0 + ScaleToPreview(cell.x + left, PageWidth, w);
        const int y = y0 + ScaleToPreview(cell.y + top, PageHeight, h);
        const int bw = std::max(1, ScaleToPreview(boxWidth, PageWidth, w));
        const int bh = std::max(1, ScaleToPreview(boxHeight, PageHeight, h));
        dc->Rectangle(x, y, x + bw, y + bh);
    };
    // The whole grid is drawn although the layout was made for one image, so the preview shows a
    // full page.
    for (int k = 0; k < CellsPerPage; ++k) {
        const POINT cell = CellOrigin(k);
        box(cell, ThumbLeft, ThumbTop, ThumbWidth, ThumbHeight);
        if (Captions && CaptionWidth > 0 && CaptionHeight > 0)
            box(cell, CaptionLeft, CaptionTop, CaptionWidth, CaptionHeight);
    }
    // 6.
    dc->SelectObject(oldBrush);
    // The local pen is destroyed on return, so the context must let go of it first.
    dc->SelectObject(oldPen);
    *this = kept;
}

void ContactSheetLayout::PaintPreview(const RECT& clientRect, CDC* dc, int imageCount) {
    if (dc == nullptr)
        return;
    std::unique_ptr<CDC> memory = CDC::CreateCompatibleDC(dc);
    // The picture is drawn off screen and copied in one go, which avoids flicker. The bitmap stays
    // in the record between paints; when it or its painter cannot be had, the preview is drawn
    // straight on dc.
    bool buffered = memory && EnsureCompatibleBitmap(m_previewBitmap, m_previewWidth, m_previewHeight, dc,
                                                     clientRect.left, clientRect.top, clientRect.right,
                                                     clientRect.bottom);
    if (buffered) {
        memory->SelectObject(m_previewBitmap.get());
        buffered = memory->GetPainter() != nullptr;
    }
    if (!buffered) {
        DrawPreview(dc, clientRect, imageCount);
        return;
    }
    DrawPreview(memory.get(), clientRect, imageCount);
    BitBlt(dc, clientRect.left, clientRect.top, m_previewWidth, m_previewHeight, memory.get(), 0, 0, SRCCOPY);
    // The bitmap outlives this context, so it is deselected before the context goes.
    memory->SelectObject(nullptr);
}
