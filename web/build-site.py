"""Assembles the web edition's site: the page with the core's fixed texts filled in and its
stylesheet and face inside it, the WebAssembly module, the icons, the licences with libcsv's source, and a
service worker that knows every file and the site's version.

Usage: build-site.py ROOT WASM_DIR LIBCSV_DIR FONT_WOFF2 OUT_DIR
"""
import base64
import hashlib
import html
import json
import os
import re
import shutil
import subprocess
import sys


def page_texts(wasm_dir):
    """The core's descriptions of the page's fixed texts, from the program built beside the
    module (web/PageTexts.cpp)."""
    program = os.path.join(wasm_dir, "halvent-page-texts.js")
    return json.loads(subprocess.run(["node", program], check=True, capture_output=True).stdout)


def table_html(cells, widths):
    lines = ["      <colgroup>" + "".join(f'<col style="width:{w}px">' for w in widths)
             + "</colgroup>"]
    header = "".join(f'<th scope="col">{html.escape(c)}</th>' for c in cells[0])
    lines.append(f"      <thead><tr>{header}</tr></thead>")
    lines.append("      <tbody>")
    for row in cells[1:]:
        body = "".join(f"<td>{html.escape(c)}</td>" for c in row[1:])
        lines.append(f'        <tr><th scope="row">{html.escape(row[0])}</th>{body}</tr>')
    lines.append("      </tbody>")
    return "\n".join(lines)


def small_digits(name):
    """A pollutant's name with its trailing digits set low: SO<sub>2</sub>."""
    match = re.fullmatch(r"(.*?)(\d*)", name)
    low = f"<sub>{match.group(2)}</sub>" if match.group(2) else ""
    return html.escape(match.group(1)) + low


def input_rows(page, first):
    """The rows of an input page: per box its name, label, edit, unit and scroll bar with the
    labels of its ends. The boxes are numbered from `first`, as the desktop's are."""
    base, power = page["unit"]
    quantity = html.escape(page["quantity"])
    # Without a unit the label takes the room the unit would.
    prompt = "prompt" if base else "prompt wide"
    rows = []
    for k, box in enumerate(page["boxes"]):
        n, name = first + k, html.escape(box["name"])
        lines = [
            '        <div class="row">',
            f'          <span class="name" aria-hidden="true">{small_digits(box["name"])}</span>'
            f'<span class="{prompt}" aria-hidden="true">{html.escape(box["label"])}</span>',
            f'          <input id="Edit{n}" class="edit" data-key="{name.lower()}" '
            f'aria-label="{name} {quantity}" autocomplete="off" spellcheck="false" '
            'inputmode="decimal">',
        ]
        if base:
            lines.append(f'          <span class="unit" aria-hidden="true">{html.escape(base)}'
                         f'<sup>{html.escape(power)}</sup></span>')
        lines += [
            f'          <input type="range" id="ScrollBar{n}" class="bar" min="1" '
            f'max="{box["maximum"]}" step="1" value="1" aria-label="{name} {quantity}调节" '
            f'data-edit="Edit{n}">',
            f'          <span class="low" aria-hidden="true">{html.escape(page["minimumLabel"])}'
            f'</span><span class="high" aria-hidden="true">{html.escape(box["maximumLabel"])}'
            '</span>',
            "        </div>",
        ]
        rows.append("\n".join(lines))
    return "\n".join(rows)


def input_page_values(pages):
    values = {}
    for i, page in enumerate(pages):
        values |= {f"caption{i}": html.escape(page["caption"]),
                   f"divisor{i}": str(page["divisor"]),
                   f"rows{i}": input_rows(page, 1 + i * len(pages[0]["boxes"])),
                   f"purpose{i}": html.escape(page["purpose"]),
                   f"button{i}": html.escape(page["button"])}
    return values


def fill(template, values):
    for key, value in values.items():
        template = template.replace("{{" + key + "}}", value)
    if "{{" in template:
        raise ValueError("a placeholder was left unfilled")
    return template


def inline_style(page, stylesheet, font):
    """The stylesheet goes into the page and the face into the stylesheet as a data address: the
    face is then there at the first layout, which draws every text in it (it holds all the page's
    characters) instead of first loading the system's CJK face, several MiB, as a stand-in."""
    with open(font, "rb") as f:
        face = "data:font/woff2;base64," + base64.b64encode(f.read()).decode("ascii")
    with open(stylesheet, encoding="utf-8") as f:
        style = f.read()
    if 'url("halvent-hei.woff2")' not in style:
        raise ValueError("the stylesheet no longer names the face")
    style = style.replace('url("halvent-hei.woff2")', f'url("{face}")')
    link = '<link rel="stylesheet" href="style.css">'
    if link not in page:
        raise ValueError("the page no longer links its stylesheet")
    return page.replace(link, f"<style>\n{style}</style>")


def main(root, wasm_dir, libcsv_dir, font, out):
    site = os.path.join(root, "web", "site")
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)

    def copy(source, name):
        target = os.path.join(out, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)

    for name in ["app.js", "logic.js", "worker.js", "manifest.webmanifest"]:
        copy(os.path.join(site, name), name)
    copy(os.path.join(wasm_dir, "halvent.js"), "halvent.js")
    copy(os.path.join(wasm_dir, "halvent.wasm"), "halvent.wasm")
    copy(os.path.join(root, "data/icons/halvent.svg"), "halvent.svg")
    copy(os.path.join(root, "data/icons/hicolor/256x256/apps/net.halvent.Halvent.png"),
         "halvent-256.png")

    copy(os.path.join(root, "LICENSE"), "licenses/LICENSE.txt")
    copy(os.path.join(root, "data/fonts/README.md"), "licenses/halvent-hei/README.md")
    copy(os.path.join(root, "data/fonts/LICENSE-Apache-2.0"),
         "licenses/halvent-hei/LICENSE-Apache-2.0.txt")
    copy(os.path.join(libcsv_dir, "libcsv.c"), "licenses/libcsv/libcsv.c")
    copy(os.path.join(libcsv_dir, "csv.h"), "licenses/libcsv/csv.h")
    copy(os.path.join(libcsv_dir, "COPYING.LESSER"), "licenses/libcsv/COPYING.LESSER.txt")
    copy(os.path.join(root, "web", "RELINK.txt"), "licenses/libcsv/RELINK.txt")
    # The runtime emscripten links in (musl, libc++, libc++abi, compiler-rt, its own glue), as
    # Debian's package states the licences of its parts.
    copy("/usr/share/doc/emscripten/copyright", "licenses/emscripten/copyright.txt")

    texts = page_texts(wasm_dir)
    version = os.path.basename(os.path.normpath(libcsv_dir)).removeprefix("libcsv-")
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        page = fill(f.read(), {
            # The desktop's line breaks as <br>s, which a narrow page drops to let the text reflow.
            **{f"glossary{i}": '<br class="hard">'.join(html.escape(line) for line in t.split("\r\n"))
               for i, t in enumerate(texts["glossary"])},
            "table": table_html(texts["table"], texts["columnWidths"]),
            # A fixed table layout keeps the columns' widths only in a table as wide as they are.
            "gridWidth": str(sum(texts["columnWidths"])),
            "shownWebAddress": html.escape(texts["shownWebAddress"]),
            "openedWebAddress": html.escape(texts["openedWebAddress"]),
            "mailAddress": html.escape(texts["mailAddress"]),
            "mailLink": html.escape(texts["mailLink"]),
            **input_page_values(texts["inputPages"]),
            **{name: html.escape(text) for name, text in texts["fields"].items()},
            # The unit's blanks only space the desktop's labels, which the page lays out itself.
            "tableUnit": html.escape(texts["fields"]["tableUnit"].rstrip()),
            "libcsvVersion": html.escape(version),
        })
    page = inline_style(page, os.path.join(site, "style.css"), font)
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)

    files, digest = [], hashlib.sha256()
    for folder, _, names in sorted(os.walk(out)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, out).replace(os.sep, "/")
            files.append(relative)
            digest.update(relative.encode() + b"\0")
            with open(path, "rb") as f:
                digest.update(f.read())
    cached = ["./"] + files
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        worker = fill(f.read(), {"version": "halvent-" + digest.hexdigest()[:16],
                                 "files": json.dumps(cached)})
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)


if __name__ == "__main__":
    main(*sys.argv[1:])
