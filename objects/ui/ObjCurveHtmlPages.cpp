/*
 * Holds two property pages that follow the same cycle: activation fills the controls from the
 * data, and a user change writes the whole page back and marks it as modified. They differ in
 * where the data lives. The curve page works on the settings of the edited object itself, while
 * the HTML page works on a copy kept by the sheet. In both, m_bRefreshing makes ReadBack ignore
 * changes reported during filling, and a missing sheet or missing data turns filling and storing
 * into no action.
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/ObjectAppearance.h"
#include "objects/VectorObject.h"
#include "objects/ui/ObjPages2.h"
#include "objects/ui/ObjPages2Controls.h"
#include "objects/ui/ObjProperties.h"
#include "resources/ids/ObjectsControls.h"

using namespace obj_pages2;

namespace obj_curve_html_pages {

// Angles are in degrees and distances in pixels. Both ranges are symmetric about 0, so either
// direction can be entered.
constexpr int kAngleMin = -180;
constexpr int kAngleMax = 180;
constexpr int kDistanceMin = -600;
constexpr int kDistanceMax = 600;
// These limits count characters as Qt holds them, not stored bytes. The texts are stored as UTF-8,
// so 256 letters such as "é" take 512 bytes in the record.
constexpr int kLinkTextLimit = 256;
constexpr int kFileTextLimit = 128;

}  // namespace obj_curve_html_pages

using namespace obj_curve_html_pages;

// Curve ------------------------------------------------------------------------------

C_ObjCurve::C_ObjCurve() : C_ObjPage(IDD_OBJ_CURVE) {
    setWindowTitle(QStringLiteral("Curve"));
    // One handler serves all controls of the page; ReadBack reads them all, so it need not know
    // which one changed.
    auto change = [this] { ReadBack(); };
    m_pVisible = AddPageButton<QCheckBox>(this, IDC_OBJ_CURVE_VISIBLE, "&Visible", change);
    m_pInvertedContour =
        AddPageButton<QCheckBox>(this, IDC_OBJ_CURVE_INVERTED_CONTOUR, "&Inverted Contour", change);
    m_pInvertedDirection =
        AddPageButton<QCheckBox>(this, IDC_OBJ_CURVE_INVERTED_DIRECTION, "In&verted Direction", change);
    m_pRotate =
        AddPageButton<QCheckBox>(this, IDC_OBJ_CURVE_ROTATE, "&Rotate characters to curve contour", change);
    const SpinEditField angle =
        AddPageSpin(this, IDC_OBJ_CURVE_ANGLE, IDC_OBJ_CURVE_ANGLE_SPIN, kAngleMin, kAngleMax, change);
    const SpinEditField distance = AddPageSpin(this, IDC_OBJ_CURVE_DISTANCE, IDC_OBJ_CURVE_DISTANCE_SPIN,
                                               kDistanceMin, kDistanceMax, change);
    m_pAngle = angle.edit;
    m_pAngleSpin = angle.spin;
    m_pDistance = distance.edit;
    m_pDistanceSpin = distance.spin;

    auto* grid = new QGridLayout(this);
    int row = 0;
    // The four check boxes take rows 0 to 3, the angle row 4 and the distance row 5. The counter
    // then stands at 6, and that empty row gets the stretch, which keeps the controls together at
    // the top.
    for (QCheckBox* check : {m_pVisible, m_pInvertedContour, m_pInvertedDirection, m_pRotate})
        grid->addWidget(check, row++, 0, 1, 2);
    grid->addWidget(AddPageLabel(this, "Additional character rotation &Angle (deg.):", m_pAngle), row, 0);
    grid->addWidget(angle.box, row++, 1);
    grid->addWidget(AddPageLabel(this, "&Distance from curve (pixels):", m_pDistance), row, 0);
    grid->addWidget(distance.box, row++, 1);
    grid->setRowStretch(row, 1);
}

C_ObjCurve::~C_ObjCurve() = default;

// Refills the page on each activation, so it shows the object's present settings rather than those
// of an earlier visit.
BOOL C_ObjCurve::OnSetActive() {
    const BOOL result = CPropertyPage::OnSetActive();
    FillControls();
    return result;
}

// Without a sheet or an edited object the controls keep what they show.
void C_ObjCurve::FillControls() {
    C_VectorObject* edited = m_pSheet != nullptr ? m_pSheet->GetEditedObject() : nullptr;
    if (edited == nullptr)
        return;
    const C_ObjCurveSettings& curve = *edited->GetCurveSettings();
    // The reference above points into the live object. If setting the first check box led to
    // ReadBack, the angle and distance still in the edits would replace the object's values before
    // the lines below had read them.
    m_bRefreshing = true;
    m_pVisible->setChecked(curve.curveVisible != 0);
    m_pInvertedContour->setChecked(curve.curveInvertedContour != 0);
    m_pInvertedDirection->setChecked(curve.curveInvertedDirection != 0);
    m_pRotate->setChecked(curve.rotateCharacters != 0);
    SetWindowInt(m_pAngle, curve.extraCharacterAngle);
    SetWindowInt(m_pDistance, curve.distanceFromCurve);
    m_bRefreshing = false;
}

// Collects the page in a local settings object and hands it over with a single CopyFrom.
void C_ObjCurve::ReadBack() {
    C_VectorObject* edited = m_pSheet != nullptr ? m_pSheet->GetEditedObject() : nullptr;
    if (m_bRefreshing || edited == nullptr)
        return;
    // The live object takes all six at once; the next apply lays the text out along the curve.
    C_ObjCurveSettings curve;
    curve.curveVisible = m_pVisible->isChecked() ? TRUE : FALSE;
    curve.curveInvertedContour = m_pInvertedContour->isChecked() ? TRUE : FALSE;
    curve.curveInvertedDirection = m_pInvertedDirection->isChecked() ? TRUE : FALSE;
    curve.rotateCharacters = m_pRotate->isChecked() ? TRUE : FALSE;
    curve.extraCharacterAngle = GetWindowInt(m_pAngle);
    curve.distanceFromCurve = GetWindowInt(m_pDistance);
    edited->GetCurveSettings()->CopyFrom(curve);
    SetModified(TRUE);
}

// HTML -------------------------------------------------------------------------------

C_ObjHTML::C_ObjHTML() : C_ObjPage(IDD_OBJ_HTML) {
    setWindowTitle(QStringLiteral("HTML"));
    auto change = [this] { ReadBack(); };
    m_pGenerate = AddPageButton<QCheckBox>(this, IDC_OBJ_HTML_GENERATE, "&Generate HTML", change);
    // textEdited is sent for typing but not for setText, so filling these edits does not call the
    // handler. The handler takes no argument; Qt drops the text that the signal carries.
    auto addEdit = [this, change](int id, int limit) {
        auto* edit = new QLineEdit(this);
        SetDlgCtrlID(edit, id);
        edit->setMaxLength(limit);
        QObject::connect(edit, &QLineEdit::textEdited, this, change);
        return edit;
    };
    m_pAlternate = addEdit(IDC_OBJ_HTML_ALTERNATE_TEXT, kLinkTextLimit);
    m_pHyperlink = addEdit(IDC_OBJ_HTML_HYPERLINK, kLinkTextLimit);
    m_pFolder = addEdit(IDC_OBJ_HTML_FOLDER, kFileTextLimit);
    m_pFile = addEdit(IDC_OBJ_HTML_FILE, kFileTextLimit);
    // These four start as children of the page and move to the link group box when added to its
    // layout. They still share one parent, so Qt keeps them exclusive.
    m_pTargetDefault = AddPageButton<QRadioButton>(this, IDC_OBJ_HTML_TARGET_DEFAULT, "&Default", change);
    m_pTargetParent = AddPageButton<QRadioButton>(this, IDC_OBJ_HTML_TARGET_PARENT, "&Parent frame", change);
    m_pTargetSame = AddPageButton<QRadioButton>(this, IDC_OBJ_HTML_TARGET_SAME, "&Same frame", change);
    m_pTargetNew = AddPageButton<QRadioButton>(this, IDC_OBJ_HTML_TARGET_NEW, "&New window", change);
    // The button is on the page but does nothing.
    auto* hover = AddPageButton<QPushButton>(this, IDC_OBJ_HTML_HOVER, "&Hover...", {});
    // Keeps Enter in one of the edits from pressing this button.
    hover->setAutoDefault(false);

    auto* alternateGroup = new QGroupBox(QStringLiteral("&Alternate Text (leave blank for none)"), this);
    (new QVBoxLayout(alternateGroup))->addWidget(m_pAlternate);
    // Adding a widget to the layout of a group box makes the box its parent. The member pointers
    // stay valid, and the widgets are deleted together with the box.
    auto* linkGroup = new QGroupBox(QStringLiteral("Hyper&link (leave blank for none)"), this);
    auto* link = new QGridLayout(linkGroup);
    link->addWidget(m_pHyperlink, 0, 0, 1, 4);
    link->addWidget(m_pTargetDefault, 1, 0);
    link->addWidget(m_pTargetParent, 1, 1);
    link->addWidget(m_pTargetSame, 1, 2);
    link->addWidget(m_pTargetNew, 1, 3);
    auto* files = new QGridLayout;
    files->addWidget(AddPageLabel(this, "F&older:", m_pFolder), 0, 0);
    files->addWidget(m_pFolder, 0, 1);
    files->addWidget(AddPageLabel(this, "&File:", m_pFile), 1, 0);
    files->addWidget(m_pFile, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pGenerate);
    layout->addWidget(alternateGroup);
    layout->addWidget(linkGroup);
    layout->addLayout(files);
    layout->addWidget(hover, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

C_ObjHTML::~C_ObjHTML() = default;

BOOL C_ObjHTML::OnSetActive() {
    const BOOL result = CPropertyPage::OnSetActive();
    FillControls();
    return result;
}

// Shows the sheet's HTML settings. The stored texts are taken as UTF-8, matching the conversion in
// ReadBack.
void C_ObjHTML::FillControls() {
    const C_ObjHtml* html = m_pSheet != nullptr ? m_pSheet->GetHtmlCopy() : nullptr;
    if (html == nullptr)
        return;
    m_bRefreshing = true;
    m_pGenerate->setChecked(html->generateHtml != 0);
    m_pAlternate->setText(QString::fromStdString(html->alternateText));
    m_pHyperlink->setText(QString::fromStdString(html->hyperlink));
    m_pFolder->setText(QString::fromStdString(html->folder));
    m_pFile->setText(QString::fromStdString(html->file));
    m_pTargetParent->setChecked(html->target == kObjHtmlTargetParentFrame);
    m_pTargetSame->setChecked(html->target == kObjHtmlTargetSameFrame);
    m_pTargetNew->setChecked(html->target == kObjHtmlTargetNewWindow);
    // A stored target that is none of the three named ones is shown as Default. The next ReadBack
    // then stores kObjHtmlTargetDefault in its place.
    const bool other = html->target != kObjHtmlTargetParentFrame && html->target != kObjHtmlTargetSameFrame &&
                       html->target != kObjHtmlTargetNewWindow;
    // Needed as well as the three calls above, because Qt ignores unchecking the checked button of
    // an exclusive group. Going from New window to Default, the false passed to New window has no
    // effect; checking Default is what clears it.
    m_pTargetDefault->setChecked(other);
    m_bRefreshing = false;
}

// Writes all fields to the sheet's copy, even if only one control changed. Empty texts are stored
// as empty strings.
void C_ObjHTML::ReadBack() {
    C_ObjHtml* html = m_pSheet != nullptr ? m_pSheet->GetHtmlCopy() : nullptr;
    if (m_bRefreshing || html == nullptr)
        return;
    html->generateHtml = m_pGenerate->isChecked() ? TRUE : FALSE;
    html->alternateText = m_pAlternate->text().toStdString();
    html->hyperlink = m_pHyperlink->text().toStdString();
    html->folder = m_pFolder->text().toStdString();
    html->file = m_pFile->text().toStdString();
    // The first checked button decides; if none of the three is checked, the target becomes the
    // default one.
    html->target = m_pTargetParent->isChecked() ? kObjHtmlTargetParentFrame
                   : m_pTargetSame->isChecked() ? kObjHtmlTargetSameFrame
                   : m_pTargetNew->isChecked()  ? kObjHtmlTargetNewWindow
                                                : kObjHtmlTargetDefault;
    SetModified(TRUE);
}
