// The layers played as animation frames on timer 1 of a view: layer 0 is
// the first frame; each layer's display duration, undraw method and
// transparency value apply, and the document's loop count limits the passes.

#include "document/LayeredImage.h"

namespace {

// Shows one composed picture, m_playbackFrame, and keeps in m_playbackPrevious how it looked
// before the current frame was drawn. PlayAnimation prepares both, draws layer 0 and sets the
// timer; each tick undraws the old frame, moves to the next layer, draws it and sets the timer
// again with a fresh delay. During playback m_activeLayer is the frame index, so the layer that
// was active before waits in m_savedActiveLayer until a restoring StopPlayback puts it back.
constexpr int kPlaybackTimer = 1;

// Expects three bytes a pixel, stored blue, green, red. The rectangle is clipped to the image
// first, because the bounds of a layer may reach past the edges of the picture.
void FillRect24(C_Image& image, const RECT& rect, COLORREF color) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int left = rect.left < 0 ? 0 : rect.left;
    const int top = rect.top < 0 ? 0 : rect.top;
    const int right = rect.right > w ? w : rect.right;
    const int bottom = rect.bottom > h ? h : rect.bottom;
    for (int y = top; y < bottom; ++y) {
        BYTE* p = image.GetPixelAddress(left, y);
        for (int x = left; x < right; ++x, p += 3) {
            p[0] = GetBValue(color);
            p[1] = GetGValue(color);
            p[2] = GetRValue(color);
        }
    }
}

}  // namespace

// A null token stops playback and any other starts it; a start during playback changes nothing.
// FALSE means only that there are fewer than two layers.
BOOL C_LayeredImage::PlayAnimation(void* token, C_TimerWindow* window) {
    if (m_layers.GetCount() < 2)
        return FALSE;
    if (token) {
        if (m_pPlaybackToken)
            return TRUE;
        if (!EnsurePlaybackImages()) {
            GetLayeredImageHost().ShowOutOfMemoryMessage();
            return TRUE;
        }
        m_savedActiveLayer = m_activeLayer;
        m_activeLayer = 0;
        m_playbackFrame.CopyDrawingColors(*m_layers.GetAt(0)->GetImage());
        m_playbackFrame.FillColor(m_backgroundColor);
        m_playbackPrevious.CopyBits(m_playbackFrame);
        DrawPlaybackFrame();
        m_pPlaybackToken = token;
        m_pPlaybackWindow = window;
        m_loopCounter = 0;
        if (window)
            window->SetTimer(kPlaybackTimer, GetFrameDelay() * 10);
        NotifyViews(1, kHintLayersChanged, window);
        return TRUE;
    }
    if (m_pPlaybackToken)
        StopPlayback(true);
    return TRUE;
}

// With restore the buffers are freed and the saved layer becomes active again; without it both
// stay as they are.
void C_LayeredImage::StopPlayback(bool restore) {
    C_TimerWindow* window = m_pPlaybackWindow;
    m_pPlaybackToken = nullptr;
    if (window)
        window->KillTimer(kPlaybackTimer);
    m_pPlaybackWindow = nullptr;
    if (restore) {
        m_playbackFrame.Free();
        m_playbackPrevious.Free();
        m_activeLayer = m_savedActiveLayer;
        NotifyViews(1, kHintLayersChanged, nullptr);
    } else {
        NotifyViews(1, kHintLayersChanged, window);
    }
}

void C_LayeredImage::StopAnimationFor(C_TimerWindow* window) {
    if (m_pPlaybackToken && window == m_pPlaybackWindow)
        StopPlayback(false);
}

// Has to run before m_activeLayer moves on, since the bounds and the undraw method are those of
// the frame now on show.
void C_LayeredImage::UndrawPlaybackFrame() {
    C_ImageLayer* layer = GetActiveLayer();
    if (layer) {
        RECT bounds;
        layer->GetBounds(bounds);
        switch (layer->GetUndrawMethod()) {
            case 2:
                FillRect24(m_playbackFrame, bounds, m_backgroundColor);
                break;
            case 3:
                m_playbackFrame.CopyRectFrom(bounds.left, bounds.top, bounds.right - bounds.left,
                                             bounds.bottom - bounds.top, m_playbackPrevious, bounds.left,
                                             bounds.top);
                break;
            default:
                break;
        }
    }
    // Copied after the undraw and before the next draw, so that method 3 of the next frame finds
    // the picture that frame covered.
    m_playbackPrevious.CopyBits(m_playbackFrame);
}

BOOL C_LayeredImage::OnAnimationTimer(int timerId) {
    if (!m_pPlaybackToken || timerId != kPlaybackTimer)
        return FALSE;
    if (m_pPlaybackWindow)
        m_pPlaybackWindow->KillTimer(kPlaybackTimer);
    UndrawPlaybackFrame();
    const int count = m_layers.GetCount();
    // The loop count is the number of repeats after the first pass, and -1 repeats without end.
    // With m_loopCount 2 the counter goes to 1 and 2 after the first two passes and the third pass
    // ends playback; with 0 a single pass is shown.
    if (m_activeLayer == count - 1 && m_loopCount != -1) {
        if (m_loopCounter == m_loopCount) {
            StopPlayback(true);
            return TRUE;
        }
        ++m_loopCounter;
    }
    m_activeLayer = m_activeLayer + 1 >= count ? 0 : m_activeLayer + 1;
    DrawPlaybackFrame();
    if (m_pPlaybackWindow)
        m_pPlaybackWindow->SetTimer(kPlaybackTimer, GetFrameDelay() * 10);
    return TRUE;
}

void C_LayeredImage::DrawPlaybackFrame() {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetImage()->IsValid())
        return;
    C_Image* image = layer->GetImage();
    C_Image* alpha = layer->GetAlphaImage();
    const POINT position = layer->GetPosition();
    const bool skipTransparent = layer->GetTransparency() != 0;
    if (layer->GetCount() > 0) {
        // The objects are drawn into copies, so playback leaves the layer's own pixels and alpha
        // unchanged.
        C_Image imageCopy;
        C_Image alphaCopy;
        if (imageCopy.Copy(image) && alphaCopy.Copy(alpha) && imageCopy.IsValid() && alphaCopy.IsValid()) {
            RECT bounds;
            layer->GetBounds(bounds);
            for (int i = 0; i < layer->GetCount(); ++i)
                layer->GetAt(i)->Composite(&imageCopy, &alphaCopy, &bounds, 1, 0);
            m_playbackFrame.BlendImageByIndex(skipTransparent, position.x, position.y, imageCopy, &alphaCopy);
            return;
        }
    }
    m_playbackFrame.BlendImageByIndex(skipTransparent, position.x, position.y, *image,
                                      alpha->IsValid() ? alpha : nullptr);
}
