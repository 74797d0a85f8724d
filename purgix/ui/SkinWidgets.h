#pragma once
// The widgets of Purgix's skinned window: the items of its bars and page
// list, and the controls that draw an item themselves. Declared here for the
// arrays that hold them; the skinned window builds them.

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"
#include "purgix/SkinElements.h"

class SkinItem;

// A widget that draws and handles an item itself (the progress bar is one).
class SkinControl {
public:
    virtual ~SkinControl();
    virtual void Attach(SkinItem* item);
    virtual void HotOn();
    virtual void HotOff();
    // Not handled, result 0, by default.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void Draw(DibImage& target);      // nothing by default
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
    void* targetWindow = nullptr;     // none: the skinned window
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
    SkinControl* control = nullptr;  // owned
    bool ownsSprites = false;
};
