/*
 * Holds one shared document pointer, which the setter replaces without taking ownership or
 * locking.
 */
#include "document/ImageWindowAccess.h"

namespace {
C_ImageDocumentAccess* g_currentImageDoc = nullptr;
}

C_ImageDocumentAccess* GetCurrentImageDoc() {
    return g_currentImageDoc;
}

void SetCurrentImageDoc(C_ImageDocumentAccess* document) {
    g_currentImageDoc = document;
}
