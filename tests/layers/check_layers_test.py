#!/usr/bin/env python3
"""The layer check run on small generated trees that hold the folders and rows of the real
layers.txt and one source file: every wrong arrow fails, naming the file, and the right ones pass."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layers.py")
TABLE = os.path.join(HERE, "layers.txt")

# (file, the line it holds, the problem the check must print; None: the check passes)
CASES = [
    ("library/scan.cpp", '#include "engine/render_system.h"',
     "library/scan.cpp:1: library/ must not include engine/render_system.h"),
    ("ui/panel.cpp", '#include "app/startup.h"',
     "ui/panel.cpp:1: ui/ must not include app/startup.h"),
    ("plugin_host/loader.cpp", '#include "plugins/mp3/mp3_source.h"',
     "plugin_host/loader.cpp:1: plugin_host/ must not include plugins/mp3/mp3_source.h"),
    ("plugins/mp3/mp3_entry.cpp", '#include "plugins/flac/flac_format.h"',
     "plugins/mp3/mp3_entry.cpp:1: plugins/mp3/ must not include plugins/flac/flac_format.h"),
    ("plugins/common/resampler.cpp", '#include "plugins/mp3/frame_index.h"',
     "plugins/common/resampler.cpp:1: plugins/common/ must not include plugins/mp3/frame_index.h"),
    ("plugins/flac/flac_entry.cpp", '#include "plugin_host/plugin_host.h"',
     "plugins/flac/flac_entry.cpp:1: plugins/flac/ must not include plugin_host/plugin_host.h"),
    ("preferences/preferences.cpp", '#include "engine/engine_settings.h"',
     "preferences/preferences.cpp:1: preferences/ must not include engine/engine_settings.h"),
    ("ui/track_panel.cpp", '#include "engine/render_system.h"',
     "ui/track_panel.cpp:1: ui/ must not include engine/render_system.h"),
    ("engine/track.cpp", "#include <QObject>",
     "engine/track.cpp:1: engine/ must not include QObject"),
    # A path from the including file's folder is the same arrow.
    ("library/scan.cpp", '#include "../engine/render_system.h"',
     "library/scan.cpp:1: library/ must not include ../engine/render_system.h"),
    ("osc/osc_input.cpp", '#include "platform/text_file.h"',
     "osc/osc_input.cpp: its folder osc/ has no row in"),
    ("plugins/mp3/mp3_entry.cpp", '#include "plugins/common/plugin_entry.h"', None),
    ("plugins/mp3/mp3_entry.cpp", '#include "plugin_host/plugin_api.h"', None),
    ("plugins/mp3/mp3_entry.cpp", '#include "mp3_format.h"', None),
    ("library/scan.cpp", "#include <sqlite3.h>", None),
    ("ui/panel.cpp", "#include <QWidget>", None),
    ("app/startup.cpp", '#include "settings_from_preferences/host_settings_from_preferences.h"',
     None),
]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def make_tree(root, source, line):
    """The folders and allowed headers the real table names, every header a case includes, and
    `source` holding `line`."""
    with open(TABLE, encoding="utf-8") as table:
        for words in (row.split("#", 1)[0].split() for row in table):
            for entry in words:
                if entry.endswith("/"):
                    os.makedirs(os.path.join(root, entry), exist_ok=True)
                elif "/" in entry:
                    write(os.path.join(root, entry), "")
    for _, included, _ in CASES:
        name = included.split()[-1].strip('"<>')
        if "/" in name and not name.startswith(".."):
            write(os.path.join(root, name), "")
    write(os.path.join(root, "plugins/mp3/mp3_format.h"), "")
    write(os.path.join(root, source), line + "\n")


class LayerCheckTest(unittest.TestCase):
    def test_each_include(self):
        for source, line, problem in CASES:
            with self.subTest(source=source, line=line), tempfile.TemporaryDirectory() as root:
                make_tree(root, source, line)
                run = subprocess.run([sys.executable, CHECK, root, TABLE], capture_output=True,
                                     text=True)
                if problem is None:
                    self.assertEqual(run.returncode, 0, run.stdout)
                    self.assertEqual(run.stdout, "")
                else:
                    self.assertEqual(run.returncode, 1, run.stdout)
                    self.assertIn(problem, run.stdout)

    def test_a_misspelt_row_fails(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, "engine/track.cpp", "")
            table = os.path.join(root, "layers.txt")
            write(table, "engine/ plugin_host/plugin_api.h\nengin/ platform/\nlibrary/ platfrom/\n")
            run = subprocess.run([sys.executable, CHECK, root, table], capture_output=True,
                                 text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn("no folder engin/", run.stdout)
            self.assertIn("library/ allows platfrom/, which the tree does not hold", run.stdout)


if __name__ == "__main__":
    unittest.main()
