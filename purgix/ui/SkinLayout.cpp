// The skinned window's lists, bars, frame and layout: placing, hit testing
// and drawing into the content image.
#include <algorithm>

#include "purgix/ui/SkinWindow.h"

// Returns the new item, or null when the list refuses it. The raw pointer is taken first because
// Append is handed the owning one.
SkinItem* SkinItemList::Add(SkinSprite* sprite, SkinSprite* hotSprite, int flags) {
    auto item = std::make_unique<SkinItem>();
    SkinItem* added = item.get();
    added->sprite = sprite;
    added->hotSprite = hotSprite;
    // The sprites must be in place by now, since SetFlags sizes the hit rectangle from them.
    added->SetFlags(flags);
    if (items.Append(item) < 0)
        return nullptr;
    return added;
}

void SkinItemList::SetHot(int i) {
    // Hit tests pass through here repeatedly; without this test a control would get HotOff and
    // HotOn at every pointer step over the same item.
    if (i == hot)
        return;
    // The old control hears HotOff while hot still names its item. An index of -1 stands for no
    // item, hence the null tests.
    if (SkinItem* old = items.Get(hot); old && old->control)
        old->control->HotOff();
    hot = i;
    if (SkinItem* now = items.Get(hot); now && now->control)
        now->control->HotOn();
}

// A state outside kNormal to kItemHot is ignored, as it would index past the segments.
void SkinBar::SetSegments(int state, const SkinSprite* left, const SkinSprite* middle,
                          const SkinSprite* right) {
    if (state >= kNormal && state <= kItemHot)
        segments[state].Set(left, middle, right);
}

int SkinBar::Height() const {
    return segments[kNormal].Height();
}

// Items fill the bar from both ends in list order, so the first kFromRight item is the outermost.
// With width 200, end segments of 4 and sprites of 16, an item takes 24 columns: left ones get
// 0-24 and 24-48, right ones 176-200 and 152-176.
void SkinBar::Layout(int top, int width) {
    const int height = Height();
    const int cl = segments[kNormal].LeftWidth();
    const int cr = segments[kNormal].RightWidth();
    int leftCursor = 0;
    int rightCursor = width;
    for (int i = 0; i < list.GetCount(); ++i) {
        SkinItem* item = list.Get(i);
        if (!item->IsVisible()) {
            // A hidden item takes no room, so those after it close up.
            item->rectangle = RECT{};
            continue;
        }
        const int w = item->sprite ? item->sprite->width : 0;
        const int h = item->sprite ? item->sprite->height : 0;
        const int itemWidth = w + cl + cr;
        RECT rect{};
        if (item->flags & SkinItem::kFromRight) {
            rect = RECT{rightCursor - itemWidth, top, rightCursor, top + height};
            rightCursor -= itemWidth;
            // Equals rect.left + cl, because the item is w + cl + cr wide: 200 - 16 - 4 is 180,
            // which is 176 + 4.
            item->position.x = rect.right - w - cr;
        } else {
            rect = RECT{leftCursor, top, leftCursor + itemWidth, top + height};
            leftCursor += itemWidth;
            item->position.x = rect.left + cl;
        }
        // The + 2 sets the sprite one pixel below plain centring: a sprite 16 high in a bar 24
        // high starts at 5, not 4.
        item->position.y = top + (height - h + 2) / 2;
        // A visible item that cannot be clicked keeps its room but gets an empty rectangle, so the
        // pointer never finds it.
        item->rectangle = item->IsClickable() ? rect : RECT{};
    }
}

void SkinBar::Draw(DibImage& target, int top, int width, bool barHot) {
    // Placed again because the width may have changed since the last hit test. The bar goes down
    // first, then the hot item's segments, then the sprites, each over the one before.
    Layout(top, width);
    segments[barHot ? kBarHot : kNormal].Draw(target, 0, top, width);
    if (const SkinItem* hotItem = list.Get(list.hot); hotItem && hotItem->IsVisible()) {
        const RECT& r = hotItem->rectangle;
        segments[kItemHot].Draw(target, r.left, top, r.right - r.left);
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        const SkinItem* item = list.Get(i);
        if (!item->IsVisible())
            continue;
        const SkinSprite* sprite = i == list.hot && item->hotSprite ? item->hotSprite : item->sprite;
        if (sprite)
            sprite->Draw(target, item->position.x, item->position.y, list.shadowColour, list.textColour, 255);
    }
}

// The scaled copies must go with the old sprites: DrawScaledEdge compares sizes only and would
// keep showing the old picture for a new sprite of equal width.
void SkinFrame::Set(const SkinSprite* left, const SkinSprite* bottom, const SkinSprite* right) {
    leftEdge = left;
    bottomEdge = bottom;
    rightEdge = right;
    scaledLeft.Clear();
    scaledRight.Clear();
}

int SkinFrame::LeftWidth() const {
    return leftEdge ? leftEdge->width : 0;
}
int SkinFrame::RightWidth() const {
    return rightEdge ? rightEdge->width : 0;
}
int SkinFrame::BottomHeight() const {
    return bottomEdge ? bottomEdge->height : 0;
}

namespace {

// The edge scaled to (its width, height), re-made only when the height changes.
void DrawScaledEdge(DibImage& target, const SkinSprite* edge, DibImage& cache, int x, int height) {
    if (!edge)
        return;
    if (cache.GetWidth() != edge->width || cache.GetHeight() != height) {
        cache.Clear();
        // A failed scaling draws no edge this time and leaves the cache empty, so the next draw
        // tries again.
        if (!ScaleSpriteImage(edge, cache, edge->width, height))
            return;
    }
    BlitCopyAll(target, x, 0, cache);
}

}  // namespace

// The side edges run the whole height from y = 0. The bottom edge is tiled over their lower ends.
void SkinFrame::Draw(DibImage& target, int width, int height, bool drawBottom) {
    DrawScaledEdge(target, leftEdge, scaledLeft, 0, height);
    DrawScaledEdge(target, rightEdge, scaledRight, width - RightWidth(), height);
    // A sprite of width 0 would keep the loop from ending. At width 100 a 30-wide sprite is drawn
    // at 0, 30, 60 and 90, the last one running past the right side.
    if (drawBottom && bottomEdge && bottomEdge->width > 0) {
        for (int x = 0; x < width; x += bottomEdge->width)
            bottomEdge->Draw(target, x, height - bottomEdge->height, 0, 0, 255);
    }
}

POINT SkinLayout::ContentOrigin() const {
    return POINT{frame ? frame->LeftWidth() : 0, topBar ? topBar->Height() : 0};
}

// The bottom bar takes the place of the frame's bottom edge, so only one of them is subtracted,
// matching what Draw paints. A 400 x 300 window with side edges of 5, a top bar of 25 and a bottom
// bar of 20 gives 5, 25, 395, 280.
RECT SkinLayout::ContentRect(int width, int height) const {
    const POINT origin = ContentOrigin();
    const int right = width - (frame ? frame->RightWidth() : 0);
    const int below = bottomBar ? bottomBar->Height() : frame ? frame->BottomHeight() : 0;
    return RECT{origin.x, origin.y, right, height - below};
}

namespace {

// The first visible, clickable item holding the point; -1 for none.
int FindItem(const SkinItemList& list, POINT point) {
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.Get(i)->Contains(point))
            return i;
    }
    return -1;
}

// A bar's hit: its code (0 outside), the item hit made the bar's hot item.
int HitBar(SkinBar& bar, int top, int width, POINT point, int code) {
    // The item rectangles depend on the width, so they are refitted before being searched.
    bar.Layout(top, width);
    const bool inside = CRect(0, top, width, top + bar.Height()).PtInRect(point);
    const int item = inside ? FindItem(bar.list, point) : -1;
    // Also runs with -1 when the point is outside, which is how a bar loses its hot item once the
    // pointer leaves.
    bar.list.SetHot(item);
    if (!inside)
        return 0;
    return item >= 0 ? code | kSkinHitItem : code;
}

}  // namespace

// Both bars and the page list are tested whatever was hit before, so that each updates its own hot
// item. A later hit replaces the code of an earlier one, which puts page items first. The out
// pointers may be null.
int SkinLayout::HitTest(int width, int height, POINT point, int* topItem, int* bottomItem, int* pageItem) {
    int code = kSkinHitNone;
    if (topBar) {
        if (const int hit = HitBar(*topBar, 0, width, point, kSkinHitTopBar))
            code = hit;
    }
    if (bottomBar) {
        if (const int hit = HitBar(*bottomBar, height - bottomBar->Height(), width, point, kSkinHitBottomBar))
            code = hit;
    }
    if (CRect(ContentRect(width, height)).PtInRect(point))
        code = kSkinHitContent;
    if (pages) {
        const POINT origin = ContentOrigin();
        // Page items are placed relative to the content origin: with the origin at (5, 25), the
        // point (15, 40) is looked up as (10, 15).
        const int item = FindItem(*pages, POINT{point.x - origin.x, point.y - origin.y});
        pages->SetHot(item);
        if (item >= 0)
            code = kSkinHitContent | kSkinHitItem;
    }
    if (topItem)
        *topItem = topBar ? topBar->list.hot : -1;
    if (bottomItem)
        *bottomItem = bottomBar ? bottomBar->list.hot : -1;
    if (pageItem)
        *pageItem = pages ? pages->hot : -1;
    return code;
}

// Pages are drawn first and the frame and bars over them, so a page item reaching beyond the
// content area is covered there. lastHit only chooses the bars' hot look; hot items come from the
// lists.
void SkinLayout::Draw(DibImage& target, int width, int height, int lastHit) {
    if (pages) {
        const POINT origin = ContentOrigin();
        for (int i = 0; i < pages->GetCount(); ++i) {
            SkinItem* item = pages->Get(i);
            if (!item->IsVisible())
                continue;
            const int x = origin.x + item->position.x;
            const int y = origin.y + item->position.y;
            if (item->control) {
                item->control->Draw(target, x, y);
                continue;
            }
            const bool hot = i == pages->hot;
            const SkinSprite* sprite = hot && item->hotSprite ? item->hotSprite : item->sprite;
            // The list's colours give way to the item's own, and both give way to the hot colours
            // while the item is hot.
            COLORREF shadow = item->ownColours ? item->shadowColour : pages->shadowColour;
            COLORREF text = item->ownColours ? item->textColour : pages->textColour;
            if (hot && item->hotColours) {
                shadow = item->hotShadowColour;
                text = item->hotTextColour;
            }
            if (item->background) {
                // GetSize adds both end segments to the sprite's width, so the middle segment
                // spans just the sprite, drawn after the left end.
                item->background->Draw(target, x, y, item->GetSize().cx);
                if (sprite)
                    sprite->Draw(target, x + item->background->LeftWidth(),
                                 y + (item->background->Height() - sprite->height + 2) / 2, shadow, text,
                                 255);
            } else if (sprite) {
                sprite->Draw(target, x, y, shadow, text, 255);
            }
        }
    }
    if (frame)
        frame->Draw(target, width, height, bottomBar == nullptr);
    if (bottomBar)
        bottomBar->Draw(target, height - bottomBar->Height(), width, (lastHit & kSkinHitBottomBar) != 0);
    if (topBar)
        topBar->Draw(target, 0, width, (lastHit & kSkinHitTopBar) != 0);
}
