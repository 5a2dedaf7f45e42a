#!/usr/bin/env python3
"""Writes the one-file page: page.html with its style, its scripts and the engine put in place,
and a field for each option of the option table (the dump of tools/option_pages.py) where the
page names it (<!--@option --NAME@-->). Every option the table gives a page label must have its
place, and every place an option.

usage: make_page.py TEMPLATE_FOLDER ENGINE_JS OPTIONS_JSON OUT_HTML
"""
import json
import pathlib
import re
import sys


def field(option):
    """The page's field of one option: its label, the option's name, the input and its unit."""
    name = option["long"][2:]
    label = option["page_label"]
    if option["page_aside"]:
        label += f' <span class="aside">{option["page_aside"]}</span>'
    label += f' <small>{option["long"]}</small>'
    choices = option["page_choices"]
    if choices == "file":
        value = (f'<input type="file" id="{name}"> <span id="{name}-name"></span> '
                 f'<button type="button" id="{name}-clear">Clear</button>')
    elif choices:
        items = (choice.split("=", 1) for choice in choices.split("|"))
        value = (f'<select id="{name}">' +
                 "".join(f'<option value="{v}">{text}</option>' for v, text in items) +
                 "</select>")
    else:
        placeholder = f' placeholder="{option["page_default"]}"' if option["page_default"] else ""
        value = f'<input id="{name}" inputmode="decimal" autocomplete="off"{placeholder}>'
        if option["page_unit"]:
            value += " " + option["page_unit"]
    return (f'<div class="field"><label for="{name}">{label}</label>'
            f'<span class="value">{value}</span>'
            f'<span class="why" id="{name}-why" role="alert"></span></div>')


def put_fields(page, options):
    on_page = {o["long"]: o for o in options if o["page_label"]}
    placed = []

    def put(match):
        name = match.group(1)
        if name not in on_page:
            sys.exit(f"make_page.py: page.html has a place for {name}, which the page does not show")
        placed.append(name)
        return field(on_page[name])

    page = re.sub(r"<!--@option (--[\w-]+)@-->", put, page)
    missing = sorted(set(on_page) - set(placed))
    if missing:
        sys.exit("make_page.py: page.html has no place for " + ", ".join(missing))
    return page


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    folder, engine = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    options = json.loads(pathlib.Path(sys.argv[3]).read_text(encoding="utf-8"))
    out = pathlib.Path(sys.argv[4])
    parts = {
        "page.css": (folder / "page.css").read_text(encoding="utf-8"),
        "engine.js": engine.read_text(encoding="utf-8"),
        "worker.js": (folder / "worker.js").read_text(encoding="utf-8"),
        "page.js": (folder / "page.js").read_text(encoding="utf-8"),
    }
    # Inside <script> and <style> these would end the element or change how it is read.
    for name, text in parts.items():
        for bad in ("</script", "</style", "<!--", "<script"):
            if bad in text.lower():
                sys.exit(f"make_page.py: {name} holds {bad!r}, which cannot stand inside the page")
    page = put_fields((folder / "page.html").read_text(encoding="utf-8"), options)

    def put(match):
        return parts[match.group(1)]

    page, count = re.subn(r"/\*@([\w.]+)@\*/", put, page)
    if count != len(parts):
        sys.exit(f"make_page.py: {count} places in page.html for {len(parts)} parts")
    out.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
