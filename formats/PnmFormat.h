#pragma once
// C_PnmFormat (type 6, ".ppm"): the portable bitmap family P1..P6 (bitmap,
// grey map and pixel map, each in ASCII or binary). Reads all six, with
// samples up to 65535 (two bytes each, most significant first, in binary
// files whose maximum is above 255); writes the variant that fits the image,
// in binary or ASCII by SetBinary (the "Pbm" option).
//
// Bitmaps read into a two-entry palette: index 0 black, index 1 white.
// Bitmap rows are padded to whole bytes both ways.

#include <vector>

#include "formats/FormatOptions.h"
#include "formats/ImageFormat.h"

class C_PnmFormat : public C_ImageFormat {
public:
    C_PnmFormat() = default;
    ~C_PnmFormat() override = default;

    int GetType() override { return FORMAT_PNM; }
    int Probe(CFile& file, int& width, int& height) override;
    int Read(CFile& file, C_Image& image) override;
    int Write(CFile& file, C_Image& image) override;
    int GetLastResult() override { return m_lastResult; }

    void SetBinary(bool binary) { m_binary = binary; }
    bool GetBinary() const { return m_binary; }

private:
    void ReadHeader();
    // Skips blanks and comments, reads a decimal number; FMT_UNSUPPORTED for a stray character.
    int ReadNumber();
    // One ASCII bitmap sample: the next 0 or 1, blanks and comments skipped.
    int ReadBitDigit();
    int SkipBlanks();
    void ReadPixels(C_Image& image);
    // The table of every sample's share of 255 (BuildScaleTable, per read).
    void BuildScaleTable(bool wide);
    int Scale(int sample) const;

    void WriteNumber(long value);
    void WriteText(const char* text);

    char m_magic[2] = {};
    bool m_binary = PbmFormatOptions{}.binary != 0;
    int m_maxValue = 255;
    std::vector<BYTE> m_scale;
    // Characters on the current ASCII line.
    int m_lineChars = 0;
};
