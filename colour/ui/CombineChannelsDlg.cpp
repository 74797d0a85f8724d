/*
 * Offers the open documents of a template in three lists and hands back the image chosen in each,
 * along with the colour model. OnInitDialog looks up the images once and keeps their addresses as
 * item data; OnOK turns the selected items back into pointers for GetResult. The dialog never owns
 * these images, so they have to stay alive from its opening until the caller has finished with the
 * result.
 */
#include "colour/ui/CombineChannelsDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "document/ImageLayer.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

namespace {

// The document's current image: its active layer's (null without one).
C_Image* CurrentImage(CDocument* document) {
    // A null document, or one of a class without image access, fails the cast and gives null, as
    // does a missing layered image or active layer.
    auto* access = dynamic_cast<C_ImageDocumentAccess*>(document);
    C_LayeredImage* layered = access ? access->GetDocLayeredImage() : nullptr;
    C_ImageLayer* layer = layered ? layered->GetActiveLayer() : nullptr;
    return layer ? layer->GetImage() : nullptr;
}

}  // namespace

C_CombineChannelsDlg::C_CombineChannelsDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Combine Color Channels Into New Image"));
    auto* fields = new QGridLayout;
    const char* labels[3] = {"Extract &First Color Component From:", "Extract &Second Color Component From:",
                             "Extract &Third Color Component From:"};
    const int ids[3] = {IDC_COMBINE_FIRST, IDC_COMBINE_SECOND, IDC_COMBINE_THIRD};
    for (int i = 0; i < 3; ++i) {
        m_pCombos[i] = new QComboBox(this);
        SetDlgCtrlID(m_pCombos[i], ids[i]);
        m_pCombos[i]->setMinimumWidth(200);
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        label->setBuddy(m_pCombos[i]);
        fields->addWidget(label, i * 2, 0);
        fields->addWidget(m_pCombos[i], i * 2 + 1, 0);
    }
    auto* model = new QGroupBox(QStringLiteral("Color Model"), this);
    // Both radio buttons have the group box as their parent, which is what makes Qt treat them as
    // one exclusive pair.
    m_pRgb = new QRadioButton(QStringLiteral("&Red, Green and Blue"), model);
    SetDlgCtrlID(m_pRgb, IDC_COMBINE_RGB);
    m_pYuv = new QRadioButton(QStringLiteral("&Y, U and V"), model);
    SetDlgCtrlID(m_pYuv, IDC_COMBINE_YUV);
    auto* models = new QVBoxLayout(model);
    models->addWidget(m_pRgb);
    models->addWidget(m_pYuv);
    fields->addWidget(model, 6, 0);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD); }), 0,
                      Qt::AlignTop);
}

C_CombineChannelsDlg::~C_CombineChannelsDlg() = default;

void C_CombineChannelsDlg::GetResult(C_Image*& first, C_Image*& second, C_Image*& third, int& rgb) const {
    first = m_pImages[0];
    second = m_pImages[1];
    third = m_pImages[2];
    rgb = m_nRgb;
}

bool C_CombineChannelsDlg::OnInitDialog() {
    for (QComboBox* combo : m_pCombos)
        combo->clear();
    if (m_pTemplate) {
        for (CDocument* document : m_pTemplate->GetDocuments()) {
            const QString title = QString::fromStdString(document->GetTitle());
            // The pointer travels as an integer of pointer size. A document without an image is
            // still listed and carries 0, which OnOK turns back into null.
            const auto data = QVariant::fromValue(reinterpret_cast<quintptr>(CurrentImage(document)));
            for (QComboBox* combo : m_pCombos)
                combo->addItem(title, data);
        }
    }
    // All three lists start on the first document, and the same document may stay chosen in more
    // than one. An index of -1 means no selection when nothing is open.
    for (QComboBox* combo : m_pCombos)
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    m_pRgb->setChecked(true);
    return CDialog::OnInitDialog();
}

void C_CombineChannelsDlg::OnOK() {
    // A failed data exchange leaves the dialog open and the earlier result unchanged.
    if (!UpdateData(true))
        return;
    for (int i = 0; i < 3; ++i) {
        const QVariant data = m_pCombos[i]->currentData();
        // With no item selected currentData is an invalid QVariant, so the source becomes null.
        m_pImages[i] = data.isValid() ? reinterpret_cast<C_Image*>(data.value<quintptr>()) : nullptr;
    }
    m_nRgb = m_pRgb->isChecked() ? 1 : 0;
    EndDialog(IDOK);
}
