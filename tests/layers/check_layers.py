#!/usr/bin/env python3
"""Fails when a source file includes a header its folder's layer must not use (see layers.txt)."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")


def read_table(path):
    rules = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            folder, words = line[0], line[1:]
            cut = words.index("except") if "except" in words else len(words)
            rules.append((folder, words[:cut], words[cut + 1:]))
    return rules


def violations(root, folder, forbidden, allowed):
    for directory, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, text in enumerate(source, 1):
                    match = INCLUDE.match(text)
                    if not match or match.group(1) in allowed:
                        continue
                    if any(match.group(1).startswith(prefix) for prefix in forbidden):
                        yield f"{os.path.relpath(path, root)}:{number}: {folder} must not include {match.group(1)}"


def main(root, table):
    failed = False
    for folder, forbidden, allowed in read_table(table):
        if not os.path.isdir(os.path.join(root, folder)):
            print(f"{table}: no folder {folder}")
            failed = True
        for problem in violations(root, folder, forbidden, allowed):
            print(problem)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
