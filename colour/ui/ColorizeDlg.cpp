/*
 * Lets the user choose a tint as two numbers and try it on a thumbnail before the layer is
 * touched. m_nMethod says whether m_nFirst and m_nSecond mean hue and saturation or U and V, so
 * the three belong together. ReadEdit takes a parameter from its edit and UpdatePreview redraws
 * the swatch and the thumbnail; Apply sends the same request to the source image, and Revert
 * restores that image from the work copy. m_bApplied links these steps and decides what OK
 * reports. SetPreviewContext has to run before the dialog opens, because OnInitDialog already
 * draws the first preview.
 */
#include "colour/ui/ColorizeDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "common/ColorModels.h"
#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/FocusOutWatcher.h"
#include "image/ImageRecords.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"

namespace {

// Reads an edit's text as a signed integer (0 when there is no number).
int EditValue(const C_IntEdit* edit) {
    // toInt clears ok for an empty text, for stray characters and for a number too large for an
    // int, so all of these give 0, while " 42 " gives 42.
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

C_ColorizeDlg::C_ColorizeDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Colorize Selection"));
    const int editIds[2] = {IDC_COLORIZE_EDIT_1, IDC_COLORIZE_EDIT_2};
    const int spinIds[2] = {IDC_COLORIZE_SPIN_1, IDC_COLORIZE_SPIN_2};
    const int labelIds[2] = {IDC_COLORIZE_LABEL_1, IDC_COLORIZE_LABEL_2};
    auto* fields = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        const int editId = editIds[i];
        const SpinEditField field =
            AddSpinEdit(this, editId, spinIds[i], [this, editId] { ReadEdit(editId); });
        m_pEdits[i] = field.edit;
        m_pSpins[i] = field.spin;
        m_pLabels[i] = new QLabel(this);
        SetDlgCtrlID(m_pLabels[i], labelIds[i]);
        m_pLabels[i]->setBuddy(field.edit);
        // Read at once: a click on Apply or OK takes the focus and acts before
        // anything queued now would run.
        C_IntEdit* edit = field.edit;
        // Validate runs before ReadEdit, so the parameter is taken from the text as Validate
        // leaves it. The lambda copies edit and editId because both locals are gone when the focus
        // moves.
        edit->installEventFilter(new C_FocusOutWatcher(this, [this, edit, editId](QObject*) {
            edit->Validate();
            ReadEdit(editId);
        }));
        fields->addWidget(m_pLabels[i], i, 0);
        fields->addWidget(field.box, i, 1);
    }
    m_pHsl = new QRadioButton(QStringLiteral("&HSL Method"), this);
    SetDlgCtrlID(m_pHsl, IDC_COLORIZE_HSL);
    m_pYuv = new QRadioButton(QStringLiteral("&YUV Method"), this);
    SetDlgCtrlID(m_pYuv, IDC_COLORIZE_YUV);
    // A click on the method already chosen converts nothing: its parameters
    // are already in its own terms.
    QObject::connect(m_pHsl, &QRadioButton::clicked, this, [this] { SetMethod(1, m_nMethod != 1); });
    QObject::connect(m_pYuv, &QRadioButton::clicked, this, [this] { SetMethod(0, m_nMethod != 0); });
    fields->addWidget(m_pHsl, 2, 0, 1, 2);
    fields->addWidget(m_pYuv, 3, 0, 1, 2);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    SetDlgCtrlID(apply, IDC_COLORIZE_APPLY);
    // Keeps Qt from making Apply the button that Enter presses.
    apply->setAutoDefault(false);
    QObject::connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
    fields->addWidget(apply, 4, 0, 1, 2);

    m_pSwatch = new COwnerDrawButton(this);
    SetDlgCtrlID(m_pSwatch, IDC_COLORIZE_SWATCH);
    m_pSwatch->setFixedSize(kSwatchWidth + 8, 160);
    m_pThumbnail = new COwnerDrawButton(this);
    SetDlgCtrlID(m_pThumbnail, IDC_COLORIZE_THUMBNAIL);
    m_pThumbnail->setFixedSize(160, 160);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_pSwatch, 0, Qt::AlignTop);
    layout->addWidget(m_pThumbnail, 0, Qt::AlignTop);
    layout->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD); }), 0,
                      Qt::AlignTop);

    // Paints the two owner-drawn buttons, told apart by the control id in wParam. TRUE means the
    // item was painted here, and FALSE leaves any other control alone. A picture that cannot be
    // drawn is replaced by a plain button frame, so the area is never left unpainted.
    OnMessage(WM_DRAWITEM, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || !item->pDC)
            return FALSE;
        if (static_cast<int>(wParam) == IDC_COLORIZE_SWATCH) {
            if (!m_swatch.IsValid() || !m_swatch.DrawInWindow(m_pSwatch, item->pDC))
                DrawPushButtonFrame(m_pSwatch, item->pDC, false, nullptr);
            return TRUE;
        }
        if (static_cast<int>(wParam) == IDC_COLORIZE_THUMBNAIL) {
            if (!DrawPreviewThumbnail(*item->pDC, m_pThumbnail, m_ctx, m_display))
                DrawPushButtonFrame(m_pThumbnail, item->pDC, false, nullptr);
            return TRUE;
        }
        return FALSE;
    });
}

C_ColorizeDlg::~C_ColorizeDlg() = default;

bool C_ColorizeDlg::SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                                      C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult,
                                      C_Image* thumbMask, int useMask) {
    m_ctx = MakePreviewContext(view, source, work, mask, thumb, thumbOriginal, thumbResult, thumbMask, 1,
                               useMask);
    // A dialog given new images has nothing to undo; with the flag still set, Revert would copy
    // the work image over the new source.
    m_bApplied = false;
    return m_swatch.Create(kSwatchWidth, kSwatchHeight, true, nullptr, 0);
}

void C_ColorizeDlg::LoadSettings() {
    // The two parameters are read without a clamp because a hue can lie above the HSL range, and
    // because their range depends on the method, which is read after them.
    m_nFirst = ReadSettingIntNamed(IDS_SEC_COLOROPERATIONS, "ColorizeP1", 128);
    m_nSecond = ReadSettingIntNamed(IDS_SEC_COLOROPERATIONS, "ColorizeP2", 128);
    m_nMethod = ReadSettingIntClampedNamed(IDS_SEC_COLOROPERATIONS, "ColorizeMethod", 0, 0, 1);
}

void C_ColorizeDlg::SaveSettings() {
    WriteSettingIntNamed(IDS_SEC_COLOROPERATIONS, "ColorizeP1", m_nFirst);
    WriteSettingIntNamed(IDS_SEC_COLOROPERATIONS, "ColorizeP2", m_nSecond);
    WriteSettingIntNamed(IDS_SEC_COLOROPERATIONS, "ColorizeMethod", m_nMethod);
}

bool C_ColorizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadSettings();
    // No conversion here: the stored parameters are already in the terms of the stored method.
    // This call only sets the labels, ranges and radio button to match.
    SetMethod(m_nMethod, false);
    UpdatePreview();
    return true;
}

void C_ColorizeDlg::SetMethod(int method, bool convert) {
    if (method != 0) {
        if (convert) {
            BYTE red = 0, green = 0, blue = 0;
            // U and V carry no brightness, so a middle Y of 128 stands in to get a real colour. U
            // and V of 128 both give a grey, which comes back with saturation 0.
            YccToRgb(128, static_cast<BYTE>(m_nFirst), static_cast<BYTE>(m_nSecond), red, green, blue);
            int hue = 0, saturation = 0, lightness = 0;
            RgbToHls(red, green, blue, hue, saturation, lightness);
            m_nFirst = hue;
            m_nSecond = saturation;
        }
        m_pLabels[0]->setText(QString::fromStdString(LoadStr(IDS_HUE)));
        m_pLabels[1]->setText(QString::fromStdString(LoadStr(IDS_SAT)));
    } else {
        if (convert) {
            int red = 0, green = 0, blue = 0;
            // The way back uses lightness 120, the middle of the 0 to 240 scale, where a colour is
            // at its strongest: hue 0 with saturation 240 is pure red there.
            HlsToRgb(m_nFirst, m_nSecond, 120, red, green, blue);
            BYTE y = 0, u = 0, v = 0;
            RgbToYcc(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue), y, u, v);
            m_nFirst = u;
            m_nSecond = v;
        }
        m_pLabels[0]->setText(QString::fromStdString(LoadStr(IDS_U)));
        m_pLabels[1]->setText(QString::fromStdString(LoadStr(IDS_V)));
    }
    m_nMethod = method != 0 ? 1 : 0;
    // When converting, the user's click has already checked the button. setChecked does not emit
    // clicked, so this cannot call SetMethod again.
    if (!convert)
        (m_nMethod ? m_pHsl : m_pYuv)->setChecked(true);
    const int high = m_nMethod ? 240 : 255;
    const int values[2] = {m_nFirst, m_nSecond};
    for (int i = 0; i < 2; ++i) {
        m_pSpins[i]->SetRange(0, high, true);
        m_pSpins[i]->SetPos(values[i]);
        // The edit shows the parameter even where it lies outside the range (no hue: 255).
        m_pEdits[i]->setText(QString::number(values[i]));
    }
    if (convert)
        UpdatePreview();
}

void C_ColorizeDlg::ReadEdit(int editId) {
    const int index = editId == IDC_COLORIZE_EDIT_1 ? 0 : 1;
    (index == 0 ? m_nFirst : m_nSecond) = EditValue(m_pEdits[index]);
    UpdatePreview();
}

void C_ColorizeDlg::UpdatePreview() {
    // Each preview starts from the untouched thumbnail; otherwise every change of a parameter
    // would tint the result of the one before.
    if (m_ctx.thumb && m_ctx.thumbOriginal)
        m_ctx.thumb->CopyBits(*m_ctx.thumbOriginal);
    if (m_swatch.IsValid())
        m_swatch.FillColorRamp(m_nMethod != 0, m_nFirst, m_nSecond);
    if (m_ctx.thumb) {
        BeginWaitCursor();
        m_ctx.thumb->Colorize(ColorizeRequest{m_nMethod, m_nFirst, m_nSecond, m_ctx.thumbMask});
        EndWaitCursor();
    }
    m_pSwatch->update();
    m_pThumbnail->update();
    update();
}

void C_ColorizeDlg::Apply() {
    // Takes back an earlier Apply first, so tints do not add up on the source. If nothing was
    // applied this does nothing, and the thumbnail still holds the latest preview, which is copied
    // to thumbResult below.
    Revert();
    m_bApplied = true;
    if (m_ctx.thumb && m_ctx.thumbResult)
        m_ctx.thumbResult->CopyBits(*m_ctx.thumb);
    if (m_ctx.source) {
        BeginWaitCursor();
        m_ctx.source->Colorize(ColorizeRequest{m_nMethod, m_nFirst, m_nSecond, m_ctx.mask});
        EndWaitCursor();
    }
    if (m_ctx.view)
        m_ctx.view->RedrawSelection(FALSE);
}

void C_ColorizeDlg::Revert() {
    if (!m_bApplied)
        return;
    if (m_ctx.thumb && m_ctx.thumbOriginal)
        m_ctx.thumb->CopyBits(*m_ctx.thumbOriginal);
    // The thumbnail returns to the tinted preview of the current parameters, not to the plain
    // picture; only the source loses its tint.
    UpdatePreview();
    if (m_ctx.source && m_ctx.work)
        m_ctx.source->CopyBits(*m_ctx.work);
    if (m_ctx.view)
        m_ctx.view->RedrawSelection(FALSE);
    m_bApplied = false;
}

void C_ColorizeDlg::OnOK() {
    SaveSettings();
    // Parameters changed since the last Apply are stored but not put on the source. If 100 was
    // applied and the edit then set to 150, the image keeps 100 and the next run starts with 150.
    EndDialog(m_bApplied ? IDOK : IDCANCEL);
}

void C_ColorizeDlg::OnCancel() {
    // The source has to be restored before the dialog ends. The parameters are saved even so, and
    // a later run offers them again.
    Revert();
    SaveSettings();
    EndDialog(IDCANCEL);
}
