/*
 * Lets the user reorder and thin out a list of files, working on a copy in a list box.
 * OnInitDialog fills the box with one line per referenced record and keeps the record's pointer as
 * the line's data; the buttons and dragging change the box alone, and OnOK rebuilds the file list
 * from it. Two owner-drawn thumbnails show the selected file and the one a dragged line would go
 * before. Their pictures are loaded while painting and remembered by line index, so code that puts
 * another file at the same index must forget the picture first.
 */
#include "jobs/ui/ChangeFileOrderDlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DragListBox.h"
#include "common/ui/DrawingHelpers.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "jobs/FileNameList.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/FileOrderIds.h"

namespace change_file_order_dlg {

// Set while a thumbnail loads, one per thumbnail for the whole program: a
// paint that comes in meanwhile does not start a second load.
bool g_bLoading[2] = {false, false};

constexpr int kThumbnailWidth = 128;
constexpr int kThumbnailHeight = 96;

// Turns a line's data back into its record. The range test covers -1, for no selection or no drag
// target, and an index equal to the count, the place after the last line.
FileItemRecord* RecordOf(const C_NotifyDragListBox* list, int index) {
    if (index < 0 || index >= list->GetCount())
        return nullptr;
    return reinterpret_cast<FileItemRecord*>(list->GetItemData(index));
}

// A path a.tif with label x gives "a.tif (x)". OnOK passes this same text to the list's Add, so
// the format matters there and not just on screen.
std::string LineText(const FileItemRecord& record) {
    return std::string(record.fullPath) + " (" + record.label + ")";
}

}  // namespace change_file_order_dlg

C_ChangeFileOrderDlg::C_ChangeFileOrderDlg(QWidget* parent) : CDialog(IDD_CHANGE_FILE_ORDER, parent) {
    using namespace change_file_order_dlg;
    setWindowTitle(QStringLiteral("Change File Order"));
    // The images must exist before the first paint, since DrawThumbnail and ForgetThumbnail use
    // them without a null test.
    for (auto& thumb : m_pThumb)
        thumb = std::make_unique<C_LayeredImage>();

    auto* listLabel = new QLabel(QStringLiteral("Image Files (drag&&drop to change order):"), this);
    m_pListBox = new C_NotifyDragListBox(this);
    SetDlgCtrlID(m_pListBox, IDC_ORDER_LIST);
    listLabel->setBuddy(m_pListBox);  // a label shows "&&" as "&" only with a buddy
    m_pListBox->setMinimumSize(320, 260);
    m_pListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets eventFilter see the Delete key before the list box does.
    m_pListBox->installEventFilter(this);
    connect(m_pListBox, &QListWidget::itemSelectionChanged, this, [this] { OnSelChange(); });

    // The order must agree with kCurrent and kMoveBefore, which index the same array in the layout
    // and in OnDrawItem.
    const int thumbIds[2] = {IDC_ORDER_CURRENT, IDC_ORDER_MOVE_BEFORE};
    for (int i = 0; i < 2; ++i) {
        m_pThumbWnd[i] = new COwnerDrawButton(this);
        SetDlgCtrlID(m_pThumbWnd[i], thumbIds[i]);
        m_pThumbWnd[i]->setFixedSize(kThumbnailWidth, kThumbnailHeight);
    }
    m_pPosition = new QLabel(this);
    SetDlgCtrlID(m_pPosition, IDC_ORDER_POSITION);
    m_pPosition->setAlignment(Qt::AlignCenter);

    auto button = [this](int id, const char* text, void (C_ChangeFileOrderDlg::*handler)()) {
        auto* made = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(made, id);
        // Keeps Enter for the dialog's default button, even when one of these buttons has the
        // focus.
        made->setAutoDefault(false);
        connect(made, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return made;
    };
    QPushButton* removeCurrent =
        button(IDC_ORDER_REMOVE_CURRENT, "Remove &Current", &C_ChangeFileOrderDlg::OnRemoveCurrent);
    QPushButton* removeOdd = button(IDC_ORDER_REMOVE_ODD, "Remove &Odd", &C_ChangeFileOrderDlg::OnRemoveOdd);
    QPushButton* removeEven =
        button(IDC_ORDER_REMOVE_EVEN, "Remove &Even", &C_ChangeFileOrderDlg::OnRemoveEven);
    QPushButton* invert = button(IDC_ORDER_INVERT, "&Invert Order", &C_ChangeFileOrderDlg::OnInvertOrder);

    // The dialog handles both messages itself: the list box reports where a dragged line would
    // land, and the thumbnail buttons ask to be painted.
    OnMessage(UM_DRAG_INSERT_INDEX, [this](WPARAM w, LPARAM l) { return OnDragInsertIndex(w, l); });
    OnMessage(WM_DRAWITEM, [this](WPARAM w, LPARAM l) { return OnDrawItem(w, l); });

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(listLabel);
    listColumn->addWidget(m_pListBox, 1);
    auto* thumbColumn = new QVBoxLayout;
    thumbColumn->addWidget(new QLabel(QStringLiteral("Current File:"), this));
    thumbColumn->addWidget(m_pThumbWnd[kCurrent]);
    thumbColumn->addWidget(new QLabel(QStringLiteral("Move Before:"), this));
    thumbColumn->addWidget(m_pThumbWnd[kMoveBefore]);
    thumbColumn->addWidget(m_pPosition);
    for (QPushButton* made : {removeCurrent, removeOdd, removeEven, invert})
        thumbColumn->addWidget(made);
    thumbColumn->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(thumbColumn);
    layout->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [this] { OnHelp(); }), 0, Qt::AlignTop);
}

C_ChangeFileOrderDlg::~C_ChangeFileOrderDlg() = default;

bool C_ChangeFileOrderDlg::OnInitDialog() {
    using namespace change_file_order_dlg;
    CDialog::OnInitDialog();
    // The base restores the placement once this returns; the thumbnails keep
    // their size whatever the placement.
    for (int i = 0; i < 2; ++i)
        m_rcThumb[i] = GetClientRect(m_pThumbWnd[i]);
    // Without a list there is nothing to edit, so the dialog ends as cancelled before the box is
    // filled.
    if (m_pList == nullptr) {
        EndDialog(IDCANCEL);
        return true;
    }
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        // OK empties the list, which frees the records entries own: only
        // referenced records can travel with the lines.
        FileItemRecord* record = m_pList->GetRefAt(i);
        if (record == nullptr)
            continue;
        const int line = m_pListBox->AddString(LineText(*record));
        // The record goes to the line AddString returned, not to i: once an entry has been
        // skipped, lines and list indices no longer match.
        m_pListBox->SetItemData(line, reinterpret_cast<std::uintptr_t>(record));
    }
    m_pListBox->SetCurSel(0);
    RepaintThumbnail(kCurrent);
    UpdatePositionText();
    UpdateButtons();
    return true;
}

// Empties the list and adds the lines back in their present order, each with its record attached
// again. Until this point the list has not been changed, so Cancel leaves it as it was.
void C_ChangeFileOrderDlg::OnOK() {
    if (m_pList != nullptr) {
        m_pList->RemoveAll();
        for (int line = 0; line < m_pListBox->GetCount(); ++line) {
            const int index = m_pList->Add(m_pListBox->GetText(line));
            // A negative index means Add took no entry, so there is nothing to attach the record
            // to.
            if (index >= 0)
                m_pList->SetRefAt(index, change_file_order_dlg::RecordOf(m_pListBox, line));
        }
    }
    EndDialog(IDOK);
}

// The test that does the removal stands last, so it runs just for a Delete key press in the list
// box. The key is swallowed when it was handled; otherwise the event goes on to the base.
bool C_ChangeFileOrderDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pListBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        OnVKeyToItem(VK_DELETE, m_pListBox->currentRow()) == -2)
        return true;
    return CDialog::eventFilter(watched, event);
}

// Answers as for WM_VKEYTOITEM in Win32: -2 means the key is fully handled, -1 leaves it to the
// list box. With a single line left Delete removes nothing, so the box is not emptied this way.
int C_ChangeFileOrderDlg::OnVKeyToItem(UINT key, int /*caretIndex*/) {
    if (key == VK_DELETE && m_pListBox->GetCount() > 1) {
        OnRemoveCurrent();
        return -2;
    }
    return -1;
}

void C_ChangeFileOrderDlg::OnSelChange() {
    RepaintThumbnail(kCurrent);
    UpdatePositionText();
}

LRESULT C_ChangeFileOrderDlg::OnDragInsertIndex(WPARAM wParam, LPARAM /*lParam*/) {
    // The cast through the signed LPARAM keeps -1, which stands for no drag target, negative.
    const int index = static_cast<int>(static_cast<LPARAM>(wParam));
    // A repeated report of the same index is dropped, which saves a repaint.
    if (index != m_nDragTarget) {
        m_nDragTarget = index;
        RepaintThumbnail(kMoveBefore);
        UpdatePositionText();
    }
    return 0;
}

// Answers FALSE for an id that is not one of the two thumbnails or when there is nothing to draw
// on.
LRESULT C_ChangeFileOrderDlg::OnDrawItem(WPARAM id, LPARAM lParam) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr || item->pDC == nullptr)
        return FALSE;
    if (static_cast<int>(id) == IDC_ORDER_CURRENT)
        DrawThumbnail(kCurrent, item);
    else if (static_cast<int>(id) == IDC_ORDER_MOVE_BEFORE)
        DrawThumbnail(kMoveBefore, item);
    else
        return FALSE;
    return TRUE;
}

// Paints one thumbnail and loads its picture if the line wanted differs from the one remembered. A
// repaint of the same line draws the picture already held.
void C_ChangeFileOrderDlg::DrawThumbnail(int thumbnail, DRAWITEMSTRUCT* item) {
    using namespace change_file_order_dlg;
    const int wanted = thumbnail == kCurrent ? m_pListBox->GetCurSel() : m_nDragTarget;
    // The end of the list as a drag target has no line, so no picture.
    const FileItemRecord* record = RecordOf(m_pListBox, wanted);
    C_LayeredImage& image = *m_pThumb[thumbnail];
    if (record == nullptr || !m_bThumbnails) {
        ForgetThumbnail(thumbnail);
    } else if (wanted != m_nThumbIndex[thumbnail] && !g_bLoading[thumbnail]) {
        g_bLoading[thumbnail] = true;
        // Noted before the load, so a file that fails to open is not tried again at every paint.
        m_nThumbIndex[thumbnail] = wanted;
        // A file that cannot be opened must not leave the last picture standing.
        image.FreeAllLayers();
        const RECT& box = m_rcThumb[thumbnail];
        // The picture is scaled to the thumbnail's client area measured in OnInitDialog, and
        // pageIndex picks the page within the file.
        image.OpenStoredImageScaled(record->fullPath, record->pageIndex, box.right - box.left,
                                    box.bottom - box.top);
        g_bLoading[thumbnail] = false;
    }
    QWidget* window = m_pThumbWnd[thumbnail];
    const C_Image* picture = image.GetActiveLayerImage();
    // The tests run from left to right, so a null picture is not touched. With no picture, an
    // invalid one or a failed draw, an empty button frame is painted instead.
    if (picture == nullptr || !picture->IsValid() || picture->DrawInWindow(window, item->pDC) == 0)
        DrawPushButtonFrame(window, item->pDC, false, nullptr);
}

// No line has index -1, so the next paint loads afresh even if the same index is wanted. That is
// needed after a removal, when the index may hold another file.
void C_ChangeFileOrderDlg::ForgetThumbnail(int thumbnail) {
    m_pThumb[thumbnail]->FreeAllLayers();
    m_nThumbIndex[thumbnail] = -1;
}

void C_ChangeFileOrderDlg::RepaintThumbnail(int thumbnail) {
    // Only schedules a paint, and the file is opened when that paint arrives. Several calls in a
    // row can end in one paint.
    m_pThumbWnd[thumbnail]->update();
}

void C_ChangeFileOrderDlg::UpdatePositionText() {
    const int count = m_pListBox->GetCount();
    const int selected = m_pListBox->GetCurSel();
    std::string text = std::to_string(count);
    if (selected >= 0)
        text = std::to_string((m_nDragTarget != -1 ? m_nDragTarget : selected) + 1) + "/" + text;
    SetWindowText(m_pPosition, text);
}

void C_ChangeFileOrderDlg::UpdateButtons() {
    // The three removals need at least two lines, the same limit their handlers test.
    const bool several = m_pListBox->GetCount() > 1;
    for (int id : {IDC_ORDER_REMOVE_CURRENT, IDC_ORDER_REMOVE_ODD, IDC_ORDER_REMOVE_EVEN})
        GetDlgItem(id)->setEnabled(several);
    GetDlgItem(IDC_ORDER_INVERT)->setEnabled(true);
}

void C_ChangeFileOrderDlg::OnRemoveCurrent() {
    const int selected = m_pListBox->GetCurSel();
    const int count = m_pListBox->GetCount();
    if (selected < 0 || count < 2)
        return;
    m_pListBox->DeleteString(selected);
    ForgetThumbnail(kCurrent);
    // The selection stays on the index, which now holds the following file, unless the last line
    // was removed. Of five lines, removing index 2 selects 2 again and removing index 4 selects 3;
    // count is the number before the removal.
    m_pListBox->SetCurSel(selected < count - 1 ? selected : selected - 1);
    RepaintThumbnail(kCurrent);
    UpdatePositionText();
    UpdateButtons();
    // Gives the focus back to the list so that Delete and the arrow keys go on working there.
    m_pListBox->setFocus();
}

// Odd and even count positions from 1, so the first line, index 0, is odd.
void C_ChangeFileOrderDlg::OnRemoveOdd() {
    RemoveEverySecond(0);
}

void C_ChangeFileOrderDlg::OnRemoveEven() {
    RemoveEverySecond(1);
}

// With A B C D E and first 0, the deletes at 0, 1 and 2 take A, C and E, and the one at 3 fails
// and ends the loop, leaving B and D. With first 1, B and D go. As at least two lines are
// required, one or more remain.
void C_ChangeFileOrderDlg::RemoveEverySecond(int first) {
    const int count = m_pListBox->GetCount();
    if (count < 2)
        return;
    // Each delete moves the following lines up by one, so stepping by one
    // removes every second line of the original order.
    for (int index = first; index < count; ++index)
        if (m_pListBox->DeleteString(index) < 0)
            break;
    ForgetThumbnail(kCurrent);
    // The selected line may be among those removed, so the selection starts again at the top.
    m_pListBox->SetCurSel(0);
    RepaintThumbnail(kCurrent);
    UpdatePositionText();
    UpdateButtons();
    m_pListBox->setFocus();
}

void C_ChangeFileOrderDlg::OnInvertOrder() {
    const int selected = m_pListBox->GetCurSel();
    const int count = m_pListBox->GetCount();
    // Moving each line from the last to the first to the end reverses the order.
    for (int line = count - 1; line >= 0; --line) {
        // Text and record pointer are both read before the delete, which drops the line that holds
        // them. The record itself is not freed.
        const std::string text = m_pListBox->GetText(line);
        const std::uintptr_t data = m_pListBox->GetItemData(line);
        m_pListBox->DeleteString(line);
        m_pListBox->SetItemData(m_pListBox->AddString(text), data);
    }
    if (selected >= 0) {
        // Keeps the same file selected: index 1 of five becomes 3. The picture needs no
        // forgetting, because the index stays the same just for the middle line, which still holds
        // the same file.
        m_pListBox->SetCurSel(count - selected - 1);
        RepaintThumbnail(kCurrent);
        UpdatePositionText();
        UpdateButtons();
    }
    m_pListBox->setFocus();
}

void C_ChangeFileOrderDlg::OnHelp() {
    ShowHelpContext(IDD_CHANGE_FILE_ORDER);
}
