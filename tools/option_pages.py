#!/usr/bin/env python3
"""The option table of report/run/option_list.h as the other surfaces need it, read from the
source (never by running a program, which a cross build cannot):

    option_pages.py OPTION_LIST --json FILE   the table as JSON, for make_page.py and the tests
    option_pages.py OPTION_LIST --man FILE    the man page's OPTIONS section (troff)
"""
import json
import re
import sys

FIELDS = ["long", "short", "value", "unit", "group", "help", "default", "range", "page_label",
          "page_aside", "page_unit", "page_default", "page_choices", "kind", "excludes",
          "reader"]
TOKEN = re.compile(r'\s*(?:"((?:[^"\\]|\\.)*)"|\'(.)\'|(\w+))\s*')


def unescape(text):
    return bytes(text, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def parse_entry(body):
    """The fields of one OPTION( ... ): adjacent string literals join, as in C."""
    values, pos = [], 0
    while pos < len(body):
        parts = []
        while True:
            m = TOKEN.match(body, pos)
            if not m:
                raise ValueError("cannot read the option entry at: " + body[pos:pos + 40])
            pos = m.end()
            if m.group(1) is not None:
                parts.append(unescape(m.group(1)))
                if pos < len(body) and body[pos] == '"':
                    continue
                values.append("".join(parts))
            elif m.group(2) is not None:
                values.append(m.group(2))
            elif m.group(3) == "0" and len(values) == 1:
                values.append("")
            else:
                values.append(m.group(3))
            break
        if pos < len(body):
            if body[pos] != ",":
                raise ValueError("expected a comma at: " + body[pos:pos + 40])
            pos += 1
    if len(values) != len(FIELDS):
        raise ValueError(f"an entry of {len(values)} fields, not {len(FIELDS)}: {body[:60]}")
    return dict(zip(FIELDS, values))


def read_options(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("//"))
    entries, pos = [], 0
    while True:
        start = text.find("OPTION(", pos)
        if start < 0:
            return entries
        depth, k, quoted = 1, start + len("OPTION("), False
        while depth:
            c = text[k]
            if quoted:
                if c == "\\":
                    k += 1
                elif c == '"':
                    quoted = False
            elif c == '"':
                quoted = True
            elif c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
            k += 1
        entries.append(parse_entry(text[start + len("OPTION("):k - 1]))
        pos = k


def troff(text):
    return text.replace("\\", "\\e").replace("-", "\\-")


def excluded_with(options, entry):
    """Every option that may not be given with `entry`, whichever of the two names the other."""
    names = entry["excludes"].split()
    names += [o["long"] for o in options if entry["long"] in o["excludes"].split()]
    return names


def man_section(options):
    lines = []
    group = None
    for entry in options:
        if entry["group"] != group:
            group = entry["group"]
            lines += [".SS " + troff(group)]
        names = ".BI " if entry["value"] else ".B "
        head = (f"\\-{entry['short']}, " if entry["short"] else "") + troff(entry["long"])
        lines += [".TP", names + (f'"{head}" " {troff(entry["value"])}"' if entry["value"]
                                  else f'"{head}"')]
        sentence = entry["help"][0].upper() + entry["help"][1:]
        facts = []
        if entry["range"] and entry["range"] != entry["value"]:
            facts.append(("from " if entry["range"][0].isdigit() else "") + entry["range"] +
                          (" " + entry["unit"] if entry["unit"] and entry["range"][0].isdigit()
                           else ""))
        if entry["default"]:
            facts.append("default " + entry["default"])
        others = excluded_with(options, entry)
        if others:
            facts.append("not with " + " or ".join(others))
        lines.append(troff(sentence + (" (" + "; ".join(facts) + ")" if facts else "") + "."))
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 4 or argv[2] not in ("--json", "--man"):
        print(__doc__, file=sys.stderr)
        return 2
    options = read_options(argv[1])
    with open(argv[3], "w", encoding="utf-8") as f:
        if argv[2] == "--json":
            json.dump(options, f, ensure_ascii=False, indent=1)
            f.write("\n")
        else:
            f.write(man_section(options))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
