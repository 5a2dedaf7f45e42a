#!/usr/bin/env python3
"""The layer check: every quoted #include of a layer's sources names a header of its own layer or
of a layer it links (directly or through another), never one above; no include climbs out of a
folder with "..", and the platform's edges (the headers in platform/'s subfolders) are included
only inside platform/ and by the programs' mains. The compiler refuses most upward includes by
itself (a layer's include root holds only its own folder); this check also catches what the
include roots let through and says which line is wrong.

    check_layers.py SOURCE_DIR LAYERS_FILE [STAMP]

LAYERS_FILE has one line per layer: its name, its folder and the names of the layers it links
(written by tervala_write_layers in cmake/layers.cmake). Exit 0 when every line is right, 1 with
one message per wrong line otherwise; STAMP is touched on success (for the build)."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".c")
# The programs' mains and the page's engine: the one place above the platform that may pick an
# edge of it.
MAIN_FOLDERS = ("app", "report/cli", "report/web")


def read_layers(path):
    """{name: (folder, [linked names])} from the layers file."""
    layers = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) >= 2:
                layers[words[0]] = (words[1], words[2:])
    return layers


def reachable(layers, name):
    """The folders a layer may include: its own and those of every layer it links, transitively."""
    seen, todo = set(), [name]
    while todo:
        n = todo.pop()
        if n in seen or n not in layers:
            continue
        seen.add(n)
        todo.extend(layers[n][1])
    return {layers[n][0] for n in seen}


def owner(folders, path):
    """The folder of the deepest layer that holds `path` (a path relative to the tree), or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def is_edge(header):
    parts = header.split("/")
    return parts[0] == "platform" and len(parts) > 2


def check(source_dir, layers):
    folders = {folder: name for name, (folder, _) in layers.items()}
    allowed = {folder: reachable(layers, name) for folder, name in folders.items()}
    faults = []
    roots = sorted(set(folders) | set(MAIN_FOLDERS))
    for root in roots:
        top = os.path.join(source_dir, root)
        for here, dirs, files in os.walk(top):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(here, file), source_dir).replace(os.sep, "/")
                home = owner(roots, path)
                if home != root:
                    continue  # a deeper layer's file: checked under its own folder
                main = home in MAIN_FOLDERS
                with open(os.path.join(source_dir, path), encoding="utf-8",
                          errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        header = m.group(1)
                        where = f"{path}:{number}: #include \"{header}\""
                        if header.startswith("..") or "/../" in header or "/" not in header:
                            faults.append(f"{where}: name the header from its layer's folder")
                            continue
                        if is_edge(header) and not main and home.split("/")[0] != "platform":
                            faults.append(f"{where}: a platform edge outside the platform and "
                                          "the programs' mains")
                            continue
                        target = owner(folders, header)
                        if main or target is None:
                            continue  # a main links what it names; a generated header
                        if target not in allowed[home]:
                            faults.append(f"{where}: {home} does not link {target}")
    return faults


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(argv[1], read_layers(argv[2]))
    for fault in faults:
        print("layer check: " + fault, file=sys.stderr)
    if faults:
        return 1
    if len(argv) == 4:
        with open(argv[3], "w", encoding="utf-8") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
