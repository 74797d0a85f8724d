#pragma once
// The application's wait cursor, counted: it shows from the first begin until
// the matching last end. User-interface thread only.

void BeginWaitCursor();
void EndWaitCursor();  // an end without a begin does nothing
int WaitCursorDepth();
