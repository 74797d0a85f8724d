#pragma once
// The widgets of Purgix's skinned window: the items of its bars and page
// list, and the controls that draw an item themselves. Declared here for the
// arrays that hold them; the skinned window builds them.

#include <memory>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"
#include "purgix/DibImage.h"
#include "purgix/SkinElements.h"

class SkinItem;

// Scales the sprite's first image to width x height (kernel 3 when the image
// is at least that large both ways, else kernel 4); false when it cannot.
bool ScaleSpriteImage(const SkinSprite* sprite, DibImage& out, int width, int height);

// Left, middle and right segment drawn over a width. The middle comes from a
// cached copy of the middle segment scaled to the columns between the others,
// re-made only when it is narrower than needed (a wider cache is used from its
// left edge); without a cache the middle segment is drawn once per column.
class ThreeSegment {
public:
    ThreeSegment() = default;
    ThreeSegment(const SkinSprite* left, const SkinSprite* middle, const SkinSprite* right);

    void Set(const SkinSprite* left, const SkinSprite* middle, const SkinSprite* right);
    // Left segment at x, middle over w - left width - right width columns,
    // right segment after it, each in the sprites' own colours.
    void Draw(DibImage& target, int x, int y, int w);

    int LeftWidth() const;
    int RightWidth() const;
    int Height() const;  // the left segment's

    const SkinSprite* left = nullptr;  // the skin's sprites; observed
    const SkinSprite* middle = nullptr;
    const SkinSprite* right = nullptr;
    DibImage stretched;  // the middle scaled to the widest width asked so far
};

// A widget that draws and handles an item itself (the progress bar is one).
class SkinControl {
public:
    virtual ~SkinControl();
    virtual void Attach(SkinItem* item);
    virtual void HotOn();
    virtual void HotOff();
    // Not handled, result 0, by default.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Draws the item with its top-left corner at (x, y); nothing by default.
    virtual void Draw(DibImage& target, int x, int y);
    // The point is relative to the content origin, as item positions are.
    virtual bool HitTest(POINT point) const;  // no by default
    // The item is visible and the control's focus flag is set, by default.
    virtual bool CanTakeFocus() const;

protected:
    SkinItem* m_item = nullptr;
    bool m_takesFocus = false;
};

// One item of a bar or of the page list.
class SkinItem {
public:
    enum Flags { kVisible = 0x01, kClickable = 0x02, kFromRight = 0x04 };

    SkinItem();
    ~SkinItem();  // frees its sprites when it owns them, and its control
    SkinItem(const SkinItem&) = delete;
    SkinItem& operator=(const SkinItem&) = delete;

    int flags = 0;
    UINT message = 0;  // posted when clicked
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    QWidget* targetWindow = nullptr;  // none: the skinned window
    SkinSprite* sprite = nullptr;     // owned when ownsSprites
    SkinSprite* hotSprite = nullptr;  // drawn instead while hot; owned when ownsSprites
    POINT position{};
    RECT rectangle{};  // hit rectangle; empty when hidden or not clickable
    bool ownColours = false;
    COLORREF shadowColour = 0;
    COLORREF textColour = 0;
    bool hotColours = false;
    COLORREF hotShadowColour = 0;
    COLORREF hotTextColour = 0;
    std::unique_ptr<ThreeSegment> background;  // drawn behind the sprite over the item's width
    std::unique_ptr<SkinControl> control;      // draws the item itself
    bool ownsSprites = false;

    bool IsVisible() const { return (flags & kVisible) != 0; }
    bool IsClickable() const { return (flags & kVisible) && (flags & kClickable); }
    // The sprite's size, widened by the background's end segments when there is one.
    SIZE GetSize() const;
    // Sets the flags and the position and refits the hit rectangle: the
    // item's size at its position when visible and clickable, else empty.
    void SetFlags(int newFlags);
    void SetPosition(int x, int y);
    void UpdateRectangle();
    // Visible, clickable and hit: by the control when there is one, else by
    // the rectangle.
    bool Contains(POINT point) const;
    // Takes the control and attaches it to this item.
    void SetControl(std::unique_ptr<SkinControl> control);
};
