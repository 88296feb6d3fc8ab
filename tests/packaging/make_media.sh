#!/usr/bin/env bash
# Writes tone.flac and tone.mp3 (one second, 440 Hz, stereo) into the given folder with Debian's
# encoders. Usage: make_media.sh <folder>
set -euo pipefail
here=$(dirname "$0")
python3 "$here/write_fixtures.py" "$1/tone.wav"
flac --silent --force -o "$1/tone.flac" "$1/tone.wav"
lame --quiet "$1/tone.wav" "$1/tone.mp3"
rm "$1/tone.wav"
