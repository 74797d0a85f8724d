/*
 * Asks how a page of photo prints is to be laid out and shows a schematic of the chosen layout.
 * OnInitDialog loads the stored settings and has DoDataExchange fill the controls; the saving pass
 * of DoDataExchange reads them and stores the result for GetSettings. The check boxes update their
 * members on each click, while the layout and the resolution are read from their controls on
 * saving. Choosing a layout merely requests a repaint, and the WM_DRAWITEM handler then draws the
 * preview with the context it receives.
 */
#include "colour/ui/PhotoPackageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "colour/ui/DialogButtons.h"
#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/PhotoPackage.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DC.h"
#include "platform/ui/OwnerDrawButton.h"
#include "resources/Resource.h"
#include "resources/ids/ColourIds.h"

namespace photopackagedlg {

constexpr COLORREF kOutline = 0x808080;
constexpr COLORREF kPaper = RGB(255, 255, 255);
// The preview keeps the page's 8 x 10 proportions.
constexpr int kPreviewWidth = 161;
// Each side is one more than a multiple of 4, because the drawing takes the client less one: 160 x
// 200 remains, which is exactly 8 to 10.
constexpr int kPreviewHeight = 201;

// The combo box's texts, in the order of the layout table.
constexpr const char* kLayoutNames[kPhotoPackageLayoutCount] = {
    "(2) 5 x 7",
    "(1) 5 x 7 & (4) 2.5 x 3.5",
    "(1) 5 x 7 & (2) 2.5 x 3.5 & (4) 2 x 2.5",
    "(1) 5 x 7 & (8) 2 x 2.5",
    "(4) 4 x 5",
    "(2) 4 x 5 & (4) 2.5 x 3.5",
    "(2) 4 x 5 & (2) 2.5 x 3.5 & (4) 2 x 2.5",
    "(2) 4 x 5 & (8) 2 x 2.5",
    "(8) 2.5 x 3.5",
    "(4) 2.5 x 3.5 & (8) 2 x 2.5",
    "(16) 2 x 2.5",
};

QCheckBox* AddCheck(QWidget* parent, int id, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    SetDlgCtrlID(check, id);
    return check;
}

// An outline of the rectangle (right and bottom inside it), with its diagonals when asked.
void Outline(CDC& dc, const RECT& rect, bool diagonals) {
    // A RECT's right and bottom lie one past its last pixel, so a cell from 0 to 80 gets its right
    // line at 79 and its neighbour starts cleanly at 80.
    const int right = rect.right - 1, bottom = rect.bottom - 1;
    // The first corner is repeated at the end because Polyline does not close the figure itself.
    const POINT corners[] = {{rect.left, rect.top},
                             {right, rect.top},
                             {right, bottom},
                             {rect.left, bottom},
                             {rect.left, rect.top}};
    dc.Polyline(corners, 5);
    if (!diagonals)
        return;
    // The outline already holds the corners a line leaves out.
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(right, bottom);
    dc.MoveTo(right, rect.top);
    dc.LineTo(rect.left, bottom);
}

}  // namespace photopackagedlg

void DrawPhotoPackagePreview(int layout, QWidget* preview, CDC* dc) {
    if (preview == nullptr)
        return;
    if (dc == nullptr) {
        // Painting happens in the button's paint handler, through its own context.
        preview->update();
        return;
    }
    const int clientWidth = preview->width(), clientHeight = preview->height();
    // The integer division rounds down to a multiple of 4: a client side of 100 gives 99 / 4 * 4 =
    // 96, later placed at (99 - 96) / 2 = 1. A side of 4 or less gives 0, and nothing is drawn.
    const int width = (clientWidth - 1) / 4 * 4, height = (clientHeight - 1) / 4 * 4;
    if (width < 1 || height < 1)
        return;
    // The schematic is built off screen and copied in one blit, so its half-drawn stages do not
    // show. The bitmap is made to match the target context, since a new memory context starts with
    // a monochrome one.
    std::unique_ptr<CDC> memory = CDC::CreateCompatibleDC(dc);
    CBitmap bitmap;
    if (!memory || !bitmap.CreateCompatibleBitmap(dc, width, height))
        return;
    CBitmap* previous = memory->SelectObject(&bitmap);
    CBrush paper;
    paper.CreateSolidBrush(photopackagedlg::kPaper);
    memory->FillRect(RECT{0, 0, width, height}, &paper);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, photopackagedlg::kOutline);
    CPen* oldPen = memory->SelectObject(&pen);
    // The index goes through ClampPhotoPackageLayout before it is used on the table, as a combo
    // box without a selection reports -1.
    const PhotoPackageLayout& entries = kPhotoPackageLayouts[ClampPhotoPackageLayout(layout)];
    for (int i = 0; i < entries.count; ++i) {
        const PhotoPackagePlace place = GetPhotoPackagePlace(entries.entries[i], width, height);
        photopackagedlg::Outline(*memory, place.cell, false);
        photopackagedlg::Outline(*memory, place.print, true);
    }
    // The pen is declared after the memory context and is destroyed before it, so it must not stay
    // selected.
    memory->SelectObject(oldPen);
    // Centred in the client: the bitmap is at most as large as the client less one.
    const int x = ((clientWidth - 1) - width) / 2, y = ((clientHeight - 1) - height) / 2;
    BitBlt(dc, x, y, width, height, memory.get(), 0, 0, SRCCOPY);
    // Only after the blit, which needs the bitmap selected. Like the pen, the bitmap is destroyed
    // before the context and has to be out of it by then.
    memory->SelectObject(previous);
}

PhotoPackageDlg::PhotoPackageDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Photo Package"));
    const SpinEditField resolution = AddSpinEdit(this, IDC_PPKG_RESOLUTION, IDC_PPKG_RESOLUTION_SPIN);
    m_pResolution = resolution.edit;
    m_pSpin = resolution.spin;
    m_pLayout = new QComboBox(this);
    SetDlgCtrlID(m_pLayout, IDC_PPKG_LAYOUT);
    // An item's row is used directly as the layout number. The items are added before
    // currentIndexChanged is connected, so filling the box does not call OnSelectLayout.
    for (const char* name : photopackagedlg::kLayoutNames)
        m_pLayout->addItem(QString::fromUtf8(name));
    m_pCrop = photopackagedlg::AddCheck(this, IDC_PPKG_CROP, "&Crop allowed");
    m_pEnlarge = photopackagedlg::AddCheck(this, IDC_PPKG_ENLARGE, "&Enlarge allowed");
    m_pButtonize = photopackagedlg::AddCheck(this, IDC_PPKG_BUTTONIZE, "&Buttonize");
    auto* defaults = new QPushButton(QStringLiteral("..."), this);
    SetDlgCtrlID(defaults, IDC_PPKG_BUTTONIZE_DEFAULTS);
    defaults->setFixedWidth(32);
    m_pPreview = new COwnerDrawButton(this);
    SetDlgCtrlID(m_pPreview, IDC_PPKG_PREVIEW);
    m_pPreview->setFixedSize(photopackagedlg::kPreviewWidth, photopackagedlg::kPreviewHeight);
    // The preview takes no input, so the Tab key should not stop on it.
    m_pPreview->setFocusPolicy(Qt::NoFocus);

    auto* resolutionLabel = new QLabel(QStringLiteral("Resolution:"), this);
    resolutionLabel->setBuddy(m_pResolution);
    auto* layoutLabel = new QLabel(QStringLiteral("Layout::"), this);
    layoutLabel->setBuddy(m_pLayout);
    auto* grid = new QGridLayout;
    grid->addWidget(resolutionLabel, 0, 0);
    grid->addWidget(resolution.box, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DPI"), this), 0, 2);
    grid->addWidget(layoutLabel, 1, 0);
    grid->addWidget(m_pLayout, 1, 1, 1, 2);
    auto* buttonizeRow = new QHBoxLayout;
    buttonizeRow->addWidget(m_pButtonize);
    buttonizeRow->addWidget(defaults);
    buttonizeRow->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addLayout(grid);
    column->addWidget(m_pCrop);
    column->addWidget(m_pEnlarge);
    column->addLayout(buttonizeRow);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(m_pPreview, 0, Qt::AlignTop);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD); }), 0, Qt::AlignTop);

    // The clicked signal comes from the user's clicks and not from setChecked, so filling the
    // boxes in DoDataExchange does not write to these members.
    connect(m_pCrop, &QCheckBox::clicked, this, [this](bool checked) { m_bCrop = checked ? 1 : 0; });
    connect(m_pEnlarge, &QCheckBox::clicked, this, [this](bool checked) { m_bEnlarge = checked ? 1 : 0; });
    connect(m_pButtonize, &QCheckBox::clicked, this,
            [this](bool checked) { m_bButtonize = checked ? 1 : 0; });
    // Unlike clicked, currentIndexChanged also fires when code sets the index, so loading a stored
    // layout that differs from the current row requests a repaint as well.
    connect(m_pLayout, &QComboBox::currentIndexChanged, this, [this] { OnSelectLayout(); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnButtonizeDefaults(); });
    OnMessage(WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // FALSE leaves a draw request for another control, or one without a context, unhandled.
        if (static_cast<int>(id) != IDC_PPKG_PREVIEW || item == nullptr || item->pDC == nullptr)
            return FALSE;
        DrawPhotoPackagePreview(m_pLayout->currentIndex(), m_pPreview, item->pDC);
        return TRUE;
    });
}

bool PhotoPackageDlg::OnInitDialog() {
    m_nResolution =
        ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_RESOLUTION, kPhotoPackageDefaultResolution);
    m_nLayout = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_LAYOUT, 0);
    // Any stored value other than 0 counts as on and becomes 1, so the three flags hold just 0 or
    // 1.
    m_bCrop = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_CROP, 0) != 0 ? 1 : 0;
    m_bEnlarge = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_ENLARGE, 0) != 0 ? 1 : 0;
    m_bButtonize = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_BUTTONIZE, 0) != 0 ? 1 : 0;
    m_nLayout = ClampPhotoPackageLayout(m_nLayout);
    // A stored value outside the range would show a number the slider cannot take.
    ClampInt(m_nResolution, kMinResolution, kMaxResolution);
    // Runs DoDataExchange with save false. It has to follow the clamping, since that pass puts the
    // members into the controls as they are.
    return UpdateData(false);
}

bool PhotoPackageDlg::DoDataExchange(bool save) {
    if (save) {
        // The layout and the resolution are fetched here; the three flags are already current from
        // their clicks.
        m_nLayout = ClampPhotoPackageLayout(m_pLayout->currentIndex());
        // Typed text is held to the range as leaving the edit would hold it.
        m_pResolution->Validate();
        m_nResolution = GetWindowInt(m_pResolution);
        ClampInt(m_nResolution, kMinResolution, kMaxResolution);
        // The members are written after clamping, so the stored settings and what GetSettings
        // returns agree.
        WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_RESOLUTION, m_nResolution);
        WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_LAYOUT, m_nLayout);
        WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_CROP, m_bCrop);
        WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_ENLARGE, m_bEnlarge);
        WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_PPKG_BUTTONIZE, m_bButtonize);
        return true;
    }
    // The range comes first so that the position is set against 36 to 600 and not against whatever
    // range the control had before.
    m_pSpin->SetRange(kMinResolution, kMaxResolution, true);
    m_pSpin->SetPos(m_nResolution);
    m_pCrop->setChecked(m_bCrop != 0);
    m_pEnlarge->setChecked(m_bEnlarge != 0);
    m_pButtonize->setChecked(m_bButtonize != 0);
    m_pLayout->setCurrentIndex(m_nLayout);
    return true;
}

void PhotoPackageDlg::OnSelectLayout() {
    // The null context makes this a repaint request. m_nLayout stays as loaded until the saving
    // pass, so trying out layouts and then cancelling changes no setting.
    DrawPhotoPackagePreview(m_pLayout->currentIndex(), m_pPreview, nullptr);
}

void PhotoPackageDlg::OnButtonizeDefaults() {
    // Tested because calling an empty std::function throws std::bad_function_call.
    if (m_editButtonizeDefaults)
        m_editButtonizeDefaults();
}

// Copies the members alone, so while the dialog is still open the layout and resolution are the
// loaded ones, not those on screen.
void PhotoPackageDlg::GetSettings(int& layout, int& resolution, int& crop, int& enlarge,
                                  int& buttonize) const {
    layout = m_nLayout;
    resolution = m_nResolution;
    crop = m_bCrop;
    enlarge = m_bEnlarge;
    buttonize = m_bButtonize;
}
