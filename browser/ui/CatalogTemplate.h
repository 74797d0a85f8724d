#pragma once
// C_CatalogTemplate: the document type of catalog windows (resource 103):
// C_BrowseDoc in a C_BrowseChild with the catalog view. It takes ".kzc"
// files and, under any other name, files whose "CONTENTS" stream starts with
// the catalog header. A catalog that is already open is not opened twice:
// its window comes to the front (the document manager's answer to
// yesAlreadyOpen). User-interface thread only.

#include <string>

#include "platform/ui/DocTemplate.h"

class C_CatalogTemplate : public CMultiDocTemplate {
public:
    // Resource 103 with the catalog's document string and the catalog view
    // (none, and so no window, when the shared off-screen buffers cannot be
    // had: the view has shown the out-of-memory message).
    C_CatalogTemplate();
    // The same with another view (tests).
    explicit C_CatalogTemplate(ViewFactory view);
    ~C_CatalogTemplate() override;

    // An open catalog with the file: yesAlreadyOpen and the document. A
    // ".kzc" file: yesAttemptNative (the document itself refuses one that is
    // no catalog, and makes an empty one a new catalog). Another name:
    // yesAttemptNative when the file has the catalog header, else noAttempt,
    // so no other kind of file ever opens as a catalog.
    Confidence MatchDocType(const std::string& path, CDocument*& match) override;

    // Whether the file is a compound file whose "CONTENTS" stream starts
    // with the catalog header. The file is opened read-only and shared:
    // checking it never writes to it.
    static bool HasCatalogHeader(const std::string& path);

    // A new catalog window takes the system's default child size (the view
    // asks none of its own), then the common first update.
    void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible = true) override;
};
