/*
 * Shows one image at a time on a borderless window the size of the primary screen, for browsing a
 * file list or running a slide show. The window never chooses the next file itself: keys, clicks,
 * menu commands and the slide timer post a navigation code to the owner, and files come in through
 * ShowFile or ShowPath. Opening a file resets the pan, picks a zoom from the settings and arms the
 * timer. Zoom and pan are shared state from which GetLayout derives the rectangles used for
 * drawing, pointer choice, pan limits and enhancing. Painting renders the scene into a back bitmap
 * when it is marked dirty and otherwise copies that bitmap. Create must run first, since it sizes
 * the order table and selects the settings record.
 */
#include "browser/ui/FullPreviewWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>

#include "browser/ui/BrowserHost.h"
#include "colour/ColorQuantizer.h"
#include "common/Display.h"
#include "common/Fonts.h"
#include "common/Paths.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "jobs/FileNameList.h"
#include "platform/System.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WaitCursor.h"
#include "resources/Cursors.h"
#include "resources/StringTable.h"
#include "resources/ids/FullPreviewIds.h"

namespace full_preview {

constexpr int kResultOk = 42100;
constexpr int kNoZoomSentinel = 32;  // outside the steps: the next choice always counts as a change

// The zoom table in ascending order, built on first use: 1/16, 1/15 and so on up to 1/1 at index
// 15, then whole factors starting with 2 at index 16. ZoomInFrom and ZoomOutFrom depend on the
// ascending order.
const std::array<double, C_FullPreviewWnd::kZoomStepCount>& Steps() {
    static const std::array<double, C_FullPreviewWnd::kZoomStepCount> steps = [] {
        std::array<double, C_FullPreviewWnd::kZoomStepCount> s{};
        for (int i = 0; i < 16; ++i)
            s[i] = 1.0 / (16 - i);
        for (int i = 16; i < C_FullPreviewWnd::kZoomStepCount; ++i)
            s[i] = i - 14;
        return s;
    }();
    return steps;
}

// The minimal standard generator of the window class, one state for all windows.
std::int32_t g_randomState = 1;

// Computes state * 16807 mod 2147483647 by splitting the state at 127773, so no product grows
// large. State 127773 gives 16807 * 0 - 2836 * 1 = -2836, which wraps to 2147480811. The result is
// never negative, even from a negative state, so BuildOrder may use its remainder as an index.
std::int32_t NextRandom() {
    std::int64_t state = g_randomState;
    state = 16807 * (state % 127773) - 2836 * (state / 127773);
    if (state < 0)
        state += 2147483647;
    g_randomState = static_cast<std::int32_t>(state);
    return g_randomState;
}

// The caption's text fitted into the width by replacing the middle of a path
// with "...": the start up to the first separator and the last name stay.
std::string FitPath(CDC& dc, const std::string& text, int width) {
    // DT_CALCRECT only measures: nothing is drawn while the text is being shortened.
    auto measure = [&dc](const std::string& s) {
        RECT r = {0, 0, 0, 0};
        dc.DrawText(s, r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        return r.right - r.left;
    };
    if (measure(text) <= width)
        return text;
    // DrawCaption passes the text with a blank on each side. " /home/me/pics/a.png " splits into
    // head " /", middle "home/me/pics" and tail "/a.png ". A text without a separator becomes all
    // tail.
    const size_t last = text.find_last_of('/');
    const size_t first = text.find('/', text.size() > 1 ? 1 : 0);
    std::string head = first == std::string::npos ? std::string() : text.substr(0, first + 1);
    std::string tail = last == std::string::npos ? text : text.substr(last);
    std::string middle = (first != std::string::npos && last != std::string::npos && last > first + 1)
                             ? text.substr(first + 1, last - first - 1)
                             : std::string();
    // The middle loses characters from its front, so the folders nearest the file name stay
    // readable longest.
    while (!middle.empty() && measure(head + "..." + middle + tail) > width)
        middle.erase(0, 1);
    if (!middle.empty())
        return head + "..." + middle + tail;
    // With the middle used up, the name is cut from its front as well, which keeps the extension.
    // One character of the tail remains in any case, so the result can still be wider than asked;
    // DrawCaption limits its rectangle for that.
    while (tail.size() > 1 && measure(head + "..." + tail) > width)
        tail.erase(0, 1);
    return head + "..." + tail;
}

}  // namespace full_preview

const double* C_FullPreviewWnd::ZoomSteps() {
    return full_preview::Steps().data();
}

// The next table step above any zoom, also one that is not in the table: from a fitted 0.3 it goes
// to 1/3, from 1.0 to 2. Above the last step it stays at kMaxZoom.
double C_FullPreviewWnd::ZoomInFrom(double zoom) {
    for (double step : full_preview::Steps())
        if (step > zoom)
            return step;
    return kMaxZoom;
}

// Walks the table backwards for the next lower step: 0.3 goes to 1/4, 1.0 to 1/2.
double C_FullPreviewWnd::ZoomOutFrom(double zoom) {
    for (auto it = full_preview::Steps().rbegin(); it != full_preview::Steps().rend(); ++it)
        if (*it < zoom)
            return *it;
    return kMinZoom;
}

// Loads what lasts for the window's lifetime and routes messages: WM_COMMAND carries the command
// id in its low word to OnCommand, WM_TIMER reaches OnSlideTimer. Screen size, order and back
// bitmap are left to Create.
C_FullPreviewWnd::C_FullPreviewWnd() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    full_preview::Steps();
    m_crossCursor = LoadCursorResource(kToolCursorIds[kPreviewCrossCursorRow]);
    m_handCursor = LoadCursorResource(kToolCursorIds[kPreviewHandCursorRow]);
    m_grabCursor = LoadCursorResource(kToolCursorIds[kPreviewGrabCursorRow]);
    CreateDialogFont(m_captionFont);
    m_lastResult = full_preview::kResultOk;
    // No background brush: the paint covers everything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Closing deletes the object, so it must live on the heap and no pointer to it may be used
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, moves with no button held would not arrive and the pointer could not
    // change over the image.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    SetMessageHandler(this, WM_COMMAND, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnCommand(LOWORD(static_cast<DWORD>(wParam)));
        return 0;
    });
    SetMessageHandler(this, WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        if (id == kSlideTimer)
            OnSlideTimer();
        return 0;
    });
}

C_FullPreviewWnd::~C_FullPreviewWnd() {
    StopSlideTimer();
    m_pMenu.reset();
}

// Prepares the window for count files and shows it. Answers FALSE when the order table cannot be
// allocated or there is no usable primary screen; a negative count is taken as 0. A missing back
// bitmap is no failure, because paintEvent can draw without one.
BOOL C_FullPreviewWnd::Create(QWidget* owner, int count) {
    m_pOwner = owner;
    m_bSlideShow = 0;
    try {
        m_order.assign(static_cast<size_t>(std::max(count, 0)), 0);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    m_count = static_cast<int>(m_order.size());
    m_caption.clear();
    m_bZoomFrame = 0;
    m_bDragging = 0;
    m_bMenuOpen = 0;

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    if (area.width() <= 0 || area.height() <= 0) {
        m_order.clear();
        m_count = 0;
        return FALSE;
    }
    m_screenW = area.width();
    m_screenH = area.height();
    setWindowTitle(QString::fromStdString(LoadStr(IDS_FULL_PREVIEW_TITLE)));
    setGeometry(0, 0, m_screenW, m_screenH);
    // Equal minimum and maximum sizes pin the window to the screen size that the layout calculates
    // with.
    setMinimumSize(m_screenW, m_screenH);
    setMaximumSize(m_screenW, m_screenH);
    show();
    activateWindow();
    setFocus();

    C_BrowserHost* host = GetBrowserHost();
    SlideShowSettings* settings = host ? host->GetFullScreenSettings() : nullptr;
    // The host's record is used in place, so choices made in the menu are written straight into
    // it; without one the window's own defaults serve. The choice has to precede BuildOrder, which
    // reads the order mode from it.
    m_pSettings = settings ? settings : &m_ownSettings;
    BuildOrder();
    std::unique_ptr<CDC> screenDC = CDC::GetScreenDC();
    m_bBackBuffer = screenDC && m_backBuffer.CreateCompatibleBitmap(screenDC.get(), m_screenW, m_screenH);
    m_bSceneDirty = true;
    return TRUE;
}

// Switches to slide-show mode, in which the timer is armed and the context menu and zooming by
// mouse are off. The record is kept by pointer and must outlive its use here. The order is rebuilt
// before the owner is asked for the first file, as the new record may name another order.
void C_FullPreviewWnd::SetSource(SlideShowSettings* settings) {
    m_bSlideShow = 1;
    if (settings)
        m_pSettings = settings;
    BuildOrder();
    PostToOwner(PREVIEW_NAV_FIRST);
}

// The single test for something to draw: null without a document, without layers or with an
// invalid active image. GetLayout rests on it, so a successful layout implies a non-null image.
C_Image* C_FullPreviewWnd::GetShownImage() const {
    if (!m_pImage || m_pImage->GetLayerCount() == 0)
        return nullptr;
    C_Image* image = m_pImage->GetActiveLayerImage();
    return image && image->IsValid() ? image : nullptr;
}

// Opens the given page of a listed file. The enhanced picture is dropped first because it was made
// from the image being replaced.
BOOL C_FullPreviewWnd::ShowFile(const FileItemRecord& entry) {
    BeginWaitCursor();
    FreeEnhanced();
    if (!m_pImage)
        m_pImage = std::make_unique<C_LayeredImage>();
    const int result = m_pImage->OpenStoredImageAsPalette(entry.fullPath, entry.pageIndex);
    const BOOL shown = AfterOpen(result, entry.fullPath);
    EndWaitCursor();
    return shown;
}

BOOL C_FullPreviewWnd::ShowPath(const std::string& path) {
    BeginWaitCursor();
    FreeEnhanced();
    if (!m_pImage)
        m_pImage = std::make_unique<C_LayeredImage>();
    const int result = m_pImage->OpenAsPalette(path);
    const BOOL shown = AfterOpen(result, path);
    EndWaitCursor();
    return shown;
}

// Common end of ShowFile and ShowPath. The pan is cleared before AutoResize, because a zoom change
// scales the existing pan and would carry the last image's offset over.
BOOL C_FullPreviewWnd::AfterOpen(int result, const std::string& path) {
    m_lastResult = result;
    // A file that did not open leaves nothing of the one before on the screen.
    if (result != full_preview::kResultOk)
        m_pImage.reset();
    m_panX = 0;
    m_panY = 0;
    m_fullPath = path.substr(0, 519);
    SetCaptionFromMode();
    AutoResize();
    // Armed after a failed open too, so a slide show moves on past a file it cannot read.
    ArmSlideTimer();
    // A file that did not open shows its result's text; a shown one repainted already.
    if (result != full_preview::kResultOk || !GetShownImage())
        Invalidate();
    UpdatePointer();
    return result == full_preview::kResultOk ? TRUE : FALSE;
}

// Derives the caption from m_fullPath, so a changed mode takes effect without opening the file
// again. It does not repaint; callers do that.
void C_FullPreviewWnd::SetCaptionFromMode() {
    switch (m_pSettings ? m_pSettings->fileName : 0) {
        case 1:
            m_caption = StripFolderStr(m_fullPath);
            break;
        case 2:
            m_caption = m_fullPath;
            break;
        default:
            m_caption.clear();
            break;
    }
    m_caption.resize(std::min<size_t>(m_caption.size(), 519));
}

// Maps a position in the viewing order to an index in the file list. Positions outside the table
// are clamped: -1 gives the first entry, a position past the end the last.
int C_FullPreviewWnd::GetFileIndex(int position) const {
    // An empty order has no entry to answer with.
    if (m_order.empty())
        return -1;
    position = std::clamp(position, 0, static_cast<int>(m_order.size()) - 1);
    return m_order[static_cast<size_t>(position)];
}

// The reverse of GetFileIndex, by linear search. An index that is not in the order answers
// position 0, the same as the first entry.
int C_FullPreviewWnd::FindOrderPos(int listIndex) const {
    for (size_t i = 0; i < m_order.size(); ++i)
        if (m_order[i] == listIndex)
            return static_cast<int>(i);
    return 0;
}

// Refills the order without changing its length, which Create fixed. With 5 files the inverse
// order is 4, 3, 2, 1, 0. The random order starts from the normal one and only swaps entries, so
// each file still appears exactly once.
void C_FullPreviewWnd::BuildOrder() {
    const int count = static_cast<int>(m_order.size());
    const int order = m_pSettings ? m_pSettings->order : 0;
    for (int i = 0; i < count; ++i)
        m_order[static_cast<size_t>(i)] = order == 1 ? count - 1 - i : i;
    if (order != 2 || count == 0)
        return;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    full_preview::g_randomState =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(std::rand()) + GetTickCount());
    // Four swaps per file: 10 files get 40 swaps of two randomly chosen positions, which may
    // coincide.
    for (int k = 0; k < 4 * count; ++k) {
        const std::int32_t s1 = full_preview::NextRandom();
        const std::int32_t s2 = full_preview::NextRandom();
        std::swap(m_order[static_cast<size_t>(s1 % count)], m_order[static_cast<size_t>(s2 % count)]);
    }
}

// Posts instead of calling, so the current key, mouse or timer handler can finish before the owner
// reacts, for instance by closing this window.
void C_FullPreviewWnd::PostToOwner(UINT code) {
    PostMessage(m_pOwner, WM_PREVIEW_NAVIGATE, code, 0);
}

// Does nothing outside a slide show. The delay is converted from seconds, so 5 becomes 5000 ms;
// zero, negative and very short delays are raised to kMinSlideDelayMs.
void C_FullPreviewWnd::ArmSlideTimer() {
    if (!m_bSlideShow)
        return;
    const long long ms = static_cast<long long>(m_pSettings ? m_pSettings->delay : 0) * 1000;
    SetTimer(this, kSlideTimer, ms < kMinSlideDelayMs ? kMinSlideDelayMs : static_cast<UINT>(ms));
    m_timerId = 1;
}

void C_FullPreviewWnd::StopSlideTimer() {
    if (m_timerId)
        KillTimer(this, kSlideTimer);
    m_timerId = 0;
}

// Makes the repeating timer fire once per file: it is stopped here and armed again by AfterOpen,
// so the time spent loading the next file does not count against its display time.
void C_FullPreviewWnd::OnSlideTimer() {
    StopSlideTimer();
    PostToOwner(PREVIEW_NAV_NEXT);
}

// Layout

bool C_FullPreviewWnd::GetLayout(double zoom, bool withPan, Layout& layout) const {
    const C_Image* image = GetShownImage();
    if (!image)
        return false;
    int w = 0, h = 0;
    image->GetSize(w, h);
    if (w <= 0 || h <= 0 || m_screenW <= 0 || m_screenH <= 0)
        return false;
    int shownW = static_cast<int>(zoom * w);
    int shownH = static_cast<int>(zoom * h);
    layout.cutX = shownW > m_screenW;
    layout.cutY = shownH > m_screenH;
    shownW = std::min(shownW, m_screenW);
    shownH = std::min(shownH, m_screenH);
    layout.srcW = std::max(1, static_cast<int>(shownW / zoom));
    layout.srcH = std::max(1, static_cast<int>(shownH / zoom));
    const int x0 = (w - layout.srcW) / 2;
    const int y0 = (h - layout.srcH) / 2;
    // The pan is held in screen pixels and divided by the zoom to get image pixels: a pan of 30 at
    // zoom 0.5 shifts the source by 60. A positive pan moves the picture right and down.
    const int panX = withPan ? static_cast<int>(m_panX / zoom) : 0;
    const int panY = withPan ? static_cast<int>(m_panY / zoom) : 0;
    layout.srcX = x0 - panX;
    // Drawing counts source rows from the bottom, the enhancer from the top:
    // both move so that the image follows the pan downwards.
    layout.srcYBottom = y0 + panY;
    layout.srcYTop = y0 - panY;
    // Recomputed from the whole source pixels so that the scale stays at the zoom. At zoom 7 a
    // 1920 wide screen holds 274 source pixels, which cover 1918, and the picture starts at x = 1.
    layout.dstW = static_cast<int>(zoom * layout.srcW);
    layout.dstH = static_cast<int>(zoom * layout.srcH);
    layout.dstX = (m_screenW - layout.dstW) / 2;
    layout.dstY = (m_screenH - layout.dstH) / 2;
    return true;
}

// Zoom and pan

bool C_FullPreviewWnd::SetZoomValue(double zoom) {
    const double clamped = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (clamped == m_zoom)
        return false;
    m_zoom = clamped;
    return true;
}

// Changes the zoom while the image point at the screen's centre stays there. Because the pan is in
// screen pixels it grows with the zoom: 100 at zoom 1 becomes 200 at zoom 2. A caller that wants
// another centre passes a pan already measured at the new zoom.
void C_FullPreviewWnd::ZoomKeepCentre(double zoom, const POINT* pan) {
    const double oldZoom = m_zoom;
    if (!SetZoomValue(zoom))
        return;
    FreeEnhanced();
    int x = 0, y = 0;
    if (pan) {
        x = pan->x;
        y = pan->y;
    } else {
        x = static_cast<int>(static_cast<int>(m_panX * m_zoom) / oldZoom);
        y = static_cast<int>(static_cast<int>(m_panY * m_zoom) / oldZoom);
    }
    // SetPan repaints when the pan changes; if it did not, the new zoom still needs a repaint.
    if (!SetPan(x, y))
        Invalidate();
    UpdatePointer();
}

// Takes the smaller of the two ratios so that the whole image is visible: 4000x3000 on 1920x1080
// gives min(0.48, 0.36) = 0.36. Small images are enlarged, up to kMaxZoom.
void C_FullPreviewWnd::FitToScreen() {
    const C_Image* image = GetShownImage();
    if (!image)
        return;
    int w = 0, h = 0;
    image->GetSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    ZoomKeepCentre(std::min(static_cast<double>(m_screenW) / w, static_cast<double>(m_screenH) / h));
}

void C_FullPreviewWnd::AutoResize() {
    const C_Image* image = GetShownImage();
    if (!image)
        return;
    int w = 0, h = 0;
    image->GetSize(w, h);
    // Without this, a new image needing the same zoom as the last one would make ZoomKeepCentre
    // return early, and the old picture would stay on the screen.
    m_zoom = full_preview::kNoZoomSentinel;
    switch (m_pSettings ? m_pSettings->autoSize : 0) {
        case 1:
            FitToScreen();
            break;
        case 2:
            ZoomKeepCentre(1.0);
            break;
        default:
            if (w <= m_screenW && h <= m_screenH)
                ZoomKeepCentre(1.0);
            else
                FitToScreen();
            break;
    }
}

// Limits the pan so that no edge of the image comes inside the screen, and answers whether it
// changed. An axis that fits the screen gets a pan of 0, which keeps the image centred on it.
bool C_FullPreviewWnd::SetPan(int x, int y) {
    Layout layout;
    const bool laidOut = GetLayout(m_zoom, false, layout);
    FreeEnhanced();
    if (laidOut && layout.cutX) {
        int w = 0, h = 0;
        GetShownImage()->GetSize(w, h);
        // Half the hidden width in screen pixels. For 4000 pixels with 3840 visible at zoom 0.5
        // that is 160 * 0.5 / 2 = 40, and a pan of 40 to either side moves the source start
        // between 0 and 160.
        const int limit = static_cast<int>((w - layout.srcW) * m_zoom) / 2;
        x = std::clamp(x, -limit, limit);
    } else {
        x = 0;
    }
    if (laidOut && layout.cutY) {
        int w = 0, h = 0;
        GetShownImage()->GetSize(w, h);
        const int limit = static_cast<int>((h - layout.srcH) * m_zoom) / 2;
        y = std::clamp(y, -limit, limit);
    } else {
        y = 0;
    }
    if (x == m_panX && y == m_panY)
        return false;
    m_panX = x;
    m_panY = y;
    Invalidate();
    return true;
}

void C_FullPreviewWnd::FreeEnhanced() {
    m_pEnhanced.reset();
}

// Replaces plain stretching by a resampled copy of just the visible part, made at its exact size
// on the screen. At zoom 1.0 there is nothing to resample. The copy fits one zoom and one pan,
// which is why both kinds of change discard it. If resampling fails, the stretched picture stays.
void C_FullPreviewWnd::Enhance() {
    if (m_zoom == 1.0)
        return;
    const C_Image* image = GetShownImage();
    Layout layout;
    if (!image || !GetLayout(m_zoom, true, layout))
        return;
    BeginWaitCursor();
    int w = 0, h = 0;
    image->GetSize(w, h);
    const int srcW = std::clamp(layout.srcW, 1, w);
    const int srcH = std::clamp(layout.srcH, 1, h);
    // Kept inside the image: the resampler reads the whole rectangle.
    const int srcX = std::clamp(layout.srcX, 0, w - srcW);
    const int srcY = std::clamp(layout.srcYTop, 0, h - srcH);
    auto enhanced = std::make_unique<C_Image>();
    if (enhanced->Resample(0, srcX, srcY, srcW, srcH, image, layout.dstW, layout.dstH, TRUE)) {
        if (IsDirectColorDisplay()) {
            m_pEnhanced = std::move(enhanced);
            Invalidate();
        } else {
            // A palette display needs the copy reduced to 256 colours; it is used only when that
            // succeeds.
            C_ColorQuantizer quantizer;
            if (quantizer.ReduceTo256(*enhanced)) {
                m_pEnhanced = std::move(enhanced);
                Invalidate();
            }
        }
    }
    EndWaitCursor();
}

// Pointer

void C_FullPreviewWnd::UpdatePointer() {
    Pointer pointer = Pointer::Arrow;
    Layout layout;
    if (!m_bSlideShow && !m_bMenuOpen && GetLayout(m_zoom, true, layout)) {
        if (layout.cutX || layout.cutY) {
            pointer = m_bDragging ? Pointer::Grab : Pointer::OpenHand;
        } else if (m_mouse.x() >= layout.dstX && m_mouse.x() < layout.dstX + layout.dstW &&
                   m_mouse.y() >= layout.dstY && m_mouse.y() < layout.dstY + layout.dstH) {
            pointer = Pointer::Cross;
        }
    }
    m_pointer = pointer;
    const QCursor* cursor = nullptr;
    switch (pointer) {
        case Pointer::OpenHand:
            cursor = m_handCursor.get();
            break;
        case Pointer::Grab:
            cursor = m_grabCursor.get();
            break;
        case Pointer::Cross:
            cursor = m_crossCursor.get();
            break;
        case Pointer::Arrow:
            break;
    }
    if (cursor)
        setCursor(*cursor);
    else
        setCursor(Qt::ArrowCursor);
}

// Commands

bool C_FullPreviewWnd::IsCommandEnabled(UINT id) const {
    switch (id) {
        case ID_PREVIEW_NEXT:
        case ID_PREVIEW_PREV:
        case ID_PREVIEW_LAST:
        case ID_PREVIEW_FIRST:
            return m_count > 1;
        case ID_PREVIEW_ENHANCE:
            return m_zoom != 1.0;
        default:
            return true;
    }
}

bool C_FullPreviewWnd::IsCommandChecked(UINT id) const {
    if (!m_pSettings)
        return false;
    switch (id) {
        case ID_PREVIEW_AUTOSIZE_LARGER:
            return m_pSettings->autoSize == 0;
        case ID_PREVIEW_AUTOSIZE_ALWAYS:
            return m_pSettings->autoSize == 1;
        case ID_PREVIEW_AUTOSIZE_NEVER:
            return m_pSettings->autoSize == 2;
        case ID_PREVIEW_NAME_NONE:
            return m_pSettings->fileName == 0;
        case ID_PREVIEW_NAME_EXT:
            return m_pSettings->fileName == 1;
        case ID_PREVIEW_NAME_PATH:
            return m_pSettings->fileName == 2;
        case ID_PREVIEW_ORDER_NORMAL:
            return m_pSettings->order == 0;
        case ID_PREVIEW_ORDER_INVERSE:
            return m_pSettings->order == 1;
        case ID_PREVIEW_ORDER_RANDOM:
            return m_pSettings->order == 2;
        default:
            return false;
    }
}

// Common target of the menu and the keys. Setting changes are stored in the record first and then
// applied, since AutoResize, SetCaptionFromMode and BuildOrder read the mode from there.
void C_FullPreviewWnd::OnCommand(UINT id) {
    auto setAutoSize = [this](int mode) {
        m_pSettings->autoSize = mode;
        AutoResize();
    };
    auto setFileName = [this](int mode) {
        m_pSettings->fileName = mode;
        SetCaptionFromMode();
        Invalidate();
    };
    // The shown file stays on the screen; only its position in the order may change, and
    // FindOrderPos finds the new one.
    auto setOrder = [this](int order) {
        m_pSettings->order = order;
        BuildOrder();
    };
    switch (id) {
        case ID_PREVIEW_EDIT: {
            // The close is posted, not carried out here, so m_fullPath can still be read for the
            // document that is opened next.
            PostToOwner(PREVIEW_NAV_CLOSE);
            if (C_BrowserHost* host = GetBrowserHost())
                host->OpenDocumentFile(m_fullPath);
            break;
        }
        case ID_PREVIEW_EXIT:
            PostToOwner(PREVIEW_NAV_CLOSE);
            break;
        case ID_PREVIEW_NEXT:
            if (m_count > 1)
                PostToOwner(PREVIEW_NAV_NEXT);
            break;
        case ID_PREVIEW_PREV:
            if (m_count > 1)
                PostToOwner(PREVIEW_NAV_PREVIOUS);
            break;
        case ID_PREVIEW_LAST:
            if (m_count > 1)
                PostToOwner(PREVIEW_NAV_LAST);
            break;
        case ID_PREVIEW_FIRST:
            if (m_count > 1)
                PostToOwner(PREVIEW_NAV_FIRST);
            break;
        case ID_PREVIEW_ZOOM_IN:
            ZoomKeepCentre(ZoomInFrom(m_zoom));
            break;
        case ID_PREVIEW_ZOOM_OUT:
            ZoomKeepCentre(ZoomOutFrom(m_zoom));
            break;
        case ID_PREVIEW_NO_ZOOM:
            ZoomKeepCentre(1.0);
            break;
        case ID_PREVIEW_FIT:
            FitToScreen();
            break;
        case ID_PREVIEW_AUTOSIZE_LARGER:
            setAutoSize(0);
            break;
        case ID_PREVIEW_AUTOSIZE_ALWAYS:
            setAutoSize(1);
            break;
        case ID_PREVIEW_AUTOSIZE_NEVER:
            setAutoSize(2);
            break;
        case ID_PREVIEW_NAME_NONE:
            setFileName(0);
            break;
        case ID_PREVIEW_NAME_EXT:
            setFileName(1);
            break;
        case ID_PREVIEW_NAME_PATH:
            setFileName(2);
            break;
        case ID_PREVIEW_ORDER_NORMAL:
            setOrder(0);
            break;
        case ID_PREVIEW_ORDER_INVERSE:
            setOrder(1);
            break;
        case ID_PREVIEW_ORDER_RANDOM:
            setOrder(2);
            break;
        case ID_PREVIEW_ENHANCE:
            Enhance();
            break;
        default:
            break;
    }
}

// Keys and mouse

void C_FullPreviewWnd::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // Held keys repeat nothing.
    if (event->isAutoRepeat() || event->count() != 1)
        return;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    if (m_bSlideShow) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
            key == Qt::Key_PageDown) {
            // Stopped before asking for the next file; a timer firing in between would post a
            // second request and skip a file.
            StopSlideTimer();
            PostToOwner(PREVIEW_NAV_NEXT);
        } else if (key == Qt::Key_Escape) {
            PostToOwner(PREVIEW_NAV_CLOSE);
        }
        return;
    }
    // Ctrl wins when both modifiers are held. F alone hides the caption, Shift+F shows the name
    // and Ctrl+F the full path.
    auto pick = [ctrl, shift](UINT plain, UINT withShift, UINT withCtrl) {
        return ctrl ? withCtrl : shift ? withShift : plain;
    };
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnCommand(ID_PREVIEW_EDIT);
            break;
        case Qt::Key_Escape:
            OnCommand(ID_PREVIEW_EXIT);
            break;
        case Qt::Key_Space:
        case Qt::Key_PageDown:
            OnCommand(ID_PREVIEW_NEXT);
            break;
        case Qt::Key_PageUp:
            OnCommand(ID_PREVIEW_PREV);
            break;
        case Qt::Key_End:
            OnCommand(ID_PREVIEW_LAST);
            break;
        case Qt::Key_Home:
            OnCommand(ID_PREVIEW_FIRST);
            break;
        case Qt::Key_Left:
            // The arrows move the view, so the picture goes the opposite way: Left raises the pan
            // by a quarter of the screen, 480 pixels of 1920, and uncovers what lies to the left.
            // SetPan applies the limits.
            SetPan(m_panX + m_screenW / 4, m_panY);
            break;
        case Qt::Key_Right:
            SetPan(m_panX - m_screenW / 4, m_panY);
            break;
        case Qt::Key_Up:
            SetPan(m_panX, m_panY + m_screenH / 4);
            break;
        case Qt::Key_Down:
            SetPan(m_panX, m_panY - m_screenH / 4);
            break;
        case Qt::Key_F:
            OnCommand(pick(ID_PREVIEW_NAME_NONE, ID_PREVIEW_NAME_EXT, ID_PREVIEW_NAME_PATH));
            break;
        case Qt::Key_O:
            OnCommand(pick(ID_PREVIEW_ORDER_NORMAL, ID_PREVIEW_ORDER_INVERSE, ID_PREVIEW_ORDER_RANDOM));
            break;
        case Qt::Key_R:
            OnCommand(
                pick(ID_PREVIEW_AUTOSIZE_LARGER, ID_PREVIEW_AUTOSIZE_ALWAYS, ID_PREVIEW_AUTOSIZE_NEVER));
            break;
        case Qt::Key_H:
            OnCommand(ID_PREVIEW_ENHANCE);
            break;
        case Qt::Key_Asterisk:
            if (keypad)
                OnCommand(ID_PREVIEW_FIT);
            break;
        case Qt::Key_Plus:
            if (keypad)
                OnCommand(ID_PREVIEW_ZOOM_IN);
            break;
        case Qt::Key_Minus:
            if (keypad)
                OnCommand(ID_PREVIEW_ZOOM_OUT);
            break;
        case Qt::Key_Slash:
            if (keypad)
                OnCommand(ID_PREVIEW_NO_ZOOM);
            break;
        default:
            break;
    }
    // A zoom or pan command can change what lies under a mouse that has not moved.
    UpdatePointer();
}

// In a slide show a left click asks for the next file. Otherwise it starts a drag, which pans an
// image larger than the screen or draws a zoom frame over one that fits.
void C_FullPreviewWnd::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    if (event->button() == Qt::RightButton) {
        if (!m_bSlideShow)
            ShowContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_bSlideShow) {
        StopSlideTimer();
        PostToOwner(PREVIEW_NAV_NEXT);
        return;
    }
    // Run before m_bDragging is set to learn what was pressed, and again at the end to turn the
    // open hand into the grabbing one.
    UpdatePointer();
    m_bDragging = 1;
    m_lastX = pos.x();
    m_lastY = pos.y();
    if (m_pointer == Pointer::Cross) {
        m_bZoomFrame = 1;
        // The frame starts with no size, for which XorZoomFrame draws nothing, so the first erase
        // in mouseMoveEvent also has nothing to remove.
        m_zoomFrame = {pos.x(), pos.y(), pos.x(), pos.y()};
        DrawZoomFrame();
    }
    UpdatePointer();
}

void C_FullPreviewWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    if (m_bDragging) {
        // The capture was lost: as if the button went up.
        if (!(event->buttons() & Qt::LeftButton)) {
            EndDrag();
            return;
        }
        const int dx = pos.x() - m_lastX;
        const int dy = pos.y() - m_lastY;
        m_lastX = pos.x();
        m_lastY = pos.y();
        if (m_bZoomFrame) {
            // Drawing by XOR a second time erases the frame, so this must come before the
            // coordinates change, and the call after the clamping draws it anew.
            DrawZoomFrame();
            // The frame grows evenly around the point pressed: from (500, 400), moving 30 right
            // and 20 down gives 470 to 530 by 380 to 420. Dragging left or up makes the sides
            // cross, which the drawing and EndZoomFrame allow for.
            m_zoomFrame.left -= dx;
            m_zoomFrame.right += dx;
            m_zoomFrame.top -= dy;
            m_zoomFrame.bottom += dy;
            Layout layout;
            // The sides are kept on the picture, as black border cannot be zoomed into. Once one
            // side is held back, the frame's centre moves away from the point pressed.
            if (GetLayout(m_zoom, true, layout)) {
                const int right = layout.dstX + layout.dstW;
                const int bottom = layout.dstY + layout.dstH;
                m_zoomFrame.left = std::clamp<int>(m_zoomFrame.left, layout.dstX, right);
                m_zoomFrame.right = std::clamp<int>(m_zoomFrame.right, layout.dstX, right);
                m_zoomFrame.top = std::clamp<int>(m_zoomFrame.top, layout.dstY, bottom);
                m_zoomFrame.bottom = std::clamp<int>(m_zoomFrame.bottom, layout.dstY, bottom);
            }
            DrawZoomFrame();
        } else {
            SetPan(m_panX + dx, m_panY + dy);
        }
    }
    UpdatePointer();
}

void C_FullPreviewWnd::mouseReleaseEvent(QMouseEvent* event) {
    m_mouse = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_bDragging)
        EndDrag();
}

void C_FullPreviewWnd::EndDrag() {
    if (m_bZoomFrame)
        EndZoomFrame();
    m_bDragging = 0;
    UpdatePointer();
}

// Switches between fitted and actual size: an image at 1.0 or larger than the screen is fitted,
// any other goes to 1.0. Qt delivers the second press here and not to mousePressEvent, so no drag
// begins.
void C_FullPreviewWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    m_mouse = event->position().toPoint();
    if (event->button() != Qt::LeftButton || m_bSlideShow)
        return;
    UpdatePointer();
    if (m_pointer == Pointer::OpenHand || m_zoom == 1.0)
        FitToScreen();
    else
        ZoomKeepCentre(1.0);
}

// Zoom frame

void C_FullPreviewWnd::DrawZoomFrame() {
    XorZoomFrame();
    update();
}

// Draws or erases the frame directly in the back bitmap; calls must come in pairs with the same
// coordinates. A frame of 480x1000 on a 1920x1080 screen has scale min(0.25, 0.93) and appears as
// 480x270.
void C_FullPreviewWnd::XorZoomFrame() {
    if (!m_bBackBuffer)
        return;
    const int frameW = m_zoomFrame.right - m_zoomFrame.left;
    const int frameH = m_zoomFrame.bottom - m_zoomFrame.top;
    if (frameW == 0 && frameH == 0)
        return;
    // The largest rectangle of the screen's proportions inside the frame, with its diagonals.
    const double scale = std::min(std::abs(frameW) / static_cast<double>(m_screenW),
                                  std::abs(frameH) / static_cast<double>(m_screenH));
    const int halfW = static_cast<int>(scale * m_screenW * 0.5);
    const int halfH = static_cast<int>(scale * m_screenH * 0.5);
    const int cx = (m_zoomFrame.left + m_zoomFrame.right) / 2;
    const int cy = (m_zoomFrame.top + m_zoomFrame.bottom) / 2;
    CDC dc;
    dc.SelectObject(&m_backBuffer);
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, RGB(128, 128, 128));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(GetStockBrush(NULL_BRUSH));
    const int oldRop = dc.SetROP2(R2_XORPEN);
    dc.Rectangle(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
    dc.MoveTo(cx - halfW, cy - halfH);
    dc.LineTo(cx + halfW, cy + halfH);
    dc.MoveTo(cx + halfW, cy - halfH);
    dc.LineTo(cx - halfW, cy + halfH);
    // The old brush and pen go back before the local pen is destroyed, and the bitmap is detached
    // so that paintEvent can use it.
    dc.SetROP2(oldRop);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    dc.SelectObject(nullptr);
}

// Erases the frame and zooms into it. Clearing m_bZoomFrame keeps a later paint from drawing it
// again. A click without movement leaves an empty frame and changes nothing.
void C_FullPreviewWnd::EndZoomFrame() {
    DrawZoomFrame();
    m_bZoomFrame = 0;
    RECT frame = m_zoomFrame;
    if (frame.left > frame.right)
        std::swap(frame.left, frame.right);
    if (frame.top > frame.bottom)
        std::swap(frame.top, frame.bottom);
    const int frameW = frame.right - frame.left;
    const int frameH = frame.bottom - frame.top;
    Layout layout;
    if (frameW <= 0 || frameH <= 0 || !GetLayout(m_zoom, true, layout))
        return;
    // The smaller ratio keeps the whole frame visible: 480x270 on 1920x1080 multiplies the zoom by
    // 4, from 0.25 to 1.0.
    const double zoom =
        m_zoom * std::min(static_cast<double>(m_screenW) / frameW, static_cast<double>(m_screenH) / frameH);
    const double newZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The image point under the frame's centre comes to the screen's centre.
    const double cx = (frame.left + frame.right) / 2.0;
    const double cy = (frame.top + frame.bottom) / 2.0;
    // With no pan, a frame centred 100 pixels right of the screen's centre, zoomed from 0.25 to
    // 1.0, needs a pan of -100 * 4 = -400. The clamped zoom is used here because the pan has to
    // match the zoom actually set. SetPan then keeps it within the image.
    const POINT pan = {static_cast<LONG>((m_panX - (cx - m_screenW / 2.0)) * newZoom / m_zoom),
                       static_cast<LONG>((m_panY - (cy - m_screenH / 2.0)) * newZoom / m_zoom)};
    ZoomKeepCentre(newZoom, &pan);
}

// Context menu

QMenu* C_FullPreviewWnd::LoadMenu() {
    if (!m_pMenu)
        m_pMenu = LoadFirstPopup(IDR_FULL_PREVIEW, this);
    return m_pMenu.get();
}

namespace full_preview {
// Brings enabled states and marks up to date, descending into submenus. Actions without a command
// id are left alone. The range tests depend on the numbering of the resource ids, so renumbering
// the auto-size or order commands affects them.
void UpdateMenuItems(QMenu* menu, const C_FullPreviewWnd& window) {
    for (QAction* action : menu->actions()) {
        if (QMenu* popup = action->menu()) {
            UpdateMenuItems(popup, window);
            continue;
        }
        const UINT id = MenuCommandOf(action);
        if (id == 0)
            continue;
        action->setEnabled(window.IsCommandEnabled(id));
        // The auto-size, file-name and order groups carry radio marks.
        const bool radio = (id >= ID_PREVIEW_AUTOSIZE_ALWAYS && id <= ID_PREVIEW_AUTOSIZE_LARGER) ||
                           id == ID_PREVIEW_NAME_NONE || id == ID_PREVIEW_NAME_EXT ||
                           id == ID_PREVIEW_NAME_PATH ||
                           (id >= ID_PREVIEW_ORDER_INVERSE && id <= ID_PREVIEW_ORDER_RANDOM);
        // Must come before setChecked, which Qt ignores on an action that is not checkable.
        action->setCheckable(radio);
        action->setChecked(radio && window.IsCommandChecked(id));
    }
}
}  // namespace full_preview

void C_FullPreviewWnd::ShowContextMenu(const QPoint& globalPos) {
    QMenu* menu = LoadMenu();
    if (!menu)
        return;
    full_preview::UpdateMenuItems(menu, *this);
    // Set while exec blocks, so that UpdatePointer shows the arrow over the menu instead of a hand
    // or cross.
    m_bMenuOpen = 1;
    UpdatePointer();
    menu->exec(globalPos);
    m_bMenuOpen = 0;
    UpdatePointer();
}

// Painting

void C_FullPreviewWnd::Invalidate() {
    m_bSceneDirty = true;
    update();
}

// Paints back to front: black, the image, then the caption over it. The enhanced copy is drawn
// whole because it already holds just the visible part. With no image, the text for the last open
// result stands in the middle.
void C_FullPreviewWnd::RenderScene(CDC& dc) {
    const RECT screen = {0, 0, m_screenW, m_screenH};
    dc.FillRect(screen, GetStockBrush(BLACK_BRUSH));
    const C_Image* image = GetShownImage();
    Layout layout;
    if (image && GetLayout(m_zoom, true, layout)) {
        if (m_pEnhanced && m_pEnhanced->IsValid())
            m_pEnhanced->StretchDrawWhole(&dc, layout.dstX, layout.dstY, layout.dstW, layout.dstH);
        else
            image->StretchDraw(&dc, layout.dstX, layout.dstY, layout.dstW, layout.dstH, layout.srcX,
                               layout.srcYBottom, layout.srcW, layout.srcH);
    } else if (!image) {
        DrawCaption(dc, LoadStr(static_cast<UINT>(m_lastResult)), true);
    }
    DrawCaption(dc, m_caption, false);
}

// Draws black text on a white bar, in the middle of the screen or at its lower edge. The added
// blanks give the bar a margin at both ends. A 300 pixel wide text on a 1920 screen starts at x =
// 810.
void C_FullPreviewWnd::DrawCaption(CDC& dc, const std::string& text, bool centred) {
    if (text.empty())
        return;
    CFont* oldFont = m_captionFont.IsValid() ? dc.SelectObject(&m_captionFont) : nullptr;
    const std::string shown = full_preview::FitPath(dc, " " + text + " ", m_screenW);
    RECT measure = {0, 0, m_screenW, m_screenH};
    dc.DrawText(shown, measure, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    const int textW = std::min<int>(measure.right - measure.left, m_screenW);
    const int textH = measure.bottom - measure.top;
    RECT place;
    place.left = (m_screenW - textW) / 2;
    place.right = place.left + textW;
    place.top = centred ? (m_screenH - textH) / 2 : m_screenH - textH;
    place.bottom = place.top + textH;
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(shown, place, DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont)
        dc.SelectObject(oldFont);
}

void C_FullPreviewWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_bBackBuffer) {
        if (m_bSceneDirty) {
            CDC dc;
            dc.SelectObject(&m_backBuffer);
            RenderScene(dc);
            dc.SelectObject(nullptr);
            m_bSceneDirty = false;
            // A frame being drawn stays on the new picture.
            if (m_bZoomFrame)
                XorZoomFrame();
        }
        painter.drawImage(0, 0, m_backBuffer.GetImage());
        return;
    }
    // Without a back image the scene is drawn for this paint only.
    CBitmap surface;
    std::unique_ptr<CDC> screenDC = CDC::GetScreenDC();
    if (!screenDC ||
        !surface.CreateCompatibleBitmap(screenDC.get(), std::max(1, m_screenW), std::max(1, m_screenH))) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    CDC dc;
    dc.SelectObject(&surface);
    RenderScene(dc);
    dc.SelectObject(nullptr);
    painter.drawImage(0, 0, surface.GetImage());
}

// Releases the order and the back bitmap before the window is deleted. With the order empty
// GetFileIndex answers -1, and with m_bBackBuffer cleared neither painting nor the zoom frame
// touches the deleted bitmap.
void C_FullPreviewWnd::closeEvent(QCloseEvent* event) {
    StopSlideTimer();
    m_order.clear();
    m_order.shrink_to_fit();
    m_count = 0;
    m_backBuffer.DeleteObject();
    m_bBackBuffer = false;
    event->accept();
}
