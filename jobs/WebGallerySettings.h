#pragma once
// WebGallerySettings: everything a web gallery job needs besides its file
// list: the destination folder, the text options and ten part records
// (headings, tables, pictures, backgrounds). Kept in the settings section
// "Web", each part record's keys behind its own prefix (ThumbTblNColumns),
// and in web gallery job files as the view's settings block. Changed on the
// user-interface thread only; a running job reads it while the view is
// disabled.

#include <string>

#include "platform/Win32Types.h"

class CFile;
class CStdioFile;

// Pixels of a thumbnail or background size index (0..7, others 240) and of a
// full image size index (0..8, others 1200).
int ThumbSizeFromIndex(int index);
int ImageSizeFromIndex(int index);

// A page heading: three texts and how they are shown.
struct WebHeadingSettings {
    static constexpr int kMaxText = 256;  // in job files and the heading dialog

    std::string Head1;  // title, also the page title
    std::string Head2;  // photographer
    std::string Head3;  // date
    int HeadCenter = 1;
    COLORREF HeadColor = 0;
    int HeadUseColor = 1;

    explicit WebHeadingSettings(UINT prefixId) : m_prefixId(prefixId) {}
    virtual ~WebHeadingSettings() = default;
    WebHeadingSettings(const WebHeadingSettings&) = default;
    WebHeadingSettings& operator=(const WebHeadingSettings&) = default;

    virtual void ResetOptions();
    // "Web Gallery", no photographer, the date now; then ResetOptions.
    virtual void SetDefaults();
    void SetDateNow();
    UINT GetPrefixId() const { return m_prefixId; }

    void Load();
    void Save() const;
    // Texts cut to kMaxText on writing; a length above kMaxText is refused
    // on reading (the rest of the block would be read out of step).
    BOOL Write(CFile& file) const;
    BOOL Read(CFile& file);

private:
    UINT m_prefixId;
};

// A table around a heading, a picture or the thumbnails.
struct WebTableSettings {
    static constexpr int kMaxSpacing = 50;  // Spacing, Padding and Border
    static constexpr int kMaxColumns = 30;

    int Spacing = 0;
    int Padding = 0;
    int Border = 0;
    COLORREF BkColor = 0;
    int UseBkColor = 1;
    int NColumns = 1;  // thumbnails per row, ThumbTbl only
    // Set by SetDefaults and the dialogs, never stored.
    int Width = 100;
    int UseWidth = 0;
    int WidthInPercent = 0;

    explicit WebTableSettings(UINT prefixId) : m_prefixId(prefixId) {}
    virtual ~WebTableSettings() = default;
    WebTableSettings(const WebTableSettings&) = default;
    WebTableSettings& operator=(const WebTableSettings&) = default;

    // The record's own defaults; NColumns only for the thumbnail table.
    virtual void ResetOptions();
    // ResetOptions, then the width triple.
    virtual void SetDefaults();
    // One table start tag into the page (jobs/WebGalleryPages.cpp); a write
    // failure is thrown as CFileException.
    virtual void WriteTableTag(CStdioFile& file) const;
    UINT GetPrefixId() const { return m_prefixId; }
    bool IsThumbTable() const;

    void Load();
    void Save() const;
    BOOL Write(CFile& file) const;
    BOOL Read(CFile& file);

private:
    void Clamp();
    UINT m_prefixId;
};

// Thumbnails or full-size pictures; each uses its own part of the fields.
struct WebImageSettings {
    int ImgLgSize = 2;    // thumbnail size index 0..7
    int ImgSmSize = 4;    // full image size index 0..8
    int ImgPctSize = 75;  // 1..400
    int ImgEnlarge = 0;
    int ImgButton = 1;
    int ImgFName = 1;
    int ImgResize = 1;    // 0 as the source, 1 at most ImgSmSize, 2 ImgPctSize percent
    int ImgJpgQlty = 75;  // 20..95
    int ImgJpgProg = 0;

    explicit WebImageSettings(UINT prefixId) : m_prefixId(prefixId) {}
    virtual ~WebImageSettings() = default;
    WebImageSettings(const WebImageSettings&) = default;
    WebImageSettings& operator=(const WebImageSettings&) = default;

    virtual void ResetOptions();
    UINT GetPrefixId() const { return m_prefixId; }
    int GetThumbSize() const { return ThumbSizeFromIndex(ImgLgSize); }
    int GetImageCapSize() const { return ImageSizeFromIndex(ImgSmSize); }
    void Clamp();

    void Load();
    void Save() const;
    BOOL Write(CFile& file) const;
    BOOL Read(CFile& file);

private:
    UINT m_prefixId;
};

// A page's colours and background picture.
struct WebBackgroundSettings {
    COLORREF BkgBkColor = 0;
    COLORREF BkgHColor = 0;
    COLORREF BkgVHColor = 0;
    int BkgUseVColor = 1;
    int BkgUseHVColor = 1;
    int BkgImgOp = 1;  // 0 none, 1 one picture, 2 (image pages) each picture's own
    int BkgImgSz = 2;  // size index 0..7
    int BkgImgBtn = 1;
    int BkgImgSmls = 0;
    int DoResize = 1;
    int BkgImgOpac = 40;  // 1..100
    int BkgImgQlty = 50;  // 20..95

    explicit WebBackgroundSettings(UINT prefixId) : m_prefixId(prefixId) {}
    virtual ~WebBackgroundSettings() = default;
    WebBackgroundSettings(const WebBackgroundSettings&) = default;
    WebBackgroundSettings& operator=(const WebBackgroundSettings&) = default;

    virtual void ResetOptions();
    virtual void SetDefaults();
    UINT GetPrefixId() const { return m_prefixId; }
    int GetBackgroundSize() const { return ThumbSizeFromIndex(BkgImgSz); }
    void Clamp();

    void Load();
    void Save() const;
    BOOL Write(CFile& file) const;
    BOOL Read(CFile& file);

private:
    UINT m_prefixId;
};

struct WebGallerySettings {
    static constexpr int kFolderSize = 520;  // DestFolder with its NUL
    static constexpr int kBlockVersion = 1;

    char DestFolder[kFolderSize] = {};
    WebHeadingSettings IndexHead;
    WebHeadingSettings ImageHead;
    WebTableSettings IndexHeaderTbl;
    WebTableSettings ImgHeaderTbl;
    WebTableSettings ImageTbl;
    WebTableSettings ThumbTbl;
    WebImageSettings ThumbImage;
    WebImageSettings Fullimage;
    WebBackgroundSettings IndexBkgnd;
    WebBackgroundSettings ImageBkgnd;
    int IndexText = 1;  // include "index.txt" of the destination folder
    int ImageText = 2;  // 0 none, 1 "image.txt", 2 the picture's own text, 3 both

    // The defaults, DestFolder empty.
    WebGallerySettings();

    // Texts 1 and 2, every part's defaults; DestFolder is kept.
    void SetDefaults();
    // DestFolder only when it names an existing folder; ImageText 3 when
    // missing or out of range; part values clamped.
    void Load();
    void Save() const;

    // The job file's settings block at the file's position; FALSE at the
    // first step that fails (fields read before it keep their new values).
    BOOL WriteJob(CFile& file);
    BOOL ReadJob(CFile& file);
};
