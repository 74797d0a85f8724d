/*
 * Runs the modal sheet that edits the appearance of the selected vector objects. SetObject or
 * SetObjectForEditor names the owner, takes working copies from the selection and adds the pages
 * that fit it; it must succeed before DoModal. The appearance pages edit those copies, while the
 * text page leaves pending properties on the text object itself. Apply then pushes everything onto
 * the edited object, redraws it and has the owner repaint. With hover enabled, changing tabs can
 * also change which appearance the object is drawn with. The functions at the end wrap the sheet
 * for its two openers.
 */
#include "objects/ui/ObjProperties.h"

#include <QTabBar>
#include <new>

#include "common/ui/DialogPlacement.h"
#include "common/ui/WaitCursor.h"
#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "objects/ObjectKind.h"
#include "objects/TextObject.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/ObjectEditorFrame.h"
#include "objects/editor/ObjectPropertiesSheet.h"
#include "objects/ui/ObjPages1.h"
#include "objects/ui/ObjPages2.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"
#include "resources/ids/ObjectSheetIds.h"
#include "resources/ids/ObjectsControls.h"

// A null caption becomes an empty one, because std::string cannot be built from a null pointer.
C_ObjProperties::C_ObjProperties(const char* caption, QWidget* parent, UINT firstPage)
    : CPropertySheet(std::string(caption ? caption : ""), parent, firstPage) {
    Construct();
}

C_ObjProperties::C_ObjProperties(UINT captionId, QWidget* parent, UINT firstPage)
    : CPropertySheet(captionId, parent, firstPage) {
    Construct();
}

C_ObjProperties::~C_ObjProperties() = default;

// Creates the pages of both states up front but adds just the six normal ones, which take indices
// 0 to 5. The others wait for Prepare, which knows the selection.
void C_ObjProperties::Construct() {
    // The placement is kept under the General page's id, not the sheet's.
    SetKeepPlacement(false);
    m_pGeneral = std::make_unique<C_ObjGeneral>();
    m_pStroke = std::make_unique<C_ObjStroke>();
    m_pFill = std::make_unique<C_ObjFill>();
    m_pButtonize = std::make_unique<C_ObjButtonizePage>();
    m_pShadow = std::make_unique<C_ObjShadowPage>();
    m_pAdjustments = std::make_unique<C_ObjAdjustmentsPage>();
    m_pHoverGeneral = std::make_unique<C_ObjGeneral>();
    m_pHoverStroke = std::make_unique<C_ObjStroke>();
    m_pHoverFill = std::make_unique<C_ObjFill>();
    m_pHoverButtonize = std::make_unique<C_ObjButtonizePage>();
    m_pHoverShadow = std::make_unique<C_ObjShadowPage>();
    m_pHoverAdjustments = std::make_unique<C_ObjAdjustmentsPage>();
    m_pText = std::make_unique<C_ObjText>();
    m_pCurve = std::make_unique<C_ObjCurve>();
    m_pHtmlPage = std::make_unique<C_ObjHTML>();
    // Points at the sheet's own member, so nothing has to free it.
    m_pWorkingObject = &m_workingObject;

    // State 0 binds a page to the normal appearance and state 1 to the hover one. The state is set
    // before AddPage, so a page joins the sheet already knowing which values it edits.
    m_pGeneral->SetSheet(this, 0);
    AddPage(m_pGeneral.get());
    m_pStroke->SetSheet(this, 0);
    AddPage(m_pStroke.get());
    m_pFill->SetSheet(this, 0);
    AddPage(m_pFill.get());
    m_pButtonize->SetSheet(this, 0);
    AddPage(m_pButtonize.get());
    m_pShadow->SetSheet(this, 0);
    AddPage(m_pShadow.get());
    m_pAdjustments->SetSheet(this, 0);
    AddPage(m_pAdjustments.get());
}

BOOL C_ObjProperties::SetObject(C_LayeredImage* image, C_VectorObject* selection, BOOL hoverEnabled) {
    m_pLayeredImage = image;
    return Prepare(selection, hoverEnabled);
}

BOOL C_ObjProperties::SetObjectForEditor(C_ObjectEditor* editor, C_VectorObject* selection,
                                         BOOL hoverEnabled) {
    // With m_pLayeredImage left null, InvalidateOwner and ShowOutOfMemory turn to the editor.
    m_pEditor = editor;
    return Prepare(selection, hoverEnabled);
}

// Decides what is edited. One childless object is edited directly; otherwise the selection group
// is, with its active leaf giving the starting values. A selection holding one group of three has
// a count of 1, but its child's count is 3, so m_singleObject is FALSE. Call it once per sheet,
// since each run adds pages.
BOOL C_ObjProperties::Prepare(C_VectorObject* selection, BOOL hoverEnabled) {
    if (!selection || selection->GetCount() == 0)
        return FALSE;
    m_hoverEnabled = hoverEnabled;
    m_pSelection = selection;
    C_VectorObject* child = selection->GetChild(0);
    m_singleObject = selection->GetCount() == 1 && child && child->GetCount() == 0 ? TRUE : FALSE;
    m_isText = FALSE;
    // The nothrow form turns a failed allocation into a null pointer, which the test below reports
    // as FALSE.
    m_pStrokeCopy.reset(new (std::nothrow) C_ObjStrokeSettings);
    m_pFillCopy.reset(new (std::nothrow) C_ObjFillSettings);
    if (!m_pStrokeCopy || !m_pFillCopy)
        return FALSE;

    BOOL copied = FALSE;
    if (m_singleObject) {
        m_pEditedObject = child;
        copied = TakeAppearance(child);
        if (m_hoverEnabled) {
            // The HTML page gets a copy, so the object's own record stays as it was until Apply.
            m_htmlCopy.CopyFrom(*child->GetHtml());
            m_pHtml = &m_htmlCopy;
            m_pHtmlPage->SetSheet(this, 0);
            AddPage(m_pHtmlPage.get());
            AddHoverPages();
        }
        // Both the class and the kind must match. Apply and the text page rely on m_isText for
        // their static_cast to C_TextObject.
        if (auto* text = dynamic_cast<C_TextObject*>(child); text && child->GetType() == kObjectKindText) {
            m_pText->SetSheet(this, 0);
            AddPage(m_pText.get());
            m_isText = TRUE;
            text->SnapshotTextProperties();
            if (selection->IsFittedText()) {
                m_pCurve->SetSheet(this, 0);
                AddPage(m_pCurve.get());
            }
        }
    } else {
        m_pEditedObject = selection;
        copied = TakeAppearance(selection->GetActiveLeaf());
        if (m_hoverEnabled) {
            // A count of 1 here means that the selected item is itself a group, whose HTML record
            // can be edited. Several objects get no HTML page, so their hover pages start at index
            // 6 instead of 7.
            if (selection->GetCount() == 1) {
                m_htmlCopy.CopyFrom(*child->GetHtml());
                m_pHtml = &m_htmlCopy;
                m_pHtmlPage->SetSheet(this, 0);
                AddPage(m_pHtmlPage.get());
            }
            AddHoverPages();
        }
    }
    if (!copied)
        return FALSE;
    // The pages make their preview images when constructed.
    if (!m_pStroke->HasPreviewImages() || !m_pShadow->IsPreviewValid())
        return FALSE;
    // The hover pages exist even with hover disabled, but their preview images matter only once
    // those pages have been added.
    if (m_hoverEnabled && (!m_pHoverStroke->HasPreviewImages() || !m_pHoverShadow->IsPreviewValid()))
        return FALSE;
    return TRUE;
}

// Reads all values from one object, so a group starts from its active leaf and not from a mix of
// its members. A null source makes Prepare fail.
BOOL C_ObjProperties::TakeAppearance(C_VectorObject* source) {
    if (!source)
        return FALSE;
    m_workingObject.CopyAppearanceFlags(source);
    // Objects without outline or interior settings (pictures) keep the defaults.
    if (const C_ObjStrokeSettings* stroke = source->GetStrokeSettings();
        stroke && !m_pStrokeCopy->CopyFrom(*stroke))
        return FALSE;
    if (const C_ObjFillSettings* fill = source->GetFillSettings(); fill && !m_pFillCopy->CopyFrom(*fill))
        return FALSE;
    m_shadowCopy = *source->GetShadow();
    m_adjustmentsCopy = *source->GetAdjustments();
    m_buttonizeCopy.CopyFrom(*source->GetButtonize());
    return TRUE;
}

void C_ObjProperties::AddHoverPages() {
    const auto add = [this](auto* page, UINT captionId) {
        page->SetSheet(this, 1);
        // Before AddPage the page count equals the index the new page will get. With the HTML page
        // at 6 the hover pages are recorded as 7 to 12; read after AddPage, each number would be
        // one too high.
        m_tabRenames.emplace_back(GetPageCount(), captionId);
        AddPage(page);
    };
    add(m_pHoverGeneral.get(), IDS_OBJ_HOVER_GENERAL);
    add(m_pHoverStroke.get(), IDS_OBJ_HOVER_OUTLINE);
    add(m_pHoverFill.get(), IDS_OBJ_HOVER_INTERIOR);
    add(m_pHoverButtonize.get(), IDS_OBJ_HOVER_BUTTONIZE);
    add(m_pHoverShadow.get(), IDS_OBJ_HOVER_SHADOW);
    add(m_pHoverAdjustments.get(), IDS_OBJ_HOVER_ADJUSTMENTS);
}

// Needs the tab control and does nothing without it. With hover disabled the list is empty and no
// caption changes.
void C_ObjProperties::RenameHoverTabs() {
    QTabBar* tabs = GetTabControl();
    if (!tabs)
        return;
    for (const auto& [index, captionId] : m_tabRenames)
        tabs->setTabText(index, QString::fromStdString(LoadStr(captionId)));
}

bool C_ObjProperties::OnInitDialog() {
    const bool result = CPropertySheet::OnInitDialog();
    SetTitle(LoadStr(IDS_OBJ_SINGLE_PROPERTIES));
    RestoreDialogPlacement(this, IDD_OBJ_GENERAL);
    // The real caption is set only after the placement has been restored, so sheets for one object
    // and for several share one stored position.
    SetTitle(LoadStr(m_singleObject ? IDS_OBJ_SINGLE_PROPERTIES : IDS_OBJ_MULTIPLE_PROPERTIES));
    return result;
}

void C_ObjProperties::OnDestroy() {
    // Closed on a hover tab: the objects show their normal appearance again.
    if (m_hoverEnabled && m_pEditedObject && m_pEditedObject->IsShowingHover()) {
        m_pEditedObject->SetShowHover(FALSE);
        m_pEditedObject->Render();
        InvalidateOwner();
    }
    // Goes back to the caption used for restoring, so the placement is saved where the next sheet
    // looks for it.
    SetTitle(LoadStr(IDS_OBJ_SINGLE_PROPERTIES));
    SaveDialogPlacement(this, IDD_OBJ_GENERAL);
    CPropertySheet::OnDestroy();
}

// Compares addresses, because normal and hover pages share their classes and cannot be told apart
// by type. Null counts as no hover page.
BOOL C_ObjProperties::IsHoverPage(const CPropertyPage* page) const {
    return page && (page == m_pHoverGeneral.get() || page == m_pHoverStroke.get() ||
                    page == m_pHoverFill.get() || page == m_pHoverButtonize.get() ||
                    page == m_pHoverShadow.get() || page == m_pHoverAdjustments.get())
               ? TRUE
               : FALSE;
}

void C_ObjProperties::OnPageActivated(CPropertyPage* page) {
    if (!m_hoverEnabled || !m_pEditedObject)
        return;
    const BOOL hover = IsHoverPage(page);
    // Moving between two tabs of the same appearance needs no new rendering.
    if (m_pEditedObject->IsShowingHover() == hover)
        return;
    m_pEditedObject->SetShowHover(hover);
    // The objects' pictures follow the appearance whose tab is open.
    m_pEditedObject->Render();
    InvalidateOwner();
}

void C_ObjProperties::InvalidateOwner() {
    if (m_pLayeredImage)
        m_pLayeredImage->InvalidateSelectedObjects();
    else if (m_pEditor)
        m_pEditor->InvalidateSelection();
}

void C_ObjProperties::ShowOutOfMemory() {
    if (m_pLayeredImage)
        GetLayeredImageHost().ShowOutOfMemoryMessage();
    else
        GetObjectEditorFrame().ShowOutOfMemoryMessage();
}

// IDCANCEL makes the wrappers below report a cancelled sheet to the opener.
void C_ObjProperties::FailOutOfMemory() {
    ShowOutOfMemory();
    EndDialog(IDCANCEL);
}

// Works in a fixed order: position, appearance, a selected group's HTML record, then text or
// rendering. On failure the object may already be moved or partly changed, so the opener's restore
// on cancel is needed to undo it.
void C_ObjProperties::Apply() {
    if (!m_pendingChanges || !m_pEditedObject)
        return;
    C_WaitCursor wait;
    // Marks the area the objects cover now; the call near the end marks the area they cover
    // afterwards. An object moved from left 10 to left 50 needs both.
    InvalidateOwner();
    // A General page never shown holds no typed position.
    if (m_pGeneral->IsCreated())
        m_pEditedObject->MoveTo(m_pGeneral->GetLeft(), m_pGeneral->GetTop());
    const C_VectorObject& w = m_workingObject;
    BOOL done = m_pEditedObject->ApplyAppearance(
        TRUE, TRUE, w.IsVisible(), w.GetOpacity(FALSE), w.GetOpacity(TRUE), w.GetBlendValue(FALSE),
        w.GetBlendValue(TRUE), w.GetPaintMode(), w.IsContourInverted(), w.IsHoverEnabled(),
        m_pStrokeCopy.get(), m_pFillCopy.get(), &m_shadowCopy, &m_adjustmentsCopy, &m_buttonizeCopy, m_pHtml);
    // A group's own HTML record: the selection group that took it above is
    // only a container, so the group selected keeps it.
    if (done && m_pHtml && !m_singleObject && m_pSelection->GetCount() == 1)
        m_pSelection->GetChild(0)->GetHtml()->CopyFrom(*m_pHtml);
    if (done) {
        // A text object takes over the properties its page left pending; other objects are just
        // rendered again.
        done = m_isText ? static_cast<C_TextObject*>(m_pEditedObject)->ApplyPendingTextProperties()
                        : m_pEditedObject->Render();
    }
    if (!done) {
        FailOutOfMemory();
        return;
    }
    // The bounds must be current before the second invalidation and before the General page reads
    // position and size back.
    m_pSelection->UpdateBounds();
    InvalidateOwner();
    if (m_pGeneral->IsCreated())
        m_pGeneral->RefreshPositionSize();
    // Cleared only after success; until the next change, further calls return at once.
    m_pendingChanges = FALSE;
}

// ---- The hooks ------------------------------------------------------------------------

namespace {

// Image and selection are borrowed for the duration of the call. A sheet that could not be
// prepared is reported apart from a cancelled one, and any DoModal result except IDCANCEL counts
// as OK.
int RunSheetForImage(C_LayeredImage& image, C_VectorObject& selection) {
    // The image editor has no hover appearance.
    C_ObjProperties sheet("", AfxGetMainWnd(), 0);
    if (!sheet.SetObject(&image, &selection, FALSE))
        return kObjectSheetNotPrepared;
    return sheet.DoModal() == IDCANCEL ? kObjectSheetCancelled : kObjectSheetOk;
}

// What the object editor's Properties command runs: the sheet with an empty
// caption over the main frame, first page General.
class EditorSheet final : public C_ObjectPropertiesSheet {
public:
    EditorSheet() : m_sheet("", AfxGetMainWnd(), 0) {}
    BOOL SetObjectForEditor(C_ObjectEditor* editor, C_VectorObject* selection, BOOL hoverEnabled) override {
        return m_sheet.SetObjectForEditor(editor, selection, hoverEnabled);
    }
    // Folds each result other than IDCANCEL into IDOK, so the editor has two cases to handle.
    int DoModal() override { return m_sheet.DoModal() == IDCANCEL ? IDCANCEL : IDOK; }

private:
    C_ObjProperties m_sheet;
};

std::unique_ptr<C_ObjectPropertiesSheet> MakeEditorSheet() {
    return std::make_unique<EditorSheet>();
}

}  // namespace

// Has to run before an opener asks for the sheet. The image gets a function that runs the whole
// sheet, while the editor gets a factory and owns the object it returns.
void RegisterObjectPropertySheet() {
    SetObjectPropertySheetRunner(&RunSheetForImage);
    SetObjectPropertiesSheetFactory(&MakeEditorSheet);
}
