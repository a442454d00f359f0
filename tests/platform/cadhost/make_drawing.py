"""Writes a DXF drawing with ezdxf from a JSON layout (the drawing's "version", "rich" and
its list of "entities") and prints the handle of each entity it made, one a line, in the
list's order.

With "rich": true the drawing also holds what a user's drawing may hold around them:
units, layers with non-ASCII names (one outside the western code page), linetypes,
lineweights, true colours and transparency (release 2004 on), a text style, texts,
a dimension, a hatch, polylines with arc segments, a spline given by fit points, a block
with attributes and references to it, and paper space. An entity may name its "layer",
and the paper-space "layout" it stands in (made when the drawing has none of that name);
"styled": true gives it a linetype, lineweight, linetype scale, thickness, and from
release 2004 a true colour and transparency."""
import json
import re
import sys

import ezdxf
from ezdxf import units

MODELLER = {
    "SURFACE": "add_surface", "EXTRUDEDSURFACE": "add_extruded_surface",
    "LOFTEDSURFACE": "add_lofted_surface", "REVOLVEDSURFACE": "add_revolved_surface",
    "SWEPTSURFACE": "add_swept_surface", "3DSOLID": "add_3dsolid", "REGION": "add_region",
    "BODY": "add_body",
}


def has_true_colour(doc):
    return doc.dxfversion >= "AC1018"


def surroundings(doc):
    doc.units = units.MM
    doc.header["$MEASUREMENT"] = 1
    sheet = doc.layers.add("Blech_Ä_Ø", color=3, linetype="DASHED")
    sheet.dxf.lineweight = 35
    if has_true_colour(doc):
        sheet.rgb = (10, 20, 30)
        sheet.transparency = 0.25
    doc.layers.add("Fläche_Ω", color=5)
    doc.styles.new("Schrift_ß", dxfattribs={"font": "arial.ttf"})
    msp = doc.modelspace()
    msp.add_text("Maß 20 Ω", dxfattribs={"style": "Schrift_ß", "layer": "Blech_Ä_Ø"})
    msp.add_mtext("Zeile 1\\PZeile 2 ÄÖÜ")
    msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0)).render()
    hatch = msp.add_hatch(color=2)
    hatch.paths.add_polyline_path([(0, 0), (10, 0), (10, 10)], is_closed=True)
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, -1), (10, 10, 0, 0, 0)], format="xyseb",
                       dxfattribs={"layer": "Blech_Ä_Ø"})
    msp.add_polyline2d([(0, 0, 0.5), (5, 0, 0), (5, 5, 0)], format="xyb")
    msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
    door = doc.blocks.new("Tür_1")
    door.add_circle((0, 0), 1)
    door.add_attdef("NR", (0, -2))
    msp.add_blockref("Tür_1", (20, 20)).add_auto_attribs({"NR": "Ä-7"})
    msp.add_blockref("Tür_1", (30, 20), dxfattribs={"xscale": 2, "rotation": 30})
    paper = doc.layout("Layout1")
    paper.add_line((0, 0), (100, 0))
    paper.add_text("Plan Ø")


def style(doc, ent):
    ent.dxf.linetype = "DASHDOT"
    ent.dxf.lineweight = 50
    ent.dxf.ltscale = 2.5
    if ent.dxf.is_supported("thickness"):
        ent.dxf.thickness = 1.5
    if has_true_colour(doc):
        ent.rgb = (200, 100, 50)
        ent.transparency = 0.5


def main():
    with open(sys.argv[1]) as f:
        layout = json.load(f)
    doc = ezdxf.new(layout.get("version", "R2010"), setup=bool(layout.get("rich")))
    if layout.get("rich"):
        surroundings(doc)
    for e in layout["entities"]:
        kind = e["type"]
        space = doc.modelspace()
        if "layout" in e:
            name = e["layout"]
            space = doc.layout(name) if name in doc.layouts else doc.layouts.new(name)
        if kind in MODELLER:
            ent = getattr(space, MODELLER[kind])()
            with open(e["sat_file"]) as sat:
                ent.sat = sat.read().splitlines()
        elif kind == "LINE":
            ent = space.add_line(e["start"], e["end"])
        elif kind == "POINT":
            ent = space.add_point(e["location"])
        elif kind == "SPLINE":
            ent = space.add_rational_spline(e["control_points"], e["weights"], degree=e["degree"],
                                            knots=e["knots"])
        elif kind == "TEXT":
            ent = space.add_text(e["text"])
        else:
            raise SystemExit(f"unknown kind {kind}")
        if "layer" in e:
            ent.dxf.layer = e["layer"]
        if e.get("styled"):
            style(doc, ent)
        print(ent.dxf.handle)
    doc.saveas(sys.argv[2])
    if doc.dxfversion < "AC1021":
        # This ezdxf writes the escapes of characters outside the code page in small
        # letters and then does not read them back; capitals, as other programs write them.
        with open(sys.argv[2], "rb") as f:
            data = f.read()
        data = re.sub(rb"\\U\+([0-9a-f]{4})", lambda m: b"\\U+" + m.group(1).upper(), data)
        with open(sys.argv[2], "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
