#!/usr/bin/env bash
# `cmake --install` into a scratch prefix, then the installed programs run from it: bin/ links into
# the program folder lib/axo/, which holds every shipped plug-in and nothing the tests build.
# Usage: check_install_tree.sh <build folder>
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$0")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in axo axo-tool; do
  [ "$(readlink "$prefix/bin/$program")" = "../lib/axo/$program" ] ||
    fail "bin/$program is not a link to ../lib/axo/$program: $(ls -l "$prefix/bin/$program")"
done
for file in skin/mask/button.png documentation.txt license.txt changelog.txt; do
  [ -f "$prefix/lib/axo/$file" ] || fail "lib/axo/$file is missing"
done
shipped=$(cd "$build/bin/ext" && ls ./*.so | sort)
installed=$(cd "$prefix/lib/axo/ext" && ls ./*.so | sort)
[ "$shipped" = "$installed" ] || fail "lib/axo/ext holds '$installed', the build ships '$shipped'"

# axo-tool finds the plug-ins beside its real file, not beside the link it was started through.
plugins=$("$prefix/bin/axo-tool" plugins)
[ "$(grep -c "\"path\":\"$prefix/lib/axo/ext/" <<<"$plugins")" = "$(wc -l <<<"$shipped")" ] ||
  fail "axo-tool plugins did not list every installed plug-in:"$'\n'"$plugins"
"$here/make_media.sh" "$scratch"
info=$("$prefix/bin/axo-tool" info "$scratch/tone.flac" "$scratch/tone.mp3") || fail "axo-tool info failed"
[ "$(grep -c '"sample_rate":44100' <<<"$info")" = 2 ] || fail "axo-tool info read: $info"

# The installed player starts, loads its plug-ins and hands its file argument to the load path: a
# file no plug-in opens comes back as the one box listing it (on stderr without a screen).
export XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache QT_QPA_PLATFORM=offscreen
"$prefix/bin/axo" "$scratch/not-audio.txt" 2>"$scratch/axo.err" &
axo_pid=$!
for _ in $(seq 100); do
  grep -q "not-audio.txt" "$scratch/axo.err" && break
  sleep 0.1
done
kill -TERM "$axo_pid" 2>/dev/null || true  # gone already: its exit status tells why
status=0
wait "$axo_pid" || status=$?
[ "$status" = 0 ] || fail "axo ended with $status: $(cat "$scratch/axo.err")"
grep -q "not-audio.txt" "$scratch/axo.err" || fail "axo showed no box for its bad file: $(cat "$scratch/axo.err")"
[ -f "$XDG_DATA_HOME/AXO/preferences-default.txt" ] || fail "axo wrote no preferences-default.txt"
echo "installed tree: programs, plug-ins and files in place; axo-tool and axo run from it"
