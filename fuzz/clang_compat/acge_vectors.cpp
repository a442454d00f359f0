// The fuzz build is made with clang, which takes the one-argument closestPointTo call in
// the host geometry library's vectors.cpp as ambiguous (two overloads that differ only in
// a defaulted tolerance). This unit compiles that file with the tolerance spelled out.
#include <cmath>

#include "gegbl.h"
#include "gemat3d.h"
#include "gepnt2d.h"
#include "gepnt3d.h"
#include "geplanar.h"

#define closestPointTo(p) closestPointTo(p, AcGeContext::gTol)
#include "vectors.cpp"
