#pragma once
// The application's wait cursor, counted: it shows from the first begin until
// the matching last end. User-interface thread only.

void BeginWaitCursor();
void EndWaitCursor();  // an end without a begin does nothing
int WaitCursorDepth();

// The wait cursor for the life of the object, however the scope ends.
struct WaitCursorScope {
    WaitCursorScope() { BeginWaitCursor(); }
    ~WaitCursorScope() { EndWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};
