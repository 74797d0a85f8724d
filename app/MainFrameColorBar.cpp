// The colour bar: creation, refresh, the colours it keeps, picking with the
// mouse, its owner-drawn items and its commands.

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <algorithm>
#include <cstdio>

#include "app/ColorBar.h"
#include "app/MainFrame.h"
#include "common/ColorModels.h"
#include "common/Settings.h"
#include "common/ui/WindowHelpers.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "jobs/ui/EditorView.h"
#include "paint/ImageLibrary.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FrameControl.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/PointerModes.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"

namespace {

// Draws the soft edge around the item and leaves the rectangle inside it;
// false when nothing is left inside.
bool DrawEdgeAround(CDC* dc, RECT& rect, UINT edge) {
    // BF_ADJUST is not among the flags, so the rectangle is inset by hand, one pixel on each side.
    // A 3 by 3 item keeps one pixel, a 2 by 2 item keeps none and gives false.
    DrawEdge(dc, &rect, edge, BF_SOFT | BF_RECT);
    rect.left += 1;
    rect.top += 1;
    rect.right -= 1;
    rect.bottom -= 1;
    return rect.right > rect.left && rect.bottom > rect.top;
}

// The row handed to GetToolCursorHandle for the cursor shown over the colour field.
constexpr int kColorPickerRow = 15;
// The formulas in MakeSpectrumImage are written for exactly this size, 128 by 256. Changing either
// number means reworking them too, while DrawColorField scales from whatever stands here.
constexpr int kSpectrumWidth = 128;
constexpr int kSpectrumHeight = 256;
// A scroll bar's arrow button, the size of the style buttons' pop-up zone.
constexpr int kScrollArrowSize = 16;

// The controls shown only while the bar has an image.
constexpr int kImageOnlyControls[] = {IDC_COLORBAR_HSL,
                                      IDC_COLORBAR_CHANNEL1_LABEL,
                                      IDC_COLORBAR_CHANNEL2_LABEL,
                                      IDC_COLORBAR_CHANNEL3_LABEL,
                                      IDC_COLORBAR_HEX,
                                      IDC_COLORBAR_CHANNEL1,
                                      IDC_COLORBAR_CHANNEL2,
                                      IDC_COLORBAR_CHANNEL3,
                                      IDC_COLORBAR_SEPARATOR,
                                      IDC_COLORBAR_STYLES_LABEL,
                                      IDC_COLORBAR_TEXTURES_LABEL,
                                      IDC_COLORBAR_LOCK};

// The word keeps red in bits 16 to 23 and blue in the low byte, a COLORREF the other way round.
// The word 0x00FF8000 is red 255, green 128, blue 0 and becomes the COLORREF 0x000080FF.
COLORREF BgrWordToColorRef(DWORD word) {
    return RGB((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
}

// The inverse of BgrWordToColorRef. The top byte of the result is zero.
DWORD ColorRefToBgrWord(COLORREF color) {
    return (static_cast<DWORD>(GetRValue(color)) << 16) | (static_cast<DWORD>(GetGValue(color)) << 8) |
           GetBValue(color);
}

COLORREF QuadColor(const RGBQUAD& quad) {
    return RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
}

void FillRectColor(CDC* dc, const RECT& rect, COLORREF color) {
    CBrush brush;
    brush.CreateSolidBrush(color);
    dc->FillRect(rect, &brush);
}

// Handles labels and buttons alike. An id with no widget, or a widget of another kind, is passed
// over silently because both casts then give null.
void SetItemText(ColorBar* bar, int id, const char* text) {
    QWidget* item = bar->GetItem(id);
    if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(QString::fromLatin1(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(item))
        button->setText(QString::fromLatin1(text));
}

// A one-pixel black arrow head at (x, y) pointing left (-1) or right (+1),
// up (-2) or down (+2).
void ArrowHead(CDC* dc, int x, int y, int direction) {
    // The tip lies at (x, y) and each step back from it widens the stroke by one pixel on both
    // sides, giving lengths 1, 3, 5 and 7. LineTo leaves out its end point, hence the + 1.
    for (int i = 0; i < 4; ++i) {
        if (direction == 1 || direction == -1) {
            const int column = x - direction * i;
            dc->MoveTo(column, y - i);
            dc->LineTo(column, y + i + 1);
        } else {
            // Halving turns 2 and -2 into a step of one row. For +2 the rows climb from the tip,
            // so the head points down.
            const int row = y - (direction / 2) * i;
            dc->MoveTo(x - i, row);
            dc->LineTo(x + i + 1, row);
        }
    }
}

// Draws a double-headed arrow in black: a straight one through the middle, or a bent one whose two
// heads both point down.
void DrawSwapArrow(CDC* dc, const RECT& rect, bool bent) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    const int left = rect.left + 2;
    // A RECT excludes its right and bottom edges, so 3 here matches 2 on the other side. In an
    // item 20 wide the line runs from 2 to 17, with two pixels free at each end.
    const int right = rect.right - 3;
    const int top = rect.top + 2;
    const int bottom = rect.bottom - 3;
    if (!bent) {
        const int y = (rect.top + rect.bottom) / 2;
        dc->MoveTo(left, y);
        dc->LineTo(right + 1, y);
        ArrowHead(dc, left, y, -1);
        ArrowHead(dc, right, y, 1);
    } else {
        // From the left side up and over to the right side, heads at both ends.
        dc->MoveTo(left, bottom);
        dc->LineTo(left, top);
        dc->LineTo(right, top);
        dc->LineTo(right, bottom + 1);
        ArrowHead(dc, left, bottom, 2);
        ArrowHead(dc, right, bottom, 2);
    }
    // The local pen must be out of the DC before it is destroyed at the end of this function.
    dc->SelectObject(old);
}

// A CCmdUI that shows its calls on a button of the bar.
class ButtonCmdUI : public CCmdUI {
public:
    // The button is borrowed, not owned, and must outlive this object. UpdateColorBarControls
    // makes one on the stack for each button it updates.
    ButtonCmdUI(UINT id, QAbstractButton* button) : CCmdUI(id), m_pButton(button) {}
    void Enable(BOOL on = TRUE) override {
        CCmdUI::Enable(on);
        m_pButton->setEnabled(on != FALSE);
    }
    // The base class gets the state in either case; the widget follows only when it is checkable.
    void SetCheck(int check = 1) override {
        CCmdUI::SetCheck(check);
        if (m_pButton->isCheckable())
            m_pButton->setChecked(check != 0);
    }

private:
    QAbstractButton* m_pButton;
};

}  // namespace

// Fills a 24-bit picture with hue running down the rows and lightness and saturation across the
// columns. False means that the image could not be created.
bool CMainFrame::MakeSpectrumImage(C_Image& image) {
    if (!image.Create(kSpectrumWidth, kSpectrumHeight, true, nullptr, 0))
        return false;
    for (int y = 0; y < kSpectrumHeight; ++y) {
        BYTE* pixel = image.GetPixelAddress(0, y);
        // Row 0 has hue 0, row 128 hue 120 and row 255 hue 239, so the top of the 240 scale is not
        // reached and no hue repeats row 0.
        const int hue = 240 * y / 256;
        for (int x = 0; x < kSpectrumWidth; ++x, pixel += 3) {
            // Lightness climbs to 240 at column 64 and falls again: column 32 gives 120, column 65
            // gives 236 and column 127 gives 3. Dividing last keeps the fractions of the slope.
            const int lightness = x <= 64 ? 480 * x / 128 : (61440 - 480 * x) / 128;
            // Saturation climbs over the whole width, from 0 in column 0 to 240 in column 127.
            const int saturation = 240 * x / 127;
            int red = 0;
            int green = 0;
            int blue = 0;
            HlsToRgb(hue, saturation, lightness, red, green, blue);
            // Pixels are three bytes long in the order blue, green, red, which is why the pointer
            // advances by 3.
            pixel[0] = static_cast<BYTE>(blue);
            pixel[1] = static_cast<BYTE>(green);
            pixel[2] = static_cast<BYTE>(red);
        }
    }
    return true;
}

// Returns 0 on success and -1 when the spectrum cannot be made, in which case no bar exists. The
// spectrum comes first because DrawColorField reads it without testing for null.
int CMainFrame::CreateColorBar() {
    if (!m_pSpectrum) {
        m_pSpectrum = std::make_unique<C_Image>();
        if (!MakeSpectrumImage(*m_pSpectrum))
            return -1;
    }
    auto* bar = new ColorBar(this);
    bar->hslMode = ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_PAL_CODING, 0) != 0;
    bar->hexMode = ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_PAL_BASE, 0) != 0;
    // The drawing colours are carried over from the words in m_trueColors, and the value display
    // starts out with the foreground until something is picked.
    bar->foregroundColor = BgrWordToColorRef(m_trueColors.foreground);
    bar->backgroundColor = BgrWordToColorRef(m_trueColors.background);
    bar->currentColor = bar->foregroundColor;
    bar->FitFieldToCells();
    bar->setWindowTitle(QString::fromStdString(LoadStrLine(ID_VIEW_COLOR_BAR, 2)));
    bar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Must be set before SetColorBarImage below, which returns at once when there is no bar.
    m_pColorBar = bar;
    // Owner-drawn items report here with their control id, and OnDrawItem sorts them. TRUE tells
    // the sender that the message was handled.
    SetMessageHandler(this, WM_DRAWITEM, [this](WPARAM id, LPARAM item) {
        OnDrawItem(static_cast<int>(id), reinterpret_cast<DRAWITEMSTRUCT*>(item));
        return LRESULT(TRUE);
    });
    RegisterColorBarCommands();
    if (auto* lock = qobject_cast<QAbstractButton*>(bar->GetItem(IDC_COLORBAR_LOCK))) {
        // Checkable has to come first, since Qt ignores setChecked on a button that cannot be
        // checked.
        lock->setCheckable(true);
        lock->setChecked(GetLockFillStyles() != 0);
    }
    addDockWidget(Qt::RightDockWidgetArea, bar);
    // The bar starts without an image and without following the view. It stays that way until
    // RefreshColorBar or another SetColorBarImage call.
    SetColorBarImage(nullptr);
    // Hands the keyboard focus to the active child window once the bar is docked.
    if (QWidget* child = MDIGetActive())
        child->setFocus();
    return 0;
}

// The handlers run later and use m_pColorBar as it is then, most of them without a null test, so
// the bar must exist for as long as its commands can arrive.
void CMainFrame::RegisterColorBarCommands() {
    OnCommandId(IDC_COLORBAR_FOREGROUND, [this] { OnColorSwatch(true); });
    OnCommandId(IDC_COLORBAR_BACKGROUND, [this] { OnColorSwatch(false); });
    // The field's own command does nothing; its picks come through the OnColorField mouse methods.
    OnCommandId(IDC_COLORBAR_FIELD, [] {});
    // Redrawing the value item is enough here, because DrawColorValue derives the button's caption
    // and the numbers from hexMode. The HSL command below relies on the same.
    OnCommandId(IDC_COLORBAR_HEX, [this] {
        m_pColorBar->hexMode = !m_pColorBar->hexMode;
        WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_PAL_BASE, m_pColorBar->hexMode ? 1 : 0);
        m_pColorBar->RedrawItem(IDC_COLORBAR_VALUE);
    });
    OnCommandId(IDC_COLORBAR_HSL, [this] {
        m_pColorBar->hslMode = !m_pColorBar->hslMode;
        WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_PAL_CODING, m_pColorBar->hslMode ? 1 : 0);
        m_pColorBar->RedrawItem(IDC_COLORBAR_VALUE);
    });
    OnCommandId(IDC_COLORBAR_LOCK, [this] {
        auto* lock = qobject_cast<QAbstractButton*>(m_pColorBar->GetItem(IDC_COLORBAR_LOCK));
        // The setting is taken from the button's check state, not flipped, so the two cannot drift
        // apart. A missing button counts as unlocked.
        const bool locked = lock && lock->isChecked();
        SetLockFillStyles(locked ? 1 : 0);
        // Unlocking brings back the fill styles of the current tool and redraws their four
        // buttons. Locking leaves the working styles as they are.
        if (!locked) {
            LoadToolFillStyles(GetCurrentTool());
            InvalidateStyleButtons();
        }
    });
    OnUpdateCommandUI(IDC_COLORBAR_LOCK, [this](CCmdUI* ui) {
        ui->SetCheck(GetLockFillStyles() ? 1 : 0);
        ui->Enable(TRUE);
    });
    OnCommandId(IDC_COLORBAR_SWAP_TEXTURES, [this] { SwapTextures(); });
    // The style pop-up: solid colour, gradient, pattern.
    // Gradient: the last gradient kind chosen.
    auto setKind = [this](bool gradient, FillKind kind) {
        // Element 0 of the working styles is the foreground and element 1 the background, here and
        // in the setters below. m_bStylePopupForeground tells which of them the pop-up belongs to.
        C_FillStyle& style = GetWorkingFillStyles()[m_bStylePopupForeground ? 0 : 1];
        if (gradient) {
            style.kind = style.gradientKind;
        } else {
            // Kinds above kFillTexture are gradients. The one in use is saved before it is
            // overwritten, so that choosing gradient later restores it.
            if (style.kind > kFillTexture)
                style.gradientKind = style.kind;
            style.kind = kind;
        }
        m_pColorBar->RedrawItem(m_bStylePopupForeground ? IDC_COLORBAR_FOREGROUND_STYLE
                                                        : IDC_COLORBAR_BACKGROUND_STYLE);
    };
    // The helper is captured by copy, because the local variable is gone by the time a command
    // runs. For the gradient command the second argument is ignored.
    OnCommandId(ID_STYLE_SOLID_COLOR, [setKind] { setKind(false, kFillColor); });
    OnCommandId(ID_STYLE_GRADIENT, [setKind] { setKind(true, kFillColor); });
    OnCommandId(ID_STYLE_PATTERN, [setKind] { setKind(false, kFillPattern); });
    // The texture pop-up: the sign of the index tells whether it is used.
    OnCommandId(ID_TEXTURE_USE, [this] {
        int& index = GetWorkingFillStyles()[m_bStylePopupForeground ? 0 : 1].textureIndex;
        // A negative index remembers a texture that is switched off: -5 becomes 5 again. Zero
        // means that none was chosen yet and becomes 1, while a positive index stays.
        if (index <= 0)
            index = index == 0 ? 1 : -index;
        m_pColorBar->RedrawItem(m_bStylePopupForeground ? IDC_COLORBAR_FOREGROUND_TEXTURE
                                                        : IDC_COLORBAR_BACKGROUND_TEXTURE);
    });
    OnCommandId(ID_TEXTURE_NONE, [this] {
        int& index = GetWorkingFillStyles()[m_bStylePopupForeground ? 0 : 1].textureIndex;
        // Turning 5 into -5 switches the texture off but keeps the choice for ID_TEXTURE_USE. Zero
        // and negative values are unchanged.
        if (index >= 0)
            index = -index;
        m_pColorBar->RedrawItem(m_bStylePopupForeground ? IDC_COLORBAR_FOREGROUND_TEXTURE
                                                        : IDC_COLORBAR_BACKGROUND_TEXTURE);
    });
}

void CMainFrame::RefreshColorBar() {
    if (!m_pColorBar)
        return;
    // The order matters: SetColorBarImage clears followsView, so the flag has to be set after the
    // call.
    SetColorBarImage(GetActivePaintImage());
    m_pColorBar->followsView = true;
}

// Most methods here go through this before touching bar->image. While the bar follows the view, it
// moves the bar to the active image first, so the call can replace the image, the palette and both
// indexes.
C_Image* CMainFrame::GetColorBarImage() {
    ColorBar* bar = m_pColorBar;
    if (!bar)
        return nullptr;
    // The kept pointer is only compared, not read through, so an image that has since been closed
    // does no harm at this point.
    if (bar->followsView && bar->image != GetActivePaintImage())
        RefreshColorBar();
    return bar->image;
}

// Tells whether bar->image may be used as it stands. Unlike GetColorBarImage it refreshes nothing,
// which lets const methods call it.
bool CMainFrame::IsColorBarImageCurrent() const {
    return m_pColorBar && m_pColorBar->image &&
           (!m_pColorBar->followsView || m_pColorBar->image == GetActivePaintImage());
}

BOOL CMainFrame::IsActiveViewPaintingLayerPixels() const {
    C_LayeredImage* image = GetActiveLayeredImage();
    return image ? image->IsPaintingOnLayerPixels() : FALSE;
}

// Makes the image the one the bar shows and picks into, and stops following the view. An invalid
// image is treated like nullptr. The bar keeps a bare pointer, so the image must stay alive while
// it is set.
void CMainFrame::SetColorBarImage(C_Image* image) {
    ColorBar* bar = m_pColorBar;
    if (!bar)
        return;
    bar->followsView = false;
    bar->image = image != nullptr && image->IsValid() ? image : nullptr;
    if (bar->image) {
        bar->paletteCount = bar->image->GetColorCount();
        // The bar's colours are pushed into the image, so the drawing colours stay the same when
        // the user moves between images. The indexes are read back afterwards, as they are the
        // image's own answer to those colours.
        bar->image->SetForegroundColor(bar->foregroundColor);
        bar->image->SetBackgroundColor(bar->backgroundColor);
        bar->foregroundIndex = bar->image->GetForegroundIndex();
        bar->backgroundIndex = bar->image->GetBackgroundIndex();
        // Cleared first, so entries the copy does not fill are black and not left over from the
        // previous image.
        bar->palette.fill(RGBQUAD{0, 0, 0, 0});
        bar->image->CopyPaletteTo(bar->palette.data(), 256);
        // An index left from a larger palette is pulled into range: 200 becomes 15 with 16
        // colours, and 0 when the image has no palette.
        bar->hoveredIndex = std::clamp(bar->hoveredIndex, 0, std::max(0, bar->paletteCount - 1));
    } else {
        // Any count of 0 or less reads as "no palette" in the tests below; -1 goes with having no
        // image.
        bar->paletteCount = -1;
    }
    if (auto* lock = qobject_cast<QAbstractButton*>(bar->GetItem(IDC_COLORBAR_LOCK)))
        lock->setChecked(GetLockFillStyles() != 0);
    bar->widget()->update();
    for (QWidget* child : bar->widget()->findChildren<QWidget*>())
        child->update();
}

// Takes the colours from the best source at hand: fixed white on black outside normal mode, then
// the bar's image, then the bar itself, and the words in m_trueColors when there is no bar.
void CMainFrame::GetCurrentColors(COLORREF& foreground, COLORREF& background) const {
    if (!m_bNormalMode) {
        foreground = 0xFFFFFF;
        background = 0;
    } else if (IsColorBarImageCurrent()) {
        foreground = m_pColorBar->image->GetForegroundColor();
        background = m_pColorBar->image->GetBackgroundColor();
    } else if (m_pColorBar) {
        foreground = m_pColorBar->foregroundColor;
        background = m_pColorBar->backgroundColor;
    } else {
        foreground = BgrWordToColorRef(m_trueColors.foreground);
        background = BgrWordToColorRef(m_trueColors.background);
    }
}

// Gives another image the current drawing colours. A null or invalid image is left alone.
void CMainFrame::SetImageColors(C_Image* image) const {
    if (!image || !image->IsValid())
        return;
    COLORREF foreground = 0;
    COLORREF background = 0;
    GetCurrentColors(foreground, background);
    image->SetForegroundColor(foreground);
    image->SetBackgroundColor(background);
}

// While a listener is set, picks with the mouse are posted to it as UM_COLOR_PICKED and leave the
// drawing colours as they are. Passing nullptr ends this.
void CMainFrame::SetColorPickListener(QWidget* listener) {
    m_pColorPickListener = listener;
}

QWidget* CMainFrame::GetColorPickListener() const {
    return m_pColorPickListener.data();
}

// Keeps the bar's colour and the word in m_trueColors in step. It neither touches the image nor
// tests for a bar, so callers must have done both.
void CMainFrame::SetBarDrawingColor(bool foreground, COLORREF color) {
    if (foreground) {
        m_pColorBar->foregroundColor = color;
        m_trueColors.foreground = ColorRefToBgrWord(color);
    } else {
        m_pColorBar->backgroundColor = color;
        m_trueColors.background = ColorRefToBgrWord(color);
    }
    m_pColorBar->RedrawItem(foreground ? IDC_COLORBAR_FOREGROUND : IDC_COLORBAR_BACKGROUND);
}

void CMainFrame::OnColorSwatch(bool foreground) {
    ColorBar* bar = m_pColorBar;
    if (!GetColorBarImage())
        return;
    COLORREF color = foreground ? bar->image->GetForegroundColor() : bar->image->GetBackgroundColor();
    if (m_pColorPickListener) {
        // A click on a swatch sends 0 as the second parameter, whereas picks from ShowPickedColor
        // carry 1 in its low word.
        PostMessage(m_pColorPickListener, UM_COLOR_PICKED, color, 0);
        return;
    }
    // The swatch's colour goes in as the starting value and the chosen one comes back in the same
    // variable. Cancelling changes nothing.
    if (!PickColor(color, this))
        return;
    // The image is looked up again because the bar may have changed while the dialog was open.
    if (bar->image) {
        if (foreground)
            bar->image->SetForegroundColor(color);
        else
            bar->image->SetBackgroundColor(color);
    }
    SetBarDrawingColor(foreground, color);
}

// Sets both colours from outside the bar. Without an image the bar and m_trueColors still take
// them, and SetColorBarImage passes them on to the next image.
void CMainFrame::SetColorBarDrawingColors(COLORREF foreground, COLORREF background) {
    ColorBar* bar = m_pColorBar;
    if (!bar)
        return;
    if (GetColorBarImage()) {
        bar->image->SetForegroundColor(foreground);
        bar->image->SetBackgroundColor(background);
        // The image decides which palette entries stand for the new colours, so the indexes are
        // read after the colours are set.
        bar->foregroundIndex = bar->image->GetForegroundIndex();
        bar->backgroundIndex = bar->image->GetBackgroundIndex();
    }
    SetBarDrawingColor(true, foreground);
    SetBarDrawingColor(false, background);
}

void CMainFrame::SwapTextures() {
    C_FillStyle* styles = GetWorkingFillStyles();
    // The sign travels with the index, so whether a texture is used is swapped as well: 3 and -5
    // become -5 and 3.
    std::swap(styles[0].textureIndex, styles[1].textureIndex);
    if (m_pColorBar) {
        m_pColorBar->RedrawItem(IDC_COLORBAR_FOREGROUND_TEXTURE);
        m_pColorBar->RedrawItem(IDC_COLORBAR_BACKGROUND_TEXTURE);
    }
}

// Changes the pattern but not the kind of fill, so the new pattern does not by itself switch the
// style to patterns. It works without a bar too.
void CMainFrame::SetGlobalPatternIndex(bool foreground, int index) {
    GetWorkingFillStyles()[foreground ? 0 : 1].patternIndex = index;
    if (m_pColorBar)
        m_pColorBar->RedrawItem(foreground ? IDC_COLORBAR_FOREGROUND_STYLE : IDC_COLORBAR_BACKGROUND_STYLE);
}

// The index is stored with its sign, which the texture pop-up reads as used or switched off.
void CMainFrame::SetGlobalTextureIndex(bool foreground, int index) {
    GetWorkingFillStyles()[foreground ? 0 : 1].textureIndex = index;
    if (m_pColorBar)
        m_pColorBar->RedrawItem(foreground ? IDC_COLORBAR_FOREGROUND_TEXTURE
                                           : IDC_COLORBAR_BACKGROUND_TEXTURE);
}

void CMainFrame::InvalidateStyleButtons() {
    if (!m_pColorBar)
        return;
    for (int id : {IDC_COLORBAR_FOREGROUND_STYLE, IDC_COLORBAR_BACKGROUND_STYLE,
                   IDC_COLORBAR_FOREGROUND_TEXTURE, IDC_COLORBAR_BACKGROUND_TEXTURE})
        m_pColorBar->RedrawItem(id);
}

void CMainFrame::UpdateColorBarControls() {
    // A hidden bar is skipped.
    if (!m_pColorBar || !m_pColorBar->isVisible())
        return;
    // Only what an update handler asks for changes; the rest keep their state.
    for (QAbstractButton* button : m_pColorBar->widget()->findChildren<QAbstractButton*>()) {
        const int id = GetDlgCtrlID(button);
        // Buttons without a positive id belong to no command and cannot be updated.
        if (id <= 0)
            continue;
        ButtonCmdUI ui(static_cast<UINT>(id), button);
        ui.DoUpdate(this, false);
    }
}

// Tests the mouse against the arrow zone that DrawStyleButton last recorded, in the coordinates of
// the control. The right and bottom edges are outside. The screen point is optional and is written
// only when the result is TRUE.
BOOL CMainFrame::IsCursorInPopupZone(UINT controlId, POINT* screenPoint) const {
    QWidget* control = m_pColorBar ? m_pColorBar->GetItem(static_cast<int>(controlId)) : nullptr;
    if (!control)
        return FALSE;
    const QPoint global = QCursor::pos();
    const QPoint local = control->mapFromGlobal(global);
    if (local.x() < m_popupZone.left || local.x() >= m_popupZone.right || local.y() < m_popupZone.top ||
        local.y() >= m_popupZone.bottom)
        return FALSE;
    if (screenPoint)
        *screenPoint = POINT{global.x(), global.y()};
    return TRUE;
}

QCursor CMainFrame::GetColorBarFieldCursor() const {
    QCursor* picker = IsColorBarImageCurrent() ? GetToolCursorHandle(kColorPickerRow) : nullptr;
    // The plain arrow also stands in when the tool has no cursor.
    return picker ? *picker : QCursor(Qt::ArrowCursor);
}

// Shows a colour in the value item and, while a listener waits and a button is down, posts it
// there. It reads m_colorPickButtons, so the mouse methods store the buttons before calling. The
// bar must exist.
void CMainFrame::ShowPickedColor(COLORREF color) {
    ColorBar* bar = m_pColorBar;
    bar->currentColor = color;
    bar->RedrawItem(IDC_COLORBAR_VALUE, true);
    if (!m_pColorPickListener)
        return;
    // The low word is 1 and the high word is the palette index, so foreground index 7 gives
    // 0x00070001. With both buttons down the left one wins.
    if (m_colorPickButtons & Qt::LeftButton)
        PostMessage(m_pColorPickListener, UM_COLOR_PICKED, color,
                    MAKELONG(1, static_cast<WORD>(bar->foregroundIndex)));
    else if (m_colorPickButtons & Qt::RightButton)
        PostMessage(m_pColorPickListener, UM_COLOR_PICKED, color,
                    MAKELONG(1, static_cast<WORD>(bar->backgroundIndex)));
}

void CMainFrame::OnColorFieldMouseMove(QPoint globalPos, Qt::MouseButtons buttons) {
    ColorBar* bar = m_pColorBar;
    m_colorPickButtons = buttons;
    ShowPickedColor(bar->currentColor);
    if (!GetColorBarImage())
        return;
    const bool hasPalette = bar->paletteCount > 0;
    // The mouse may be dragged from one item to another while the button is held, so the global
    // point is tried against the field and both swatches. Outside all three the last colour stays.
    for (int id : {IDC_COLORBAR_FIELD, IDC_COLORBAR_FOREGROUND, IDC_COLORBAR_BACKGROUND}) {
        QWidget* item = bar->GetItem(id);
        const QPoint point = item->mapFromGlobal(globalPos);
        if (!item->rect().contains(point))
            continue;
        COLORREF color = 0;
        // Over a swatch the hovered index becomes that colour's index, so it
        // stays an entry of the palette.
        int index = bar->hoveredIndex;
        if (id == IDC_COLORBAR_FOREGROUND) {
            color = bar->image->GetForegroundColor();
            index = bar->image->GetForegroundIndex();
        } else if (id == IDC_COLORBAR_BACKGROUND) {
            color = bar->image->GetBackgroundColor();
            index = bar->image->GetBackgroundIndex();
        } else if (hasPalette) {
            // Cells lie in rows of eight. With cells of 12 by 10, the point (30, 25) is column 2
            // of row 2, index 18. Cells past the last colour count as entry 0, matching how
            // DrawColorField paints them.
            index = point.x() / bar->cellWidth + point.y() / bar->cellHeight * 8;
            if (index >= bar->paletteCount)
                index = 0;
            color = QuadColor(bar->palette[static_cast<size_t>(index)]);
        } else {
            const QImage& drawn = bar->drawnSpectrum;
            // Nothing has been drawn to read from yet. The break leaves the loop, and the pick
            // below goes on with the current colour.
            if (drawn.isNull())
                break;
            // Points on the edge around the picture take its nearest pixel: with the origin at 1,
            // x = 0 gives -1 and is clamped to 0.
            const int x = std::clamp(point.x() - bar->spectrumOrigin.x, 0, drawn.width() - 1);
            const int y = std::clamp(point.y() - bar->spectrumOrigin.y, 0, drawn.height() - 1);
            const QRgb pixel = drawn.pixel(x, y);
            color = RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
        // The index is compared as well, because two palette entries can hold the same colour and
        // still be different picks.
        if (color != bar->currentColor || (hasPalette && index != bar->hoveredIndex)) {
            bar->hoveredIndex = index;
            ShowPickedColor(color);
        }
        break;
    }
    ApplyColorPick();
}

void CMainFrame::OnColorFieldButtonDown(bool left, Qt::MouseButtons buttons) {
    ColorBar* bar = m_pColorBar;
    m_colorPickButtons = buttons;
    // With a listener the press only records the hovered index and reports the colour. The index
    // must be set before ShowPickedColor, which posts it.
    if (m_pColorPickListener) {
        if (left)
            bar->foregroundIndex = bar->hoveredIndex;
        else
            bar->backgroundIndex = bar->hoveredIndex;
        ShowPickedColor(bar->currentColor);
        return;
    }
    // A second button pressed during a pick is ignored, so the target stays with the first one.
    if (m_bColorPicking)
        return;
    m_bPickLeftButton = left;
    m_bColorPicking = true;
    // Target 0 is the foreground, 1 the background and -1 means that no pick is under way.
    // ApplyColorPick depends on these values.
    bar->pickTarget = left ? 0 : 1;
    ApplyColorPick();
}

void CMainFrame::OnColorFieldButtonUp(bool left, Qt::MouseButtons buttons) {
    m_colorPickButtons = buttons;
    if (m_pColorPickListener) {
        ShowPickedColor(m_pColorBar->currentColor);
        return;
    }
    // Only the button that started the pick ends it; releasing the other one during the drag
    // changes nothing.
    if (m_bColorPicking && left == m_bPickLeftButton) {
        m_bColorPicking = false;
        m_pColorBar->pickTarget = -1;
    }
}

// The page editor's view: a view showing the colour picker picks into the
// foreground (left) or the background (right) and holds the mouse until that
// button goes up. A press whose release a menu or dialog of the view took
// (the objects menu, the property sheet) is no longer held: it neither picks
// nor takes the mouse, which no release would give back.
void CMainFrame::BeginEditorColorPick(BOOL left, CView* view) {
    // One pick at a time, shared with the colour field through the same flag.
    if (m_bColorPicking)
        return;
    m_bPickLeftButton = left != FALSE;
    const Qt::MouseButton button = left ? Qt::LeftButton : Qt::RightButton;
    auto* editor = dynamic_cast<C_EditorView*>(view);
    if (editor && m_pColorBar && (QGuiApplication::mouseButtons() & button) &&
        editor->GetMouseMode(nullptr, nullptr) == kPointerDropper) {
        // Grabbing the mouse keeps moves and the release coming to the view when the pointer
        // leaves it. EndEditorColorPick gives it back.
        editor->grabMouse();
        m_pEditorPickView = editor;
        m_bColorPicking = true;
        m_pColorBar->pickTarget = left ? 0 : 1;
        ApplyColorPick();
    }
    // A listener is told the current colour whether or not a pick has begun above.
    if (m_pColorPickListener && m_pColorBar)
        ShowPickedColor(m_pColorBar->currentColor);
}

void CMainFrame::EndEditorColorPick(BOOL left, CView* view) {
    if (!m_bColorPicking || (left != FALSE) != m_bPickLeftButton)
        return;
    // The pick's state is cleared before the mouse is released. The release is made only if this
    // view really holds the grab, so another widget's grab is not disturbed.
    EndEditorPick();
    if (view && QWidget::mouseGrabber() == view)
        view->releaseMouse();
}

// Resets the state of a pick without releasing the mouse, which is left to the caller. It may run
// without a bar.
void CMainFrame::EndEditorPick() {
    m_bColorPicking = false;
    m_pEditorPickView = nullptr;
    if (m_pColorBar) {
        m_pColorBar->pickTarget = -1;
        m_pColorBar->RedrawItem(IDC_COLORBAR_FIELD);
    }
}

void CMainFrame::OnColorFieldDoubleClick(bool) {
    ColorBar* bar = m_pColorBar;
    if (m_pColorPickListener) {
        ShowPickedColor(bar->currentColor);
        return;
    }
    // A double click edits a palette entry, which needs an image in the bar and a view that is
    // painting on layer pixels.
    if (!GetColorBarImage() || !IsActiveViewPaintingLayerPixels())
        return;
    QWidget* field = bar->GetItem(IDC_COLORBAR_FIELD);
    const QPoint point = field->mapFromGlobal(QCursor::pos());
    if (!field->rect().contains(point))
        return;
    // The cell as a pick reads it; a grey image's entries are its table too.
    int index = point.x() / bar->cellWidth + point.y() / bar->cellHeight * 8;
    if (index >= bar->paletteCount)
        index = 0;
    COLORREF color = QuadColor(bar->palette[static_cast<size_t>(index)]);
    if (!PickColor(color, this))
        return;
    // The image's palette and any drawing colour using this entry are changed first, so the redraw
    // that follows shows the new colour.
    ChangePaletteEntry(index, color);
    InvalidateActiveImage();
}

// Carries the current colour to whichever target is being picked. Mouse moves call it as well, so
// a drag updates the drawing colour as it goes.
void CMainFrame::ApplyColorPick() {
    ColorBar* bar = m_pColorBar;
    if (!bar || !GetColorBarImage())
        return;
    const bool hasPalette = bar->paletteCount > 0;
    // With no pick under way nothing is assigned; the foreground swatch is merely redrawn.
    if (bar->pickTarget != 0 && bar->pickTarget != 1) {
        bar->RedrawItem(IDC_COLORBAR_FOREGROUND);
        return;
    }
    const bool foreground = bar->pickTarget == 0;
    // The listener has its colour from ShowPickedColor already. Here only the bar's index follows,
    // and the image keeps its colours.
    if (m_pColorPickListener) {
        if (hasPalette)
            (foreground ? bar->foregroundIndex : bar->backgroundIndex) = bar->hoveredIndex;
        return;
    }
    // The index is set as such and not just the colour, since equal colours can occur in several
    // entries.
    if (hasPalette) {
        if (foreground)
            bar->image->SetForegroundIndex(bar->hoveredIndex);
        else
            bar->image->SetBackgroundIndex(bar->hoveredIndex);
        (foreground ? bar->foregroundIndex : bar->backgroundIndex) = bar->hoveredIndex;
    }
    if (foreground)
        bar->image->SetForegroundColor(bar->currentColor);
    else
        bar->image->SetBackgroundColor(bar->currentColor);
    SetBarDrawingColor(foreground, bar->currentColor);
}

// Replaces one palette entry, both in the bar's copy and in the image. Without an image, or with
// an index outside the 256 entries of the table, nothing happens.
void CMainFrame::ChangePaletteEntry(int index, COLORREF color) {
    ColorBar* bar = m_pColorBar;
    if (!bar || !GetColorBarImage() || index < 0 || index > 255)
        return;
    RGBQUAD& entry = bar->palette[static_cast<size_t>(index)];
    // An RGBQUAD lists blue first, then green and red, so the channels are given in that order.
    entry = RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
    if (bar->paletteCount > 0)
        bar->image->SetPalette(bar->palette.data(), bar->paletteCount, true);
    // Our surfaces hold every colour, so no GDI palette is rebuilt for drawing.
    const int foregroundIndex = bar->paletteCount > 0 ? bar->image->GetForegroundIndex() : 0;
    const int backgroundIndex = bar->paletteCount > 0 ? bar->image->GetBackgroundIndex() : 0;
    // A drawing colour that uses the changed entry follows it. The two tests are separate because
    // foreground and background may share one index.
    if (index == foregroundIndex) {
        bar->image->SetForegroundColor(color);
        SetBarDrawingColor(true, color);
    }
    if (index == backgroundIndex) {
        bar->image->SetBackgroundColor(color);
        SetBarDrawingColor(false, color);
    }
    ShowPickedColor(color);
    bar->RedrawItem(IDC_COLORBAR_FIELD);
}

void CMainFrame::OnDrawItem(int controlId, DRAWITEMSTRUCT* item) {
    if (!item || !item->pDC || item->CtlType == ODT_COMBOBOX)  // the combos draw themselves
        return;
    // The path gauge is not part of the colour bar, so it is served before the test for the bar.
    if (controlId == ID_PATH_GAUGE) {
        DrawPathGauge(item);
        return;
    }
    if (!m_pColorBar)
        return;
    switch (controlId) {
        case IDC_COLORBAR_FIELD:
        case IDC_COLORBAR_FOREGROUND:
        case IDC_COLORBAR_BACKGROUND:
        case IDC_COLORBAR_VALUE:
        case IDC_COLORBAR_SWAP_COLORS:
        case IDC_COLORBAR_SWAP_STYLES:
        case IDC_COLORBAR_SWAP_TEXTURES:
        case IDC_COLORBAR_FOREGROUND_STYLE:
        case IDC_COLORBAR_BACKGROUND_STYLE:
        case IDC_COLORBAR_FOREGROUND_TEXTURE:
        case IDC_COLORBAR_BACKGROUND_TEXTURE:
            // The id alone is not enough: the widget must also lie inside the bar, so an item
            // elsewhere with the same number is not drawn here.
            if (item->hwndItem && m_pColorBar->isAncestorOf(item->hwndItem))
                DrawColorBarItem(controlId, item);
            break;
        default:
            break;
    }
}

void CMainFrame::DrawColorBarItem(int id, DRAWITEMSTRUCT* item) {
    ColorBar* bar = m_pColorBar;
    // The field goes before the image test, because DrawColorField also has work to do without an
    // image: hiding the controls.
    if (id == IDC_COLORBAR_FIELD) {
        DrawColorField(item);
        return;
    }
    if (!GetColorBarImage())
        return;
    CDC* dc = item->pDC;
    RECT rect = item->rcItem;
    switch (id) {
        case IDC_COLORBAR_FOREGROUND:
        case IDC_COLORBAR_BACKGROUND:
        case IDC_COLORBAR_VALUE: {
            // BF_ADJUST shrinks the rectangle to the inside of the edge, so the fill below does
            // not cover it.
            DrawEdge(dc, &rect, EDGE_RAISED, BF_SOFT | BF_RECT | BF_ADJUST);
            const COLORREF color = id == IDC_COLORBAR_FOREGROUND   ? bar->image->GetForegroundColor()
                                   : id == IDC_COLORBAR_BACKGROUND ? bar->image->GetBackgroundColor()
                                                                   : bar->currentColor;
            FillRectColor(dc, rect, color);
            if (id == IDC_COLORBAR_VALUE) {
                DrawColorValue();
            } else {
                // Redrawing a swatch brings both style buttons along, so their previews are
                // painted again after a colour change.
                bar->RedrawItem(IDC_COLORBAR_FOREGROUND_STYLE);
                bar->RedrawItem(IDC_COLORBAR_BACKGROUND_STYLE);
            }
            break;
        }
        case IDC_COLORBAR_SWAP_COLORS:
            DrawSwapArrow(dc, rect, false);
            break;
        case IDC_COLORBAR_SWAP_STYLES:
        case IDC_COLORBAR_SWAP_TEXTURES:
            DrawSwapArrow(dc, rect, true);
            break;
        default:
            // OnDrawItem lets through a fixed set of ids, so what remains here are the two style
            // and two texture buttons.
            DrawStyleButton(id, item);
            break;
    }
}

void CMainFrame::DrawColorField(DRAWITEMSTRUCT* item) {
    ColorBar* bar = m_pColorBar;
    // Called for its effect: it brings bar->image up to date before the visibility of the controls
    // is decided from it.
    GetColorBarImage();
    for (int id : kImageOnlyControls) {
        if (QWidget* control = bar->GetItem(id))
            control->setVisible(bar->image != nullptr);
    }
    if (!bar->image)
        return;
    CDC* dc = item->pDC;
    RECT rect = item->rcItem;
    if (!DrawEdgeAround(dc, rect, EDGE_ETCHED))
        return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (bar->paletteCount <= 0) {
        // The spectrum stretched to the field, each pixel the nearest source pixel;
        // picks read this picture.
        QImage stretched(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            // Scales by whole numbers: in a field 128 high, row 5 reads source row 10. As y stays
            // below height, the result stays below 256.
            const int sourceY = y * kSpectrumHeight / height;
            auto* row = reinterpret_cast<QRgb*>(stretched.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const COLORREF color = m_pSpectrum->GetPixelColor(x * kSpectrumWidth / width, sourceY);
                row[x] = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
            }
        }
        dc->DrawImage(rect.left, rect.top, stretched);
        // The picture and its origin are kept for OnColorFieldMouseMove, so a pick returns the
        // very colour that was drawn under the mouse.
        bar->drawnSpectrum = stretched;
        bar->spectrumOrigin = POINT{rect.left, rect.top};
        return;
    }
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    // Rounded up to full rows and held to 32, the 256 entries of the table. With 20 colours there
    // are 3 rows, and the last 4 cells show entry 0.
    const int rows = std::min(32, (bar->paletteCount + 7) / 8);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int index = row * 8 + column;
            const RGBQUAD& entry = bar->palette[static_cast<size_t>(index < bar->paletteCount ? index : 0)];
            CBrush brush;
            brush.CreateSolidBrush(QuadColor(entry));
            CBrush* oldBrush = dc->SelectObject(&brush);
            const int x = rect.left + column * bar->cellWidth;
            const int y = rect.top + row * bar->cellHeight;
            // Rectangle excludes its right and bottom edges, so the extra pixel makes neighbouring
            // cells share one border line. With cells 12 wide the first covers 0 to 12 and the
            // second starts at 12.
            dc->Rectangle(x, y, x + bar->cellWidth + 1, y + bar->cellHeight + 1);
            // The brush must be out of the DC before it is destroyed at the end of each turn.
            dc->SelectObject(oldBrush);
        }
    }
    dc->SelectObject(oldPen);
}

void CMainFrame::DrawColorValue() {
    ColorBar* bar = m_pColorBar;
    // The captions of the HSL and HEX buttons name the mode a click switches to, while the channel
    // labels name the one being shown.
    SetItemText(bar, IDC_COLORBAR_HSL, bar->hslMode ? "RGB" : "HSL");
    SetItemText(bar, IDC_COLORBAR_CHANNEL1_LABEL, bar->hslMode ? "H" : "R");
    SetItemText(bar, IDC_COLORBAR_CHANNEL2_LABEL, bar->hslMode ? "S" : "G");
    SetItemText(bar, IDC_COLORBAR_CHANNEL3_LABEL, bar->hslMode ? "L" : "B");
    SetItemText(bar, IDC_COLORBAR_HEX, bar->hexMode ? "DEC" : "HEX");
    const COLORREF color = bar->currentColor;
    int values[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    if (bar->hslMode) {
        RgbToHls(values[0], values[1], values[2], values[0], values[1], values[2]);
        // The hue of a grey is undefined (255) and shown as 0.
        if (values[0] == 255)
            values[0] = 0;
    }
    const int ids[3] = {IDC_COLORBAR_CHANNEL1, IDC_COLORBAR_CHANNEL2, IDC_COLORBAR_CHANNEL3};
    for (int i = 0; i < 3; ++i) {
        char text[16];
        // The value 255 is shown as FF in hex mode and as 255 otherwise.
        std::snprintf(text, sizeof text, bar->hexMode ? "%X" : "%d", values[i]);
        SetItemText(bar, ids[i], text);
    }
}

void CMainFrame::DrawStyleButton(int id, DRAWITEMSTRUCT* item) {
    CDC* dc = item->pDC;
    RECT rect = item->rcItem;
    if (!DrawEdgeAround(dc, rect, EDGE_RAISED))
        return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int zoneWidth = kScrollArrowSize;
    const int zoneHeight = kScrollArrowSize;
    // The zone is kept for IsCursorInPopupZone. For an item of 60 by 40 at the origin, the inset
    // rectangle ends at 59 and 39, so the zone runs from (41, 21) to (57, 37).
    m_popupZone =
        RECT{rect.right - zoneWidth - 2, rect.bottom - zoneHeight - 2, rect.right - 2, rect.bottom - 2};
    if (!m_pStylePreview)
        m_pStylePreview = std::make_unique<C_Image>();
    C_Image& preview = *m_pStylePreview;
    // One preview image serves all four buttons and keeps the size of the first one drawn. The
    // texture loops therefore ask for its own size and do not use width and height.
    if (!preview.IsValid() && !preview.Create(width, height, true, nullptr, 0))
        return;
    const bool foreground = id == IDC_COLORBAR_FOREGROUND_STYLE || id == IDC_COLORBAR_FOREGROUND_TEXTURE;
    if (id == IDC_COLORBAR_FOREGROUND_STYLE || id == IDC_COLORBAR_BACKGROUND_STYLE) {
        PaintFillStyleFor(foreground, preview, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else {
        const C_Image* texture = GetTextureImage(foreground);
        int previewWidth = 0;
        int previewHeight = 0;
        preview.GetSize(previewWidth, previewHeight);
        // Without a usable texture the preview is plain white, which also wipes what another
        // button left in the shared image.
        if (!texture || !texture->IsValid()) {
            preview.FillColor(RGB(255, 255, 255));
        } else {
            int textureWidth = 0;
            int textureHeight = 0;
            texture->GetSize(textureWidth, textureHeight);
            for (int y = 0; y < previewHeight; ++y) {
                BYTE* pixel = preview.GetPixelAddress(0, y);
                for (int x = 0; x < previewWidth; ++x, pixel += 3) {
                    // The texture is tiled from the top left corner: when it is 32 wide, column 40
                    // of the preview reads column 8.
                    const COLORREF color = texture->GetPixelColor(x % textureWidth, y % textureHeight);
                    pixel[0] = GetBValue(color);
                    pixel[1] = GetGValue(color);
                    pixel[2] = GetRValue(color);
                }
            }
        }
    }
    preview.DrawInRect(dc, 3, rect);
    // The pop-up arrow: a small button with a black right-pointing head.
    RECT zone = m_popupZone;
    // Drawn after the preview, which would otherwise cover the arrow button.
    DrawFrameControl(dc, zone, DFC_BUTTON, DFCS_BUTTONPUSH);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    // The head reaches three pixels back from its tip, so the tip sits one right of the middle: in
    // a zone from 41 to 57 it covers columns 47 to 50.
    ArrowHead(dc, (zone.left + zone.right) / 2 + 1, (zone.top + zone.bottom) / 2, 1);
    dc->SelectObject(old);
}
