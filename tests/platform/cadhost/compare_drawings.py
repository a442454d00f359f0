"""Writes a drawing of every entity kind the host program reads with ezdxf, or compares
such a drawing with the one the host program saved from it after a command copied every
picked point and curve.

  compare_drawings.py write IN.dxf SAT  the drawing, ending with a surface of the SAT
                                      file; prints the handles of the entities the host
                                      cannot pick, one a line
  compare_drawings.py compare IN.dxf OUT.dxf
                                      prints one line per fault: the output must pass the
                                      audit and hold, beside the entities of IN, a copy of
                                      every entity of IN the host reads, in order, with the
                                      same geometry (points along each curve in world
                                      coordinates, to 1e-9)"""
import sys

import ezdxf
from ezdxf import path

TOL = 1e-9


MODELLER = {"SURFACE", "3DSOLID", "REGION", "BODY"}


def write(name, sat):
    doc = ezdxf.new("R2010")
    doc.layers.add("pattern", color=3)
    m = doc.modelspace()
    tilted = (0.3, 0.4, 0.8660254037844386)
    m.add_line((1, 2, 3), (4, -5, 6), dxfattribs={"layer": "pattern"})
    m.add_point((1.5, -2.5, 3.25))
    m.add_circle((1, 2, 3), 2.5, dxfattribs={"extrusion": tilted})
    m.add_arc((-1, 0.5, 2), 3, 20, 250, dxfattribs={"extrusion": (0, 0, -1)})
    m.add_arc((7, 8, 9), 1.75, 300, 40, dxfattribs={"extrusion": tilted})
    m.add_ellipse((2, 2, 0), (3, 1, 0), 0.4, 0.5, 2.5)
    m.add_ellipse((0, 0, 1), (0, 2, -2), 0.75, 0, 6.283185307179586,
                  dxfattribs={"extrusion": (1, 0, 0)})
    m.add_open_spline([(0, 0, 0), (1, 2, 0), (3, 2, 1), (4, 0, 0), (6, 1, 2)], degree=3)
    m.add_rational_spline([(2, 0, 0), (2, 2, 0), (0, 2, 0)], [1, 0.7071067811865476, 1], degree=2)
    m.add_lwpolyline([(0, 0), (1, 0), (1, 1), (0, 2)], close=True,
                     dxfattribs={"elevation": 2, "extrusion": (0, 1, 1)})
    m.add_polyline2d([(0, 0), (2, 0), (2, 3)], dxfattribs={"elevation": (0, 0, 1.5)})
    m.add_polyline3d([(0, 0, 0), (1, 2, 3), (-1, 0.5, 2)], close=True)
    not_picked = [
        m.add_lwpolyline([(0, 0, 0, 0, 1), (1, 0, 0, 0, 0)], format="xyseb"),  # an arc segment
        m.add_text("a note"),
    ]
    surface = m.add_surface()
    with open(sat) as f:
        surface.sat = f.read().splitlines()
    doc.saveas(name)
    for e in not_picked:
        print(e.dxf.handle)


def shape(e):
    if e.dxftype() == "POINT":
        return [e.dxf.location]
    return list(path.make_path(e).flattening(1e-3, segments=8))


def compare(name_in, name_out):
    faults = []
    doc_in, doc_out = ezdxf.readfile(name_in), ezdxf.readfile(name_out)
    faults += [f"audit: {e.message}" for e in doc_out.audit().errors]
    not_read = {"TEXT"} | MODELLER
    wanted = [e for e in doc_in.modelspace()
              if e.dxftype() not in not_read and not (e.dxftype() == "LWPOLYLINE" and e.has_arc)]
    old = {e.dxf.handle for e in doc_in.modelspace()}
    got = [e for e in doc_out.modelspace() if e.dxf.handle not in old]
    if len(got) != len(wanted):
        faults.append(f"{len(got)} copies, expected {len(wanted)}")
    for w, g in zip(wanted, got):
        where = f"{w.dxftype()} {w.dxf.handle}"
        try:
            a, b = shape(w), shape(g)
        except TypeError:
            faults.append(f"{where}: copied as {g.dxftype()}")
            continue
        if len(a) != len(b):
            faults.append(f"{where}: {len(b)} points along it, expected {len(a)} ({g.dxftype()})")
            continue
        worst = max((p - q).magnitude for p, q in zip(a, b))
        if worst > TOL:
            faults.append(f"{where}: {worst} away ({g.dxftype()})")
    for f in faults:
        print(f)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3])
    else:
        compare(sys.argv[2], sys.argv[3])
