#pragma once
// The web page editor: the only user of the object-canvas classes. A web
// page document lives in memory only (File > New; it is never opened from
// or saved to a file), shows an 800 x 600 page on a light yellow background
// and previews the Hover state of objects under the mouse. Its Page menu
// commands have no handler and stay disabled. User-interface thread only.

#include <memory>
#include <string>

#include "jobs/ui/EditorChild.h"
#include "jobs/ui/EditorDoc.h"
#include "jobs/ui/EditorView.h"
#include "platform/ui/DocTemplate.h"

class C_WebPageDoc : public C_EditorDoc {
public:
    // Tool set 108, the "WPBCurTool" setting of every web page document, the
    // web-page flag.
    C_WebPageDoc();
    ~C_WebPageDoc() override;

    UINT GetObjectsMenu() override;
    // The light yellow page, then the objects.
    int RenderObjects(C_Image* image, const RECT& pageRect, int divisor) override;

    // The current tool shared by all web page documents (0 until the first
    // document reads it).
    static int& CurrentTool();
};

class C_WebPageView : public C_EditorView {
public:
    C_WebPageView();
    ~C_WebPageView() override;

    BOOL HasHoverTargetChanged() override;
    void ShowHover() override;
    void HideHover() override;
    // The base mode unless it is 128; tools without an action show cursor 26.
    int GetMouseMode(BOOL* objectHit, int* tool) override;
    // The list position of the top-level object under the cursor when it or
    // a child of it has the Hover property; -1 otherwise.
    int GetHoverObjectIndex();
    int GetHoveredIndex() const { return m_nHoveredIndex; }

private:
    int m_nHoveredIndex = -1;
};

class C_WebPageChild : public C_EditorChild {};

// Template 108. An open web page is never matched by opening a file.
class C_WebPageTemplate : public CMultiDocTemplate {
public:
    C_WebPageTemplate();
    Confidence MatchDocType(const std::string& path, CDocument*& match) override;
};
