"""Reads a drawing with ezdxf and prints, one a line: "audit" and each error the auditor
found, then for every model-space entity its kind, handle, and for lines and splines the
start and end point and the length (by Gauss-Legendre quadrature on every knot span), for
points the location."""
import sys

import ezdxf
from ezdxf.math import BSpline

# Gauss-Legendre nodes and weights on [-1, 1], 8 points: exact for polynomials of degree
# 15, so a span of a quadratic or cubic spline gets its length to rounding after a few
# subdivisions.
NODES = [-0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
         0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363]
WEIGHTS = [0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
           0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763]


def spline_length(spline: BSpline) -> float:
    knots = sorted(set(spline.knots()))
    total = 0.0
    for a, b in zip(knots, knots[1:]):
        pieces = 64
        for k in range(pieces):
            lo = a + (b - a) * k / pieces
            hi = a + (b - a) * (k + 1) / pieces
            for x, w in zip(NODES, WEIGHTS):
                t = 0.5 * (hi - lo) * x + 0.5 * (hi + lo)
                d = spline.derivative(t, 1)[1]
                total += 0.5 * (hi - lo) * w * d.magnitude
    return total


def fmt(v):
    return " ".join(repr(float(c)) for c in v)


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    print("audit", len(auditor.errors))
    for e in auditor.errors:
        print("audit-error", e.message)
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "LINE":
            s, t = e.dxf.start, e.dxf.end
            print(kind, e.dxf.handle, fmt(s), fmt(t), repr((t - s).magnitude))
        elif kind == "SPLINE":
            tool = e.construction_tool()
            print(kind, e.dxf.handle, fmt(tool.point(tool.knots()[0])),
                  fmt(tool.point(tool.knots()[-1])), repr(spline_length(tool)))
        elif kind == "POINT":
            print(kind, e.dxf.handle, fmt(e.dxf.location))
        else:
            print(kind, e.dxf.handle)


if __name__ == "__main__":
    main()
