/*
 * Holds one record per resize mode and copies it whole in or out, so callers never share storage
 * with it.
 */
#include "colour/ui/SizeChoices.h"

C_SizeChoicesRecord::C_SizeChoicesRecord() {
    m_redimension.preserveAspect = 0;
    m_redimension.allLayers = 1;
    m_redimension.resample = 2;
}

void C_SizeChoicesRecord::GetResizeOptions(bool resize, ResizeOptions& options) {
    options = resize ? m_resize : m_redimension;
}

void C_SizeChoicesRecord::SetResizeOptions(bool resize, const ResizeOptions& options) {
    (resize ? m_resize : m_redimension) = options;
}
