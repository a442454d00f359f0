"""Reads a DXF file written by cadhost from a SAT file with ezdxf and checks it against the
entities the drawing held (a JSON list, in model space order, which the file keeps but for
its solids, regions, bodies and surfaces, written after the rest): the file loads as
release 2010, the auditor finds no error, every handle is used once and lies below the
header's next free handle, and every entity's geometry matches to 1e-12."""
import json
import math
import sys

import ezdxf

TOL = 1e-12


def close(a, b, what, errors):
    if isinstance(a, (list, tuple)):
        a, b = list(a), list(b)
        if len(a) != len(b):
            errors.append(f"{what}: {len(a)} values, expected {len(b)}")
            return
        for i, (x, y) in enumerate(zip(a, b)):
            close(x, y, f"{what}[{i}]", errors)
        return
    if abs(a - b) > TOL:
        errors.append(f"{what}: {a!r} != {b!r}")


def check(entity, want, errors):
    kind = entity.dxftype()
    where = f"#{entity.dxf.handle} {kind}"
    if kind != want["type"]:
        errors.append(f"{where}: expected {want['type']}")
        return
    if kind == "POINT":
        close(entity.dxf.location, want["location"], where + " location", errors)
    elif kind == "LINE":
        close(entity.dxf.start, want["start"], where + " start", errors)
        close(entity.dxf.end, want["end"], where + " end", errors)
    elif kind in ("CIRCLE", "ARC"):
        center = entity.ocs().to_wcs(entity.dxf.center)
        close(center, want["center"], where + " center", errors)
        close(entity.dxf.radius, want["radius"], where + " radius", errors)
        close(entity.dxf.extrusion, want["normal"], where + " normal", errors)
        if kind == "ARC":
            close(entity.dxf.start_angle, math.degrees(want["start_angle"]), where + " start", errors)
            close(entity.dxf.end_angle, math.degrees(want["end_angle"]), where + " end", errors)
            close(entity.start_point, want["start_point"], where + " start point", errors)
            close(entity.end_point, want["end_point"], where + " end point", errors)
    elif kind == "ELLIPSE":
        close(entity.dxf.center, want["center"], where + " center", errors)
        close(entity.dxf.major_axis, want["major_axis"], where + " major axis", errors)
        close(entity.dxf.extrusion, want["normal"], where + " normal", errors)
        close(entity.dxf.ratio, want["ratio"], where + " ratio", errors)
        close(entity.dxf.start_param, want["start_param"], where + " start", errors)
        close(entity.dxf.end_param, want["end_param"], where + " end", errors)
    elif kind == "SPLINE":
        if entity.dxf.degree != want["degree"]:
            errors.append(f"{where}: degree {entity.dxf.degree}")
        if bool(entity.closed) != want["closed"]:
            errors.append(f"{where}: closed {entity.closed}")
        close(list(entity.knots), want["knots"], where + " knots", errors)
        close([list(p) for p in entity.control_points], want["control_points"],
              where + " control points", errors)
        weights = list(entity.weights)
        close(weights, want["weights"] if want["rational"] else [], where + " weights", errors)
    elif kind == "POLYLINE":
        if not entity.is_3d_polyline:
            errors.append(f"{where}: not a 3D polyline")
        if bool(entity.is_closed) != want["closed"]:
            errors.append(f"{where}: closed {entity.is_closed}")
        close([list(p) for p in entity.points()], want["vertices"], where + " vertices", errors)
    elif kind in ("BODY", "SURFACE"):
        lines = list(entity.acis_data)
        if lines != want["sat"].splitlines():
            errors.append(f"{where}: SAT text differs")
    else:
        errors.append(f"{where}: unexpected kind")


def check_handles(path, errors):
    """Reads the group pairs as they stand: the header's $HANDSEED and every handle."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    pairs = [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    seed = None
    handles = []
    for i, (code, value) in enumerate(pairs):
        if code == "9" and value == "$HANDSEED" and i + 1 < len(pairs):
            seed = int(pairs[i + 1][1], 16)
        elif code in ("5", "105") and not (i > 0 and pairs[i - 1][1] == "$HANDSEED"):
            handles.append(int(value, 16))
    if seed is None:
        errors.append("no $HANDSEED in the header")
        return
    if len(set(handles)) != len(handles):
        errors.append("a handle is used twice")
    above = [h for h in handles if h >= seed]
    if above:
        errors.append(f"handles {above[:5]} at or above $HANDSEED {seed:X}")


def main():
    doc = ezdxf.readfile(sys.argv[1])
    errors = []
    if doc.dxfversion != "AC1024":
        errors.append(f"version {doc.dxfversion}")
    auditor = doc.audit()
    errors += [f"auditor: {e.message}" for e in auditor.errors]
    check_handles(sys.argv[1], errors)
    if len(sys.argv) > 2:
        with open(sys.argv[2]) as f:
            wanted = json.load(f)
        # Solids, regions, bodies and surfaces are written after the other entities.
        modeller = {"3DSOLID", "REGION", "BODY", "SURFACE"}
        wanted = ([w for w in wanted if w["type"] not in modeller] +
                  [w for w in wanted if w["type"] in modeller])
        got = list(doc.modelspace())
        if len(got) != len(wanted):
            errors.append(f"{len(got)} entities, expected {len(wanted)}")
        for entity, want in zip(got, wanted):
            check(entity, want, errors)
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
