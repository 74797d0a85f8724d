/*
 * Begins a wait cursor and ends it only if this object began one.
 */
#include "common/ui/WaitCursor.h"

#include "common/AppMode.h"
#include "platform/ui/WaitCursor.h"

C_WaitCursor::C_WaitCursor() {
    if (IsNormalMode()) {
        BeginWaitCursor();
        m_bActive = true;
    }
}

C_WaitCursor::~C_WaitCursor() {
    if (m_bActive)
        EndWaitCursor();
}
