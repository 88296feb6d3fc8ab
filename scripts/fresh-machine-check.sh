#!/usr/bin/env bash
# Installs the AXO package on a fresh Debian 12 and runs it there, as a user's machine would:
# debootstrap writes a minimal Debian 12 (no compiler) into a folder, `apt install ./axo_*.deb`
# must bring in every library, then axo-tool lists the plug-ins and reads a FLAC and an MP3, and
# axo starts under Xvfb from the desktop entry's command with a file to load.
#
# Needs root (debootstrap, chroot, mounts) and Debian's package mirror; takes some minutes, so it
# is not part of test.sh. Usage: scripts/fresh-machine-check.sh [package.deb] [folder]
# (default: the package scripts/package.sh builds, and /var/tmp/axo-fresh-bookworm).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine-check: run as root (debootstrap and chroot need it)" >&2; exit 2; }
deb=$(realpath "${1:-$(ls build/axo_*_"$(dpkg --print-architecture)".deb | head -n 1)}")
root=${2:-/var/tmp/axo-fresh-bookworm}
command -v debootstrap >/dev/null || apt-get install -y -q --no-install-recommends debootstrap

if [ ! -x "$root/usr/bin/apt-get" ]; then
  rm -rf "$root"
  debootstrap --variant=minbase bookworm "$root"
fi
unmount() {
  for mount in "$root/dev/pts" "$root/dev" "$root/proc" "$root/sys"; do
    mountpoint -q "$mount" && umount -l "$mount"
  done
}
trap unmount EXIT
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

check=$root/tmp/axo-check
rm -rf "$check" && mkdir -p "$check"
cp "$deb" "$check/"
tests/packaging/make_media.sh "$check"
# The harness, not AXO: a display, a window lister and a screenshot tool.
harness="xvfb xauth x11-utils imagemagick"

# What runs inside the new machine.
cat > "$check/inside.sh" <<'INSIDE'
set -euo pipefail
deb=$1 harness=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
cd /tmp/axo-check
apt-get update -q
for compiler in cc c++ gcc g++; do
  ! command -v "$compiler" >/dev/null || fail "the machine has a compiler: $compiler"
done
apt-get install -y -q "$deb"
echo "== installed: $(dpkg-query -W -f='${Package} ${Version}' axo)"

echo "== axo-tool --version"; axo-tool --version
echo "== axo-tool plugins"; plugins=$(axo-tool plugins); echo "$plugins"
shipped=$(ls /usr/lib/axo/ext/*.so | wc -l)
[ "$(wc -l <<<"$plugins")" = "$shipped" ] || fail "axo-tool listed $(wc -l <<<"$plugins") of $shipped plug-ins"
echo "== axo-tool info"; info=$(axo-tool info tone.flac tone.mp3); echo "$info"
[ "$(grep -c '"sample_rate":44100' <<<"$info")" = 2 ] || fail "axo-tool info did not read both files"

# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $harness >/dev/null
command=$(sed -n 's/^Exec=//p' /usr/share/applications/axo.desktop)
echo "== the menu entry's command: $command"
# Without a sound card ALSA's null device stands in, so the load runs to its end.
printf 'pcm.!default { type null }\n' > /root/.asoundrc
cat > run-axo.sh <<RUN
set -u
${command/\%F/$PWD/tone.flac} 2>axo.err &
axo=\$!
for _ in \$(seq 100); do xwininfo -root -tree | grep -q '"AXO"' && break; sleep 0.1; done
xwininfo -root -tree | grep '"AXO"' || { echo "FAIL: no AXO window" >&2; kill \$axo; exit 1; }
sleep 3
import -window root axo.png || true
kill -TERM \$axo
wait \$axo || { status=\$?; echo "FAIL: axo ended with \$status" >&2; cat axo.err >&2; exit 1; }
echo "axo: a window named AXO; SIGTERM ended it with 0"
RUN
xvfb-run -a -s "-screen 0 1280x1000x24" bash run-axo.sh
echo "== axo's stderr"; cat axo.err
INSIDE
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive \
  /bin/bash /tmp/axo-check/inside.sh "/tmp/axo-check/$(basename "$deb")" "$harness"
[ -f "$check/axo.png" ] && cp "$check/axo.png" build/fresh-machine-axo.png && echo "screenshot: build/fresh-machine-axo.png"
echo "fresh-machine-check: passed"
