/*
 * Places an image on the page of a page setup dialog, working in thousandths of an inch. SetImage
 * comes first and takes over the document's stored placement; ComputePlacement turns that, or the
 * image's natural size, into a position and size inside the printable area. ShowPlacement writes
 * the result as four margins, reads them back and stores them in the document. Buttons, margin
 * edits, print area choices and paper changes end in that same step, so the margin texts decide
 * what is stored.
 */
#include "app/ui/PageSetupPreviewDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>

#include "common/Sizes.h"
#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "document/layers/PrintArea.h"
#include "effects/ModalToolLinks.h"
#include "platform/gdi/DC.h"
#include "resources/StringTable.h"
#include "resources/ids/PageSetupControls.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageDoc.h"

namespace page_setup_preview {

// In the order of the wanted array in ShowPlacement: left, top, right, bottom. WindowProc also
// tests these ids as one range from left to bottom.
constexpr int kEdits[] = {IDC_PSD_MARGIN_LEFT, IDC_PSD_MARGIN_TOP, IDC_PSD_MARGIN_RIGHT,
                          IDC_PSD_MARGIN_BOTTOM};

// An edit's value in thousandths of an inch, cut toward zero.
int Thousandths(const std::string& text) {
    return static_cast<int>(MarginTextValue(text) * 1000.0);
}

// The value in inches as "%lf" writes it, cut to four characters, with the inch sign.
std::string InchText(int thousandths) {
    // 1250 becomes "1.250000", is cut to "1.25" and shown as 1.25"; 10500 becomes 10.5". Four
    // characters include the point and any minus sign, so larger values keep fewer decimals.
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, thousandths / 1000.0, std::chars_format::fixed, 6).ptr;
    std::string text(buffer, end);
    text.resize(std::min<std::size_t>(text.size(), 4));
    return text + '"';
}

// The print area rendered through its transform record; false when it cannot be.
bool RenderPrintArea(const C_Image& source, const C_PrintArea& area, C_Image& out) {
    C_ModalToolFactory* factory = GetModalToolFactory();
    // The tool is held until the end of the function because the link used below is obtained from
    // it. Without a factory, tool or link the caller falls back to the whole image.
    std::unique_ptr<C_ModalToolState> tool(factory ? factory->CreateFreeTransformTool() : nullptr);
    C_QuadToolLink* quad = tool ? tool->GetQuadLink() : nullptr;
    if (!quad)
        return false;
    TransformPlacement placement;
    placement.x = area.corners[0].x;
    placement.y = area.corners[0].y;
    quad->GetSizeAndRotation(area.corners, placement.xSign, placement.ySign, placement.width,
                             placement.height, placement.angle);
    return source.GetTransformedBounds(placement, out) && out.IsValid();
}

}  // namespace page_setup_preview

C_PageSetupPreviewDlg::C_PageSetupPreviewDlg(DWORD flags, QWidget* parent)
    : CPageSetupDialog(flags, parent, IDD_PAGE_SETUP_PREVIEW) {
    // The placement arithmetic and the inch texts both assume thousandths of an inch, so the
    // metric flag is cleared whatever the caller passed.
    m_psd.Flags |= PSD_INTHOUSANDTHSOFINCHES | PSD_ENABLEPAGESETUPTEMPLATE;
    m_psd.Flags &= ~PSD_INHUNDREDTHSOFMILLIMETERS;

    auto* areaGroup = new QGroupBox(QStringLiteral("Print Area"), this);
    auto* areas = new QComboBox(areaGroup);
    SetDlgCtrlID(areas, IDC_PAGE_SETUP_PRINT_AREA);
    (new QVBoxLayout(areaGroup))->addWidget(areas);
    // activated, like clicked below, is emitted for user actions only, so setting the index or the
    // check from code does not run the handlers.
    connect(areas, &QComboBox::activated, this, [this, areas] { SendCommand(areas, CBN_SELCHANGE); });
    AddTemplateRow(areaGroup, IDC_PSD_SIZE);

    auto* adjust = new QGroupBox(QStringLiteral("Adjust"), this);
    auto* adjustRow = new QHBoxLayout(adjust);
    struct Button {
        int id;
        const char* text;
    };
    for (const Button& b :
         {Button{IDC_PAGE_SETUP_CENTER, "&Center"}, Button{IDC_PAGE_SETUP_FULL_SIZE, "&Full Size"},
          Button{IDC_PAGE_SETUP_RESET, "&Reset"}}) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), adjust);
        button->setAutoDefault(false);
        SetDlgCtrlID(button, b.id);
        adjustRow->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, button] { SendCommand(button, BN_CLICKED); });
    }
    AddTemplateRow(adjust);

    auto* keep = new QCheckBox(QStringLiteral("&Maintain Aspect Ratio"), this);
    SetDlgCtrlID(keep, IDC_PAGE_SETUP_KEEP_ASPECT);
    connect(keep, &QCheckBox::clicked, this, [this, keep] { SendCommand(keep, BN_CLICKED); });
    AddTemplateRow(keep);

    OnCommand(IDC_PAGE_SETUP_CENTER, BN_CLICKED, [this] { OnCenter(); });
    OnCommand(IDC_PAGE_SETUP_FULL_SIZE, BN_CLICKED, [this] { OnFullSize(); });
    OnCommand(IDC_PAGE_SETUP_KEEP_ASPECT, BN_CLICKED, [this] { OnKeepAspect(); });
    OnCommand(IDC_PAGE_SETUP_RESET, BN_CLICKED, [this] { OnReset(); });
    OnCommand(IDC_PAGE_SETUP_PRINT_AREA, CBN_SELCHANGE, [this] { OnSelectPrintArea(); });
}

// Call before the dialog opens. The image, document and print area list are kept as pointers and
// must outlive the dialog. Selected counts areas from 0, with -1 for the whole image.
void C_PageSetupPreviewDlg::SetImage(CKZRDoc* document, const C_Image* image,
                                     C_PtrArray<C_PrintArea>* printAreas, int selected) {
    m_pSourceImage = image;
    m_pShownImage = image;
    m_pDocument = document;
    m_pPrintAreas = printAreas;
    m_nSelectedPrintArea = selected;
    if (document) {
        int values[6];
        document->GetPrintPlacement(values);
        m_stored = PagePlacement::FromArray(values);
    }
    C_LayeredImage* layered = document ? document->GetLayeredImage() : nullptr;
    const int resolution = layered ? static_cast<int>(layered->GetResolutionPerInch()) : 72;
    // Below one dot per inch the natural size would divide by zero.
    m_resolutionX = m_resolutionY = resolution < 1 ? 72 : resolution;
}

bool C_PageSetupPreviewDlg::OnInitDialog() {
    CPageSetupDialog::OnInitDialog();
    auto* areas = GetDlgItem<QComboBox>(IDC_PAGE_SETUP_PRINT_AREA);
    {
        const QSignalBlocker block(areas);
        areas->clear();
        areas->addItem(QString::fromStdString(LoadStr(IDS_ALL_IMAGE)));
        const int count = m_pPrintAreas ? m_pPrintAreas->GetCount() : 0;
        for (int i = 0; i < count; ++i)
            areas->addItem(QString::fromStdString(m_pPrintAreas->GetAt(i)->name));
        // Entry 0 is the whole image and entry i + 1 is area i. A selection past the end shows the
        // last area: 5 with three areas gives 6, clamped to 3.
        areas->setCurrentIndex(std::clamp(m_nSelectedPrintArea + 1, 0, count));
    }
    // The order matters: the natural size in ComputePlacement comes from the image chosen here,
    // and ShowPlacement writes what was computed.
    ChooseShownImage();
    ComputePlacement();
    ShowPlacement();
    m_paperWidth = m_psd.ptPaperSize.x;
    m_paperHeight = m_psd.ptPaperSize.y;
    // Set last, after the paper size is recorded, so that WindowProc neither answers commands
    // during the set-up nor takes the first paper size for a change.
    m_bInitialised = true;
    return false;
}

// Starts from the whole image and switches to the rendered area only if rendering succeeds. The
// shown pointer then refers to the member m_printAreaImage, which the next rendering overwrites.
void C_PageSetupPreviewDlg::ChooseShownImage() {
    m_pShownImage = m_pSourceImage;
    const int entry = GetDlgItem<QComboBox>(IDC_PAGE_SETUP_PRINT_AREA)->currentIndex();
    const C_PrintArea* area = m_pPrintAreas && entry > 0 ? m_pPrintAreas->GetAt(entry - 1) : nullptr;
    if (area && m_pSourceImage && m_pSourceImage->IsValid() &&
        page_setup_preview::RenderPrintArea(*m_pSourceImage, *area, m_printAreaImage))
        m_pShownImage = &m_printAreaImage;
    RedrawSample();
}

void C_PageSetupPreviewDlg::NaturalSize(int& width, int& height) const {
    // 600 pixels at 300 per inch give 600 * 1000 / 300 = 2000, two inches. The 64-bit product
    // keeps large pixel counts from overflowing before the division.
    width = static_cast<int>(std::int64_t{m_imageWidth} * 1000 / m_resolutionX);
    height = static_cast<int>(std::int64_t{m_imageHeight} * 1000 / m_resolutionY);
}

// Takes the stored placement if valid, else the natural size at the top left, then moves it inside
// the minimum margins and shrinks it only if moving is not enough. It changes the working members
// alone; ShowPlacement must follow to update the edits and the document.
void C_PageSetupPreviewDlg::ComputePlacement() {
    m_imageWidth = m_imageHeight = 0;
    if (m_pShownImage && m_pShownImage->IsValid())
        m_pShownImage->GetSize(m_imageWidth, m_imageHeight);
    int naturalWidth = 0, naturalHeight = 0;
    NaturalSize(naturalWidth, naturalHeight);
    if (m_stored.valid) {
        m_left = m_stored.left;
        m_top = m_stored.top;
        m_width = m_stored.width;
        m_height = m_stored.height;
        m_keepAspect = m_stored.keepAspect;
    } else {
        m_left = 0;
        m_top = 0;
        m_keepAspect = TRUE;
        m_width = naturalWidth;
        m_height = naturalHeight;
    }
    const RECT& minimum = m_psd.rtMinMargin;
    const int paperWidth = m_psd.ptPaperSize.x, paperHeight = m_psd.ptPaperSize.y;
    m_left = std::max<int>(m_left, minimum.left);
    m_top = std::max<int>(m_top, minimum.top);
    // On paper 8500 wide with minimum margins of 250, a width of 4000 at left 6000 ends past 8250
    // and moves to left 4250. A width of 9000 would need left -750, so it becomes 8000 at left
    // 250.
    if (m_left + m_width > paperWidth - minimum.right) {
        m_left = paperWidth - m_width - minimum.right;
        if (m_left < minimum.left) {
            m_width = paperWidth - minimum.left - minimum.right;
            m_left = minimum.left;
        }
    }
    if (m_top + m_height > paperHeight - minimum.bottom) {
        m_top = paperHeight - m_height - minimum.bottom;
        if (m_top < minimum.top) {
            m_height = paperHeight - minimum.top - minimum.bottom;
            m_top = minimum.top;
        }
    }
    // Comes after the clamping, so the limited width and height serve as the box into which the
    // natural shape is fitted. The tests skip the fit when there is no image or the margins leave
    // no room.
    if (m_keepAspect && naturalWidth >= 1 && naturalHeight >= 1 && m_width >= 1 && m_height >= 1) {
        int width = naturalWidth, height = naturalHeight;
        FitSizeKeepAspect(width, height, m_width, m_height);
        m_width = width;
        m_height = height;
    }
}

// The right and bottom margins are what the paper leaves: 8500 - 8000 - 250 = 250.
void C_PageSetupPreviewDlg::ShowPlacement() {
    const int wanted[4] = {m_left, m_top, m_psd.ptPaperSize.x - m_width - m_left,
                           m_psd.ptPaperSize.y - m_height - m_top};
    for (int i = 0; i < 4; ++i) {
        const int id = page_setup_preview::kEdits[i];
        // Text that already gives the value stays as typed.
        if (page_setup_preview::Thousandths(GetDlgItemText(id)) != wanted[i])
            SetDlgItemText(id, page_setup_preview::InchText(wanted[i]));
    }
    GetDlgItem<QCheckBox>(IDC_PAGE_SETUP_KEEP_ASPECT)->setChecked(m_keepAspect != FALSE);
    // Reading back makes the stored placement agree with the shortened texts. On paper 11000 high,
    // top 250 and height 5491 leave a bottom of 5259, shown as 5.25", so the stored height is
    // 11000 - 5250 - 250 = 5500. The check box must be set before this, as it is read too.
    ReadPlacement();
    RedrawSample();
}

void C_PageSetupPreviewDlg::ReadPlacement() {
    using page_setup_preview::Thousandths;
    // Left and top are read first because the width and height below subtract them.
    m_stored.left = Thousandths(GetDlgItemText(IDC_PSD_MARGIN_LEFT));
    m_stored.top = Thousandths(GetDlgItemText(IDC_PSD_MARGIN_TOP));
    m_stored.width = m_psd.ptPaperSize.x - Thousandths(GetDlgItemText(IDC_PSD_MARGIN_RIGHT)) - m_stored.left;
    m_stored.height = m_psd.ptPaperSize.y - Thousandths(GetDlgItemText(IDC_PSD_MARGIN_BOTTOM)) - m_stored.top;
    m_stored.keepAspect = GetDlgItem<QCheckBox>(IDC_PAGE_SETUP_KEEP_ASPECT)->isChecked() ? 1 : 0;
    m_stored.valid = 1;
    StorePlacement();
}

void C_PageSetupPreviewDlg::StorePlacement() {
    if (!m_pDocument)
        return;
    int values[6];
    m_stored.ToArray(values);
    // The document receives the placement as soon as the edits are read, not when the dialog is
    // accepted.
    m_pDocument->SetPrintPlacement(values);
}

void C_PageSetupPreviewDlg::OnCenter() {
    const RECT& minimum = m_psd.rtMinMargin;
    // Centres within the printable area, not the sheet, so unequal minimum margins shift the
    // result. With paper 8500, minimums of 250 and width 4000, left is 250 + 4000 / 2 = 2250.
    m_left = minimum.left + (m_psd.ptPaperSize.x - minimum.left - minimum.right - m_width) / 2;
    m_top = minimum.top + (m_psd.ptPaperSize.y - minimum.top - minimum.bottom - m_height) / 2;
    ShowPlacement();
}

void C_PageSetupPreviewDlg::OnFullSize() {
    const RECT& minimum = m_psd.rtMinMargin;
    const int availableWidth = m_psd.ptPaperSize.x - minimum.left - minimum.right;
    const int availableHeight = m_psd.ptPaperSize.y - minimum.top - minimum.bottom;
    int naturalWidth = 0, naturalHeight = 0;
    NaturalSize(naturalWidth, naturalHeight);
    if (m_keepAspect && naturalWidth >= 1 && naturalHeight >= 1 && availableWidth >= 1 &&
        availableHeight >= 1) {
        // The natural size goes in and the fitted size comes back in the same variables.
        FitSizeKeepAspect(naturalWidth, naturalHeight, availableWidth, availableHeight);
        m_width = naturalWidth;
        m_height = naturalHeight;
    } else {
        m_width = availableWidth;
        m_height = availableHeight;
    }
    // The position is kept unless the new size runs past the far margin. With paper 8500, minimums
    // of 250 and width 8000, a left of 1000 would end at 9000, so it moves to 250.
    if (m_left + m_width > m_psd.ptPaperSize.x - minimum.right)
        m_left = m_psd.ptPaperSize.x - minimum.right - m_width;
    if (m_top + m_height > m_psd.ptPaperSize.y - minimum.bottom)
        m_top = m_psd.ptPaperSize.y - minimum.bottom - m_height;
    ShowPlacement();
}

void C_PageSetupPreviewDlg::OnKeepAspect() {
    // The size is not refitted here; the flag acts when ComputePlacement or OnFullSize next runs.
    m_keepAspect = GetDlgItem<QCheckBox>(IDC_PAGE_SETUP_KEEP_ASPECT)->isChecked() ? TRUE : FALSE;
    ShowPlacement();
}

void C_PageSetupPreviewDlg::OnReset() {
    // An invalid stored placement makes ComputePlacement start from the natural size with the
    // aspect ratio kept; ShowPlacement then makes it valid again.
    m_stored.valid = 0;
    ComputePlacement();
    ShowPlacement();
}

void C_PageSetupPreviewDlg::OnSelectPrintArea() {
    const int entry = GetDlgItem<QComboBox>(IDC_PAGE_SETUP_PRINT_AREA)->currentIndex();
    m_nSelectedPrintArea = entry - 1;
    if (C_LayeredImage* layered = m_pDocument ? m_pDocument->GetLayeredImage() : nullptr)
        layered->SelectPrintArea(entry - 1);
    ChooseShownImage();
    // The old placement belonged to an image of another shape, so it is dropped and the new one
    // starts at its natural size.
    m_stored.valid = 0;
    ComputePlacement();
    ShowPlacement();
}

BOOL C_PageSetupPreviewDlg::PreDrawPage(WORD, WORD, PAGESETUPDLG_*) {
    // FALSE lets the sample page go on to be drawn through OnDrawPage.
    return FALSE;
}

BOOL C_PageSetupPreviewDlg::OnDrawPage(CDC* dc, UINT message, RECT* rect) {
    // Only the text area of the sample is replaced by the image; FALSE leaves the other parts to
    // the dialog. TRUE at the end keeps the sample text from being drawn, even when there is no
    // image.
    if (message != WM_PSD_GREEKTEXTRECT)
        return FALSE;
    dc->SetStretchBltMode(COLORONCOLOR);
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (m_pShownImage && m_pShownImage->IsValid() && width > 0 && height > 0) {
        int sourceWidth = 0, sourceHeight = 0;
        m_pShownImage->GetSize(sourceWidth, sourceHeight);
        C_Image copy;
        if (copy.ResampleNearest(0, 0, sourceWidth, sourceHeight, m_pShownImage, width, height, 0, 0))
            copy.StretchDrawWhole(dc, rect->left, rect->top, width, height);
    }
    return TRUE;
}

LRESULT C_PageSetupPreviewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class goes first, so the paper size is up to date before the placement is computed
    // from it.
    const LRESULT result = CPageSetupDialog::WindowProc(message, wParam, lParam);
    if (message == WM_COMMAND && m_bInitialised) {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        const UINT code = HIWORD(static_cast<DWORD>(wParam));
        if ((id == IDC_PSD_PORTRAIT || id == IDC_PSD_LANDSCAPE) && code == BN_CLICKED) {
            ComputePlacement();
            ShowPlacement();
        } else if (id >= IDC_PSD_MARGIN_LEFT && id <= IDC_PSD_MARGIN_BOTTOM && code == EN_KILLFOCUS) {
            // The typed margins become the stored placement first; otherwise ComputePlacement
            // would start from the old one and ShowPlacement would overwrite the typing.
            ReadPlacement();
            ComputePlacement();
            ShowPlacement();
        }
    }
    if (m_bInitialised && (m_psd.ptPaperSize.x != m_paperWidth || m_psd.ptPaperSize.y != m_paperHeight)) {
        // Catches a paper change made during any message. The new size is recorded before the
        // recomputation, so a message handled meanwhile does not start it again.
        m_paperWidth = m_psd.ptPaperSize.x;
        m_paperHeight = m_psd.ptPaperSize.y;
        ComputePlacement();
        ShowPlacement();
    }
    return result;
}
