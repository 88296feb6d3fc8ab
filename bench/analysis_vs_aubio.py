#!/usr/bin/python3
"""Measures the track analysis on music-like files of known tempo and key made here
(tests/fixtures/music_fixtures.py), and times `axo-tool analyze` over the folder against
`aubio tempo` over the same files, one after the other, as a user would run it. Prints two
markdown tables: the accuracy with its goals, and the wall times with the ratio and its goal.

Usage: analysis_vs_aubio.py AXO_TOOL WORK_DIR [COUNT] [--list]
  COUNT   files in the set (default 120), 40-70 s each
  --list  also one line per file that missed a goal"""
import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures", "music_fixtures.py")
BPM_TOLERANCE = 0.1
BEAT_TOLERANCE = 0.020
GOALS = {"bpm": 0.95, "first_beat": 0.90, "key": 0.85, "no_bpm": None}
SPEED_GOAL = 0.5


def make_set(work, count):
    truth = os.path.join(work, "truth.jsonl")
    if os.path.exists(truth) and sum(1 for _ in open(truth)) == count:
        return truth
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run([FIXTURES, work, "--count", str(count)], check=True)
    return truth


def timed(argv):
    started = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return time.perf_counter() - started, done.stdout


def analyse(tool, files):
    seconds, out = timed([tool, "analyze", "--no-store", *files])
    results = {}
    for line in out.splitlines():
        row = json.loads(line)
        results[os.path.basename(row["path"])] = row
    return seconds, results


def aubio_time(files):
    started = time.perf_counter()
    for f in files:
        subprocess.run(["aubio", "tempo", f], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
    return time.perf_counter() - started


def score(truths, results):
    """Per measure: (right, counted, misses)."""
    tally = {name: [0, 0, []] for name in GOALS}

    def count(name, right, what):
        tally[name][1] += 1
        if right:
            tally[name][0] += 1
        else:
            tally[name][2].append(what)

    for t in truths:
        got = results.get(t["file"], {})
        bpm = got.get("bpm")
        if t["bpm"] is None:
            count("no_bpm", bpm is None, f"{t['file']}: bpm {bpm}, expected none")
        else:
            count("bpm", bpm is not None and abs(bpm - t["bpm"]) <= BPM_TOLERANCE,
                  f"{t['file']}: bpm {bpm}, expected {t['bpm']}")
            beat = got.get("first_beat_seconds")
            count("first_beat", beat is not None and abs(beat - t["first_beat_seconds"]) <=
                  BEAT_TOLERANCE, f"{t['file']}: first beat {beat}, expected "
                  f"{t['first_beat_seconds']}")
        if t["key"] is not None:
            count("key", got.get("key") == t["key"], f"{t['file']}: key {got.get('key')}, "
                  f"expected {t['key']}")
    return tally


def main():
    args = [a for a in sys.argv[1:] if a != "--list"]
    tool, work = args[0], os.path.abspath(args[1])
    count = int(args[2]) if len(args) > 2 else 120
    if shutil.which("aubio") is None:
        sys.exit("analysis_vs_aubio.py: aubio is missing (scripts/install-deps.sh installs it)")
    truths = [json.loads(line) for line in open(make_set(work, count))]
    files = [os.path.join(work, t["file"]) for t in truths]
    ours_seconds, results = analyse(tool, files)
    aubio_seconds = aubio_time(files)
    tally = score(truths, results)
    labels = {"bpm": f"BPM within ±{BPM_TOLERANCE} (steady tempo; double or half is wrong)",
              "first_beat": f"first beat within {BEAT_TOLERANCE * 1000:.0f} ms",
              "key": "key (relative major or minor is wrong)",
              "no_bpm": "no BPM for tracks without a steady beat"}
    print(f"Track analysis on {len(truths)} music-like files of 40-70 s made by "
          "tests/fixtures/music_fixtures.py (seed 1).")
    print()
    print("| measure | right | share | goal | met |")
    print("|---|---|---|---|---|")
    for name, (right, counted, _) in tally.items():
        share = right / counted if counted else 0.0
        goal = GOALS[name]
        met = "–" if goal is None else ("yes" if share >= goal else "no")
        goal_text = f"≥ {goal:.0%}" if goal is not None else "–"
        print(f"| {labels[name]} | {right}/{counted} | {share:.1%} | {goal_text} | {met} |")
    print()
    ratio = ours_seconds / aubio_seconds
    print(f"Cores: {len(os.sched_getaffinity(0))}.")
    print()
    print("| work | axo-tool analyze | aubio tempo | ratio | goal | met |")
    print("|---|---|---|---|---|---|")
    print(f"| tempo, grid and key of the folder (aubio: tempo alone, file by file) | "
          f"{ours_seconds:.2f} s | {aubio_seconds:.2f} s | {ratio:.2f} | ≤ {SPEED_GOAL} | "
          f"{'yes' if ratio <= SPEED_GOAL else 'no'} |")
    if "--list" in sys.argv:
        print()
        for name, (_, _, misses) in tally.items():
            for miss in misses:
                print(f"- {name}: {miss}")


if __name__ == "__main__":
    main()
