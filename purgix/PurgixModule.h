#pragma once
// Purgix's own resources: its strings and its RC_DATA blocks (the setup
// package, 112, and the skin, 118), compiled into the programs that link qv_purgix_module.

#include "platform/ResourceModule.h"

constexpr UINT kPurgixTitleString = 117;      // the wizard's title
constexpr UINT kPurgixClassNameString = 118;  // its window class
constexpr UINT kSetupPackageResource = 112;

const ResourceModule* PurgixModule();
