#!/usr/bin/env bash
# Makes the bundled UI face: Noto Sans CJK SC (SIL Open Font License 1.1, see OFL.txt), regular
# and bold, cut down to the characters the program's own texts use and named "Vescat UI", so that
# the start maps a few hundred kilobytes instead of the whole collection. Run it again when a text
# brings a new character (test_fonts says which); text typed by the user that the face lacks is
# drawn by the system's Noto Sans CJK SC, which is the same design.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$root/scripts/deps.sh" python3-fonttools fonts-noto-cjk
/usr/bin/python3 - "$root" "$here" <<'PY'
import glob, os, sys
from fontTools import subset
from fontTools.ttLib import TTCollection

root, out = sys.argv[1], sys.argv[2]
chars = {chr(c) for c in range(0x20, 0x7F)}
for pattern in ("**/*.cpp", "**/*.h", "resources/**/*.json", "resources/**/*.html"):
    for path in glob.glob(os.path.join(root, pattern), recursive=True):
        if os.path.relpath(path, root).startswith("build"):
            continue
        with open(path, encoding="utf-8", errors="ignore") as f:
            chars.update(ch for ch in f.read() if ord(ch) > 0x7F)
text = "".join(sorted(chars))
for weight, style in (("Regular", "Regular"), ("Bold", "Bold")):
    collection = TTCollection(f"/usr/share/fonts/opentype/noto/NotoSansCJK-{weight}.ttc")
    face = next(f for f in collection.fonts if f["name"].getDebugName(1) == "Noto Sans CJK SC")
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    cutter = subset.Subsetter(options)
    cutter.populate(text=text)
    cutter.subset(face)
    for rec in face["name"].names:
        if rec.nameID in (1, 16):
            rec.string = "Vescat UI"
        elif rec.nameID in (2, 17):
            rec.string = style
        elif rec.nameID == 4:
            rec.string = f"Vescat UI {style}"
        elif rec.nameID == 6:
            rec.string = f"VescatUI-{style}"
    face.save(os.path.join(out, f"VescatUi-{style}.otf"))
PY
