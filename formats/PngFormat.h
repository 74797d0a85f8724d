#pragma once
// C_PngFormat (type 7, ".png"): PNG through libpng 1.6. A read streams the
// file through libpng and decodes the rows straight into the image (only an
// interlaced file with an alpha channel goes through a PngRaster first); a
// failed read leaves the caller's image and alpha image untouched. A write
// streams the image's rows through libpng into the (temporary) file, copying
// neither the picture nor the file. PngRaster and the in-memory decode are
// shared with the background loader's PNG reader. Transparency travels both ways, as an alpha image
// beside the colour image (the base's alpha target) or as a transparent
// palette index; the file's background colour (bKGD) is kept. No options.
// The tRNS colour of an RGB or grey file reads as an alpha image that is 0
// exactly where a pixel has that colour or level.
//
// Palette transparency follows the PNG standard: a transparent index is
// written as a tRNS chunk of index + 1 entries, 255 everywhere but 0 at the
// index, and a tRNS of that shape reads back as a transparent index.
// libpng errors end the operation through its documented setjmp/longjmp
// recovery; warnings are ignored. Not shared between threads.

#include "browser/exif/MemBuffer.h"
#include "formats/ImageFormat.h"

// The intermediate raster: rows of width x channels bytes without padding,
// stored bottom-up (image row y at raster row height - 1 - y).
struct PngRaster {
    PngRaster();
    ~PngRaster();
    PngRaster(const PngRaster&) = delete;
    PngRaster& operator=(const PngRaster&) = delete;

    // Size, flags and counts 0 (the buffers stay allocated).
    void Empty();
    // Start of the raster row that holds image row y.
    BYTE* ImageRow(int y) const;

    MemBuffer pixels;
    int width = 0;
    int height = 0;
    int channels = 0;   // 1 grey or index, 2 grey + alpha, 3 B,G,R, 4 B,G,R + alpha
    MemBuffer palette;  // 4-byte entries: blue, green, red, 0
    int paletteCount = 0;
    int hasBackground = 0;
    BYTE backgroundBlue = 0;
    BYTE backgroundGreen = 0;
    BYTE backgroundRed = 0;
    int hasTransparentColour = 0;  // the tRNS colour of an RGB file, or a grey file's level in all three
    BYTE transparentBlue = 0;
    BYTE transparentGreen = 0;
    BYTE transparentRed = 0;
    // Read: tRNS entries of a palette file. Write: 1 when a transparent index
    // is to be written, the index in alphaTable[0].
    int transparencyCount = 0;
    BYTE alphaTable[256] = {};
};

constexpr int kPngMaxSide = 32000;

// Decodes a PNG file held in memory; 1 or 0. On 0, *outOfMemory (when given)
// tells a failed allocation from undecodable data.
int DecodePngMemory(const MemBuffer& bytes, PngRaster& raster, bool* outOfMemory = nullptr);
// Raster to image (and alpha image when the raster has alpha and `alpha` is
// given); 1 or 0. Also gives the background and single-index transparency.
int PngRasterToImage(const PngRaster& raster, C_Image& image, C_Image* alpha, int& hasBackground,
                     COLORREF& background, int& transparentIndexFlag);
// Image (with its alpha image) to raster; 0 for a missing or empty image.
int ImageToPngRaster(C_Image& image, C_Image* alpha, COLORREF background, int transparentIndexFlag,
                     PngRaster& raster);
// Encodes the raster as a PNG file into `out`; 1 or 0.
int EncodePngMemory(const PngRaster& raster, MemBuffer& out);

class C_PngFormat : public C_ImageFormat {
public:
    C_PngFormat() = default;
    ~C_PngFormat() override;

    int GetType() override { return FORMAT_PNG; }
    int Probe(CFile& file, int& width, int& height) override;
    int Read(CFile& file, C_Image& image) override;
    int ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                   int& outHeight) override;
    int Write(CFile& file, C_Image& image) override;
    int GetLastResult() override { return m_lastResult; }
    bool HasBackgroundColor() override { return m_hasBackground != 0; }
    void GetFrameAttributes(WORD& duration, WORD& undraw, int& x, int& y, int& transparency) override;
    void SetFrameAttributes(WORD duration, WORD undraw, int x, int y, int transparency) override;
    // Alpha is written for 24-bit and grey images, never for other palette images.
    bool CanWriteTransparency(bool is24Bit, bool isGrey) override { return is24Bit || isGrey; }

private:
    int ProbeCore(int* outWidth, int* outHeight);

    int m_hasBackground = 0;
    int m_transparentIndexFlag = 0;
};
