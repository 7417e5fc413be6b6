#!/usr/bin/env python3
"""Checks that docs/architecture.md tells the truth about the tree.

The document's "Folder map" table gives each source folder its one library
or program and the folders its files may include. This script checks that
- every folder holding sources has a row (a row covers its subfolders that
  have none of their own),
- every compiled file of a folder is built into the target its row names
  (taken from the build's compile_commands.json),
- no file includes a folder its row does not allow.

Usage: tools/check-architecture.py [build folder]
"""

import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP = {".git", ".ci"}
SOURCE = (".h", ".cpp")


def read_map():
    path = os.path.join(ROOT, "docs", "architecture.md")
    rows = {}
    in_map = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_map = line.strip().startswith("## Folder map")
                continue
            if not in_map or not line.startswith("|") or line.startswith("|---"):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 3 or cells[0] == "Folder":
                continue
            # A folder ends in "/"; a file's own row overrides its folder's.
            folders = [f.rstrip("/") for f in re.findall(r"`([^`]+)`", cells[0])]
            targets = re.findall(r"`([^`]+)`", cells[1])
            allowed = re.findall(r"`([^`]+)/`", cells[2])
            anything = "anything" in cells[2]
            for folder in folders:
                rows[folder] = (targets, allowed, anything)
    if not rows:
        sys.exit("check-architecture: no Folder map in docs/architecture.md")
    return rows


def source_folders(build):
    found = {}
    build_abs = os.path.abspath(build)
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = [
            d for d in dirnames
            if d not in SKIP and not d.startswith("build")
            and os.path.abspath(os.path.join(dirpath, d)) != build_abs
        ]
        files = [f for f in filenames if f.endswith(SOURCE)]
        if files:
            found[os.path.relpath(dirpath, ROOT)] = files
    return found


def row_of(path, rows):
    f = path
    while f and f != ".":
        if f in rows:
            return f
        f = os.path.dirname(f)
    return None


def target_of(output):
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    return m.group(1) if m else None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rows = read_map()
    errors = []

    folders = source_folders(build)
    for folder in sorted(folders):
        if row_of(folder, rows) is None:
            errors.append(f"{folder}/: not in the document's folder map")
    for folder in sorted(rows):
        if os.path.isfile(os.path.join(ROOT, folder)):
            continue
        if folder not in folders and not any(f.startswith(folder + "/") for f in folders):
            errors.append(f"{folder}/: in the folder map, but holds no sources")

    commands = os.path.join(build, "compile_commands.json")
    if os.path.exists(commands):
        with open(commands, encoding="utf-8") as f:
            for entry in json.load(f):
                path = os.path.relpath(entry["file"], ROOT)
                if path.startswith("..") or path.startswith("build"):
                    continue  # generated
                output = entry.get("output") or entry.get("command", "")
                target = target_of(output)
                row = row_of(path, rows)
                if row is None or target is None:
                    continue
                targets = rows[row][0]
                if targets and target not in targets:
                    errors.append(f"{path}: built into {target}, the document says {', '.join(targets)}")
    else:
        errors.append(f"{commands} is missing: configure the build first")

    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    for folder, files in sorted(folders.items()):
        if row_of(folder, rows) is None:
            continue
        for name in files:
            row = row_of(os.path.join(folder, name), rows)
            _, allowed, anything = rows[row]
            if anything:
                continue
            with open(os.path.join(ROOT, folder, name), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    included = os.path.dirname(m.group(1))
                    if included not in allowed:
                        errors.append(f"{folder}/{name}:{number}: includes {m.group(1)}; "
                                      f"{row}/ may include only {', '.join(a + '/' for a in allowed)}")

    for e in errors:
        print(e)
    if errors:
        print(f"check-architecture: {len(errors)} disagreements with docs/architecture.md")
        return 1
    print("check-architecture: docs/architecture.md matches the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
