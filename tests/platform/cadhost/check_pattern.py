"""Reads a pattern drawing written by cadhost with ezdxf and checks its geometry against
the example it was developed from. Prints one line per fault; nothing when sound."""
import math
import sys

import ezdxf


def points_of(entity, n=200):
    kind = entity.dxftype()
    if kind == "LINE":
        return [tuple(entity.dxf.start), tuple(entity.dxf.end)]
    if kind == "SPLINE":
        tool = entity.construction_tool()
        return [tuple(p) for p in tool.points([tool.max_t * k / n for k in range(n + 1)])]
    return None


def curves(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    errors = [f"audit: {e.message}" for e in auditor.errors]
    out = []
    for e in doc.modelspace():
        pts = points_of(e)
        if pts is not None:
            out.append((e.dxftype(), pts))
    return out, errors


def length(pts):
    return sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))


def near(a, b, tol, what, errors):
    if abs(a - b) > tol:
        errors.append(f"{what}: {a!r}, expected {b!r}")


def common(cs, errors):
    if not cs:
        errors.append("no curves")
        return
    near(math.hypot(cs[0][1][0][0], cs[0][1][0][1]), 0.0, 1e-9, "start of the first curve", errors)
    for _, pts in cs:
        for p in pts:
            if abs(p[2]) > 1e-9:
                errors.append(f"point off the plane z = 0: {p}")
                return


def cone_frustum(cs, errors):
    # Radii 50 at z = 0 and 30 at z = 40: apex 100 above the base.
    kinds = [k for k, _ in cs]
    if kinds != ["SPLINE", "LINE", "LINE", "SPLINE"]:
        errors.append(f"entities {kinds}")
        return
    (a0, a1), (b0, b1) = cs[1][1], cs[2][1]
    # The seam lines lie on rays from the apex image: meet them.
    d1 = (a1[0] - a0[0], a1[1] - a0[1])
    d2 = (b1[0] - b0[0], b1[1] - b0[1])
    den = d1[0] * d2[1] - d1[1] * d2[0]
    t = ((b0[0] - a0[0]) * d2[1] - (b0[1] - a0[1]) * d2[0]) / den
    apex = (a0[0] + t * d1[0], a0[1] + t * d1[1])
    for (_, pts), slant in ((cs[0], math.hypot(100, 50)), (cs[3], math.hypot(60, 30))):
        for p in pts:
            near(math.dist(p[:2], apex), slant, 1e-3, "arc radius", errors)
        sweep = length(pts) / slant
        near(sweep, 2 * math.pi * 50 / math.hypot(100, 50), 1e-3, "sector angle", errors)
    near(math.dist(a0, a1), math.hypot(100, 50) - math.hypot(60, 30), 1e-3, "seam length", errors)


def cylinder(cs, errors):
    xs = [p[0] for _, pts in cs for p in pts]
    ys = [p[1] for _, pts in cs for p in pts]
    near(max(xs) - min(xs), 2 * math.pi * 20, 1e-3, "width", errors)
    near(max(ys) - min(ys), 60.0, 1e-3, "height", errors)
    if len(cs) != 4:
        errors.append(f"{len(cs)} curves")


def saddle(cs, errors):
    size = 100.0

    def z(x, y):
        return 0.004 * (x * x - 0.5 * y * y) / 10 + 0.002 * x * y / 10

    P = [[(size * i / 3, size * j / 3, z(size * i / 3, size * j / 3)) for j in range(4)] for i in range(4)]

    def bezier(cps, n=400):
        out = []
        for k in range(n + 1):
            t = k / n
            b = [(1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3]
            out.append(tuple(sum(b[m] * cps[m][c] for m in range(4)) for c in range(3)))
        return out

    edges = [[P[i][0] for i in range(4)], [P[3][j] for j in range(4)],
             [P[3 - i][3] for i in range(4)], [P[0][3 - j] for j in range(4)]]
    if len(cs) != 4:
        errors.append(f"{len(cs)} curves")
        return
    for k in range(4):
        # Boundary curves are grid lines: the layout keeps their lengths.
        near(length(cs[k][1]), length(bezier(edges[k])), 1e-3 * length(bezier(edges[k])),
             f"length of edge {k}", errors)
        near(math.dist(cs[k][1][-1], cs[(k + 1) % 4][1][0]), 0.0, 1e-3, f"joint {k}", errors)


def main():
    path, example = sys.argv[1], sys.argv[2]
    cs, errors = curves(path)
    common(cs, errors)
    {"cone-frustum": cone_frustum, "cylinder": cylinder, "bspline-saddle": saddle}[example](cs, errors)
    for e in errors:
        print(e)


if __name__ == "__main__":
    main()
