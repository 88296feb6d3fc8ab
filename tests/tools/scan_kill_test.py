#!/usr/bin/env python3
"""axo-tool scan killed with SIGKILL at random moments: every time there is no database yet, or it
opens, passes PRAGMA integrity_check and holds either the table of the last finished scan or an
empty one, and axo-tool library lists what it holds."""
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import wave

FOLDERS, FILES_PER_FOLDER, KILLS = 10, 150, 12


def make_library(root):
    wav = os.path.join(root, "tone.wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(bytes(4 * 2205))
    flac = os.path.join(root, "tone.flac")
    subprocess.run(["flac", "-s", "--tag=TITLE=Tone", "-o", flac, wav], check=True)
    for f in range(FOLDERS):
        folder = os.path.join(root, "music", f"folder{f:02d}")
        os.makedirs(folder)
        for n in range(FILES_PER_FOLDER):
            shutil.copyfile(flac, os.path.join(folder, f"{n:03d}.flac"))
    return os.path.join(root, "music")


def table_rows(db):
    # Opening with write access rolls back a transaction a killed scan left behind.
    with sqlite3.connect(db) as connection:
        assert connection.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "integrity_check failed"
        tables = [name for (name,) in connection.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
        rows = connection.execute("SELECT count(*) FROM metadata").fetchone()[0]
        # A finished scan's stamps, one per file, are committed with its rows.
        if rows > 0:
            assert tables == ["metadata", "file_stamps"], f"a finished scan left the tables {tables}"
            stamps = connection.execute("SELECT count(*) FROM file_stamps").fetchone()[0]
            assert stamps == rows, f"a finished scan stamped {stamps} of its {rows} files"
        else:
            assert tables == ["metadata"], f"a killed scan left a file with the tables {tables}"
        return rows


def listed_rows(tool, env, db, copy_folder):
    # The player's query side on a copy of whatever the kill left, hot journal and all (it creates
    # the file when there is none).
    shutil.rmtree(copy_folder, ignore_errors=True)
    os.makedirs(copy_folder)
    folder, name = os.path.split(db)
    for left in os.listdir(folder):
        if left.startswith(name):
            shutil.copyfile(os.path.join(folder, left), os.path.join(copy_folder, left))
    listing = subprocess.run([tool, "library", "--db", os.path.join(copy_folder, name), "--limit", "-1"], env=env,
                             capture_output=True, text=True, timeout=60)
    assert listing.returncode == 0, f"the query side failed: {listing.stderr}"
    return len(listing.stdout.splitlines())


def scan(tool, env, db, music):
    return subprocess.Popen([tool, "scan", "--db", db, music], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def main(tool):
    with tempfile.TemporaryDirectory() as root:
        music = make_library(root)
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(root, "cache"), XDG_DATA_HOME=os.path.join(root, "data"))
        db = os.path.join(root, "axo.db")
        full = FOLDERS * FILES_PER_FOLDER
        start = time.monotonic()
        assert scan(tool, env, db, music).wait() == 0
        seconds = time.monotonic() - start
        assert table_rows(db) == full
        random.seed(12)
        outcomes = {"none": 0, "empty": 0, "whole": 0}
        for _ in range(KILLS):
            process = scan(tool, env, db, music)
            time.sleep(random.uniform(0, seconds * 1.1))
            process.send_signal(signal.SIGKILL)
            process.wait()
            listed = listed_rows(tool, env, db, os.path.join(root, "copy"))
            if os.path.exists(db):
                rows = table_rows(db)
                assert rows in (0, full), f"a killed scan left {rows} of {full} rows"
                outcomes["empty" if rows == 0 else "whole"] += 1
            else:
                rows = 0  # killed between the removal and the rename: no library yet
                outcomes["none"] += 1
            assert listed == rows, f"the query side lists {listed} of the {rows} rows"
        assert scan(tool, env, db, music).wait() == 0
        assert table_rows(db) == full, "a scan after the kills fills the table again"
        print(f"full scan {seconds:.2f} s; after {KILLS} kills: {outcomes}")


if __name__ == "__main__":
    main(sys.argv[1])
