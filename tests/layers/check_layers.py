#!/usr/bin/env python3
"""Fails when a source file includes a part of the tree that its folder's row in layers.txt does not
allow, or when a source folder has no row."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from source_tree import source_files  # noqa: E402

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"Q[A-Za-z]")
QT = "Qt"
EVERY_FOLDER = "*"


class Row:
    def __init__(self, folder, allowed):
        self.folder = folder
        self.allowed = allowed

    def allows(self, header):
        if header.startswith(self.folder) or EVERY_FOLDER in self.allowed:
            return True
        return any(header.startswith(entry) if entry.endswith("/") else header == entry
                   for entry in self.allowed)


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            words = line.split("#", 1)[0].split()
            if words:
                rows.append(Row(words[0], words[1:]))
    return rows


def table_problems(root, table, rows):
    """Rows that name no folder of the tree, or allow something it does not hold (a misspelt row
    would allow or check nothing)."""
    seen = set()
    for row in rows:
        if not row.folder.endswith("/") or not os.path.isdir(os.path.join(root, row.folder)):
            yield f"{table}: no folder {row.folder}"
        if row.folder in seen:
            yield f"{table}: {row.folder} has two rows"
        seen.add(row.folder)
        for entry in row.allowed:
            if entry not in (QT, EVERY_FOLDER) and not os.path.exists(os.path.join(root, entry)):
                yield f"{table}: {row.folder} allows {entry}, which the tree does not hold"


def row_of(rows, path):
    """The row of the deepest folder holding `path`, or None."""
    holding = [row for row in rows if path.startswith(row.folder)]
    return max(holding, key=lambda row: len(row.folder), default=None)


def tree_header(root, source, quote, name):
    """The included file as a path from the root when it belongs to the tree, else None. A quoted
    name is looked up beside the including file first, as the compiler does."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
        if os.path.isfile(os.path.join(root, beside)):
            name = beside
    first, _, rest = name.partition("/")
    if not rest or first in (".", "..") or not os.path.isdir(os.path.join(root, first)):
        return None
    return name


def include_problems(root, source, row):
    with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, name = match.groups()
            header = tree_header(root, source, quote, name)
            if header is not None:
                allowed = row.allows(header)
            else:
                allowed = not QT_HEADER.match(name) or QT in row.allowed
            if not allowed:
                yield f"{source}:{number}: {row.folder} must not include {name}"


def tree_problems(root, table, rows):
    unlisted = set()
    for source in source_files(root):
        row = row_of(rows, source)
        if row is not None:
            yield from include_problems(root, source, row)
            continue
        folder = (os.path.dirname(source) or ".") + "/"
        if folder not in unlisted:
            unlisted.add(folder)
            yield f"{source}: its folder {folder} has no row in {table}"


def main(root, table):
    rows = read_table(table)
    failed = False
    for problem in [*table_problems(root, table, rows), *tree_problems(root, table, rows)]:
        print(problem)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
