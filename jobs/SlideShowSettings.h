#pragma once
// SlideShowSettings: how a full-screen show runs: the viewing order, repeat,
// delay, resizing and the file names shown. The slide-show jobs keep theirs in
// the "SlideShow" section, the main frame's full-screen preview in
// "FullScreen"; the section is given at construction. Values read from the
// settings are clamped; one thread at a time. The slide-show job keeps the
// record in its job files as a block of six little-endian ints: version 1,
// Order, AutoRepeat, Delay, AutoSize, FileName.

#include "platform/Win32Types.h"

class CFile;
#include "resources/Resource.h"

struct SlideShowSettings {
    static constexpr int kMaxDelay = 60;
    static constexpr int kDefaultDelay = 5;
    static constexpr int kBlockVersion = 1;
    static constexpr UINT kBlockSize = 24;

    int order = 0;              // 0 list order, 1 inverse, 2 random
    int autoRepeat = 0;         // start again after the last slide
    int delay = kDefaultDelay;  // seconds, 0..60
    int autoSize = 0;           // 0 shrink larger than the screen, 1 always, 2 never
    int fileName = 0;           // 0 none, 1 name and extension, 2 full path

    explicit SlideShowSettings(UINT sectionId = IDS_SEC_SLIDESHOW) : m_section(sectionId) {}

    void SetSection(UINT sectionId) { m_section = sectionId; }
    UINT GetSection() const { return m_section; }
    // 0, 0, 5, 0, 0 (the form's "Defaults").
    void SetDefaults();
    // Each key with its default, clamped.
    void Load();
    void Save() const;

    // The job-file block at the file's position. Writing: FALSE when a write
    // fails. Reading takes the values only when the whole block of version 1
    // was read (Order, AutoSize, FileName clamped to 0..2, Delay to 0..60);
    // otherwise FALSE with the record unchanged.
    BOOL WriteBlock(CFile& file) const;
    BOOL ReadBlock(CFile& file);

private:
    UINT m_section;
};
