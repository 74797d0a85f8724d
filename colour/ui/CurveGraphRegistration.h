#pragma once
// Installs the curve graph control as the control the layer property pages
// make (document/ui/CurveGraphFactory.h) and the Free Deformation dialog
// makes (effects/ui/FreeDeformCurveGraph.h). Called once at start-up.
// User-interface thread only.

void RegisterCurveGraphControl();
