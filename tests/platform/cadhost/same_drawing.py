"""Checks with ezdxf that a drawing cadhost saved (OUT) is the drawing it read (IN) with
entities added to its model space:

  same_drawing.py IN OUT

prints one line per fault, each starting with "fault", then one line per entity added to
model space: its kind, handle and layer, and for lines and splines the start and end point
and the length, for points the location (as read_drawing.py prints them).

Faults: OUT does not load, or its audit finds an error; the header's text differs
beyond the value of $HANDSEED, or a header variable of IN is missing or has another value;
an object of IN (a table entry, a block and its entities, an entity of any layout, an
object of the OBJECTS section) is missing or is written by ezdxf to other tags than in IN;
OUT has a new object that is not an entity of model space owned by its block record (or a
vertex of one), or whose handle is not above every handle of IN; $HANDSEED is not above
every handle of OUT; an added entity is on a layer OUT does not have.

Both drawings are loaded by ezdxf's recovering loader, the one that reads the \\U+XXXX escapes
of characters outside the code page of releases 2000 and 2004; it must find nothing to
mend, and the strict loader must read OUT too."""
import sys

import ezdxf
from ezdxf import recover
from ezdxf.lldxf.tagwriter import TagCollector

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from read_drawing import fmt, spline_length  # noqa: E402


def tags_of(entity, version):
    collector = TagCollector(dxfversion=version)
    entity.export_dxf(collector)
    return collector.tags


def describe(e):
    kind = e.dxftype()
    head = f"{kind} {e.dxf.handle} {e.dxf.layer}"
    if kind == "LINE":
        s, t = e.dxf.start, e.dxf.end
        return f"{head} {fmt(s)} {fmt(t)} {(t - s).magnitude!r}"
    if kind == "SPLINE":
        tool = e.construction_tool()
        return (f"{head} {fmt(tool.point(tool.knots()[0]))} {fmt(tool.point(tool.knots()[-1]))} "
                f"{spline_length(tool)!r}")
    if kind == "POINT":
        return f"{head} {fmt(e.dxf.location)}"
    return head


def header_text(path):
    """The header section's lines, the value of $HANDSEED left out."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    end = next((i for i, line in enumerate(lines) if line.strip() == b"ENDSEC"), len(lines))
    header = lines[:end]
    for i, line in enumerate(header[:-2]):
        if line.strip() == b"$HANDSEED":
            del header[i + 2]
            break
    return header


def file_handles(path):
    """The handles the file gives its objects (groups 5 and 105 outside the header) and
    its $HANDSEED; ezdxf gives handles of its own to what it makes while loading."""
    with open(path, encoding="ascii", errors="replace") as f:
        lines = f.read().splitlines()
    pairs = [(lines[i].strip(), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]
    handles, seed, in_header = [], None, False
    for i, (code, value) in enumerate(pairs):
        if code == "2" and value == "HEADER":
            in_header = True
        elif code == "0" and value == "ENDSEC":
            in_header = False
        elif in_header and code == "9" and value == "$HANDSEED" and i + 1 < len(pairs):
            seed = int(pairs[i + 1][1], 16)
        elif not in_header and code in ("5", "105"):
            handles.append(value.upper())
    return handles, seed


def main():
    faults = []
    ezdxf.readfile(sys.argv[2])
    doc_in, _ = recover.readfile(sys.argv[1])
    doc_out, mended = recover.readfile(sys.argv[2])
    faults += [f"fault loading: {e.message}" for e in mended.errors + mended.fixes]
    faults += [f"fault audit: {e.message}" for e in doc_out.audit().errors]
    if doc_in.dxfversion != doc_out.dxfversion:
        faults.append(f"fault release {doc_out.dxfversion}, not {doc_in.dxfversion}")

    for name in doc_in.header.varnames():
        # The loader sets $TDCREATE to the time of loading; the file's own value is
        # compared with the rest of the header's text.
        if name in ("$HANDSEED", "$TDCREATE"):
            continue
        if name not in doc_out.header:
            faults.append(f"fault header {name} missing")
        elif doc_out.header[name] != doc_in.header[name]:
            faults.append(f"fault header {name}: {doc_out.header[name]!r}, not {doc_in.header[name]!r}")

    if header_text(sys.argv[1]) != header_text(sys.argv[2]):
        faults.append("fault the header's text differs beyond $HANDSEED")

    version = doc_in.dxfversion
    old, _ = file_handles(sys.argv[1])
    now, seed = file_handles(sys.argv[2])
    old_set = set(old)
    for handle in old:
        e = doc_in.entitydb.get(handle)
        twin = doc_out.entitydb.get(handle)
        if e is None:
            continue
        if twin is None:
            faults.append(f"fault {e.dxftype()} {handle} missing")
        elif twin.dxftype() != e.dxftype() or tags_of(twin, version) != tags_of(e, version):
            faults.append(f"fault {e.dxftype()} {handle} changed")

    msp = doc_out.modelspace()
    highest_old = max(int(h, 16) for h in old)
    new_handles = [h for h in now if h not in old_set]
    new_polylines = {h for h in new_handles
                     if h in doc_out.entitydb and doc_out.entitydb[h].dxftype() == "POLYLINE"}
    for h in new_handles:
        e = doc_out.entitydb.get(h)
        if e is None:
            faults.append(f"fault new {h} not loaded")
            continue
        owner = getattr(e.dxf, "owner", None)
        if owner != msp.layout_key and owner not in new_polylines:
            faults.append(f"fault new {e.dxftype()} {h} owned by {owner}")
        if int(h, 16) <= highest_old:
            faults.append(f"fault new {e.dxftype()} {h} not above the old handles")
    if len(set(now)) != len(now):
        faults.append("fault a handle used twice")
    if seed is None or any(int(h, 16) >= seed for h in now):
        faults.append("fault $HANDSEED not above every handle")

    added = [e for e in msp if e.dxf.handle not in old_set]
    for e in added:
        if e.dxf.layer not in doc_out.layers:
            faults.append(f"fault new {e.dxftype()} {e.dxf.handle} on a missing layer {e.dxf.layer!r}")
    for f in faults:
        print(f)
    for e in added:
        print(describe(e))


if __name__ == "__main__":
    main()
