#pragma once
// C_GifFormat (type 2, ".gif"): GIF87a and GIF89a files through our own LZW
// coder (formats/Lzw.h). Reads single images and animations frame by frame
// (each frame in its own size, not placed on the logical screen) with their
// delay, disposal, position, transparency, the loop count of the NETSCAPE2.0
// block and comments; writes single images and animations from 8-bit images
// only (AcceptsTrueColor is false).
//
// WriteEmbedded and ReadEmbedded carry the LZW framing that the native file
// uses for its 8-bit and 24-bit pixel planes.
//
// Frame attributes set by SetFrameAttributes apply to the next frame written.
// Comments read from a file stay with the object, are written again by its
// next write and are dropped by EndWrite. One object per thread.

#include <string>
#include <vector>

#include "formats/GifOptions.h"
#include "formats/ImageFormat.h"
#include "formats/Lzw.h"
#include "platform/Pages.h"

// The coded bytes of one channel of a 24-bit plane: tens of megabytes for a
// large picture, so they take whole pages.
using LzwChannelBytes = std::vector<BYTE, PageAllocator<BYTE>>;

class C_GifFormat : public C_ImageFormat, private C_LzwByteSource, private C_LzwByteSink {
public:
    C_GifFormat();
    ~C_GifFormat() override;

    int GetType() override { return FORMAT_GIF; }
    int Probe(CFile& file, int& width, int& height) override;
    int Read(CFile& file, C_Image& image) override;
    int ReadNextFrame(CFile& file, C_Image& image) override;
    int ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                   int& outHeight) override;
    int ReadNextFrameScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                            int& outHeight) override;
    int Write(CFile& file, C_Image& image) override;
    int GetLastResult() override { return m_lastResult; }
    void GetFrameAttributes(WORD& duration, WORD& undraw, int& x, int& y, int& transparency) override;
    void SetFrameAttributes(WORD duration, WORD undraw, int x, int y, int transparency) override;
    void SetCanvasSize(int width, int height) override;
    void GetCanvasSize(int& width, int& height) override;
    void SetLoopCount(int count) override { m_loopCount = count; }
    int GetLoopCount() override { return m_loopCount; }
    bool CanWriteFrames() override { return true; }
    bool AcceptsTrueColor() override { return false; }
    void EndWrite() override;
    int BeginFrames(CFile& file, C_Image& image) override;
    int WriteFrame(CFile& file, C_Image& image) override;
    int EndFrames(CFile& file, C_Image& image) override;
    // On: frames after the first carry their own colour table.
    void SetOption(int option) override { m_localTables = option != 0; }

    void SetOptions(const GifFormatOptions& options);

    // The LZW framing of the native file's planes. WriteEmbedded writes an
    // 8-bit or 24-bit image at the file's position; ReadEmbedded fills an
    // image the caller created in the stored size (else FMT_UNSUPPORTED).
    int WriteEmbedded(CFile& file, C_Image& image);
    int ReadEmbedded(CFile& file, C_Image& image);
    // WriteEmbedded of a 24-bit image whose channels EncodeChannels already
    // coded: the same bytes.
    int WriteEmbedded(CFile& file, C_Image& image, LzwChannelBytes (&coded)[3]);
    // The LZW streams of the blue, green and red channels of a 24-bit image,
    // coded at once. Any thread may call; raises std::bad_alloc.
    static void EncodeChannels(const C_Image& image, int minCodeSize, LzwChannelBytes (&parts)[3]);
    static constexpr int kChannelCodeSize = 8;

    // Comments read from the file (UTF-8), in file order.
    const std::vector<std::string>& GetComments() const { return m_comments; }

private:
    // Shrinks a frame just read (result of the read) to the box, keeping the
    // more-frames answer; out: the frame's size before shrinking.
    int ShrinkFrameRead(int result, C_Image& image, int width, int height, int& outWidth, int& outHeight);
    void ReadLzwBytes(void* destination, std::size_t count) override { ReadBytes(destination, count); }
    void WriteLzwBytes(const void* source, std::size_t count) override { WriteBytes(source, count); }

    // Reading.
    void ReadHeader();
    bool ScanForImage();
    void ReadExtension();
    void SkipSubBlocks();
    void ReadImageDescriptor();
    void ReadFrameImage(C_Image& image);
    void ReadFrame(C_Image& image, bool first);
    void ReadPlaneRows(BYTE* rows, int width, int height, int rowStride, int pixelStep, bool interlaced);

    // Writing.
    void WriteHeader(C_Image& image);
    void WriteFrameData(C_Image& image);
    void WriteTrailer();
    void WriteColorTable(const RGBQUAD* table, int count, int bits);
    void WriteLzwImage(C_Image& image, int minCodeSize, bool interlaced, int channel);
    void WriteWordValue(int value);
    void PatchDword(ULONGLONG at, ULONGLONG value);
    // Decodes the three channel parts of an embedded 24-bit plane at once;
    // false (the file back where it was) when the reader must take them one
    // by one from the file.
    bool DecodeChannels(C_Image& image, int minCodeSize, DWORD streamEnd);
    int WriteEmbeddedFrom(CFile& file, C_Image& image, LzwChannelBytes (*coded)[3]);

    // Options, made with the saved options' defaults.
    bool m_gif89a = GifFormatOptions{}.gif89a != 0;
    bool m_interlaced = GifFormatOptions{}.interlaced != 0;
    bool m_saveTransparency = GifFormatOptions{}.transparency != 0;
    bool m_localTables = false;

    // Writing mode.
    bool m_animation = false;
    bool m_globalTable = false;

    // Logical screen and loop count.
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    int m_loopCount = 0;

    // The current frame.
    bool m_is89a = true;  // the file being read
    int m_left = 0;
    int m_top = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    bool m_frameInterlaced = false;
    int m_frameColorCount = 0;
    RGBQUAD m_framePalette[256] = {};
    int m_backgroundIndex = 0;
    int m_transparentIndex = 0;
    bool m_transparent = false;
    int m_delay = 0;
    int m_disposal = 0;
    int m_minCodeSize = 2;

    // The frame last read, for GetFrameAttributes.
    int m_lastDelay = 0;
    int m_lastDisposal = 0;
    int m_lastLeft = 0;
    int m_lastTop = 0;
    bool m_lastTransparent = false;

    // Reader state.
    bool m_endReached = false;
    bool m_imageRequired = false;
    bool m_imageFound = false;

    std::vector<std::string> m_comments;
    C_LzwDecoder m_decoder;
    C_LzwEncoder m_encoder;
};
