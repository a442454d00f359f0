// Turns in radians, one definition for the whole module.
#pragma once

// Half a turn and a full turn: pi and 2 pi to double precision, so that the end of a turn
// lands where the closed forms put it.
constexpr double kHalfTurn = 3.141592653589793;
constexpr double kFullTurn = 2.0 * kHalfTurn;

// Radians become degrees as angle x 180 / 3.14159: pi to five decimals, as the module has
// always converted them, so an angle limit in degrees keeps the side it was set on.
constexpr double kPiForDegrees = 3.14159;
inline double toDegrees(double radians) { return radians * 180.0 / kPiForDegrees; }
