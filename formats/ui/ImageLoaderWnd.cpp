#include "formats/ui/ImageLoaderWnd.h"

#include <QMetaObject>
#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "common/Sizes.h"
#include "platform/ui/Messages.h"

C_ImageLoaderWnd::C_ImageLoaderWnd(QWidget* owner, C_ImageLoader* loader) : m_owner(owner), m_loader(loader) {
    const QColor face = owner ? owner->palette().color(QPalette::Button) : QColor(Qt::lightGray);
    m_ownsBrush = m_brush.CreateSolidBrush(RGB(face.red(), face.green(), face.blue())) ? 1 : 0;
}

C_ImageLoaderWnd::~C_ImageLoaderWnd() {
    if (m_ownsBrush)
        m_brush.DeleteObject();
}

void C_ImageLoaderWnd::Detach() {
    m_loader = nullptr;
    m_rowsDrawn.store(0);
}

CBrush* C_ImageLoaderWnd::Brush() {
    return m_ownsBrush ? &m_brush : GetStockBrush(BLACK_BRUSH);
}

RECT C_ImageLoaderWnd::GetPictureRect() const {
    SIZE display{};
    if (!m_owner || !m_loader || !m_loader->GetDisplaySize(display) || display.cx < 1 || display.cy < 1)
        return RECT{0, 0, 0, 0};
    const int clientWidth = m_owner->width();
    const int clientHeight = m_owner->height();
    int width = display.cx;
    int height = display.cy;
    ShrinkToFit(width, height, std::max(clientWidth - 4, 1), std::max(clientHeight - 4, 1));
    const int left = (clientWidth - width) / 2;
    const int top = (clientHeight - height) / 2;
    return RECT{left, top, left + width, top + height};
}

void C_ImageLoaderWnd::Paint(CDC* dc) {
    if (!dc || !m_owner)
        return;
    // A shrunk picture drops rows and columns; the context's default mode
    // would AND them together into dark speckles.
    dc->SetStretchBltMode(COLORONCOLOR);
    const RECT client{0, 0, m_owner->width(), m_owner->height()};
    const RECT picture = GetPictureRect();
    if (!m_loader || !m_loader->IsAnswered() || picture.right <= picture.left) {
        dc->FillRect(client, Brush());
        m_rowsDrawn.store(0);
        return;
    }
    // A new load starts drawing from its first row.
    const int load = m_loader->GetLoadCount();
    if (load != m_loadSeen) {
        m_loadSeen = load;
        m_rowsDrawn.store(0);
        m_readyPosted = false;
    }
    if (!m_loader->IsBackgroundErased()) {
        // What was on the window is gone: erase around the picture and draw it all again.
        EraseAround(dc, picture);
        m_loader->SetBackgroundErased(1);
        m_rowsDrawn.store(0);
    }
    if (C_ImageLoader* canvas = m_loader->GetShownCanvas()) {
        if (DrawCanvas(dc, picture, canvas) && !m_readyPosted) {
            // Once per load: every frame would show the same Exif data again.
            m_readyPosted = true;
            PostMessage(m_owner, UM_LOADER_IMAGE_READY);
        }
        return;
    }
    if (m_loader->IsComplete() || m_loader->IsInterlaced()) {
        if (DrawWhole(dc, picture)) {
            m_readyPosted = true;
            PostMessage(m_owner, UM_LOADER_IMAGE_READY);
        }
    } else {
        DrawBand(dc, picture);
    }
}

void C_ImageLoaderWnd::EraseAround(CDC* dc, const RECT& picture) {
    const int width = m_owner->width();
    const int height = m_owner->height();
    CBrush* brush = Brush();
    // The client area less the picture: the bands above and below, then left and right of it.
    dc->FillRect(RECT{0, 0, width, picture.top}, brush);
    dc->FillRect(RECT{0, picture.bottom, width, height}, brush);
    dc->FillRect(RECT{0, picture.top, picture.left, picture.bottom}, brush);
    dc->FillRect(RECT{picture.right, picture.top, width, picture.bottom}, brush);
}

RECT C_ImageLoaderWnd::FrameRect(const RECT& picture) const {
    // The loader's own picture is a frame of the display: placed at its
    // position, both scaled by the display's fit.
    SIZE display{};
    m_loader->GetDisplaySize(display);
    POINT position{0, 0};
    m_loader->GetFramePosition(position);
    const int fitWidth = picture.right - picture.left;
    const int fitHeight = picture.bottom - picture.top;
    const auto scaleX = [&](long v) {
        return static_cast<int>(static_cast<long long>(v) * fitWidth / std::max<long>(display.cx, 1));
    };
    const auto scaleY = [&](long v) {
        return static_cast<int>(static_cast<long long>(v) * fitHeight / std::max<long>(display.cy, 1));
    };
    const int left = picture.left + scaleX(position.x);
    const int top = picture.top + scaleY(position.y);
    return RECT{left, top, picture.left + scaleX(position.x + m_loader->GetWidth()),
                picture.top + scaleY(position.y + m_loader->GetHeight())};
}

bool C_ImageLoaderWnd::DrawWhole(CDC* dc, const RECT& picture) {
    const int width = m_loader->GetWidth();
    const int height = m_loader->GetHeight();
    if (width < 1 || height < 1)
        return false;
    if (!m_loader->Draw(dc, FrameRect(picture), RECT{0, 0, width, height}))
        return false;
    m_rowsDrawn.store(height);
    return true;
}

bool C_ImageLoaderWnd::DrawBand(CDC* dc, const RECT& picture) {
    const int width = m_loader->GetWidth();
    const int height = m_loader->GetHeight();
    const int done = std::clamp(m_loader->GetRowsDone(), 0, std::max(height, 0));
    const int drawn = m_rowsDrawn.load();
    if (width < 1 || done <= drawn)
        return false;
    // Rows delivered bottom-up are counted from the bottom of the picture.
    const bool fromBottom = m_loader->RowsFromBottom();
    const int first = fromBottom ? height - done : drawn;
    const int last = fromBottom ? height - drawn : done;
    const RECT frame = FrameRect(picture);
    const int frameHeight = frame.bottom - frame.top;
    const auto rowAt = [&](int row) {
        return frame.top + static_cast<int>(static_cast<long long>(row) * frameHeight / height);
    };
    const RECT dst{frame.left, rowAt(first), frame.right, rowAt(last)};
    if (dst.bottom <= dst.top) {
        // Too thin to show at this scale yet: wait for more rows.
        return false;
    }
    if (!m_loader->Draw(dc, dst, RECT{0, first, width, last}))
        return false;
    m_rowsDrawn.store(done);
    return true;
}

bool C_ImageLoaderWnd::DrawCanvas(CDC* dc, const RECT& picture, C_ImageLoader* canvas) {
    const int width = canvas->GetWidth();
    const int height = canvas->GetHeight();
    if (width < 1 || height < 1)
        return false;
    return m_loader->Draw(dc, picture, RECT{0, 0, width, height}, canvas);
}

void C_ImageLoaderWnd::LoaderRepaint() {
    // update() belongs to the owner's thread: queue it there.
    if (QWidget* owner = m_owner)
        QMetaObject::invokeMethod(
            owner, [owner] { owner->update(); }, Qt::QueuedConnection);
}

void C_ImageLoaderWnd::LoaderAnimationReady() {
    PostMessage(m_owner, UM_LOADER_ANIMATION_READY);
}

void C_ImageLoaderWnd::LoaderPreviewsRead() {
    PostMessage(m_owner, UM_LOADER_PREVIEWS_READ);
}
