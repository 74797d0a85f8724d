/*
 * Makes the shared drawing surfaces once and hands them out to one holder at a time. Instance
 * builds the set on first use through the constructor's Create; the Acquire methods then mark a
 * buffer busy, and a lease or a Release method clears that flag. GetImages and GetScreenBitmap
 * bypass the flags, so their callers must keep out of each other's way. SplitIntoOffscreenTiles
 * cuts an area into pieces that fit the buffers.
 */
#include "common/imaging/OffscreenBuffers.h"

#include <algorithm>

#include "platform/System.h"

namespace {
bool CreateGreyImage(C_Image& image, int width, int height) {
    // Entry i is the grey of level i, so a pixel's index is its brightness.
    RGBQUAD grey[256];
    for (int i = 0; i < 256; ++i)
        grey[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    return image.Create(width, height, false, grey, 256);
}
}  // namespace

std::vector<RECT> SplitIntoOffscreenTiles(const RECT& area) {
    std::vector<RECT> tiles;
    // A 1024 x 768 area at 0,0 gives rows 0-736 and 736-768 and columns 0-992 and 992-1024: four
    // tiles.
    for (LONG top = area.top; top < area.bottom; top += kOffscreenTileHeight) {
        const LONG bottom = std::min<LONG>(top + kOffscreenTileHeight, area.bottom);
        for (LONG left = area.left; left < area.right; left += kOffscreenTileWidth)
            tiles.push_back({left, top, std::min<LONG>(left + kOffscreenTileWidth, area.right), bottom});
    }
    return tiles;
}

C_OffscreenBuffers& C_OffscreenBuffers::Instance() {
    static C_OffscreenBuffers instance;
    return instance;
}

C_OffscreenBuffers::C_OffscreenBuffers() {
    Create();
    m_bBitmap1Busy = m_bBitmap2Busy = m_bImageBusy = false;
}

C_OffscreenBuffers::~C_OffscreenBuffers() {
    Destroy();
}

bool C_OffscreenBuffers::Create() {
    if (m_bReady)
        return true;
    m_nWidth = 1024;
    m_nHeight = 768;
    m_bReady = false;

    if (std::unique_ptr<CDC> screen = CDC::GetScreenDC()) {
        m_pBitmap1 = std::make_unique<CBitmap>();
        m_pBitmap2 = std::make_unique<CBitmap>();
        if (m_pBitmap1->CreateCompatibleBitmap(screen.get(), m_nWidth, m_nHeight) &&
            m_pBitmap2->CreateCompatibleBitmap(screen.get(), m_nWidth, m_nHeight))
            m_bReady = true;
    }
    if (m_bReady) {
        m_bReady = m_image1.Create(m_nWidth, m_nHeight, true, nullptr, 0) &&
                   m_image2.Create(m_nWidth, m_nHeight, true, nullptr, 0) &&
                   CreateGreyImage(m_image3, m_nWidth, m_nHeight) &&
                   CreateGreyImage(m_image4, m_nWidth, m_nHeight);
    }
    // One failure drops both bitmaps, and any screen bitmap with them, so a later Create starts
    // afresh.
    if (!m_bReady)
        Destroy();
    return m_bReady;
}

CBitmap* C_OffscreenBuffers::AcquireBitmap1() {
    // A lease built from null keeps no busy pointer, so a refused nested request cannot clear the
    // outer holder's flag.
    if (m_bBitmap1Busy || !m_pBitmap1)
        return nullptr;
    m_bBitmap1Busy = true;
    return m_pBitmap1.get();
}

CBitmap* C_OffscreenBuffers::AcquireBitmap2() {
    if (m_bBitmap2Busy || !m_pBitmap2)
        return nullptr;
    m_bBitmap2Busy = true;
    return m_pBitmap2.get();
}

C_Image* C_OffscreenBuffers::AcquireImage() {
    if (m_bImageBusy || !m_image1.IsValid())
        return nullptr;
    m_bImageBusy = true;
    return &m_image1;
}

void C_OffscreenBuffers::GetImages(C_Image*& second, C_Image*& third, C_Image*& fourth) {
    second = &m_image2;
    third = &m_image3;
    fourth = &m_image4;
}

CBitmap* C_OffscreenBuffers::GetScreenBitmap() {
    if (m_pScreenBitmap)
        return m_pScreenBitmap.get();
    std::unique_ptr<CDC> screen = CDC::GetScreenDC();
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateCompatibleBitmap(screen.get(), GetSystemMetrics(SM_CXSCREEN),
                                        GetSystemMetrics(SM_CYSCREEN)))
        return nullptr;
    // Kept only on success, so after a failure the next call tries again.
    m_pScreenBitmap = std::move(bitmap);
    return m_pScreenBitmap.get();
}

void C_OffscreenBuffers::Destroy() {
    // The images and busy flags stay as they are; bitmap pointers handed out earlier are invalid
    // from here on.
    m_pScreenBitmap.reset();
    m_pBitmap1.reset();
    m_pBitmap2.reset();
    m_bReady = false;
}
