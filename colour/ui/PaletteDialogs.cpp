/*
 * Shows three dialogs around an image's palette: a table of pixel counts per entry, a choice of
 * entries to delete and a choice of sort order. None of them writes to the image's palette. The
 * last two load an options struct in the constructor, update it as the user clicks and edits, and
 * save it only when OnOK succeeds. Number edits and their spins end in the same handler, which
 * clamps the value and writes it to edit, spin and options. SetData and SetImage have to come
 * before the dialog is shown.
 */
#include "colour/ui/PaletteDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "colour/ui/DialogButtons.h"
#include "common/Expression.h"
#include "common/Numbers.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/WaitCursor.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"

namespace {

// The exclusive choice comes from the button group, not from the parent, so several independent
// sets can sit in one box.
QRadioButton* AddRadio(QWidget* parent, int id, const char* text, QButtonGroup* group) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    SetDlgCtrlID(radio, id);
    group->addButton(radio);
    return radio;
}

// The edit's number (0 when it holds none).
int EditInt(const QLineEdit* edit) {
    return edit->text().trimmed().toInt();
}

void SetEditInt(QLineEdit* edit, int value) {
    edit->setText(QString::number(value));
}

// A spin whose arrows step the buddy's number within the spin's range, then
// let the dialog react.
CSpinButtonCtrl* AddSpin(QWidget* parent, int id, QLineEdit* buddy, std::function<void()> after) {
    auto* spin = new CSpinButtonCtrl(parent);
    SetDlgCtrlID(spin, id);
    spin->SetBuddy(buddy);
    // The step starts from the text in the edit, because the user may have typed a number since
    // the spin last moved.
    spin->SetDeltaPosHandler([spin, buddy, after = std::move(after)](NMUPDOWN* step) {
        int low = 0, high = 0;
        spin->GetRange32(low, high);
        bool ok = false;
        int value = buddy->text().trimmed().toInt(&ok);
        // Text that is empty or no number steps from the spin's last position.
        if (!ok)
            value = spin->GetPos32();
        value += step->iDelta;
        // With a range of 1 to 100, a step of -1 from 1 gives 0 and is brought back to 1. std::max
        // keeps the upper bound from falling below the lower one.
        ClampInt(value, low, std::max(low, high));
        spin->SetPos32(value);
        SetEditInt(buddy, value);
        // setText does not emit editingFinished, so this call is what carries a spin step into the
        // dialog's options.
        if (after)
            after();
        return true;
    });
    return spin;
}

void RestorePlacementOnly(CDialog* dialog) {
    RestoreDialogPlacement(dialog, dialog->GetTemplateId());
}

}  // namespace

// C_ColorCountDlg ------------------------------------------------------------

C_ColorCountDlg::C_ColorCountDlg(QWidget* parent) : CDialog(IDD_COLOR_COUNT, parent) {
    setWindowTitle(QStringLiteral("Color Count - Current Layer Total and by Palette Entry"));
    SetKeepPlacement(false);
    m_pList = new QTreeWidget(this);
    SetDlgCtrlID(m_pList, IDC_COLOR_COUNT_LIST);
    m_pList->setRootIsDecorated(false);
    m_pList->setColumnCount(3);
    m_pList->setHeaderLabels(
        {QStringLiteral("Entry#"), QStringLiteral("(R,G,B)"), QStringLiteral("#Pixels")});
    m_pList->setMinimumSize(320, 260);
    m_pUsed = new QLineEdit(this);
    SetDlgCtrlID(m_pUsed, IDC_COLOR_COUNT_USED);
    m_pUsed->setReadOnly(true);
    auto* usedLabel = new QLabel(QStringLiteral("Colors Used:"), this);
    usedLabel->setBuddy(m_pUsed);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    SetDlgCtrlID(close, IDCANCEL);
    close->setDefault(true);
    auto* usedRow = new QHBoxLayout;
    usedRow->addWidget(usedLabel);
    usedRow->addWidget(m_pUsed);
    usedRow->addStretch(1);
    usedRow->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_pList, 1);
    column->addLayout(usedRow);
}

// Copies both arrays, so the caller need not keep them. Each must hold at least as many elements
// as the clamped entries: 300 reads 256 of each, a negative number reads none. The used count is
// shown as given and not compared with counts.
void C_ColorCountDlg::SetData(const RGBQUAD* palette, int entries, const int* counts, int used) {
    entries = std::clamp(entries, 0, 256);
    m_palette.assign(palette, palette + entries);
    m_counts.assign(counts, counts + entries);
    m_nUsed = used;
}

bool C_ColorCountDlg::OnInitDialog() {
    RestorePlacementOnly(this);
    const QFontMetrics metrics(m_pList->font());
    const int first = std::max(metrics.horizontalAdvance(QStringLiteral("Entry#")),
                               metrics.horizontalAdvance(QStringLiteral("255"))) +
                      20;
    const int second = metrics.horizontalAdvance(QStringLiteral("(255,255,255)")) + 20;
    m_pList->setColumnWidth(0, first);
    m_pList->setColumnWidth(1, second);
    // The last column takes the rest: with 70 and 110 in a viewport of 320 it gets 140. The lower
    // limit of 0 covers a viewport narrower than the first two columns.
    m_pList->setColumnWidth(2, std::max(0, m_pList->viewport()->width() - first - second));
    // Without this, running the same dialog object again would append its rows to the old ones.
    m_pList->clear();
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const RGBQUAD& c = m_palette[i];
        auto* row = new QTreeWidgetItem(m_pList);
        row->setText(0, QString::number(i));
        row->setText(1, QStringLiteral("(%1,%2,%3)").arg(c.rgbRed).arg(c.rgbGreen).arg(c.rgbBlue));
        row->setText(2, QString::number(m_counts[i]));
    }
    SetEditInt(m_pUsed, m_nUsed);
    return true;
}

// C_DeletePaletteEntriesDlg --------------------------------------------------

C_DeletePaletteEntriesDlg::C_DeletePaletteEntriesDlg(QWidget* parent) : CDialog(IDD_DELETE_ENTRIES, parent) {
    setWindowTitle(QStringLiteral("Delete Palette Entries"));
    SetKeepPlacement(false);
    LoadPaletteDeleteEntriesOptions(m_options);

    auto* group = new QButtonGroup(this);
    m_modes = {AddRadio(this, IDC_DELETE_UNUSED, "&Unused Entries", group),
               AddRadio(this, IDC_DELETE_FOREGROUND, "&Foreground Entry", group),
               AddRadio(this, IDC_DELETE_BACKGROUND, "&Background Entry", group),
               AddRadio(this, IDC_DELETE_FEWER, "&Entries used by less than", group)};
    m_pPixels = new QLineEdit(this);
    SetDlgCtrlID(m_pPixels, IDC_DELETE_PIXELS);
    m_pPixels->setMaximumWidth(70);
    m_pSpin = AddSpin(this, IDC_DELETE_PIXELS_SPIN, m_pPixels, [this] { ReadPixels(); });
    m_pSpin->SetRange32(1, kMaxPixels);

    auto* box = new QGroupBox(QStringLiteral("Delete"), this);
    auto* rows = new QVBoxLayout(box);
    for (int i = 0; i < 3; ++i)
        rows->addWidget(m_modes[static_cast<std::size_t>(i)]);
    auto* fewerRow = new QHBoxLayout;
    fewerRow->addWidget(m_modes[3]);
    fewerRow->addWidget(m_pPixels);
    fewerRow->addWidget(m_pSpin);
    fewerRow->addWidget(new QLabel(QStringLiteral("pixels"), box));
    fewerRow->addStretch(1);
    rows->addLayout(fewerRow);
    auto* note =
        new QLabel(QStringLiteral("Pixels associated with deleted palette entries are mapped to remaining "
                                  "entries by a nearest color matching algorithm."),
                   this);
    note->setWordWrap(true);
    auto* column = new QVBoxLayout;
    column->addWidget(box);
    column->addWidget(note);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD_DELETE_ENTRIES); }), 0,
                      Qt::AlignTop);

    // The mode of each radio, in the order of m_modes. The fourth is 4, not 3, so a mode is not an
    // index into m_modes; DoDataExchange maps it back.
    const int modes[] = {0, 1, 2, 4};
    for (std::size_t i = 0; i < m_modes.size(); ++i) {
        const int mode = modes[i];
        connect(m_modes[i], &QRadioButton::clicked, this, [this, mode] {
            // The choice is stored at the click; the radios are not read later.
            m_options.entryChoice = mode;
            if (mode == 4)
                m_pPixels->setFocus();
        });
    }
    connect(m_pPixels, &QLineEdit::editingFinished, this, [this] { ReadPixels(); });
}

bool C_DeletePaletteEntriesDlg::OnInitDialog() {
    RestorePlacementOnly(this);
    UpdateData(false);
    return true;
}

// Brings edit, spin and options to one value. Empty text or text that is no number reads as 0 and
// becomes 1; a number above kMaxPixels becomes kMaxPixels.
void C_DeletePaletteEntriesDlg::ReadPixels() {
    int value = EditInt(m_pPixels);
    ClampInt(value, 1, kMaxPixels);
    m_options.pixelThreshold = value;
    SetEditInt(m_pPixels, value);
    m_pSpin->SetPos32(value);
}

bool C_DeletePaletteEntriesDlg::DoDataExchange(bool save) {
    // The edit is read once more, whether or not its editing has been finished. The mode needs no
    // reading, as the clicks have already put it in m_options.
    if (save) {
        ReadPixels();
        return true;
    }
    SetEditInt(m_pPixels, m_options.pixelThreshold);
    m_pSpin->SetPos32(m_options.pixelThreshold);
    // A stored mode 3 checks no radio.
    const int choice = m_options.entryChoice;
    if (choice >= 0 && choice <= 2)
        m_modes[static_cast<std::size_t>(choice)]->setChecked(true);
    else if (choice == 4)
        m_modes[3]->setChecked(true);
    return true;
}

void C_DeletePaletteEntriesDlg::OnOK() {
    if (!UpdateData(true))
        return;
    SavePaletteDeleteEntriesOptions(m_options);
    EndDialog(IDOK);
}

// Hands out the live options. Clicks change them before OK and Cancel does not undo that, so use
// them only after IDOK.
void C_DeletePaletteEntriesDlg::GetResult(int& mode, int& threshold) const {
    mode = m_options.entryChoice;
    threshold = m_options.pixelThreshold;
}

// C_SortPaletteDlg -----------------------------------------------------------

C_SortPaletteDlg::C_SortPaletteDlg(QWidget* parent) : CDialog(IDD_SORT_PALETTE, parent) {
    setWindowTitle(QStringLiteral("Sort Palette Entries"));
    SetKeepPlacement(false);
    LoadPaletteSortEntriesOptions(m_options);

    // Kind, key and order need separate groups: in a shared one, picking a key would uncheck
    // Pre-defined.
    auto* kind = new QButtonGroup(this);
    m_pPredefined = AddRadio(this, IDC_SORT_PREDEFINED, "&Pre-defined", kind);
    m_pUserDefined = AddRadio(this, IDC_SORT_USER_DEFINED, "&User-defined Expression on Variables:", kind);
    // Each channel-order radio sorts by the order its label names.
    auto* keys = new QButtonGroup(this);
    // Utilization has to stay first: OnInitDialog and OnPredefined fall back on the first radio,
    // and OnPredefined pairs it with kSortByUsage.
    const struct {
        int id;
        const char* text;
        int key;
    } keyRadios[] = {{IDC_SORT_UTILIZATION, "&Utilization", kSortByUsage},
                     {IDC_SORT_BRIGHTNESS, "Brigh&tness", kSortByLuminance},
                     {IDC_SORT_RGB, "&RGB", kSortByRgb},
                     {IDC_SORT_GRB, "&GRB", kSortByGrb},
                     {IDC_SORT_BRG, "&BRG", kSortByBrg},
                     {IDC_SORT_RBG, "&RBG", kSortByRbg},
                     {IDC_SORT_GBR, "&GBR", kSortByGbr},
                     {IDC_SORT_BGR, "&BGR", kSortByBgr}};
    for (const auto& radio : keyRadios)
        m_keys.emplace_back(AddRadio(this, radio.id, radio.text, keys), radio.key);
    m_pExpression = new QLineEdit(this);
    SetDlgCtrlID(m_pExpression, IDC_SORT_EXPRESSION);
    auto* order = new QButtonGroup(this);
    m_pAscending = AddRadio(this, IDC_SORT_ASCENDING, "&Ascending", order);
    m_pDescending = AddRadio(this, IDC_SORT_DESCENDING, "&Descending", order);
    m_pFirst = new QLineEdit(this);
    SetDlgCtrlID(m_pFirst, IDC_SORT_FIRST);
    m_pFirst->setMaximumWidth(50);
    m_pFirstSpin = AddSpin(this, IDC_SORT_FIRST_SPIN, m_pFirst, [this] { OnFirstChanged(); });
    m_pLast = new QLineEdit(this);
    SetDlgCtrlID(m_pLast, IDC_SORT_LAST);
    m_pLast->setMaximumWidth(50);
    m_pLastSpin = AddSpin(this, IDC_SORT_LAST_SPIN, m_pLast, [this] { OnLastChanged(); });

    auto* keyBox = new QGroupBox(QStringLiteral("Sort key"), this);
    auto* keyGrid = new QGridLayout(keyBox);
    keyGrid->addWidget(m_pPredefined, 0, 0, 1, 4);
    // Four to a row, starting at row 1: i = 5 lands in row 2, column 1. The eight keys fill rows 1
    // and 2; a ninth would fall on row 3, which User-defined takes.
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        keyGrid->addWidget(m_keys[i].first, 1 + static_cast<int>(i) / 4, static_cast<int>(i) % 4);
    keyGrid->addWidget(m_pUserDefined, 3, 0, 1, 4);
    keyGrid->addWidget(m_pExpression, 4, 0, 1, 4);
    keyGrid->addWidget(new QLabel(QStringLiteral("R (red), G (green), B (blue), U (utilization)"), keyBox), 5,
                       0, 1, 4);
    auto* orderBox = new QGroupBox(QStringLiteral("Order"), this);
    auto* orderRows = new QVBoxLayout(orderBox);
    orderRows->addWidget(m_pAscending);
    orderRows->addWidget(m_pDescending);
    auto* rangeBox = new QGroupBox(QStringLiteral("Entries"), this);
    auto* rangeRow = new QHBoxLayout(rangeBox);
    rangeRow->addWidget(new QLabel(QStringLiteral("&From:"), rangeBox));
    rangeRow->addWidget(m_pFirst);
    rangeRow->addWidget(m_pFirstSpin);
    rangeRow->addWidget(new QLabel(QStringLiteral("&To:"), rangeBox));
    rangeRow->addWidget(m_pLast);
    rangeRow->addWidget(m_pLastSpin);
    rangeRow->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addWidget(keyBox);
    auto* lower = new QHBoxLayout;
    lower->addWidget(orderBox);
    lower->addWidget(rangeBox, 1);
    column->addLayout(lower);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD_SORT_PALETTE); }), 0,
                      Qt::AlignTop);

    for (const auto& [radio, key] : m_keys) {
        // A lambda cannot capture a structured binding before C++20, hence the copy.
        const int k = key;
        connect(radio, &QRadioButton::clicked, this, [this, k] { OnKey(k); });
    }
    // clicked is emitted for the user's clicks and not for setChecked, so the handlers can check
    // radios without setting off one another.
    connect(m_pPredefined, &QRadioButton::clicked, this, [this] { OnPredefined(); });
    connect(m_pUserDefined, &QRadioButton::clicked, this, [this] { OnUserDefined(); });
    connect(m_pAscending, &QRadioButton::clicked, this, [this] { m_options.descending = 0; });
    connect(m_pDescending, &QRadioButton::clicked, this, [this] { m_options.descending = 1; });
    connect(m_pFirst, &QLineEdit::editingFinished, this, [this] { OnFirstChanged(); });
    connect(m_pLast, &QLineEdit::editingFinished, this, [this] { OnLastChanged(); });
}

// Keeps the pointer without owning it, and OnOK uses it again, so the image must outlive the run
// of the dialog. m_nColors becomes 0 for a null, invalid or 24-bit image; OnInitDialog derives the
// entry range from it.
void C_SortPaletteDlg::SetImage(C_Image* image) {
    m_pImage = image;
    m_nColors = image != nullptr && image->IsValid() && !image->Is24Bit() ? image->GetColorCount() : 0;
}

bool C_SortPaletteDlg::OnInitDialog() {
    m_pExpression->setMaxLength(kMaxExpression);
    m_pExpression->setText(QString::fromStdString(m_options.formula));
    // The range is not carried over from an earlier run but starts as the whole palette. For 256
    // colours, first is 0 with a spin range of 0 to 254, and last is 255 with a spin range of 1 to
    // 255.
    m_options.first = 0;
    m_options.last = std::max(0, m_nColors - 1);
    SetEditInt(m_pFirst, m_options.first);
    m_pFirstSpin->SetRange32(0, std::max(0, m_nColors - 2));
    m_pFirstSpin->SetPos32(m_options.first);
    SetEditInt(m_pLast, m_options.last);
    m_pLastSpin->SetRange32(std::min(1, m_options.last), m_options.last);
    m_pLastSpin->SetPos32(m_options.last);
    if (m_options.key == kSortByFormula) {
        m_pUserDefined->setChecked(true);
        // A key radio is checked here as well, so that a later click on Pre-defined finds one to
        // return to.
        m_keys.front().first->setChecked(true);
    } else {
        m_pPredefined->setChecked(true);
        for (const auto& [radio, key] : m_keys) {
            if (key == m_options.key)
                radio->setChecked(true);
        }
    }
    (m_options.descending != 0 ? m_pDescending : m_pAscending)->setChecked(true);
    RestorePlacementOnly(this);
    return true;
}

// Picking a key also selects the predefined kind; the expression's text stays in its edit.
void C_SortPaletteDlg::OnKey(int key) {
    m_options.key = key;
    m_pPredefined->setChecked(true);
}

void C_SortPaletteDlg::OnPredefined() {
    // OnUserDefined leaves the key radio checked, so the earlier key is found again here. With
    // none checked, as after a stored key that matches no radio, utilization is taken.
    for (const auto& [radio, key] : m_keys) {
        if (radio->isChecked()) {
            m_options.key = key;
            return;
        }
    }
    m_keys.front().first->setChecked(true);
    m_options.key = kSortByUsage;
}

void C_SortPaletteDlg::OnUserDefined() {
    m_options.key = kSortByFormula;
    m_pExpression->setFocus();
}

// Fits the first entry below the last one, which does not move. With 256 colours and last at 100,
// a typed 300 becomes 99, and the last spin may then run from 100 to 255. Both spins get new
// ranges, since each end limits the other.
void C_SortPaletteDlg::OnFirstChanged() {
    int first = EditInt(m_pFirst);
    ClampInt(first, 0, std::max(0, m_options.last - 1));
    m_options.first = first;
    SetEditInt(m_pFirst, first);
    m_pFirstSpin->SetRange32(0, std::max(0, m_options.last - 1));
    m_pFirstSpin->SetPos32(first);
    m_pLastSpin->SetRange32(first + 1, std::max(first + 1, m_nColors - 1));
}

// The mirror of OnFirstChanged: with 256 colours and first at 10, a typed 5 becomes 11 and a typed
// 400 becomes 255. The first spin may then go up to last - 1.
void C_SortPaletteDlg::OnLastChanged() {
    int last = EditInt(m_pLast);
    ClampInt(last, m_options.first + 1, std::max(m_options.first + 1, m_nColors - 1));
    m_options.last = last;
    SetEditInt(m_pLast, last);
    m_pLastSpin->SetRange32(m_options.first + 1, std::max(m_options.first + 1, m_nColors - 1));
    m_pLastSpin->SetPos32(last);
    m_pFirstSpin->SetRange32(0, std::max(0, last - 1));
}

// Tries the sort on a local copy of the palette before accepting the options. The sorted table and
// the map are dropped at the end of the block; what counts is whether the sort succeeds. If it
// fails, nothing is saved and the dialog stays open with the expression still in its edit.
void C_SortPaletteDlg::OnOK() {
    // Taken over for a predefined key too, so the text is saved along with the other options.
    m_options.formula = m_pExpression->text().toStdString();
    PaletteSortError error;
    bool sorted = false;
    bool outOfMemory = false;
    {
        C_WaitCursor wait;
        RGBQUAD table[256] = {};
        DWORD usage[256] = {};
        BYTE map[256];
        int histogram[256] = {};
        int used = 0;
        // A null image and a failed count are reported in the same way, with the out-of-memory
        // message.
        if (m_pImage == nullptr || !m_pImage->CountColors(used, histogram, nullptr)) {
            outOfMemory = true;
        } else {
            m_pImage->CopyPaletteTo(table, m_nColors);
            std::copy(histogram, histogram + 256, usage);
            sorted = SortPaletteEntries(table, m_nColors, m_options, usage, map, error);
        }
    }
    if (!sorted) {
        // A failed sort with status IDS_NO_ERRORS has no expression error to show, so it gets the
        // memory message too.
        if (outOfMemory || error.status == static_cast<int>(IDS_NO_ERRORS)) {
            AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        char where[160];
        // The resource text is the format string, so it must take four long values: red, green,
        // blue and count, in this order. A result over 159 characters is cut.
        std::snprintf(where, sizeof where, LoadStr(IDS_FAILED_AT).c_str(), static_cast<long>(error.red),
                      static_cast<long>(error.green), static_cast<long>(error.blue),
                      static_cast<long>(error.count));
        AfxMessageBox(ExpressionErrorText(error.status) + where, MB_OK | MB_ICONEXCLAMATION);
        m_pExpression->setFocus();
        return;
    }
    SavePaletteSortEntriesOptions(m_options);
    EndDialog(IDOK);
}
