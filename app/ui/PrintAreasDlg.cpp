/*
 * Keeps the user's edits to a print area list in the rows of a list box until OK replays them on
 * the image. Row 0 stands for the whole image, and each later row carries the index its area had
 * when OnInitDialog filled the list, so rows can vanish while the indexes still fit the untouched
 * list. A change of selection leads to UpdateButtons and UpdatePreview; the preview takes the area
 * from one composition made at the start, and the draw handler paints the image m_pShownImage
 * points to. Crop To and Redimension To set a flag for the caller and then leave through OnOK.
 */
#include "app/ui/PrintAreasDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "common/PtrArray.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NamePromptDlg.h"
#include "document/LayeredImage.h"
#include "document/layers/PrintArea.h"
#include "effects/FreeTransformTool.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OwnerDrawButton.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"

namespace print_areas_dlg {
namespace {

constexpr int kNameLength = 40;
// Holds the index of a row's area. The whole-image row stores 0 just as the first area does, so it
// is told apart by its row number, not by this value.
constexpr int kItemDataRole = Qt::UserRole;

// The area as the free transform measures its corners: where it starts, its
// size, the scale signs and the rotation.
TransformPlacement PlacementOf(const C_PrintArea& area) {
    TransformPlacement placement;
    C_FreeTransformTool measure;
    // A throwaway tool does the measuring. It fills in the signs, size and angle; the position is
    // taken from the first corner below.
    measure.GetSizeAndRotation(area.corners, placement.xSign, placement.ySign, placement.width,
                               placement.height, placement.angle);
    placement.x = area.corners[0].x;
    placement.y = area.corners[0].y;
    return placement;
}

}  // namespace
}  // namespace print_areas_dlg

PrintAreasDlg::PrintAreasDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Manage Print Areas"));
    auto* caption = new QLabel(QStringLiteral("Defined print areas:"), this);
    m_listBox = new QListWidget(this);
    SetDlgCtrlID(m_listBox, IDC_PRINT_AREA_LIST);
    // Like a single-choice list box: the user moves the selection but cannot
    // clear it (Ctrl+click would).
    m_listBox->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_listBox, &QListWidget::itemSelectionChanged, this, [this] {
        // A selection that was emptied while a current row remains is put back. That emits the
        // signal again, and the second pass does the refresh.
        QListWidgetItem* current = m_listBox->currentItem();
        if (current != nullptr && m_listBox->selectedItems().isEmpty())
            current->setSelected(true);  // comes back here
        else
            OnSelChangeList();
    });
    m_listBox->setMinimumWidth(180);

    m_pPreview = new COwnerDrawButton(this);
    SetDlgCtrlID(m_pPreview, IDC_PRINT_AREA_PREVIEW);
    m_pPreview->setFixedSize(200, 160);
    m_pPreview->setFocusPolicy(Qt::NoFocus);
    // Answers FALSE for other controls, and also until OnInitDialog has chosen an image to show.
    OnMessage(WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(id) != IDC_PRINT_AREA_PREVIEW || item == nullptr || item->pDC == nullptr ||
            m_pShownImage == nullptr)
            return FALSE;
        m_pShownImage->DrawInWindow(m_pPreview, item->pDC);
        return TRUE;
    });

    auto button = [this](int id, const char* text) {
        auto* made = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(made, id);
        // Buttons in a QDialog are auto-default unless told otherwise; Enter would then press a
        // focused Delete or Rename instead of the dialog's default button.
        made->setAutoDefault(false);
        return made;
    };
    m_pRename = button(IDC_PRINT_AREA_RENAME, "&Rename");
    m_pDelete = button(IDC_PRINT_AREA_DELETE, "&Delete");
    m_pCropTo = button(IDC_PRINT_AREA_CROP, "&Crop To!");
    m_pRedimensionTo = button(IDC_PRINT_AREA_REDIMENSION, "Red&imension To!");
    connect(m_pRename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pCropTo, &QPushButton::clicked, this, [this] { OnCropTo(); });
    connect(m_pRedimensionTo, &QPushButton::clicked, this, [this] { OnRedimensionTo(); });
    QDialogButtonBox* closing =
        AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(static_cast<int>(IDD)); });

    auto* howTo = new QGroupBox(QStringLiteral("To Create New Print Areas:"), this);
    auto* howToText = new QLabel(
        QStringLiteral(
            "Define an area with one of the crop tools (Simple or Advanced), then press the "
            "button labeled \"New print area\" on the Draw Options dialog bar instead of cropping."),
        howTo);
    howToText->setWordWrap(true);
    auto* howToColumn = new QVBoxLayout(howTo);
    howToColumn->addWidget(howToText);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(caption);
    listColumn->addWidget(m_listBox, 1);
    auto* actions = new QVBoxLayout;
    actions->addWidget(m_pRename);
    actions->addWidget(m_pDelete);
    actions->addSpacing(8);
    actions->addWidget(m_pCropTo);
    actions->addWidget(m_pRedimensionTo);
    actions->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(listColumn, 1);
    body->addWidget(m_pPreview, 0, Qt::AlignTop);
    body->addLayout(actions);
    body->addWidget(closing, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(howTo);
}

bool PrintAreasDlg::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    // Cleared at the start of each run, so the caller does not read the answers of an earlier one.
    m_bCropChosen = FALSE;
    m_bRedimensionChosen = FALSE;
    m_bModified = FALSE;
    m_pShownImage = &m_composedImage;
    if (m_pLayeredImage == nullptr) {
        EndDialog(IDCANCEL);
        return result;
    }
    if (!m_pLayeredImage->ComposeView(m_composedImage, TRUE, nullptr, 1, FALSE, FALSE, TRUE)) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return result;
    }
    int selected = -1;
    const C_PtrArray<C_PrintArea>& areas = m_pLayeredImage->GetPrintAreaList(&selected);
    // Filling the list would otherwise fire the selection handler on a half-built list. The
    // blocker lasts to the end of the method, so the refresh is called by hand below.
    const QSignalBlocker quiet(m_listBox);
    m_listBox->clear();
    auto* whole = new QListWidgetItem(QString::fromStdString(LoadStr(IDS_ALL_IMAGE)), m_listBox);
    whole->setData(print_areas_dlg::kItemDataRole, 0);
    for (int i = 0; i < areas.GetCount(); ++i) {
        auto* entry = new QListWidgetItem(QString::fromStdString(areas.GetAt(i)->name), m_listBox);
        entry->setData(print_areas_dlg::kItemDataRole, i);
    }
    // No selected area is -1 and lands on row 0, the whole image; area 2 lands on row 3.
    SetCurSel(selected + 1);
    UpdateButtons();
    UpdatePreview();
    return result;
}

int PrintAreasDlg::GetCurSel() const {
    // Asks for the selection and not for the current row, since a list widget can have a current
    // row that is not selected.
    const QList<QListWidgetItem*> selected = m_listBox->selectedItems();
    return selected.isEmpty() ? -1 : m_listBox->row(selected.front());
}

void PrintAreasDlg::SetCurSel(int position) {
    m_listBox->setCurrentRow(position);
}

void PrintAreasDlg::UpdateButtons() {
    const bool area = GetCurSel() > 0;
    m_pRename->setEnabled(area);
    m_pDelete->setEnabled(area);
    m_pCropTo->setEnabled(area && !m_bModified);
    m_pRedimensionTo->setEnabled(area && !m_bModified);
}

void PrintAreasDlg::UpdatePreview() {
    m_pShownImage = &m_composedImage;
    const int position = GetCurSel();
    if (position > 0 && m_pLayeredImage != nullptr) {
        // The row number would be wrong after a deletion, because the image's list is still
        // complete: with the first of three areas deleted, row 1 carries index 1.
        const int index = m_listBox->item(position)->data(print_areas_dlg::kItemDataRole).toInt();
        const C_PrintArea* area = m_pLayeredImage->GetPrintAreaList(nullptr).GetAt(index);
        // An area that cannot be rendered is previewed as the whole image.
        if (area != nullptr &&
            m_composedImage.GetTransformedBounds(print_areas_dlg::PlacementOf(*area), m_areaImage))
            m_pShownImage = &m_areaImage;
    }
    m_pPreview->update();
}

void PrintAreasDlg::OnSelChangeList() {
    UpdateButtons();
    UpdatePreview();
}

void PrintAreasDlg::OnDelete() {
    const int position = GetCurSel();
    if (position <= 0)
        return;
    m_bModified = TRUE;
    // Counted before the removal. With 4 rows, deleting row 3 selects row 2, while deleting row 1
    // keeps position 1, which is now the following area. Deleting the only area falls back to row
    // 0.
    const int count = m_listBox->count();
    {
        const QSignalBlocker quiet(m_listBox);
        // takeItem gives up ownership of the row, so it is deleted here; the image's own record
        // stays until OK.
        delete m_listBox->takeItem(position);
        SetCurSel(position >= count - 1 ? position - 1 : position);
    }
    UpdateButtons();
    UpdatePreview();
}

void PrintAreasDlg::OnRename() {
    const int position = GetCurSel();
    if (position <= 0)
        return;
    QListWidgetItem* entry = m_listBox->item(position);
    C_NamePromptDlg prompt(this);
    prompt.Setup(static_cast<int>(IDS_RENAME_PRINT_AREA_TITLE), entry->text().toStdString(),
                 print_areas_dlg::kNameLength);
    prompt.SetRejectFileChars(true);
    prompt.SetRequireText(false);
    if (prompt.DoModal() != IDOK)
        return;
    std::string name;
    prompt.GetName(name);
    // Set even when the name comes back unchanged, so a confirmed prompt is enough to disable Crop
    // To and Redimension To.
    m_bModified = TRUE;
    {
        const QSignalBlocker quiet(m_listBox);
        entry->setText(QString::fromStdString(name));
        SetCurSel(position);
    }
    UpdateButtons();
}

void PrintAreasDlg::OnCropTo() {
    // Set before OnOK, which ends the dialog. The button is disabled after an edit, so the list is
    // unmodified here.
    m_bCropChosen = TRUE;
    OnOK();
}

void PrintAreasDlg::OnRedimensionTo() {
    m_bRedimensionChosen = TRUE;
    OnOK();
}

void PrintAreasDlg::OnOK() {
    if (m_pLayeredImage == nullptr) {
        EndDialog(IDOK);
        return;
    }
    C_PtrArray<C_PrintArea>& areas = m_pLayeredImage->GetPrintAreaList(nullptr);
    if (m_bModified) {
        // Each entry carries the index its record had on opening; a record
        // no entry names any more was deleted.
        const int original = areas.GetCount();
        // Rows start after the whole-image row, while "at" follows the shrinking array. With A, B,
        // C and B deleted, the rows carry 0 and 2: i = 0 matches and moves on to row 2 and slot 1;
        // i = 1 does not match, so B leaves slot 1; i = 2 matches, and slot 1 now holds C. This
        // relies on the rows keeping their original order.
        int position = 1;
        int at = 0;
        for (int i = 0; i < original; ++i) {
            // Past the last row item() gives null, so areas deleted at the end of the list are
            // removed too.
            const QListWidgetItem* entry = m_listBox->item(position);
            if (entry != nullptr && entry->data(print_areas_dlg::kItemDataRole).toInt() == i) {
                areas.GetAt(at)->name = entry->text().toStdString();
                ++position;
                ++at;
            } else {
                // The removed record is deleted with this pointer. "at" stays as it is, because
                // the next record has moved into the slot.
                std::unique_ptr<C_PrintArea> gone(areas.RemoveAt(at));
            }
        }
    }
    // Row numbers fit the image's list again only after the loop above. Row 0 becomes -1, the
    // whole image.
    const int position = GetCurSel();
    if (position >= 0)
        m_pLayeredImage->SelectPrintArea(position - 1);
    EndDialog(IDOK);
}
