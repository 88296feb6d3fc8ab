#!/usr/bin/env python3
"""Times axo-tool against the command-line tools a user would pick instead, on files made here
with sox, flac and lame, and prints one markdown table: the median wall time of each over
interleaved runs, the ratio and its goal, and the CPU seconds (user + system) of each. Then the engine load (axo-tool loudness) in each
ebur128_mode against decoding alone: the same reads and decoding, and the same conversion to
16 bits the load stores, written to /dev/null (the load keeps the audio in memory and writes no
file, so neither side pays the file system). And a library scan of 2,000 small tagged files
against mutagen reading the same tags and stream facts in one Python process.

Usage: tools_vs_reference.py AXO_TOOL WORK_DIR [RUNS]
The cores are those the process may run on: run it under taskset to measure on fewer."""
import os
import resource
import shutil
import statistics
import struct
import subprocess
import sys
import time

SECONDS = 300
LIBRARY_FOLDERS = 20
LIBRARY_FILES_PER_FORMAT = 50  # per folder: this many MP3 and as many FLAC files


def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def commands(argv):
    """A side is one command, or a list of commands run one after the other."""
    return argv if isinstance(argv[0], list) else [argv]


def side_name(argv):
    """The program of a one-command side (the script, for Python); of a list, each program with its
    command."""
    if len(commands(argv)) == 1:
        return os.path.basename(argv[1] if os.path.basename(argv[0]).startswith("python") else argv[0])
    return " + ".join(f"{os.path.basename(command[0])} {command[1]}" for command in commands(argv))


def run(argv, env=None):
    """Wall seconds and CPU seconds (user + system) of one run."""
    cpu = cpu_of_children()
    started = time.perf_counter()
    for command in commands(argv):
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=env)
    return time.perf_counter() - started, cpu_of_children() - cpu


class FirstOpen:
    """For axo-tool an empty user cache folder before every run of a pair, so that it finds no
    frame index of the MP3 and scans the file (and writes and syncs the index cache) as on a first
    open."""

    def __init__(self, folder):
        self.folder = folder
        self.env = dict(os.environ, XDG_CACHE_HOME=folder)
        self.used = False

    def ours(self):
        # The cache must have gone here (not to a portable folder beside axo-tool), or later runs
        # would find it.
        written = [n for _, _, names in os.walk(self.folder) for n in names if n.endswith(".ridx")]
        if self.used and not written:
            sys.exit("tools_vs_reference.py: axo-tool kept no frame-index cache in XDG_CACHE_HOME, "
                     "so the first-open row cannot make sure it scans")
        self.used = True
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        return self.env

    def reference(self):
        return None


def remove_outputs(argv, out):
    """Deletes what the command is about to write: truncating the last run's file instead (115 MB
    for the 48 kHz rows) costs up to 0.1 s, and unevenly."""
    for arg in (arg for command in commands(argv) for arg in command):
        if arg.startswith(out + os.sep) and os.path.isfile(arg):
            os.remove(arg)


def make_inputs(work):
    """A 5-minute 44.1 kHz/16-bit stereo FLAC (a sweep on the left, pink noise on the right), its
    WAV, a 320 kb/s MP3 of it and a 96 kHz/24-bit FLAC of the same kind; a second 5-minute FLAC
    (a falling sweep) for the second deck of the sessions; and a 320 kb/s MP3 of 6 minutes, long
    enough (over 12 MB) for axo-tool to keep its frame index in a cache file."""
    names = ("cd.wav", "cd.flac", "cd.mp3", "hi.flac", "long.mp3", "deck2.flac")
    paths = {name: os.path.join(work, name) for name in names}
    for mode in (2, 5):
        paths[f"mode{mode}.txt"] = os.path.join(work, f"mode{mode}.txt")
        with open(paths[f"mode{mode}.txt"], "w") as f:
            f.write(f'{{"resample_mode": {mode}}}\n')
    if all(os.path.exists(p) for p in paths.values()):
        return paths
    synth = ["synth", str(SECONDS), "sine", "55:1760", "pinknoise", "gain", "-8"]
    subprocess.run(["sox", "-n", "-r", "44100", "-b", "16", "-c", "2", paths["cd.wav"], *synth], check=True)
    subprocess.run(["flac", "-s", "-f", "-5", "-o", paths["cd.flac"], paths["cd.wav"]], check=True)
    subprocess.run(["lame", "--quiet", "-b", "320", paths["cd.wav"], paths["cd.mp3"]], check=True)
    subprocess.run(["sox", "-n", "-r", "96000", "-b", "24", "-c", "2", paths["hi.flac"], *synth], check=True)
    long_wav = os.path.join(work, "long.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-b", "16", "-c", "2", long_wav, "synth",
                    str(SECONDS * 6 // 5), *synth[2:]], check=True)
    subprocess.run(["lame", "--quiet", "-b", "320", long_wav, paths["long.mp3"]], check=True)
    os.remove(long_wav)
    subprocess.run(["sox", "-n", "-r", "44100", "-b", "16", "-c", "2", paths["deck2.flac"], "synth",
                    str(SECONDS), "sine", "1760:55", "pinknoise", "gain", "-8"], check=True)
    return paths


# Two decks through 5 minutes with tempo changes on both: the second loaded while the first plays,
# as a DJ loads the next track, or both loaded at the start and playing throughout.
SESSIONS = {
    "mix.txt": """0 1 load cd.flac
0 1 play
20 2 load deck2.flac
40 2 tempo 2
40 2 play
90 1 tempo 4
150 2 tempo -3
210 1 tempo 0
300 end
""",
    "both.txt": """0 1 load cd.flac
0 2 load deck2.flac
0 1 play
0 2 play
60 1 tempo 4
120 2 tempo -3
180 1 tempo 0
240 2 tempo 2
300 end
""",
}


def write_sessions(work):
    for name, script in SESSIONS.items():
        with open(os.path.join(work, name), "w") as f:
            f.write(script)


def id3v2_tag(frames):
    """An ID3v2.3 tag of Latin-1 text frames, (frame id, body text) each."""
    body = b""
    for frame_id, text in frames:
        data = b"\0" + text.encode("latin-1")
        body += frame_id.encode() + struct.pack(">I", len(data)) + b"\0\0" + data
    size = len(body)
    syncsafe = bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))
    return b"ID3\3\0\0" + syncsafe + body


def id3v1_tag(title, artist, year):
    def field(text, size):
        return text.encode("latin-1")[:size].ljust(size, b"\0")
    return b"TAG" + field(title, 30) + field(artist, 30) + field("", 30) + field(year, 4) + field("", 30) + b"\x0c"


def flac_with_comments(flac, comments):
    """The FLAC file with its metadata blocks replaced by its STREAMINFO and one Vorbis comment
    block holding `comments`."""
    at = 4
    stream_info = None
    while True:
        header = flac[at]
        length = int.from_bytes(flac[at + 1:at + 4], "big")
        if header & 0x7F == 0:
            stream_info = flac[at + 4:at + 4 + length]
        at += 4 + length
        if header & 0x80:
            break
    vendor = b"axo bench"
    block = struct.pack("<I", len(vendor)) + vendor + struct.pack("<I", len(comments))
    for comment in comments:
        data = comment.encode("utf-8")
        block += struct.pack("<I", len(data)) + data
    return (b"fLaC" + bytes([0]) + len(stream_info).to_bytes(3, "big") + stream_info +
            bytes([0x84]) + len(block).to_bytes(3, "big") + block + flac[at:])


def make_library(work):
    """Folders of 1-second MP3 (ID3v2.3 and ID3v1) and FLAC (Vorbis comments) files, 2,000 in
    all, and the list of their paths."""
    music = os.path.join(work, "library")
    paths = {"music": music, "list": os.path.join(work, "library.txt")}
    if os.path.exists(paths["list"]):
        return paths
    tone = os.path.join(work, "tone.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-b", "16", "-c", "2", tone, "synth", "1", "sine", "440"], check=True)
    subprocess.run(["lame", "--quiet", "-b", "128", tone, tone + ".mp3"], check=True)
    subprocess.run(["flac", "-s", "-f", "-5", "-o", tone + ".flac", tone], check=True)
    with open(tone + ".mp3", "rb") as f:
        mp3 = f.read()
    with open(tone + ".flac", "rb") as f:
        flac = f.read()
    listed = []
    for folder in range(LIBRARY_FOLDERS):
        where = os.path.join(music, f"folder{folder}")
        os.makedirs(where, exist_ok=True)
        for i in range(LIBRARY_FILES_PER_FORMAT):
            n = str(folder * 100 + i)
            song = os.path.join(where, f"song{n}")
            with open(song + ".mp3", "wb") as f:
                f.write(id3v2_tag([("TIT2", "Title " + n), ("TPE1", "Artist " + n), ("TALB", "Album"),
                                   ("TCON", "(17)"), ("COMM", "eng\0comment")]) + mp3 +
                        id3v1_tag("v1", "v1", "1999"))
            with open(song + ".flac", "wb") as f:
                f.write(flac_with_comments(flac, ["TITLE=Title " + n, "ARTIST=Artist " + n, "ALBUM=Album",
                                                  "GENRE=Rock", "DESCRIPTION=comment"]))
            listed += [song + ".mp3", song + ".flac"]
    with open(paths["list"], "w") as f:
        f.write("\n".join(listed) + "\n")
    return paths


# Our resample modes are libsoxr filters; ffmpeg's soxr with the same precision and passband end
# (its "cutoff") computes the very same samples, which the table checks.
SAME_RESAMPLING = [
    ("precision 28", "mode5.txt", "precision=28:cutoff=0.96", 0.9),
    ("default resample_mode (precision 16)", "mode2.txt", "precision=16:cutoff=0.90", None),
]


def resampled_outputs(out, prefs):
    """Where the 48 kHz rows write: ours, ffmpeg's."""
    return os.path.join(out, f"48k-{prefs}.wav"), os.path.join(out, f"48k-{prefs}-ffmpeg.wav")


def resample_reference(source, soxr_options, out):
    return ffmpeg("-i", source, "-af", f"aresample=resampler=soxr:{soxr_options}", "-ar", "48000",
                  "-c:a", "pcm_f32le", out)


def wav_samples(path):
    """The bytes of a WAV file's data chunk."""
    with open(path, "rb") as f:
        data = f.read()
    at = 12
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], "little")
        if data[at:at + 4] == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    return b""


def ffmpeg(*args):
    return ["ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-loglevel", "error", "-y", *args]


MILLION_ROWS = 1_000_000


def make_million_rows(tool, work):
    """An axo.db of a million rows: the table made by axo-tool's own scan (of an empty folder),
    filled through Python's sqlite3 module in one transaction."""
    db = os.path.join(work, "library-1m.db")
    if os.path.exists(db):
        return db
    import sqlite3
    empty = os.path.join(work, "empty-folder")
    os.makedirs(empty, exist_ok=True)
    made = db + ".new"
    if os.path.exists(made):
        os.remove(made)
    subprocess.run([tool, "scan", "--db", made, empty], check=True, stdout=subprocess.DEVNULL)
    words = ["love", "night", "blue", "fire", "dance", "heart", "rain", "gold", "summer", "dream"]
    rows = ((("MP3", "FLAC")[i % 2], f"{words[i % 10]} song {i}", f"artist {i % 5000}",
             f"{words[(i // 7) % 10]} album {i % 20000}", 60.0 + i % 300, "Genre", 44100.0,
             f"song{i}.mp3", f"/music/folder{i // 1000}/song{i}.mp3", ".mp3", 5_000_000 + i, "")
            for i in range(MILLION_ROWS))
    connection = sqlite3.connect(made)
    connection.executemany("INSERT INTO metadata VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", rows)
    connection.commit()
    connection.close()
    os.rename(made, db)
    return db


# The statements of the library window, as `axo-tool library` runs them (the default row limit
# of 300), for the sqlite3 shell.
WHERE = "WHERE title LIKE '%song 4242%' OR artist LIKE '%song 4242%' OR album LIKE '%song 4242%'"
LIBRARY_QUERIES = [
    ("search", ["--search", "song 4242"], f"SELECT * FROM metadata {WHERE} LIMIT 300;"),
    ("sort", ["--sort", "title"], "SELECT * FROM metadata ORDER BY title COLLATE NOCASE ASC LIMIT 300;"),
    ("search then sort", ["--search", "song 4242", "--sort", "artist"],
     f"SELECT * FROM metadata {WHERE} ORDER BY artist COLLATE NOCASE ASC LIMIT 300;"),
]


def library_pairs(tool, db):
    return [(f"library {name}, {MILLION_ROWS:,} rows", [tool, "library", "--db", db, *args],
             ["sqlite3", db, sql], 1.2) for name, args, sql in LIBRARY_QUERIES]


def pairs(tool, inputs, library, out):
    wav = os.path.join(out, "out.wav")
    ref_wav = os.path.join(out, "ref.wav")
    # (work, ours, reference, goal[, setting]): the goal is the highest ratio (ours ÷ reference)
    # wanted; a setting prepares each run of either side (untimed) and gives our environment.
    return [
        ("loudness, integrated + range (mode 3)", [tool, "loudness", "--mode", "3", inputs["cd.flac"]],
         ffmpeg("-i", inputs["cd.flac"], "-af", "ebur128", "-f", "null", "-"), 0.8),
        ("loudness with true peak (mode 5)", [tool, "loudness", "--mode", "5", inputs["cd.flac"]],
         ffmpeg("-i", inputs["cd.flac"], "-af", "ebur128=peak=true", "-f", "null", "-"), 0.8),
        ("tempo 1.08 render of the FLAC to WAV",
         [tool, "render", inputs["cd.flac"], "-o", wav, "--tempo", "1.08"],
         ["soundstretch", inputs["cd.wav"], ref_wav, "-tempo=8"], 1.0),
        ("MP3 decode to 16-bit WAV, file's rate",
         [tool, "--rate", "native", "decode", inputs["cd.mp3"], "-o", wav, "--format", "s16"],
         ["mpg123", "-q", "-w", ref_wav, inputs["cd.mp3"]], 0.95),
        ("MP3 first open (frame index not cached) and decode to 16-bit WAV",
         [tool, "--rate", "native", "decode", inputs["long.mp3"], "-o", wav, "--format", "s16"],
         ["mpg123", "-q", "-w", ref_wav, inputs["long.mp3"]], 0.95,
         FirstOpen(os.path.join(out, "cache"))),
        ("FLAC decode to 16-bit WAV, file's rate",
         [tool, "--rate", "native", "decode", inputs["cd.flac"], "-o", wav, "--format", "s16"],
         ["flac", "-s", "-f", "-d", "-o", ref_wav, inputs["cd.flac"]], 0.95),
    ] + [
        (f"96 kHz/24 FLAC to 48 kHz, {name} (32-bit float WAV)",
         [tool, "--prefs", inputs[prefs], "--rate", "48000", "decode", inputs["hi.flac"], "-o",
          resampled_outputs(out, prefs)[0]],
         resample_reference(inputs["hi.flac"], soxr_options, resampled_outputs(out, prefs)[1]), goal)
        for name, prefs, soxr_options, goal in SAME_RESAMPLING
    ] + [
        (f"5-minute two-deck session with tempo changes ({what}), against render of both files "
         "one after the other",
         [tool, "session", os.path.join(os.path.dirname(inputs["cd.flac"]), script), "-o", wav],
         [[tool, "render", inputs["cd.flac"], "-o", wav],
          [tool, "render", inputs["deck2.flac"], "-o", ref_wav]], 0.5)
        for what, script in (("deck 2 loaded while deck 1 plays", "mix.txt"),
                             ("both loaded at 0:00, playing throughout", "both.txt"))
    ] + [
        (f"engine load, ebur128_mode {mode}, against decode alone",
         [tool, "--rate", "native", "loudness", "--mode", str(mode), inputs["cd.flac"]],
         [tool, "--rate", "native", "decode", inputs["cd.flac"], "-o", os.devnull, "--format", "s16"],
         {3: 1.1, 5: 1.3}.get(mode))
        for mode in range(6)
    ] + [
        ("library scan of 2,000 small tagged files (1,000 MP3, 1,000 FLAC) into a new database",
         [tool, "scan", "--db", os.path.join(out, "library.db"), library["music"]],
         ["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "mutagen_scan.py"),
          library["list"]], 0.5),
    ]


def main():
    # Absolute: a relative XDG_CACHE_HOME is ignored, as the XDG rules say, so the first-open
    # row's cache folder would not be used.
    tool, work = sys.argv[1], os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    os.makedirs(work, exist_ok=True)
    for needed in ("sox", "flac", "lame", "ffmpeg", "mpg123", "soundstretch", "sqlite3"):
        if shutil.which(needed) is None:
            sys.exit(f"tools_vs_reference.py: {needed} is missing (scripts/install-deps.sh installs it)")
    inputs = make_inputs(work)
    write_sessions(work)
    library = make_library(work)
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    # axo-tool reads the player's preferences; here it finds none, so every row runs on the
    # defaults whoever runs the benchmarks.
    os.environ["XDG_DATA_HOME"] = os.path.join(work, "data")
    table = pairs(tool, inputs, library, out) + library_pairs(tool, make_million_rows(tool, work))
    times = [([], []) for _ in table]
    # Interleaved: every pair once per round, ours and the reference in turns, so that a busy
    # moment of the machine falls on both.
    for round_index in range(runs):
        for (_, ours, reference, _, *setting), (ours_times, ref_times) in zip(table, times):
            order = [(ours, ours_times, [s.ours for s in setting]),
                     (reference, ref_times, [s.reference for s in setting])]
            for argv, into, prepare in order if round_index % 2 == 0 else reversed(order):
                env = prepare[0]() if prepare else None
                remove_outputs(argv, out)
                if not prepare:
                    # The same command once untimed first: the first large allocations after
                    # another program's run pay for the memory it left (the kernel tidying its
                    # free pages), and which side that falls on would follow the order of the
                    # turns. Not for a row whose setting prepares each run (the first open).
                    run(argv, env)
                    remove_outputs(argv, out)
                # The dirty pages of earlier runs written out first, so that no run waits for the
                # WAV files the one before it left in the page cache.
                os.sync()
                into.append(run(argv, env))
    print(f"Cores: {len(os.sched_getaffinity(0))}; median of {runs} interleaved runs; "
          f"{SECONDS} s inputs made with sox, flac and lame.")
    print()
    print("| work | axo-tool | reference | ratio | goal | met | CPU: axo-tool, reference |")
    print("|---|---|---|---|---|---|---|")
    for (work_name, ours, reference, goal, *_), (ours_times, ref_times) in zip(table, times):
        a, b = (statistics.median(wall for wall, _ in runs) for runs in (ours_times, ref_times))
        cpu_a, cpu_b = (statistics.median(cpu for _, cpu in runs) for runs in (ours_times, ref_times))
        ratio = a / b
        goal_text = f"≤ {goal}" if goal is not None else "–"
        met = "–" if goal is None else ("yes" if ratio <= goal else "no")
        ref_name = side_name(reference)
        print(f"| {work_name} | {a:.3f} s | {b:.3f} s ({ref_name}) | {ratio:.2f} | {goal_text} | {met} "
              f"| {cpu_a:.2f} s, {cpu_b:.2f} s |")
    print()
    for name, prefs, soxr_options, _ in SAME_RESAMPLING:
        ours, reference = (wav_samples(p) for p in resampled_outputs(out, prefs))
        same = "the same samples" if ours == reference and ours else "DIFFERENT samples"
        print(f"96 kHz to 48 kHz, {name}: axo-tool and ffmpeg soxr {soxr_options} wrote {same}.")


if __name__ == "__main__":
    main()
