// Temporary: the vector object classes are not there yet; no object has a
// name or a text until they are.
#include "document/ui/LayerObjectText.h"

std::string GetVectorObjectName(const C_VectorObject&) {
    return {};
}

bool GetTextObjectText(const C_VectorObject&, std::string&) {
    return false;
}
