#pragma once
// C_ObjProperties: the modal property sheet in which the user edits the
// appearance of the selected vector objects. The pages write into the
// sheet's working object and working copies; Apply hands them to the edited
// object in one call. The opener keeps its own copy of the objects and
// restores it on Cancel: the sheet makes no undo records.
//
// Tabs of a full sheet, in order: General, Outline, Interior, Buttonize,
// Shadow, Adjustments, HTML, the six hover pages, Text, Curve. HTML and the
// hover pages need hover enabled; Text a single text object; Curve a text
// fitted to a curve.
//
// User-interface thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects/ObjectAppearance.h"
#include "objects/VectorObject.h"
#include "platform/Win32Types.h"
#include "platform/ui/PropertySheet.h"

class QWidget;
class C_LayeredImage;
class C_ObjectEditor;
class C_ObjGeneral;
class C_ObjStroke;
class C_ObjFill;
// The buttonize, shadow and adjustments pages carry a Page suffix: the model's
// records hold those names.
class C_ObjButtonizePage;
class C_ObjShadowPage;
class C_ObjAdjustmentsPage;
class C_ObjText;
class C_ObjCurve;
class C_ObjHTML;

class C_ObjProperties : public CPropertySheet {
public:
    // The object editor passes an empty caption, the main frame and page 0.
    C_ObjProperties(const char* caption, QWidget* parent, UINT firstPage = 0);
    C_ObjProperties(UINT captionId, QWidget* parent, UINT firstPage = 0);
    ~C_ObjProperties() override;

    // Set the owner, then prepare the sheet for the selection (a group of
    // the selected objects, not owned). FALSE when a working copy or a
    // page's preview image could not be made: the sheet must not be shown.
    BOOL SetObject(C_LayeredImage* image, C_VectorObject* selection, BOOL hoverEnabled);
    BOOL SetObjectForEditor(C_ObjectEditor* editor, C_VectorObject* selection, BOOL hoverEnabled);

    // ---- For the pages ----------------------------------------------------------------
    void SetPendingChanges(BOOL pending) { m_pendingChanges = pending; }
    BOOL HasPendingChanges() const { return m_pendingChanges; }
    // Called by the six page classes each time one becomes active: with
    // hover enabled the canvas shows the hover appearance while a hover page
    // is open, the normal one otherwise.
    void OnPageActivated(CPropertyPage* page);
    // Hands the working values to the edited object when changes are
    // pending; a failure shows the out-of-memory message and ends the sheet
    // as cancelled.
    void Apply();
    // Gives the hover pages' tabs their captions.
    void RenameHoverTabs();
    // A page that could not copy a pattern or brush: the out-of-memory
    // message, then the sheet ends as cancelled so the opener restores.
    void FailOutOfMemory();

    // The common properties being edited (visible, paint mode, inverted
    // contour, hover enabled, opacity and blend mode of both states).
    C_VectorObject* GetWorkingObject() { return m_pWorkingObject; }
    C_ObjStrokeSettings* GetStrokeCopy() { return m_pStrokeCopy.get(); }
    C_ObjFillSettings* GetFillCopy() { return m_pFillCopy.get(); }
    C_ObjShadow* GetShadowCopy() { return &m_shadowCopy; }
    C_ObjAdjustments* GetAdjustmentsCopy() { return &m_adjustmentsCopy; }
    C_ObjButtonize* GetButtonizeCopy() { return &m_buttonizeCopy; }
    // Null when the sheet has no HTML page (the apply leaves the record alone).
    C_ObjHtml* GetHtmlCopy() { return m_pHtml; }
    // The single selected object without children, else the selection group.
    C_VectorObject* GetEditedObject() { return m_pEditedObject; }
    C_VectorObject* GetSelection() { return m_pSelection; }
    BOOL IsSingleObject() const { return m_singleObject; }
    BOOL IsText() const { return m_isText; }
    BOOL IsHoverEnabled() const { return m_hoverEnabled; }

protected:
    // The caption for one or several objects; the placement kept under the
    // General page's dialog id, for the single-object caption.
    bool OnInitDialog() override;
    // Also brings back the normal appearance when the sheet ends on a hover tab.
    void OnDestroy() override;

private:
    void Construct();
    BOOL Prepare(C_VectorObject* selection, BOOL hoverEnabled);
    // The working object and copies from the source; FALSE when a settings
    // copy failed.
    BOOL TakeAppearance(C_VectorObject* source);
    void AddHoverPages();
    BOOL IsHoverPage(const CPropertyPage* page) const;
    // Through the owner: the area re-rendered, or the objects rendered again
    // for a preview.
    void InvalidateOwner();
    void ShowOutOfMemory();

    // Normal pages (state 0), then the hover pages (state 1).
    std::unique_ptr<C_ObjGeneral> m_pGeneral;
    std::unique_ptr<C_ObjStroke> m_pStroke;
    std::unique_ptr<C_ObjFill> m_pFill;
    std::unique_ptr<C_ObjButtonizePage> m_pButtonize;
    std::unique_ptr<C_ObjShadowPage> m_pShadow;
    std::unique_ptr<C_ObjAdjustmentsPage> m_pAdjustments;
    std::unique_ptr<C_ObjGeneral> m_pHoverGeneral;
    std::unique_ptr<C_ObjStroke> m_pHoverStroke;
    std::unique_ptr<C_ObjFill> m_pHoverFill;
    std::unique_ptr<C_ObjButtonizePage> m_pHoverButtonize;
    std::unique_ptr<C_ObjShadowPage> m_pHoverShadow;
    std::unique_ptr<C_ObjAdjustmentsPage> m_pHoverAdjustments;
    std::unique_ptr<C_ObjText> m_pText;
    std::unique_ptr<C_ObjCurve> m_pCurve;
    std::unique_ptr<C_ObjHTML> m_pHtmlPage;

    C_LayeredImage* m_pLayeredImage = nullptr;
    C_ObjectEditor* m_pEditor = nullptr;
    C_VectorObject m_workingObject;
    C_VectorObject* m_pWorkingObject = nullptr;
    C_VectorObject* m_pSelection = nullptr;
    std::unique_ptr<C_ObjStrokeSettings> m_pStrokeCopy;
    std::unique_ptr<C_ObjFillSettings> m_pFillCopy;
    C_ObjShadow m_shadowCopy;
    C_ObjAdjustments m_adjustmentsCopy;
    C_ObjButtonize m_buttonizeCopy;
    C_ObjHtml m_htmlCopy;
    C_ObjHtml* m_pHtml = nullptr;
    C_VectorObject* m_pEditedObject = nullptr;
    BOOL m_singleObject = FALSE;
    BOOL m_pendingChanges = FALSE;
    BOOL m_isText = FALSE;
    BOOL m_hoverEnabled = FALSE;
    // (page index, caption string id) for the hover pages' tabs.
    std::vector<std::pair<int, UINT>> m_tabRenames;
};

// Installs the hooks through which the layered image (Object > Properties,
// a double click on an object) and the object editor open the sheet.
void RegisterObjectPropertySheet();
