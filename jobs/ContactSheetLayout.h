#pragma once
// ContactSheetLayout: the contact-sheet job's settings and the geometry that
// turns them into pixels: the page from the paper size and a resolution, the
// grid of cells, the thumbnail and caption boxes inside each cell, the page
// count and the page file names. It keeps itself in the "ContactSheet"
// section and in the job file's block, writes the job log's header and draws
// the form's schematic page. Values read from the settings or a block are
// clamped. One thread at a time: the view edits it, the job reads it while
// the view is disabled.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Win32Types.h"

class CBitmap;
class CDC;
class CFile;
class CFont;
class JobLog;

// The resolutions PaperDPI selects, in dots per inch.
inline constexpr int ContactSheetDpiTable[] = {72, 100, 150, 200, 300, 450, 600};

class ContactSheetLayout {
public:
    static constexpr int kMinThumbs = 1;
    static constexpr int kMaxThumbs = 100;
    static constexpr int kMinQuality = 20;
    static constexpr int kMaxQuality = 95;
    static constexpr int kMaxDpiIndex = 6;
    static constexpr int kMaxSpacing = 25;
    static constexpr int kMinTextHeight = 5;
    static constexpr int kMaxTextHeight = 25;
    static constexpr double kMinPaperInches = 2.0;
    static constexpr double kMaxPaperInches = 20.0;
    // The job-file block.
    static constexpr std::uint32_t kBlockVersion = 1;
    static constexpr std::uint32_t kMaxFolderBytes = 517;  // with its NUL

    ContactSheetLayout();
    // Copies every setting and computed field; the preview bitmap is the
    // holder's own and is not copied (the copy draws its own when asked).
    ContactSheetLayout(const ContactSheetLayout& other);
    ContactSheetLayout& operator=(const ContactSheetLayout& other);
    virtual ~ContactSheetLayout();

    // The defaults (face "Arial"); LastDestFolder keeps its value.
    void SetDefaults();
    // Section "ContactSheet": each key with its default, clamped; a folder
    // that does not exist is read as empty.
    void LoadSettings();
    void SaveSettings() const;

    // The job file's contact-sheet block (little-endian, version 1). Writing:
    // false when a write fails. Reading takes the values only when the whole
    // block was read, clamped; otherwise false with every field unchanged.
    bool WriteJobSettings(CFile& file) const;
    bool ReadJobSettings(CFile& file);

    // Fills the computed fields for imageCount images; true when the
    // thumbnail box is at least 1 x 1 and at least one page results.
    bool ComputeLayout(int imageCount);
    // The top-left corner of cell k of a page (k from 0) by Order.
    POINT CellOrigin(int k) const;
    // The folder LastDestFolder, then the base name without its folder and
    // extension and the page number (pageIndex + 1) by PageNamePattern.
    void MakePageFileName(std::string& path, int pageIndex, const std::string& baseName) const;
    // The job log's header: title 2092, start, file count, grid and paper size.
    void LogSettings(JobLog& log) const;
    // The caption font, CaptionHeight pixels high; null when the caption box
    // is empty or the font cannot be made. The caller owns it.
    std::unique_ptr<CFont> CreateCaptionFont() const;
    // The schematic page (one page whatever imageCount) in the rectangle;
    // no field changes.
    void DrawPreview(CDC* dc, const RECT& rect, int imageCount);
    // DrawPreview through the held preview bitmap sized to the client
    // rectangle, copied onto dc; straight onto dc when no bitmap can be had.
    void PaintPreview(const RECT& clientRect, CDC* dc, int imageCount);

    // Settings (registry keys of the same names).
    std::string FaceName;  // never kept; the form's font list gives it
    std::string LastDestFolder;
    int ThumbsAcross = 5;
    int ThumbsDown = 5;
    BOOL Captions = 1;
    BOOL Enlarge = 1;
    BOOL Buttonize = 1;
    BOOL SquareThumbs = 0;
    BOOL Rotate = 1;
    BOOL Crop = 1;
    int Order = 0;  // 0 row by row, 1 column by column
    int Quality = 75;
    BOOL Progressive = 0;
    double PaperW = 8.5;
    double PaperH = 11.0;
    int PaperDPI = 2;  // index into ContactSheetDpiTable
    int TextFont = 0;  // index into the form's font list
    int ThumbSpacing = 10;
    BOOL Landscape = 0;
    int TextHeight = 10;

    // Computed by ComputeLayout.
    int ImageCount = 0;
    int PageCount = 0;
    int CellsPerPage = 0;
    int PageWidth = 0;
    int PageHeight = 0;
    double CellWidth = 0;  // whole numbers
    double CellHeight = 0;
    int ThumbLeft = 0;
    int ThumbTop = 0;
    int ThumbWidth = 0;
    int ThumbHeight = 0;
    int CaptionLeft = 0;
    int CaptionTop = 0;
    int CaptionWidth = 0;
    int CaptionHeight = 0;
    std::string PageNamePattern;  // such as %02d.jpg

private:
    std::unique_ptr<CBitmap> m_previewBitmap;
    int m_previewWidth = 0;
    int m_previewHeight = 0;
};
