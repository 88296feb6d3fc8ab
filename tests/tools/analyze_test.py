#!/usr/bin/python3
"""axo-tool analyze end to end on short music-like files of known tempo and key
(tests/fixtures/music_fixtures.py --short) and on files that say nothing: one JSON line each,
analysis.db filled and used, --no-store leaving it alone, a store held by another process
waited for, a damaged store set aside.

Usage: analyze_test.py AXO_TOOL MUSIC_FIXTURES_PY"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

FAILURES = []
PASSED = [0]


def check(condition, what):
    PASSED[0] += bool(condition)
    if not condition:
        FAILURES.append(what)
        print("FAILED:", what)


def sox(*args):
    subprocess.run(["sox", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_files(work, fixtures):
    subprocess.run([fixtures, work, "--short"], check=True)
    truths = [json.loads(line) for line in open(os.path.join(work, "truth.jsonl"))]
    four = os.path.join(work, truths[0]["file"])
    # The same music in a mono file and at 192 kHz; files that say nothing.
    extra = {
        "mono.flac": lambda p: sox(four, "-c", "1", p),
        "hi-rate.flac": lambda p: sox(four, "-r", "192000", "-b", "24", p),
        "short.flac": lambda p: sox(four, p, "trim", "0", "0.2"),
        "silence.flac": lambda p: sox("-n", "-r", "44100", "-c", "2", "-b", "16", p, "trim", "0",
                                      "120"),
        "broken.flac": lambda p: open(p, "wb").write(b"fLaC" + bytes(range(256)) * 40),
    }
    for name, make in extra.items():
        make(os.path.join(work, name))
    for name in ("mono.flac", "hi-rate.flac"):
        truths.append(dict(truths[0], file=name))
    for name in ("short.flac", "silence.flac", "broken.flac"):
        truths.append({"file": name, "bpm": None, "first_beat_seconds": None, "key": None})
    return truths


def analyse(tool, files, *options, env=None):
    done = subprocess.run([tool, "analyze", *options, *files], capture_output=True, text=True,
                          env=env, timeout=300)
    lines = {}
    for line in done.stdout.splitlines():
        row = json.loads(line)
        lines[os.path.basename(row["path"])] = row
    return done, lines


def check_lines(truths, lines):
    for t in truths:
        row = lines.get(t["file"])
        check(row is not None, f"{t['file']}: a line")
        if row is None:
            continue
        check(set(row) == {"path", "bpm", "first_beat_seconds", "key", "camelot"},
              f"{t['file']}: members {sorted(row)}")
        if t["bpm"] is None:
            check(row["bpm"] is None and row["first_beat_seconds"] is None,
                  f"{t['file']}: no grid, got {row['bpm']}")
        else:
            check(row["bpm"] is not None and abs(row["bpm"] - t["bpm"]) <= 0.1,
                  f"{t['file']}: bpm {row['bpm']}, expected {t['bpm']}")
            check(row["first_beat_seconds"] is not None and
                  abs(row["first_beat_seconds"] - t["first_beat_seconds"]) <= 0.02,
                  f"{t['file']}: first beat {row['first_beat_seconds']}, expected "
                  f"{t['first_beat_seconds']}")
        if t["file"] in ("short.flac", "silence.flac", "broken.flac"):
            check(row["key"] is None and row["camelot"] is None, f"{t['file']}: no key")
        elif t["key"] is not None:
            check(row["key"] == t["key"], f"{t['file']}: key {row['key']}, expected {t['key']}")
            check(row["camelot"] is not None and row["camelot"][-1] in "AB",
                  f"{t['file']}: camelot {row['camelot']}")


def stored_paths(db):
    with sqlite3.connect(db) as connection:
        grids = {p for (p,) in connection.execute("SELECT path FROM beat_grids")}
        keys = {p for (p,) in connection.execute("SELECT path FROM musical_keys")}
    return grids, keys


def main():
    tool, fixtures = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        music = os.path.join(work, "music")
        truths = make_files(music, fixtures)
        files = [os.path.join(music, t["file"]) for t in truths]
        db = os.path.join(work, "analysis.db")

        done, lines = analyse(tool, files, "--store", db)
        check(done.returncode == 1, f"exit status {done.returncode} with a broken file")
        check("broken.flac:" in done.stderr, f"the broken file named on stderr: {done.stderr!r}")
        check_lines(truths, lines)
        grids, keys = stored_paths(db)
        analysed = {os.path.realpath(f) for f in files if not f.endswith("broken.flac")}
        check(grids == analysed and keys == analysed, f"stored: {sorted(grids)}")

        # Known to the store as they are: taken from there (a figure changed in the store shows
        # it), while a file that changed is analysed again.
        first = os.path.realpath(files[0])
        with sqlite3.connect(db) as connection:
            connection.execute("UPDATE beat_grids SET bpm = 99.5 WHERE path = ?", (first,))
        os.utime(files[1], (time.time(), time.time() - 3600))
        again, lines_again = analyse(tool, files, "--store", db)
        check(lines_again[truths[0]["file"]]["bpm"] == 99.5, "the first file from the store")
        check(lines_again[truths[1]["file"]] == lines[truths[1]["file"]],
              "a touched file analysed again, to the same result")
        for name, row in lines.items():
            if name != truths[0]["file"]:
                check(lines_again.get(name) == row, f"{name}: again {lines_again.get(name)}")

        # --no-store with the player's data folder: nothing written there.
        data_home = os.path.join(work, "data")
        env = dict(os.environ, XDG_DATA_HOME=data_home)
        done, lines = analyse(tool, files[:1], "--no-store", env=env)
        check(done.returncode == 0, f"--no-store exit status {done.returncode}")
        check(not os.path.exists(os.path.join(data_home, "AXO", "analysis.db")),
              "--no-store leaves no analysis.db")
        done, _ = analyse(tool, files[:1], env=env)
        check(os.path.exists(os.path.join(data_home, "AXO", "analysis.db")),
              "without options the data folder's analysis.db is used")

        # Another process writing the store for a second: axo-tool waits for it.
        fresh = [f for f in files if f.endswith("mono.flac")]
        with sqlite3.connect(db, isolation_level=None, check_same_thread=False) as connection:
            connection.execute("DELETE FROM beat_grids WHERE path LIKE '%mono.flac'")
            connection.execute("BEGIN IMMEDIATE")
            connection.execute("DELETE FROM musical_keys WHERE path LIKE '%mono.flac'")
            releaser = threading.Timer(1.0, lambda: connection.execute("COMMIT"))
            releaser.start()
            started = time.monotonic()
            done, lines = analyse(tool, fresh, "--store", db)
            releaser.join()
        check(done.returncode == 0 and "warning" not in done.stderr,
              f"while another process writes: exit {done.returncode}, {done.stderr!r}")
        check(os.path.realpath(fresh[0]) in stored_paths(db)[0], "kept after the wait")
        check(time.monotonic() - started < 10, "the wait is short")

        # A damaged store: set aside with one warning, and the analysis goes on.
        with open(db, "wb") as f:
            f.write(b"this is not a database" * 100)
        for suffix in ("-wal", "-shm"):
            if os.path.exists(db + suffix):
                os.remove(db + suffix)
        done, lines = analyse(tool, files[:1], "--store", db)
        check(done.returncode == 0, f"damaged store: exit status {done.returncode}")
        check(done.stderr.count("set aside") == 1, f"one warning: {done.stderr!r}")
        check(len(lines) == 1 and lines[truths[0]["file"]]["bpm"] is not None, "still analysed")
        check(any(n.startswith("analysis.db.damaged-") for n in os.listdir(work)), "renamed")
    print(f"{PASSED[0]} passed, {len(FAILURES)} failed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
