#pragma once
// C_TgaFormat (type 8, ".tga"): Targa files. Reads colour-mapped, true-colour
// and grey files, uncompressed or run-length encoded, at 8, 15/16, 24 and 32
// bits; writes uncompressed colour-mapped (8-bit images), 24-bit, or 32-bit
// when an alpha image was set with SetAlphaTarget. The alpha of a 32-bit file
// goes into the alpha target when one is set. No saved options.

#include "formats/ImageFormat.h"

#pragma pack(push, 1)
struct TgaHeader {
    BYTE idLength;
    BYTE colorMapType;
    BYTE imageType;
    WORD colorMapFirst;
    WORD colorMapLength;
    BYTE colorMapEntrySize;
    WORD xOrigin;
    WORD yOrigin;
    WORD width;
    WORD height;
    BYTE bitsPerPixel;
    BYTE descriptor;
};
#pragma pack(pop)
static_assert(sizeof(TgaHeader) == 18);

class C_TgaFormat : public C_ImageFormat {
public:
    C_TgaFormat() = default;
    ~C_TgaFormat() override = default;

    int GetType() override { return FORMAT_TGA; }
    bool CanWriteTransparency(bool is24Bit, bool isGrey) override;
    int Probe(CFile& file, int& width, int& height) override;
    int Read(CFile& file, C_Image& image) override;
    int Write(CFile& file, C_Image& image) override;
    int GetLastResult() override { return m_lastResult; }

private:
    void ReadHeader();
    void ReadImage(C_Image& image);
    // The next pixel into m_pixel, through the run-length state when compressed.
    void NextPixel();
    void WriteImage(C_Image& image);

    TgaHeader m_header = {};
    bool m_compressed = false;
    int m_pixelKind = 0;  // 0 one byte, 1 two bytes 5-5-5, 2 three bytes, 3 four bytes
    bool m_trueColor = false;
    bool m_grey = false;
    bool m_topDown = false;
    BYTE m_pixel[4] = {};
    int m_repeatsLeft = 0;
    int m_rawLeft = 0;
};
