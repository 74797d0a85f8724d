#pragma once
// C_PcxFormat (type 5, ".pcx"): run-length encoded PCX files. Reads 1-bit
// monochrome, 16 colours (packed 4 bits or four 1-bit planes), 256 colours
// and 24-bit (three planes); writes 256-colour, 24-bit and packed 16-colour
// files. No saved options.

#include "formats/ImageFormat.h"

#pragma pack(push, 1)
struct PcxHeader {
    BYTE manufacturer;
    BYTE version;
    BYTE encoding;
    BYTE bitsPerPixel;
    WORD xMin;
    WORD yMin;
    WORD xMax;
    WORD yMax;
    WORD hRes;
    WORD vRes;
    BYTE colorMap[48];
    BYTE reserved;
    BYTE planes;
    WORD bytesPerLine;
    WORD paletteInfo;
    WORD hScreenSize;
    WORD vScreenSize;
    BYTE filler[54];
};
#pragma pack(pop)
static_assert(sizeof(PcxHeader) == 128);

class C_PcxFormat : public C_ImageFormat {
public:
    C_PcxFormat() = default;
    ~C_PcxFormat() override = default;

    int GetType() override { return FORMAT_PCX; }
    int Probe(CFile& file, int& width, int& height) override;
    int Read(CFile& file, C_Image& image) override;
    int Write(CFile& file, C_Image& image) override;
    int GetLastResult() override { return m_lastResult; }

private:
    void ReadHeader();
    void ReadImage(C_Image& image);
    void DecodeLine(BYTE* line, std::size_t size);
    void WriteImage(C_Image& image);
    void EncodeLine(const BYTE* line, std::size_t size);
    void PutEncoded(BYTE value);
    void FlushEncoded();

    PcxHeader m_header = {};
    int m_runCount = 0;
    BYTE m_runValue = 0;
    BYTE m_palette768[768] = {};
    bool m_planar = false;
    BYTE m_out[2000] = {};
    int m_outCount = 0;
};
