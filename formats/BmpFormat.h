#pragma once
// C_BmpFormat (type 1, ".bmp"): Windows bitmaps (40-byte info header,
// uncompressed), OS/2 bitmaps (12-byte core header) and a headerless raw
// layout (u32 width, height, channels, then top-down rows); 1, 4, 8, 24 and
// 32 bits are read. Writes Windows or OS/2 bitmaps by SetWindowsFormat (the
// "Bmp" option). The registry's default format.

#include "formats/FormatOptions.h"
#include "formats/ImageFormat.h"

class C_BmpFormat : public C_ImageFormat {
public:
    C_BmpFormat() = default;
    ~C_BmpFormat() override = default;

    int GetType() override { return FORMAT_BMP; }
    int Probe(CFile& file, int& width, int& height) override;
    int Read(CFile& file, C_Image& image) override;
    int Write(CFile& file, C_Image& image) override;
    int GetLastResult() override { return m_lastResult; }

    void SetWindowsFormat(bool windows) { m_windowsFormat = windows; }
    bool GetWindowsFormat() const { return m_windowsFormat; }

private:
    // Reads the headers and decides the layout; FMT_NOT_RECOGNIZED when not a bitmap.
    void Recognize();
    void ReadImage(C_Image& image);
    void WriteImage(C_Image& image);

    BITMAPFILEHEADER m_fileHeader = {};
    BITMAPINFOHEADER m_infoHeader = {};
    bool m_windowsFormat = BmpFormatOptions{}.windowsFormat != 0;
    bool m_os2File = false;  // the file in hand has a core header
    DWORD m_bitsOffset = 0;
    bool m_raw = false;
    int m_rawChannels = 0;
};
