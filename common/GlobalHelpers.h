#pragma once

// Builds the helper tables in order: range-limit table, drag tolerance,
// YCbCr tables, HLS caches. Runs once at start-up before any window exists.
void InitGlobalHelpers();
