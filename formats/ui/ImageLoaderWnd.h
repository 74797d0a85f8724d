#pragma once
// C_ImageLoaderWnd: paints a C_ImageLoader's picture into its owner widget
// (the browser's preview pane) and carries the loader's notifications to it.
// The owner calls Paint from its OnDraw; the picture is fitted into the
// client area less 4 pixels each way keeping its aspect (only shrunk) and
// centred, a frame of an animation placed at its scaled position. Around the
// picture the button-face brush is filled once per background erase.
//
// Threads: Paint, Detach and destruction run on the user-interface thread.
// The notify calls may come from the loader's worker: they only post to the
// owner (PostMessage, a queued update()) and never wait on the user-interface
// thread. The owner registers its UM_LOADER_* handlers before the loader's
// first request, since posted messages find the owner's handler table only
// once it exists.

#include <atomic>

#include "formats/ImageLoader.h"
#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"

class QWidget;

class C_ImageLoaderWnd : public C_ImageLoaderNotify {
public:
    // owner and loader are not owned; both outlive the painter or it is detached first.
    C_ImageLoaderWnd(QWidget* owner, C_ImageLoader* loader);
    ~C_ImageLoaderWnd() override;
    C_ImageLoaderWnd(const C_ImageLoaderWnd&) = delete;
    C_ImageLoaderWnd& operator=(const C_ImageLoaderWnd&) = delete;

    // Paints the owner's client area: without an answer or a display size the
    // whole area is filled with the brush; otherwise the area around the
    // picture is erased (once per background erase) and the whole picture
    // (complete or interlaced, then UM_LOADER_IMAGE_READY is posted), the band
    // of rows done since the last draw, or the animation's canvas (the ready
    // message once per load) is drawn. The owner keeps what was painted
    // (a window's pixels): a band adds to the rows drawn before. After an
    // erase, or when a new load began, the rows are drawn from the first.
    void Paint(CDC* dc);
    // Forgets the loader: Paint fills with the brush from now on.
    void Detach();

    // The picture's rectangle in the client area (empty without a display size).
    RECT GetPictureRect() const;

    void LoaderRepaint() override;
    void LoaderAnimationReady() override;
    void LoaderPreviewsRead() override;

private:
    CBrush* Brush();
    void EraseAround(CDC* dc, const RECT& picture);
    // Where the loader's own picture goes: a frame of an animation at its
    // scaled position, any other picture on the whole display rectangle.
    RECT FrameRect(const RECT& picture) const;
    // Each true when the loader drew (false: nothing to draw, or the request
    // mutex stayed busy for 1000 ms and the draw was skipped).
    bool DrawWhole(CDC* dc, const RECT& picture);
    bool DrawBand(CDC* dc, const RECT& picture);
    bool DrawCanvas(CDC* dc, const RECT& picture, C_ImageLoader* canvas);

    QWidget* m_owner;         // not owned
    C_ImageLoader* m_loader;  // not owned; null once detached
    int m_ownsBrush = 0;      // 0: the stock black brush stands in
    CBrush m_brush;
    std::atomic<int> m_rowsDrawn{0};
    int m_loadSeen = -1;         // the loader's load count at the last paint
    bool m_readyPosted = false;  // an animation's canvas posts the ready message once per load
};
