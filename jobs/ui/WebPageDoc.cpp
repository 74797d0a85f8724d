// The web page document and its template (document type 108).

#include <algorithm>

#include "common/Settings.h"
#include "jobs/ui/WebPage.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"

// ---- C_WebPageDoc ----

int& C_WebPageDoc::CurrentTool() {
    // One variable serves every web page document. The constructor hands its address to
    // SetToolSetting, so it has to outlive each document, which a function-local static does.
    static int tool = 0;
    return tool;
}

C_WebPageDoc::C_WebPageDoc() {
    SetToolSetting(kWebPageToolSet, IDS_KEY_WPB_CUR_TOOL, &CurrentTool());
    SetWebPage(TRUE);
}

C_WebPageDoc::~C_WebPageDoc() = default;

UINT C_WebPageDoc::GetObjectsMenu() {
    return IDR_PAGE_OBJECTS;
}

int C_WebPageDoc::RenderObjects(C_Image* image, const RECT& pageRect, int divisor) {
    const int width = pageRect.right - pageRect.left;
    const int height = pageRect.bottom - pageRect.top;
    if (divisor <= 1) {
        // The fill takes the image's foreground colour, so the caller's colour is kept here and
        // put back after the fill.
        const COLORREF saved = image->GetForegroundRgb();
        image->SetForegroundColor(kWebPageBackground);
        image->FillRectWithColor(0, 0, 0, width, height);
        image->SetForegroundColor(saved);
    } else if (image->IsValid() && image->Is24Bit()) {
        // Never past the image, whatever the rectangle asks.
        int imageWidth = 0, imageHeight = 0;
        image->GetSize(imageWidth, imageHeight);
        // The page is measured in unreduced pixels: a width of 800 at divisor 4 fills 200 columns,
        // or fewer if the image is narrower.
        const int columns = std::min(width / divisor, imageWidth);
        const int rows = std::min(height / divisor, imageHeight);
        for (int y = 0; y < rows; ++y) {
            // The address is fetched anew for each row, so the loop needs no knowledge of the row
            // length or padding. Pixels are three bytes in the order blue, green, red.
            BYTE* p = image->GetPixelAddress(0, y);
            for (int x = 0; x < columns; ++x, p += 3) {
                p[0] = GetBValue(kWebPageBackground);
                p[1] = GetGValue(kWebPageBackground);
                p[2] = GetRValue(kWebPageBackground);
            }
        }
    }
    // The base class runs last, because the background filled above would otherwise cover what it
    // draws.
    return C_EditorDoc::RenderObjects(image, pageRect, divisor);
}

// ---- C_WebPageTemplate ----

C_WebPageTemplate::C_WebPageTemplate()
    : CMultiDocTemplate(
          IDR_WEBPAGE_TYPE, LoadStr(IDR_WEBPAGE_TYPE), [] { return std::make_unique<C_WebPageDoc>(); },
          [] { return new C_WebPageChild; },
          []() -> CView* {
              // The unique_ptr deletes the view if its window cannot be created. Ownership passes
              // to the caller only on success.
              auto view = std::make_unique<C_WebPageView>();
              return view->PreCreateWindow() ? view.release() : nullptr;
          }) {}

CDocTemplate::Confidence C_WebPageTemplate::MatchDocType(const std::string& path, CDocument*& match) {
    const Confidence answer = CMultiDocTemplate::MatchDocType(path, match);
    if (answer != yesAlreadyOpen)
        return answer;
    // The match is cleared together with the answer, so the caller is not left holding a document
    // beside noAttempt.
    match = nullptr;
    return noAttempt;
}
