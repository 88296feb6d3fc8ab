#!/usr/bin/env bash
# Installs every Debian package AXO needs to build, test and benchmark. Safe to run again.
set -euo pipefail

packages=(
  # build tools: a fresh Debian 12 has no compiler
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format
  llvm  # llvm-symbolizer: sanitizer reports and leak suppressions name their frames
  # libraries AXO links
  qt6-base-dev libgl-dev
  libsqlite3-dev libicu-dev libcjson-dev libebur128-dev
  libflac-dev libmpg123-dev libsoundtouch-dev portaudio19-dev libasound2-dev
  libpng-dev zlib1g-dev libsoxr-dev libsndfile1-dev
  libqm-dsp-dev  # tempo, beats and key of the track analysis
  librtmidi-dev  # MIDI controllers: ALSA sequencer and JACK MIDI ports
  # the track panels are laid out for Arial; this font has its metrics
  fonts-liberation2
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  flac lame mpg123 libasound2-plugins python3 python3-mutagen
  # the reference tools ./bench.sh times axo-tool against
  soundstretch aubio-tools sqlite3
  # the music-like fixtures of the track analysis (tests/fixtures/music_fixtures.py)
  python3-numpy
  # WAV, AIFF, Ogg Vorbis and Opus fixtures, and the sndfile bench's reference
  sox ffmpeg opus-tools
  valgrind xauth xvfb
  jackd2  # the JACK port test starts jackd with its dummy driver
  # the install checks: desktop entry, AppStream metainfo, the Debian package
  desktop-file-utils appstream lintian file  # file: CPack finds the binaries for dpkg-shlibdeps with it
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
