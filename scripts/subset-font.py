#!/usr/bin/python3
"""Writes data/fonts/halvent-hei.ttf: WenQuanYi Micro Hei cut down to the characters the
program's own texts and its web page's use, plus printable ASCII and Latin-1.

The windows then draw every text from a face of about 90 KiB that ships inside the program,
instead of paging in several MiB of a system CJK font at start-up; the web page, which
carries the face inside it, never needs the system's either. Run it again whenever a text
gains a character; tests/ui fails until then. Needs python3-fonttools and fonts-wqy-microhei
(scripts/subset-font.sh installs them).
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = pathlib.Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
TARGET = ROOT / "data" / "fonts" / "halvent-hei.ttf"
FAMILY = "Halvent Hei"
# Where the texts drawn in the face live: the windows', the core's, the batch library's and the
# CLI's (the web page lists their row errors) and the web page's own.
SOURCES = (
    ("core", "*.[ch]*"),
    ("ui", "*.[ch]*"),
    ("batch", "*.[ch]*"),
    ("cli", "*.[ch]*"),
    ("web/site", "*.*"),
)


def characters():
    # Printable ASCII and Latin-1, so the face also covers Latin text and typed accented letters.
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    for folder, pattern in SOURCES:
        for path in sorted((ROOT / folder).glob(pattern)):
            chars |= {c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F}
    return "".join(sorted(chars))


def main():
    options = subset.Options()
    options.font_number = 0  # the proportional face of the collection
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    font = TTFont(SOURCE, fontNumber=0, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters())
    subsetter.subset(font)
    # A cut-down face gets a name of its own, so it never stands in for the full one.
    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = FAMILY
        elif record.nameID in (3, 6):
            record.string = FAMILY.replace(" ", "")
    font.save(TARGET)
    print(f"{TARGET.relative_to(ROOT)}: {len(font.getGlyphOrder())} glyphs, "
          f"{TARGET.stat().st_size} bytes")


if __name__ == "__main__":
    sys.exit(main())
