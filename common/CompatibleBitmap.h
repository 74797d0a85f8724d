#pragma once
// A cached off-screen bitmap that follows a size: the windows that draw
// through a memory context, and the models that draw their previews, keep
// theirs with it. User-interface thread only.

#include <memory>

#include "platform/gdi/DC.h"

// Keeps the held bitmap when the stored size equals (right - left) x (bottom -
// top); otherwise makes a new one compatible with the context in that size and
// stores the size. True when a bitmap is held afterwards.
bool EnsureCompatibleBitmap(std::unique_ptr<CBitmap>& bitmap, int& width, int& height, CDC* dc, int left,
                            int top, int right, int bottom);
