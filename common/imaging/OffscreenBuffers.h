#pragma once
// The process-wide off-screen drawing buffers, made once and reused: two
// screen-compatible bitmaps and four images of 1024 x 768 (two 24-bit, two
// 8-bit grey masks), and a screen-size bitmap made on demand. A painter takes
// a buffer, draws, copies it to the screen and gives it back; the busy flags
// only stop nested drawing code from taking a buffer an outer caller holds.
// User-interface thread only.

#include "image/Image.h"
#include "platform/gdi/DC.h"

class C_OffscreenBuffers {
public:
    static C_OffscreenBuffers& Instance();

    bool IsReady() const { return m_bReady; }
    // Makes the buffers when they are not ready; true when ready afterwards.
    bool Create();
    // The buffer, marked busy; null when it is busy (or does not exist).
    CBitmap* AcquireBitmap1();
    CBitmap* AcquireBitmap2();
    C_Image* AcquireImage();
    void ReleaseBitmap1() { m_bBitmap1Busy = false; }
    void ReleaseBitmap2() { m_bBitmap2Busy = false; }
    void ReleaseImage() { m_bImageBusy = false; }
    // The second and third and fourth images, not guarded.
    void GetImages(C_Image*& second, C_Image*& third, C_Image*& fourth);
    // Made on the first call at the primary screen's size and kept at that
    // size; null when it cannot be made.
    CBitmap* GetScreenBitmap();
    // Deletes the screen bitmap and both 1024 x 768 bitmaps.
    void Destroy();

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    ~C_OffscreenBuffers();
    C_OffscreenBuffers(const C_OffscreenBuffers&) = delete;
    C_OffscreenBuffers& operator=(const C_OffscreenBuffers&) = delete;

private:
    C_OffscreenBuffers();

    CBitmap* m_pBitmap1 = nullptr;
    CBitmap* m_pBitmap2 = nullptr;
    C_Image m_image1;  // 24-bit, guarded
    C_Image m_image2;  // 24-bit
    C_Image m_image3;  // 8-bit grey
    C_Image m_image4;  // 8-bit grey
    CBitmap* m_pScreenBitmap = nullptr;
    bool m_bReady = false;
    bool m_bBitmap1Busy = false;
    bool m_bBitmap2Busy = false;
    bool m_bImageBusy = false;
    int m_nWidth = 1024;
    int m_nHeight = 768;
};
