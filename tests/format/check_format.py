#!/usr/bin/env python3
"""Fails when a C or C++ file of the tree is not as clang-format writes it with the tree's
.clang-format. Exits with SKIPPED where clang-format is not installed."""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from source_tree import source_files  # noqa: E402

SKIPPED = 77
VIOLATION = re.compile(r"^(.+?):\d+:\d+: error: code should be clang-formatted", re.MULTILINE)


def main(root, clang_format):
    if clang_format is None:
        print("clang-format is not installed (scripts/install-deps.sh installs it): not checked")
        return SKIPPED
    files = list(source_files(root))
    run = subprocess.run([clang_format, "--dry-run", "-Werror", *files], cwd=root,
                         capture_output=True, text=True)
    if run.returncode == 0:
        return 0
    unformatted = sorted(set(VIOLATION.findall(run.stderr)))
    if not unformatted:
        print(run.stderr, end="")
        return 1
    for path in unformatted:
        print(f"{path}: not as clang-format writes it")
    print(f"clang-format -i {' '.join(unformatted)}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], shutil.which(os.environ.get("CLANG_FORMAT", "clang-format"))))
