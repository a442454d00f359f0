// The NURBS library: points, vectors, transforms, planes, conics, curves and surfaces.
#pragma once

#include "on_values.h"
#include "on_plane.h"
#include "on_conics.h"
#include "on_curve.h"
#include "on_nurbs_curve.h"
#include "on_line_arc_curve.h"
#include "on_surface.h"
#include "on_primitives.h"
#include "on_rev_surface.h"
