#pragma once
// Purgix's own resources: its strings, its RC_DATA blocks (the setup
// package, 112, and the skin, 118) and its icon (105, drawn by us), compiled
// into the programs that link qv_purgix_module.

#include "platform/ResourceModule.h"

constexpr UINT kPurgixTitleString = 117;      // the wizard's title
constexpr UINT kPurgixClassNameString = 118;  // its window class
constexpr UINT kSetupPackageResource = 112;
constexpr int kPurgixIcon = 105;  // the wizard window's icon

const ResourceModule* PurgixModule();
