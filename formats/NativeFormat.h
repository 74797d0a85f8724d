#pragma once
// C_KZRFormat: the program's own layered file (".kzr"). It keeps a layered
// image whole: canvas, resolution, loop count, background colour, current
// path, every layer with pixels, alpha, mask and properties, the print areas
// and the background image. JPEG copies of the whole image and of print
// areas (the stored images) stand at the front so that previews can show a
// file without reading its layers.
//
// Pixel planes are stored in the GIF coder's LZW framing (or uniform, or
// raw for planes wider or taller than 65535, which that framing cannot
// describe); stored images and the background image are JPEG streams. The
// reader checks every size, count and offset against the file.
//
// Each layer record ends with its vector objects, written and read by the
// object stream at the file's version (3 and later); a damaged object count
// or object gives its code and leaves no object of that layer behind.

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "formats/GifFormat.h"
#include "formats/ImageFormat.h"
#include "formats/JpgFormat.h"
#include "formats/NativeOptions.h"

struct C_AdjustmentSet;
struct C_PrintArea;

class C_KZRFormat : public C_ImageFormat {
public:
    static constexpr DWORD kMagic = 0xCAFE;
    static constexpr DWORD kVersion = 8;
    static constexpr DWORD kBlockSize = 44;
    static constexpr ULONGLONG kBlockPosition = 53;
    static constexpr DWORD kTagPrintAreas = 1000;
    static constexpr DWORD kTagBackground = 1001;
    // Image record modes.
    enum : BYTE {
        kPlaneNone = 0,
        kPlaneUniform = 1,
        kPlaneLzw8 = 2,
        kPlaneRaw8 = 8,
        kPlaneRaw24 = 24,
        kPlaneLzw24 = 25
    };

    C_KZRFormat();

    int GetType() override { return FORMAT_KZR; }
    int Probe(CFile& file, int& width, int& height) override;
    // The first stored image.
    int Read(CFile& file, C_Image& image) override;
    // The out size is the canvas size of the header.
    int ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                   int& outHeight) override;
    int ReadNextFrame(CFile& file, C_Image& image) override;
    int ReadNextFrameScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                            int& outHeight) override;
    int ReadStoredImage(CFile& file, int index, C_Image& image) override;
    int ReadStoredImageScaled(CFile& file, int index, C_Image& image, int width, int height) override;
    // Header, then the raw JPEG bytes of stored image 0 in a new
    // page-allocated block (FreePages) that the caller owns.
    int ReadStoredJpeg(CFile& file, BYTE** block, DWORD* size);

    int GetLastResult() override { return m_lastResult; }
    int GetFileVersion() override { return static_cast<int>(m_version); }
    void SetCanvasSize(int width, int height) override;
    void GetCanvasSize(int& width, int& height) override;
    void SetLoopCount(int count) override { m_loopCount = count; }
    int GetLoopCount() override { return m_loopCount; }
    void GetFrameAttributes(WORD& duration, WORD& undraw, int& x, int& y, int& transparency) override;
    void SetFrameAttributes(WORD duration, WORD undraw, int x, int y, int transparency) override;
    void SetBackgroundColor(COLORREF color) override { m_backgroundColor = color; }
    COLORREF GetBackgroundColor() override { return m_backgroundColor; }

    bool IsLayered() override { return true; }
    bool CanWriteLayers() override { return true; }
    bool AcceptsTrueColor() override { return true; }
    void EndWrite() override {}

    // Layered reading: BeginLayeredRead, one ReadLayerWithProps per layer,
    // then ReadDocumentExtension. The current path handed over
    // (SetCurrentPath) receives the file's path.
    int BeginLayeredRead(CFile* file) override;
    int ReadLayerWithProps(int unused, C_Image& layer, C_LayerProps& props, C_ObjectArray* objects) override;
    int ReadDocumentExtension(C_LayeredImageAccess& layered) override;
    // Never fails: on any error the record's bytes 4..6 become 0.
    void ReadDocumentInfo(C_LayeredImageAccess* layered, BYTE* record) override;

    // Layered writing: composite image, layer count, current path and owner
    // handed over first; BeginLayeredWrite, SetFrameAttributes and
    // WriteLayer per layer, then WriteDocumentExtension.
    int BeginLayeredWrite(CFile& file) override;
    int WriteLayer(int unused, C_Image& layer, C_LayerProps& props, C_ObjectArray* objects) override;
    int WriteDocumentExtension(C_LayeredImageAccess& layered) override;
    // Starts coding a 24-bit layer's pixel plane on another thread, beside
    // the stored images that BeginLayeredWrite codes; the next WriteLayer of
    // that image writes it (the same bytes). Nothing starts for a plane that
    // would be cut or stored raw, for a small one, or with one thread.
    void PrepareLayer(const C_Image& layer, const C_LayerProps& props) override;
    // Waits for and drops a plane PrepareLayer started.
    void DiscardPreparedLayer() override;

    // The saved options record; only the quality and the mode byte matter.
    void SetOptions(const BYTE* record);
    const BYTE* GetStoredImageBlock() const { return m_block; }

    // The whole-image or print-area cut of a composite along the area's
    // corners (rotated and scaled as they describe). False when it cannot be made.
    static bool RenderPrintArea(const C_Image& composite, const C_PrintArea& area, C_Image& target);

private:
    // The LZW framing stores sizes in 16 bits; larger planes are stored raw.
    static constexpr int kLzwMaxSide = 65535;

    struct PreparedPlane {
        const C_Image* image = nullptr;
        LzwChannelBytes parts[3];
        // Last, so that its destruction waits for the coder before the parts go.
        std::future<bool> coded;
    };

    void ReadHeader();
    void ReadBlock();
    void ReadStored(int index, C_Image* image, bool scaled, int width, int height, BYTE** block, DWORD* size);
    void WriteStoredImages();
    void WriteJpeg(C_Image& image, DWORD dataSize, const BYTE* data);

    void ReadPlane(C_Image& image);
    // A prepared plane is written when it is the one for this image.
    void WritePlane(C_Image* image, PreparedPlane* prepared = nullptr);
    void WritePlaneCut(C_Image& image, const RECT& rect, PreparedPlane* prepared = nullptr);
    // The layer's object count and objects, appended to objects (read and
    // dropped when it is null).
    void ReadObjects(C_ObjectArray* objects);
    void ReadAdjustmentSet(C_AdjustmentSet& set);
    void WriteAdjustmentSet(const C_AdjustmentSet& set);
    void ReadPrintAreas(C_LayeredImageAccess& layered, ULONGLONG end);
    void WritePrintAreas(C_LayeredImageAccess& layered);

    DWORD ReadU32() { return ReadDword(); }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadDword()); }
    void WriteU32(DWORD value);
    void WriteI32(std::int32_t value) { WriteU32(static_cast<DWORD>(value)); }
    void PatchU32(ULONGLONG at, DWORD value);
    // Seeks to an offset that must lie between from and the file's end.
    void SeekChecked(ULONGLONG offset, ULONGLONG from);

    DWORD m_version = kVersion;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    int m_loopCount = 0;
    WORD m_duration = 0;
    WORD m_undraw = 0;
    int m_x = 0;
    int m_y = 0;
    int m_transparency = 0;
    BYTE m_block[kBlockSize] = {};
    C_GifFormat m_planes;
    C_JpgFormat m_jpeg;
    std::unique_ptr<PreparedPlane> m_prepared;
};
