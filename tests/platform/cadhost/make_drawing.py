"""Writes a DXF drawing with ezdxf from a JSON list of entities and prints the handle of
each entity it made, one a line, in the list's order."""
import json
import sys

import ezdxf

MODELLER = {
    "SURFACE": "add_surface", "EXTRUDEDSURFACE": "add_extruded_surface",
    "LOFTEDSURFACE": "add_lofted_surface", "REVOLVEDSURFACE": "add_revolved_surface",
    "SWEPTSURFACE": "add_swept_surface", "3DSOLID": "add_3dsolid", "REGION": "add_region",
    "BODY": "add_body",
}


def main():
    with open(sys.argv[1]) as f:
        spec = json.load(f)
    doc = ezdxf.new(spec.get("version", "R2010"))
    msp = doc.modelspace()
    for e in spec["entities"]:
        kind = e["type"]
        if kind in MODELLER:
            ent = getattr(msp, MODELLER[kind])()
            with open(e["sat_file"]) as sat:
                ent.sat = sat.read().splitlines()
        elif kind == "LINE":
            ent = msp.add_line(e["start"], e["end"])
        elif kind == "POINT":
            ent = msp.add_point(e["location"])
        elif kind == "SPLINE":
            ent = msp.add_rational_spline(e["control_points"], e["weights"], degree=e["degree"],
                                          knots=e["knots"])
        elif kind == "TEXT":
            ent = msp.add_text(e["text"])
        else:
            raise SystemExit(f"unknown kind {kind}")
        print(ent.dxf.handle)
    doc.saveas(sys.argv[2])


if __name__ == "__main__":
    main()
