#pragma once
// CKZRDoc: the document of an image window. It owns the C_LayeredImage that
// holds the pixels, layers, selection and undo history, opens and saves it
// through the layered image and the format objects, and keeps the print
// placement and the count of views with a pending partial redraw.
// User-interface thread only.

#include <memory>

#include "document/DocumentLinks.h"
#include "document/ImageWindowAccess.h"
#include "platform/Win32Types.h"
#include "platform/ui/Document.h"

class C_Image;
class C_LayeredImage;

class CKZRDoc : public CDocument, public C_ImageDocumentAccess, public C_LayeredImageDocument {
public:
    CKZRDoc();
    ~CKZRDoc() override;

    // The layered image when usable (it exists, its active layer has a valid
    // image), else null; Peek skips the test.
    C_LayeredImage* GetLayeredImage() const;
    C_LayeredImage* PeekLayeredImage() const;
};
