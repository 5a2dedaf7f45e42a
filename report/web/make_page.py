#!/usr/bin/env python3
"""Writes the one-file page: page.html with its style, its scripts and the engine put in place.

usage: make_page.py TEMPLATE_FOLDER ENGINE_JS OUT_HTML
"""
import pathlib
import re
import sys


def main():
    folder, engine, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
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
    page = (folder / "page.html").read_text(encoding="utf-8")

    def put(match):
        return parts[match.group(1)]

    page, count = re.subn(r"/\*@([\w.]+)@\*/", put, page)
    if count != len(parts):
        sys.exit(f"make_page.py: {count} places in page.html for {len(parts)} parts")
    out.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
