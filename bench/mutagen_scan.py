#!/usr/bin/env python3
"""The reference of the library scan benchmarks: mutagen opening each file of a list, reading the
title, artist, album, genre and comment, the length and the sample rate, as AXO's scan does.

Usage: mutagen_scan.py LIST   (one path per line)
Prints the seconds of the loop (without the interpreter's start) and the files read; exits 1 when
a file was not read."""
import os
import sys
import time

import mutagen

KEYS = {".mp3": ("TIT2", "TPE1", "TALB", "TCON", "COMM::eng"),
        ".flac": ("title", "artist", "album", "genre", "description")}

paths = open(sys.argv[1]).read().split()
start = time.perf_counter()
read = 0
for path in paths:
    f = mutagen.File(path)
    if f is None or f.tags is None:
        continue
    tags = [f.tags.get(k) for k in KEYS[os.path.splitext(path)[1]]]
    facts = (f.info.length, f.info.sample_rate, os.path.getsize(path))
    read += 1
print(time.perf_counter() - start, read)
if read != len(paths):
    sys.exit(f"mutagen read {read} of {len(paths)} files")
