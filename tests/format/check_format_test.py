#!/usr/bin/env python3
"""The format check run on small generated trees: a file as clang-format writes it passes, one
that is not fails naming it, a build tree inside is left alone, and a machine without
clang-format skips."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_format.py")
SKIPPED = 77

FORMATTED = "int Twice(int x) { return 2 * x; }\n"
UNFORMATTED = "int  Twice( int x ){return 2*x;}\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def run_check(root, clang_format="clang-format"):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True,
                          env={**os.environ, "CLANG_FORMAT": clang_format})


class FormatCheckTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        write(os.path.join(self.root, ".clang-format"), "BasedOnStyle: Google\nColumnLimit: 100\n")
        write(os.path.join(self.root, "engine/twice.h"), FORMATTED)

    def test_formatted_files_pass(self):
        write(os.path.join(self.root, "engine/twice.cpp"), FORMATTED)
        run = run_check(self.root)
        self.assertEqual(run.returncode, 0, run.stdout)

    def test_an_unformatted_file_fails_with_its_name(self):
        write(os.path.join(self.root, "plugins/mp3/twice.cpp"), UNFORMATTED)
        run = run_check(self.root)
        self.assertEqual(run.returncode, 1)
        self.assertIn("plugins/mp3/twice.cpp: not as clang-format writes it", run.stdout)
        self.assertNotIn("engine/twice.h", run.stdout)

    def test_build_trees_and_hidden_folders_are_left_out(self):
        write(os.path.join(self.root, "build/CMakeCache.txt"), "")
        write(os.path.join(self.root, "build/generated/moc_window.cpp"), UNFORMATTED)
        write(os.path.join(self.root, ".git/hooks/sample.c"), UNFORMATTED)
        run = run_check(self.root)
        self.assertEqual(run.returncode, 0, run.stdout)

    def test_skips_without_clang_format(self):
        run = run_check(self.root, clang_format="clang-format-not-installed")
        self.assertEqual(run.returncode, SKIPPED)
        self.assertIn("not checked", run.stdout)


if __name__ == "__main__":
    if shutil.which("clang-format") is None:
        print("clang-format is not installed (scripts/install-deps.sh installs it): not checked")
        sys.exit(SKIPPED)
    unittest.main()
