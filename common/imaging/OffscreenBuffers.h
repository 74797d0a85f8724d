#pragma once
// The process-wide off-screen drawing buffers, made once and reused: two
// screen-compatible bitmaps and four images of 1024 x 768 (two 24-bit, two
// 8-bit grey masks), and a screen-size bitmap made on demand. A painter takes
// a buffer, draws, copies it to the screen and gives it back; the busy flags
// only stop nested drawing code from taking a buffer an outer caller holds.
// Drawing code leases a buffer: the lease gives it back on every path out.
// User-interface thread only.

#include <memory>
#include <utility>
#include <vector>

#include "image/Image.h"
#include "platform/gdi/DC.h"

// One guarded buffer held for a drawing pass; empty (false) when the buffer
// was busy or does not exist. Moves, never copies.
template <class T>
class C_OffscreenLease {
public:
    C_OffscreenLease() = default;
    C_OffscreenLease(T* buffer, bool& busy) : m_pBuffer(buffer), m_pBusy(buffer ? &busy : nullptr) {}
    C_OffscreenLease(C_OffscreenLease&& other) noexcept
        : m_pBuffer(std::exchange(other.m_pBuffer, nullptr)),
          m_pBusy(std::exchange(other.m_pBusy, nullptr)) {}
    C_OffscreenLease& operator=(C_OffscreenLease&& other) noexcept {
        if (this != &other) {
            Release();
            m_pBuffer = std::exchange(other.m_pBuffer, nullptr);
            m_pBusy = std::exchange(other.m_pBusy, nullptr);
        }
        return *this;
    }
    C_OffscreenLease(const C_OffscreenLease&) = delete;
    C_OffscreenLease& operator=(const C_OffscreenLease&) = delete;
    ~C_OffscreenLease() { Release(); }

    T* Get() const { return m_pBuffer; }
    T* operator->() const { return m_pBuffer; }
    T& operator*() const { return *m_pBuffer; }
    explicit operator bool() const { return m_pBuffer != nullptr; }
    // Gives the buffer back before the lease ends.
    void Release() {
        if (m_pBusy)
            *m_pBusy = false;
        m_pBuffer = nullptr;
        m_pBusy = nullptr;
    }

private:
    T* m_pBuffer = nullptr;
    bool* m_pBusy = nullptr;
};

// Views draw an area through the buffers in tiles of at most this size.
constexpr int kOffscreenTileWidth = 992;
constexpr int kOffscreenTileHeight = 736;
// The area in such tiles, row by row; none for an empty area.
std::vector<RECT> SplitIntoOffscreenTiles(const RECT& area);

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
    // The same buffers as leases.
    C_OffscreenLease<CBitmap> LeaseBitmap1() { return {AcquireBitmap1(), m_bBitmap1Busy}; }
    C_OffscreenLease<CBitmap> LeaseBitmap2() { return {AcquireBitmap2(), m_bBitmap2Busy}; }
    C_OffscreenLease<C_Image> LeaseImage() { return {AcquireImage(), m_bImageBusy}; }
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

    std::unique_ptr<CBitmap> m_pBitmap1;
    std::unique_ptr<CBitmap> m_pBitmap2;
    C_Image m_image1;  // 24-bit, guarded
    C_Image m_image2;  // 24-bit
    C_Image m_image3;  // 8-bit grey
    C_Image m_image4;  // 8-bit grey
    std::unique_ptr<CBitmap> m_pScreenBitmap;
    bool m_bReady = false;
    bool m_bBitmap1Busy = false;
    bool m_bBitmap2Busy = false;
    bool m_bImageBusy = false;
    int m_nWidth = 1024;
    int m_nHeight = 768;
};
