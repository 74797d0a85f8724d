/*
 * Defines the tool's defaulted constructor and destructor outside the header.
 */
#include "effects/scaffold/FreeDeformTool.h"

C_FreeDeformTool::C_FreeDeformTool() = default;
C_FreeDeformTool::~C_FreeDeformTool() = default;
