"""Writes the seeds of dxf_fuzzer into fuzz/corpus-dxf/ with ezdxf (Debian's python3-ezdxf,
run with /usr/bin/python3):

  make_dxf_seeds.py [CADHOST]

For every release cadhost reads (2000, 2004, 2007, 2010) and every example surface: the
surface (a SURFACE from 2007 on, a 3DSOLID before) with curves and a point on it and
entities of the kinds around it (texts, a block with attributes and its references,
polylines with and without arc segments, paper space, layers with names outside ASCII).
With the path of cadhost, also the drawings it writes from the example SAT files. Then a
few built to break: extrusion directions that overflow and underflow, Windows line ends,
the surface last, a header after the entities.
"""
import math
import os
import re
import subprocess
import sys
import tempfile

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")
OUT = os.path.join(HERE, "corpus-dxf")
RELEASES = ["R2000", "R2004", "R2007", "R2010"]


def drawing(release, sat_name):
    doc = ezdxf.new(release)
    doc.layers.add("Blech_Ä_Ø", color=3)
    doc.layers.add("Fläche_Ω", color=5)
    msp = doc.modelspace()
    with open(os.path.join(EXAMPLES, sat_name)) as f:
        sat = f.read().splitlines()
    modeller = msp.add_surface() if doc.dxfversion >= "AC1021" else msp.add_3dsolid()
    modeller.sat = sat
    modeller.dxf.layer = "Fläche_Ω"
    body = msp.add_body()
    body.sat = sat
    msp.add_line((20, 0, 10), (20, 0, 50), dxfattribs={"layer": "Blech_Ä_Ø"})
    msp.add_point((20, 0, 30))
    msp.add_circle((0, 0, 30), 20)
    msp.add_arc((0, 0, 0), 20, 0, 90, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_ellipse((0, 0, 5), (20, 0, 0), 0.5, 0, math.pi)
    msp.add_rational_spline([(20, 0, 30), (20, 20, 30), (0, 20, 30)], [1, 0.7071067811865476, 1], degree=2)
    msp.add_lwpolyline([(0, 0), (1, 0), (1, 1)], dxfattribs={"elevation": 2, "extrusion": (0, 1, 1)})
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (1, 0, 0, 0, 0)], format="xyseb")
    msp.add_polyline2d([(0, 0), (2, 0), (2, 3)])
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (-1, 0.5, 2)], close=True)
    msp.add_text("Maß Ω")
    block = doc.blocks.new("Tür")
    block.add_attdef("NR", (0, 0))
    msp.add_blockref("Tür", (5, 5)).add_auto_attribs({"NR": "7"})
    doc.layout("Layout1").add_line((0, 0), (10, 0))
    return doc


def save(doc, name):
    path = os.path.join(OUT, name)
    doc.saveas(path)
    if doc.dxfversion < "AC1021":
        # Escapes of characters outside the code page in capitals, as other programs write them.
        with open(path, "rb") as f:
            data = f.read()
        data = re.sub(rb"\\U\+([0-9a-f]{4})", lambda m: b"\\U+" + m.group(1).upper(), data)
        with open(path, "wb") as f:
            f.write(data)
    return path


def variant(path, name, change):
    with open(path, "rb") as f:
        data = f.read()
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(change(data))


def surface_last(data):
    """The surface moved to the end of the ENTITIES section."""
    start = data.index(b"  0\nSURFACE\n")
    end = data.index(b"  0\n", start + 1)
    surface, data = data[start:end], data[:start] + data[end:]
    close = data.index(b"  0\nENDSEC\n", data.index(b"\nENTITIES\n"))
    return data[:close] + surface + data[close:]


def header_at_end(data):
    """The whole header written again before the end of file."""
    header = data[:data.index(b"  0\nENDSEC\n") + 11]
    eof = data.rindex(b"  0\nEOF")
    return data[:eof] + header + data[eof:]


def seed_in_second_header(data):
    """$HANDSEED taken out of the header into a second one before the end of file."""
    seed = re.search(rb"  9\n\$HANDSEED\n  5\n[0-9A-Fa-f]+\n", data)
    data = data[:seed.start()] + data[seed.end():]
    eof = data.rindex(b"  0\nEOF")
    return (data[:eof] + b"  0\nSECTION\n  2\nHEADER\n" + seed.group(0) + b"  0\nENDSEC\n" +
            data[eof:])


def main():
    os.makedirs(OUT, exist_ok=True)
    sats = sorted(n for n in os.listdir(EXAMPLES) if n.endswith(".sat"))
    for release in RELEASES:
        for sat in sats:
            save(drawing(release, sat), f"{release.lower()}-{sat[:-4]}.dxf")
    base = os.path.join(OUT, "r2010-cylinder.dxf")
    circle = re.compile(rb"(\n  0\nCIRCLE\n(?:.*\n)*?)(100\nAcDbCircle\n)")
    variant(base, "hostile-extrusion-overflow.dxf", lambda d: circle.sub(
        lambda m: m.group(1) + m.group(2) + b"210\n0\n220\n1e300\n230\n0\n", d, count=1))
    variant(base, "hostile-extrusion-underflow.dxf", lambda d: circle.sub(
        lambda m: m.group(1) + m.group(2) + b"210\n1e-200\n220\n0\n230\n0\n", d, count=1))
    variant(base, "windows-line-ends.dxf", lambda d: d.replace(b"\n", b"\r\n"))
    # Where a reader that skips an entity it does not know may lose what follows, and a
    # header after the entities.
    variant(base, "surface-last.dxf", surface_last)
    variant(base, "header-at-end.dxf", header_at_end)
    variant(base, "seed-in-second-header.dxf", seed_in_second_header)
    if len(sys.argv) > 1:
        with tempfile.TemporaryDirectory() as tmp:
            for sat in sats:
                out = os.path.join(OUT, f"cadhost-{sat[:-4]}.dxf")
                subprocess.run([sys.argv[1], os.path.join(EXAMPLES, sat), "-o", out,
                                "--drive-root", tmp], check=True, capture_output=True)


if __name__ == "__main__":
    main()
