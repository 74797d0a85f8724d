#pragma once
// SkinWindow: Purgix's borderless window that draws everything itself from
// skin sprites into one content image: a caption bar at the top, a button bar
// at the bottom, side edges and a list of page items between them. It tracks
// the mouse for hover feedback, moves when a bar is dragged and turns clicks
// on items into posted messages. Messages it does not consume go to the
// application's hook, then to DefWindowProcA.
//
// The window is a frameless QWidget; every mouse press, move, release, double
// click and character reaches the window procedure as its window message
// through the message layer (platform/ui/Messages.h), as do posted messages.
// User-interface thread only.

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"
#include "purgix/DibImage.h"
#include "purgix/PtrArray.h"
#include "purgix/ui/SkinWidgets.h"

class CBitmap;
class CDrawDib;
struct ResourceModule;

// Private messages of the skinned window.
constexpr UINT WM_SKIN_SHOW = WM_USER + 3;     // wParam non-zero shows, 0 hides; result 1
constexpr UINT WM_SKIN_COMMAND = WM_USER + 5;  // posted by buttons: wParam the command, lParam 0

using ATOM = WORD;

// Window styles and class styles the skinned window knows.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_EX_LEFT = 0;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// Hit codes: bit 0x01 top bar, 0x02 bottom bar, 0x04 content, 0x08 on an item.
constexpr int kSkinHitNone = 0;
constexpr int kSkinHitTopBar = 0x01;
constexpr int kSkinHitBottomBar = 0x02;
constexpr int kSkinHitContent = 0x04;
constexpr int kSkinHitItem = 0x08;

// A window procedure of a skinned window class.
using SkinWindowProc = LRESULT (*)(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a skinned window class (4 window bytes, no background brush, no
// menu). 0 when a class of that name is registered already (classes live as
// long as the process) or an argument is missing.
ATOM RegisterSkinWindowClass(const ResourceModule* module, const char* className, SkinWindowProc windowProc,
                             UINT classStyle, int icon, int cursor);

// Items of a bar or of the page list, drawn in the order they were added.
class SkinItemList {
public:
    // A new visible-or-hidden item over the sprites (the skin's; the item
    // frees them only when ownsSprites is set); null when memory runs out.
    SkinItem* Add(SkinSprite* sprite, SkinSprite* hotSprite, int flags);
    SkinItem* Get(int i) const { return items.Get(i); }
    int GetCount() const { return items.GetCount(); }
    // Makes item i hot (-1 none), telling the controls of the old and new one.
    void SetHot(int i);

    PtrArray<SkinItem, 10> items;
    int hot = -1;
    COLORREF shadowColour = 0;
    COLORREF textColour = 0;
};

// A bar: items over a three-segment background in three states.
class SkinBar {
public:
    enum State { kNormal = 0, kBarHot = 1, kItemHot = 2 };

    // The three segments of each state: normal, bar under the mouse, behind
    // the item under the mouse.
    void SetSegments(int state, const SkinSprite* left, const SkinSprite* middle, const SkinSprite* right);
    // The normal left segment's height.
    int Height() const;
    // Lays out the visible items from both ends of the bar at (0, top) over width.
    void Layout(int top, int width);
    // Background (in the hot state when barHot), the hot item's segments, the items.
    void Draw(DibImage& target, int top, int width, bool barHot);

    SkinItemList list;
    ThreeSegment segments[3];
};

// The side frame: left, bottom and right edges, the side edges scaled to the
// window's height (cached).
class SkinFrame {
public:
    void Set(const SkinSprite* leftEdge, const SkinSprite* bottomEdge, const SkinSprite* rightEdge);
    int LeftWidth() const;
    int RightWidth() const;
    int BottomHeight() const;
    // The edges; the bottom edge only when drawBottom.
    void Draw(DibImage& target, int width, int height, bool drawBottom);

    const SkinSprite* leftEdge = nullptr;  // observed
    const SkinSprite* bottomEdge = nullptr;
    const SkinSprite* rightEdge = nullptr;
    DibImage scaledLeft;
    DibImage scaledRight;
};

// What a skinned window shows; each part optional (observed, owned by the
// application).
class SkinLayout {
public:
    // (left edge width, top bar height).
    POINT ContentOrigin() const;
    // The content area for a window of width x height.
    RECT ContentRect(int width, int height) const;
    // The hit code of the point (window coordinates); lays the bars out and
    // sets the hot items of the bars and the page list. The out indices are
    // the hot items (-1 none).
    int HitTest(int width, int height, POINT point, int* topItem, int* bottomItem, int* pageItem);
    // Page items, side frame, bottom bar, top bar into the content image.
    void Draw(DibImage& target, int width, int height, int lastHit);

    SkinItemList* pages = nullptr;
    SkinBar* topBar = nullptr;
    SkinBar* bottomBar = nullptr;
    SkinFrame* frame = nullptr;
};

class SkinWindow {
public:
    // The application's hook: sees every message the window did not consume;
    // true when it handled it (result out).
    using MessageHook = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;
    // Paints the background into the content image before the widgets.
    using PaintCallback = std::function<void(void* userData, DibImage& content)>;
    // Whether the hover step should repaint anyway.
    using HoverCallback = std::function<bool(void* userData, SkinWindow& window)>;

    SkinWindow();
    ~SkinWindow();  // destroys the window, icons and accelerators
    SkinWindow(const SkinWindow&) = delete;
    SkinWindow& operator=(const SkinWindow&) = delete;

    // Registers the class and makes the window (a top-level window; parent
    // window ignored for placement); accelerator id -1 loads none. False
    // when the class exists already or the window cannot be made.
    bool Create(SkinWindow* parent, const char* className, const char* title, DWORD style, void* userData,
                int left, int top, int right, int bottom, const ResourceModule* module, QWidget* parentWindow,
                CDrawDib* drawDib, int iconId, int acceleratorId, MessageHook hook, UINT classStyle,
                int classIcon, int cursor);
    // Destroys the window (WM_DESTROY first); posted messages to it are dropped.
    void DestroyWindow();

    // The class's window procedure: binds the window being created, then
    // hands every message to the object's handler.
    static LRESULT WndProc(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam);

    // Hover tracking of this window and its children.
    void IdleStep();
    // InvalidateRect(whole, no erase) and UpdateWindow.
    void Repaint();

    QWidget* GetHwnd() const { return m_hWnd; }
    SkinLayout& GetLayout() { return m_layout; }
    void* GetUserData() const { return m_userData; }
    void SetPaintCallback(PaintCallback callback) { m_paint = std::move(callback); }
    void SetHoverCallback(HoverCallback callback) { m_hover = std::move(callback); }
    const DibImage& GetContentImage() const { return m_content; }
    // The last hover state's hit code (bits 0x01, 0x02, 0x04 and 0x08).
    int GetLastHit() const { return m_lastHit; }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CommonPath(UINT message, WPARAM wParam, LPARAM lParam);
    // A press at the point: drag, click or nothing; false when the content
    // area (not an item) was hit, which the press leaves to the hook.
    bool Press(POINT point);
    int HitTestPoint(POINT point);
    // Hit-tests the point, repaints when the hover state changed; the hit code.
    int HoverStep(POINT point);
    // The cursor in client coordinates; (-1, -1) over another window.
    POINT ClientCursor() const;
    void Click(SkinItem* item);
    void Paint();
    void SetIcons(int iconId);

    QPointer<QWidget> m_hWnd;
    QPointer<QWidget> m_dying;  // destroyed, waiting for the event loop to delete it
    const ResourceModule* m_module = nullptr;
    CDrawDib* m_drawDib = nullptr;  // observed
    int m_acceleratorId = -1;
    SkinLayout m_layout;
    void* m_userData = nullptr;
    MessageHook m_hook;
    PaintCallback m_paint;
    HoverCallback m_hover;
    DibImage m_content;
    std::unique_ptr<CBitmap> m_backBuffer;
    bool m_dragging = false;
    POINT m_dragCursor{};
    RECT m_dragRect{};
    int m_lastHit = 0;
    int m_lastTopItem = -1;
    int m_lastBottomItem = -1;
    int m_lastPageItem = -1;
    SkinWindow* m_parent = nullptr;
    std::vector<SkinWindow*> m_children;  // observed; they share the idle step
};

// WM_QUIT for the message loop: ends the running event loops with the code.
void PostQuitMessage(int exitCode);
// SW_HIDE, SW_SHOWNORMAL, SW_SHOW, SW_MINIMIZE, SW_RESTORE and the others of Win32Types.h.
BOOL ShowWindow(QWidget* window, int command);
