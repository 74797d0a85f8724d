/*
 * Scales skin sprites, draws three-part strips and keeps the size, hit area and ownership of the
 * window's items. An item derives its hit rectangle from its flags, position, sprite and
 * background, so a change to one of these has to be followed by a refit. An attached control takes
 * over hit testing from the rectangle and holds a plain pointer back to its item.
 */
#include "purgix/ui/SkinWidgets.h"

#include <algorithm>

#include "effects/FilterKernels.h"

namespace {

// Kernel 3 (Lanczos3) when the source is at least as large as the target in
// both directions, else kernel 4 (Mitchell).
const FilterKernelEntry& ScaleKernel(const DibImage& source, int width, int height) {
    return GetFilterKernel(source.GetWidth() >= width && source.GetHeight() >= height ? 3 : 4);
}

}  // namespace

bool ScaleSpriteImage(const SkinSprite* sprite, DibImage& out, int width, int height) {
    if (!sprite || !sprite->first || !sprite->first->HasPixels() || width < 1 || height < 1)
        return false;
    const DibImage& source = *sprite->first;
    const FilterKernelEntry& kernel = ScaleKernel(source, width, height);
    return ResampleDib(kernel.kernel, kernel.support, out, width, height, source,
                       RECT{0, 0, source.GetWidth(), source.GetHeight()});
}

ThreeSegment::ThreeSegment(const SkinSprite* l, const SkinSprite* m, const SkinSprite* r) {
    Set(l, m, r);
}

void ThreeSegment::Set(const SkinSprite* l, const SkinSprite* m, const SkinSprite* r) {
    left = l;
    middle = m;
    right = r;
    // The cached picture belongs to the former middle sprite, and Draw checks only its width.
    stretched.Clear();
}

int ThreeSegment::LeftWidth() const {
    return left ? left->width : 0;
}
int ThreeSegment::RightWidth() const {
    return right ? right->width : 0;
}
int ThreeSegment::Height() const {
    return left ? left->height : 0;
}

void ThreeSegment::Draw(DibImage& target, int x, int y, int w) {
    const int leftWidth = LeftWidth();
    // May be 0 or less in a narrow strip; the middle is then skipped, and the right segment still
    // ends at x + w.
    const int m = w - leftWidth - RightWidth();
    if (left)
        left->Draw(target, x, y, 0, 0, 255);
    if (middle && m > 0) {
        if (stretched.GetWidth() < m) {
            stretched.Clear();
            ScaleSpriteImage(middle, stretched, m, middle->height);
        }
        if (stretched.HasPixels()) {
            BlitCopy(target, x + leftWidth, y, stretched, 0, 0, m, stretched.GetHeight());
        } else {
            // A middle sprite wider than one column overruns the strip's middle; the right
            // segment, drawn last, covers that part as far as it reaches.
            for (int i = 0; i < m; ++i)
                middle->Draw(target, x + leftWidth + i, y, 0, 0, 255);
        }
    }
    if (right)
        right->Draw(target, x + m + leftWidth, y, 0, 0, 255);
}

SkinControl::~SkinControl() = default;
void SkinControl::Attach(SkinItem* item) {
    m_item = item;
}
void SkinControl::HotOn() {}
void SkinControl::HotOff() {}
bool SkinControl::HandleMessage(UINT, WPARAM, LPARAM, LRESULT& result) {
    result = 0;
    return false;
}
void SkinControl::Draw(DibImage&, int, int) {}
bool SkinControl::HitTest(POINT) const {
    return false;
}
bool SkinControl::CanTakeFocus() const {
    return m_item && m_item->IsVisible() && m_takesFocus;
}

SkinItem::SkinItem() = default;

SkinItem::~SkinItem() {
    if (ownsSprites) {
        // Both pointers may name one sprite, which must be deleted once.
        if (hotSprite != sprite)
            delete hotSprite;
        delete sprite;
    }
}

SIZE SkinItem::GetSize() const {
    SIZE size{sprite ? sprite->width : 0, sprite ? sprite->height : 0};
    if (background) {
        // A 40 x 16 sprite on a background with ends of 5 and a height of 24 measures 50 x 24.
        size.cx += background->LeftWidth() + background->RightWidth();
        size.cy = std::max<LONG>(size.cy, background->Height());
    }
    return size;
}

void SkinItem::SetFlags(int newFlags) {
    flags = newFlags;
    UpdateRectangle();
}

void SkinItem::SetPosition(int x, int y) {
    position = POINT{x, y};
    UpdateRectangle();
}

// SetFlags and SetPosition call this; code that assigns the sprite or background directly has to
// call it itself.
void SkinItem::UpdateRectangle() {
    if (!IsClickable()) {
        rectangle = RECT{};
        return;
    }
    const SIZE size = GetSize();
    rectangle = RECT{position.x, position.y, position.x + size.cx, position.y + size.cy};
}

bool SkinItem::Contains(POINT point) const {
    if (!IsClickable())
        return false;
    if (control)
        return control->HitTest(point);
    return CRect(rectangle).PtInRect(point);
}

void SkinItem::SetControl(std::unique_ptr<SkinControl> newControl) {
    control = std::move(newControl);
    // Null just removes the control, and the item is hit by its rectangle again.
    if (control)
        control->Attach(this);
}
