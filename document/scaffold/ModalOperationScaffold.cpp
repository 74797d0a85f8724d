// Temporary bodies of the object transform until the object selection joins:
// no object can be selected yet, so no modal operation ever runs.

#include "document/LayeredImage.h"

void C_LayeredImage::SetModalOperation(int value) {
    m_modalOperation = value;
}

BOOL C_LayeredImage::BeginModalOperation(int) {
    return FALSE;
}

BOOL C_LayeredImage::TrackModalOperation(BOOL, BOOL& result, BOOL& rendered, BOOL) {
    result = FALSE;
    rendered = FALSE;
    return FALSE;
}

BOOL C_LayeredImage::ApplyModalOperation() {
    return FALSE;
}

BOOL C_LayeredImage::DiscardModalOperation() {
    return FALSE;
}

void C_LayeredImage::BeginModalDrag(POINT, CKZRView*) {}

void C_LayeredImage::EndModalDrag(POINT, CKZRView*) {}
