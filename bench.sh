#!/usr/bin/env bash
# Builds AXO in Release, runs every Google Benchmark executable of bench/ and prints one markdown
# table: each benchmark beside its reference measured in the same run (see bench/CMakeLists.txt for
# how a benchmark names its reference), the ratio, × real time, and any other counters it set. A
# line "ratio: X" or "ratio: X (what X compares)" that a benchmark prints becomes a row of its own.
# Extra arguments go to every benchmark executable. Then a second table: axo-tool against the
# command-line tools a user would pick instead, on files made at bench time
# (bench/tools_vs_reference.py; AXO_BENCH_TOOL_RUNS interleaved runs, 3 by default). Last, the
# track analysis: its accuracy on AXO_BENCH_ANALYSIS_FILES music-like files of known tempo and key
# (120 by default), and axo-tool analyze over them against aubio tempo (bench/analysis_vs_aubio.py).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

build=build-release
results="$build/bench-results"
# With the user interface: the library window's open is measured too, offscreen.
export QT_QPA_PLATFORM=offscreen
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAXO_BUILD_UI=ON -DAXO_BUILD_BENCH=ON >&2
# The benchmarks and the plug-ins they load; the tests are not needed here.
mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's#^\(bench/all\|plugins/[a-z0-9_]*/all\): .*#\1#p')
if [ ${#targets[@]} -eq 0 ]; then
  echo "bench.sh: no benchmarks are configured" >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" axo-tool >&2

rm -rf "$results"
mkdir -p "$results"
shopt -s nullglob
ran=0
for exe in "$build"/bench/*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe")
  echo "bench.sh: running $name" >&2
  # stdout is kept: a benchmark may print "ratio: X" lines of its own.
  if ! "$exe" --benchmark_out="$results/$name.json" --benchmark_out_format=json \
      --benchmark_color=false "$@" \
      >"$results/$name.txt"; then
    echo "bench.sh: $name failed" >&2
    exit 1
  fi
  ran=$((ran + 1))
done
if [ "$ran" -eq 0 ]; then
  echo "bench.sh: no benchmark executables in $build/bench" >&2
  exit 1
fi

python3 - "$results" <<'PY'
import json, math, pathlib, re, sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

def seconds_text(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns" if ns >= 1 else f"{ns:.3f} ns"

def reference_name(name):
    base, slash, rest = name.partition("/")
    return base + "_Reference" + slash + rest

def shown(name):
    # How long or how often a benchmark ran says nothing about what it measures.
    return re.sub(r"/(iterations|min_time|repeats|real_time|manual_time)(:[^/]*)?", "", name)

def counter(run, key):
    value = run.get(key)
    return value if isinstance(value, (int, float)) and math.isfinite(value) else None

# Keys of a run that are Google Benchmark's own, not user counters.
OWN_KEYS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type",
            "repetitions", "repetition_index", "threads", "iterations", "real_time", "cpu_time",
            "time_unit", "label", "error_occurred", "error_message", "aggregate_name",
            "aggregate_unit", "big_o", "rms"}
# Counters the other columns already show.
SHOWN_COUNTERS = {"x_realtime", "ratio"}

def figure_text(value):
    for scale, suffix in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if abs(value) >= scale:
            return f"{value / scale:.4g}{suffix}"
    return f"{value:.4g}"

def other_figures(run):
    figures = [f"{key} {figure_text(run[key])}" for key in sorted(run)
               if key not in OWN_KEYS and key not in SHOWN_COUNTERS and counter(run, key) is not None]
    return ", ".join(figures)

rows = []
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    runs = json.loads(path.read_text()).get("benchmarks", [])
    # With repetitions, the mean stands for the benchmark; otherwise its one iteration run.
    means = {r["run_name"] for r in runs if r.get("aggregate_name") == "mean"}
    chosen = {}
    for r in runs:
        name = r.get("run_name", r["name"])
        if r.get("error_occurred"):
            continue
        if name in means and r.get("aggregate_name") != "mean":
            continue
        if r.get("run_type") == "aggregate" and r.get("aggregate_name") != "mean":
            continue
        chosen[name] = r
    for name, ours in chosen.items():
        if re.search(r"_Reference(/|$)", name):
            continue
        ref = chosen.get(reference_name(name))
        ours_ns = ours["real_time"] * UNIT_NS[ours.get("time_unit", "ns")]
        ref_ns = ref["real_time"] * UNIT_NS[ref.get("time_unit", "ns")] if ref else None
        ratio = ours_ns / ref_ns if ref_ns else counter(ours, "ratio")
        realtime = counter(ours, "x_realtime")
        ref_realtime = counter(ref, "x_realtime") if ref else None
        rt_text = ""
        if realtime is not None:
            rt_text = f"{realtime:.1f}×"
            if ref_realtime is not None:
                rt_text += f" (reference {ref_realtime:.1f}×)"
        rows.append((f"{path.stem}: {shown(name)}", seconds_text(ours_ns),
                     seconds_text(ref_ns) if ref_ns else "–",
                     f"{ratio:.2f}" if ratio is not None else "–", rt_text or "–",
                     other_figures(ours) or "–"))
    # Ratios a benchmark printed itself: "ratio: X", optionally followed by what X compares.
    text = path.with_suffix(".txt")
    if text.exists():
        for line in text.read_text().splitlines():
            line = re.sub(r"\x1b\[[0-9;]*m", "", line)  # colours, should a benchmark force them
            m = re.match(r"\s*(.*?)[\s:]*\bratio:\s*([-+0-9.eE]+)\s*(?:\((.*)\))?\s*$", line)
            if m:
                what = " ".join(part for part in (m.group(1), m.group(3)) if part) or "printed"
                rows.append((f"{path.stem}: ratio, {what}", "–", "–", m.group(2), "–", "–"))

print("| benchmark | ours | reference | ratio (ours ÷ reference) | × real time | other figures |")
print("|---|---|---|---|---|---|")
for row in rows:
    print("| " + " | ".join(row) + " |")
PY

echo "bench.sh: timing axo-tool against the reference tools" >&2
echo
python3 bench/tools_vs_reference.py "$build/bin/axo-tool" "$build/bench-tools" "${AXO_BENCH_TOOL_RUNS:-3}"

echo "bench.sh: the track analysis: accuracy on music-like files, and against aubio tempo" >&2
echo
# Debian's python3, for numpy (the fixtures are synthesized with it).
/usr/bin/python3 bench/analysis_vs_aubio.py "$build/bin/axo-tool" "$build/bench-analysis" "${AXO_BENCH_ANALYSIS_FILES:-120}"
