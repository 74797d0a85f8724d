/*
 * Shows the characters of one font in a grid and tells an owner window which one was clicked. The
 * grid child sends its draw and mouse messages to the dialog, whose handlers paint the cells and
 * turn a click position into a character code. Painting and hit testing derive cell sizes from the
 * same grid and must agree on them. The owner and face name are stored first, and the font is
 * built from them when the dialog initialises. Picks and closing are reported to the owner by
 * posted messages.
 */
#include "objects/ui/FontCharsWnd.h"

#include <QVBoxLayout>
#include <algorithm>

#include "common/Fonts.h"
#include "common/ui/EffectPreviewWnd.h"
#include "platform/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Window.h"

namespace {

// The grid's size in the dialog template, before it is fitted to whole cells.
constexpr int kGridStartWidth = 460;
constexpr int kGridStartHeight = 172;

}  // namespace

C_FontCharsDlg::C_FontCharsDlg(QWidget* parent) : CDialog(IDD, parent) {
    // Its place is the owner's business: the window is shown again where it was.
    SetKeepPlacement(false);
    m_pGrid = new C_EffectPreviewWnd(this);
    SetDlgCtrlID(m_pGrid, IDC_FONT_CHARS_GRID);
    m_pGrid->setFixedSize(kGridStartWidth, kGridStartHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pGrid);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Returning 1 marks the item as drawn; requests for other controls, or without a DC, get 0.
    OnMessage(WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(id) != IDC_FONT_CHARS_GRID || item == nullptr || item->pDC == nullptr)
            return 0;
        DrawGrid(*item->pDC, item->rcItem);
        return 1;
    });
    OnMessage(UM_PREVIEW_PAD_MOUSE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        OnGridClick(static_cast<int>(static_cast<LPARAM>(wParam)), static_cast<int>(lParam));
        return 0;
    });
}

C_FontCharsDlg::~C_FontCharsDlg() = default;

// Only stores the values. OnInitDialog applies the face name; once the window is up, SetFontName
// is the call that also rebuilds the font and repaints.
void C_FontCharsDlg::SetOwnerAndFont(QWidget* owner, const std::string& faceName) {
    m_owner = owner;
    m_faceName = faceName;
}

bool C_FontCharsDlg::OnInitDialog() {
    m_pGrid->SetNoCapture(TRUE);
    // Whole cells and a closing line on the right and at the bottom; the
    // window follows the grid through the layout.
    const int width = kGridStartWidth / kColumns * kColumns + 1;
    // The division drops the remainder before multiplying back: with 7 rows, for instance, 172
    // becomes 24 * 7 + 1 = 169.
    const int height = kGridStartHeight / kRows * kRows + 1;
    m_pGrid->setFixedSize(width, height);
    adjustSize();
    setWindowTitle(QString::fromStdString(m_faceName));
    MakeFont();
    return CDialog::OnInitDialog();
}

// Reads the grid's height, so the grid must have its final size first. A height of 169 gives size
// 169 / 20 = 8.
void C_FontCharsDlg::MakeFont() {
    m_font.DeleteObject();
    CreatePointFontEx(m_font, m_faceName, std::max(1, m_pGrid->height() / 20), false, false, false, false);
}

void C_FontCharsDlg::SetFontName(const std::string& faceName) {
    m_faceName = faceName;
    // The new font must exist before repaint, which draws at once.
    MakeFont();
    m_pGrid->repaint();
    setWindowTitle(QString::fromStdString(m_faceName));
}

void C_FontCharsDlg::DrawGrid(CDC& dc, const RECT& client) {
    const int cellWidth = (client.right - client.left) / kColumns;
    const int rowHeight = (client.bottom - client.top) / kRows;
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, 0x000000);
    CBrush brush;
    brush.CreateSolidBrush(0xFFFFFF);
    CFont* oldFont = m_font.IsValid() ? dc.SelectObject(&m_font) : nullptr;
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    const COLORREF oldText = dc.SetTextColor(0x000000);
    const COLORREF oldBack = dc.SetBkColor(0xFFFFFF);
    const int oldMode = dc.SetBkMode(OPAQUE);
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const int column = (code - kFirstCode) % kColumns;
        const int row = (code - kFirstCode) / kColumns;
        // The extra pixel makes neighbours share a border line: with cells 14 wide, the first
        // spans pixels 0 to 14 and the second starts at 14.
        RECT cell{column * cellWidth, row * rowHeight, (column + 1) * cellWidth + 1,
                  (row + 1) * rowHeight + 1};
        dc.Rectangle(cell.left, cell.top, cell.right, cell.bottom);
        // Shrinks the cell to its inside, so the text's opaque background leaves the border
        // intact.
        cell.left += 1;
        cell.top += 1;
        cell.right -= 1;
        cell.bottom -= 1;
        const char byte = static_cast<char>(code);
        // Codes are Windows-1252 bytes, so 0x80 becomes the euro sign. DT_NOPREFIX makes an
        // ampersand appear as itself.
        dc.DrawText(Cp1252ToUtf8(std::string_view(&byte, 1)), cell,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldBack);
    dc.SetTextColor(oldText);
    // The pen and brush are locals and must be out of the DC before they are destroyed.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (oldFont)
        dc.SelectObject(oldFont);
}

void C_FontCharsDlg::OnGridClick(int x, int y) {
    if (m_owner == nullptr)
        return;
    // The minimum of 1 prevents division by zero in a very small grid.
    const int cellWidth = std::max(1, m_pGrid->width() / kColumns);
    const int rowHeight = std::max(1, m_pGrid->height() / kRows);
    const int code =
        std::clamp((y / rowHeight) * kColumns + x / cellWidth + kFirstCode, kFirstCode, kLastCode);
    PostMessage(m_owner, UM_FONT_CHAR_PICKED, static_cast<WPARAM>(code), 0);
}

void C_FontCharsDlg::OnCancel() {
    // Only hidden: the owner shows it again.
    hide();
    PostMessage(m_owner, UM_FONT_CHARS_CLOSED, 0, 0);
}
