// The command-line lines that say why nothing was drawn. Every road on which the engine or
// the command gives up without a pattern prints exactly one of them.
#pragma once

#include "AdAChar.h"

namespace flatmsg {

// No B-spline surface and no cone: the face lies on a surface the engine does not develop.
inline const ACHAR* const kNoDevelopableSurface =
    ACRX_T("\n error: The type of selected surface may be Torus or Sphere, it can not be unfolded!");
// The face's B-spline surface is there but its data could not be read or evaluated.
inline const ACHAR* const kUnreadableSpline =
    ACRX_T("\n error: The spline data of the selected surface can not be read, it can not be unfolded!");
// The cone record gives no cone or cylinder (no axis, no radius, |sine| above 1, not a number).
inline const ACHAR* const kBadCone =
    ACRX_T("\n error: The cone record of the selected surface describes no cone or cylinder, it can not be unfolded!");
// The face lies on a cone or cylinder whose record could not be read.
inline const ACHAR* const kUnreadableCone =
    ACRX_T("\n error: The cone record of the selected surface can not be read, it can not be unfolded!");
// The face's boundary could not be read at all.
inline const ACHAR* const kUnreadableBoundary =
    ACRX_T("\n error: The boundary of the selected surface can not be read, it can not be unfolded!");
// One boundary edge of a cone or cylinder face has no curve that can be sampled.
inline const ACHAR* const kUnreadableEdge =
    ACRX_T("\n error: A boundary edge of the selected surface can not be read, it can not be unfolded!");
// Any other failure of a cone or cylinder face.
inline const ACHAR* const kConeNotDeveloped =
    ACRX_T("\n error: The cone or cylinder of the selected surface could not be developed, nothing was drawn!");
// The boundary has no usable curves in the surface's parameter space.
inline const ACHAR* const kNoParameterBoundary =
    ACRX_T("\n error: The boundary of the selected surface has no curves in its parameter space, it can not be unfolded!");
// No grid layout of the surface succeeded.
inline const ACHAR* const kNoLayout =
    ACRX_T("\n error: The selected surface could not be laid out flat, it can not be unfolded!");
// A development ran but yielded no curve to draw.
inline const ACHAR* const kNothingDeveloped =
    ACRX_T("\n error: No boundary curve of the selected surface could be developed, nothing was drawn!");

}  // namespace flatmsg
