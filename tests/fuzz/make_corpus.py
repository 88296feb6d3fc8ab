#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into tests/fuzz/corpus/<target>/.

Every seed is made here: tones encoded by Debian's flac, lame, sox and opusenc, tags, cache files, ini and
preferences texts built byte by byte. Run it again after changing a seed; the files are checked in.
"""
import math
import os
import shutil
import struct
import subprocess
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def tone_wav(path, rate, channels, seconds, bits=16):
    frames = int(rate * seconds)
    peak = (1 << (bits - 1)) - 1
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        data = bytearray()
        for i in range(frames):
            for c in range(channels):
                v = int(0.5 * peak * math.sin(2 * math.pi * 440 * i / rate + c))
                data += v.to_bytes(bits // 8, "little", signed=True)
        w.writeframes(bytes(data))


def run(argv):
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def encode(tmp, tool, name, rate, channels, seconds, args, bits=16):
    wav = os.path.join(tmp, name + ".wav")
    out = os.path.join(tmp, name + "." + tool)
    tone_wav(wav, rate, channels, seconds, bits)
    if tool == "flac":
        run(["flac", "--silent", "--force", "--no-padding", *args, "-o", out, wav])
    else:
        run(["lame", "--quiet", *args, wav, out])
    with open(out, "rb") as f:
        return f.read()


def with_flac_rate(data, rate):
    """The STREAMINFO sample rate (20 bits at byte 18 of the block) replaced."""
    b = bytearray(data)
    at = 8 + 10  # "fLaC", block header, then min/max block and frame sizes
    b[at] = (rate >> 12) & 0xFF
    b[at + 1] = (rate >> 4) & 0xFF
    b[at + 2] = ((rate & 0x0F) << 4) | (b[at + 2] & 0x0F)
    return bytes(b)


def id3v2(frames):
    body = b""
    for fid, text in frames:
        payload = b"\x00" + text.encode("latin-1")
        body += fid.encode() + struct.pack(">I", len(payload)) + b"\x00\x00" + payload
    size = len(body)
    syncsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return b"ID3\x03\x00\x00" + syncsafe + body


def id3v1(title, artist):
    return b"TAG" + title.encode().ljust(30, b"\0") + artist.encode().ljust(30, b"\0") + b"\0" * 30 + b"2026" + \
        b"\0" * 28 + b"\0\x01" + b"\x0c"


def ape(items):
    body = b""
    for key, value in items:
        v = value.encode()
        body += struct.pack("<II", len(v), 0) + key.encode() + b"\0" + v
    footer = b"APETAGEX" + struct.pack("<IIII", 2000, len(body) + 32, len(items), 0) + b"\0" * 8
    return body + footer


def ridx(mtime, size, offsets, trims=(576, 1105)):
    out = b"RIDX" + struct.pack("<III", mtime, size, len(offsets))
    out += b"".join(struct.pack("<I", o) for o in offsets)
    return out + struct.pack("<II", *trims)


def riff_info(wav, items):
    """A WAV file with a LIST/INFO chunk of (id, text) items before its audio."""
    body = b"INFO"
    for key, text in items:
        value = text.encode() + b"\0"
        body += key.encode() + struct.pack("<I", len(value)) + value + (b"\0" if len(value) & 1 else b"")
    chunks = wav[12:]
    data = chunks.index(b"data")
    chunks = chunks[:data] + b"LIST" + struct.pack("<I", len(body)) + body + chunks[data:]
    return b"RIFF" + struct.pack("<I", len(chunks) + 4) + b"WAVE" + chunks


def with_chunk(wav, name, body):
    """A WAV file with one more chunk at its end, the RIFF size fixed up."""
    chunks = wav[12:] + name + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")
    return b"RIFF" + struct.pack("<I", len(chunks) + 4) + b"WAVE" + chunks


def as_rf64(wav, data_field=0xFFFFFFFF, ds64_field=28):
    """The RIFF WAVE file `wav` as RF64: a ds64 chunk with the sizes first (its own size field
    `ds64_field`), the data chunk's own size field `data_field` (-1 as RF64 writers leave it)."""
    data = wav.index(b"data")
    data_size = struct.unpack("<I", wav[data + 4:data + 8])[0]
    chunks = wav[12:data] + b"data" + struct.pack("<I", data_field) + wav[data + 8:]
    ds64 = b"ds64" + struct.pack("<IQQQI", ds64_field, len(chunks) + 40, data_size, 0, 0)
    return b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + ds64 + chunks


def sndfile_seeds(tmp):
    """Name -> (index of the extension in the plug-in's list, file bytes[, host selector])."""
    def made(name, argv):
        run(argv)
        with open(os.path.join(tmp, name), "rb") as f:
            return f.read()

    mono = os.path.join(tmp, "mono.wav")
    tone_wav(mono, 8000, 1, 0.05)
    with open(mono, "rb") as f:
        wav = f.read()
    synth = ["synth", "0.05", "sine", "440"]
    bad_info = with_chunk(wav, b"LIST", b"INFOINAM\5\0\0\0\0d\0IeeS" + b"\xff" * 11 + b"\xf7" + b"\xff" * 9)
    seeds = {
        "wav16": (0, wav),
        "info": (0, riff_info(wav, [("INAM", "Seed"), ("IART", "AXO"), ("ITRK", "3")])),
        "stated0": (1, wav[:40] + b"\0\0\0\0" + wav[44:]),
        "id3chunk": (0, with_chunk(wav, b"id3 ", id3v2([("TIT2", "Seed"), ("TRCK", "2")]))),
        # An INFO list that kept libsndfile 1.2 busy for minutes on opening, in RIFF and RF64.
        "wavbadinfo": (0, bad_info),
        "rf64badinfo": (0, as_rf64(bad_info)),
        # libsndfile takes ds64's data size whatever the data chunk states, and ds64 as its 28
        # bytes whatever its own size states (both found by the fuzzer).
        "rf64badinfosize": (0, as_rf64(bad_info, 0xFEFFFFFF)),
        "rf64badinfods64": (0, as_rf64(bad_info, ds64_field=7)),
        # The same damaged list in an INFO chunk of its own, which libsndfile 1.2 reads as well.
        "wavbadinfochunk": (0, with_chunk(wav, b"INFO", b"INAM\5\0\0\0\0d\0IeeS" + b"\xff" * 11
                                          + b"\xf7" + b"\xff" * 9)),
        # A comment chunk claiming 65,535 comments: seconds of small reads past the end through
        # the read-ahead thread (host selector 6: read mode 2).
        "aiffcomments": (3, b"FORM" + struct.pack(">I", 20) + b"AIFF" + b"COMT"
                         + struct.pack(">IH", 8, 0xFFFF) + b"\0" * 6, 6),
        "aiff24": (3, made("s.aiff", ["sox", "-n", "-r", "8000", "-c", "2", "-b", "24", os.path.join(tmp, "s.aiff"), *synth])),
        "vorbis": (5, made("s.ogg", ["sox", "-n", "-r", "8000", "-c", "1", os.path.join(tmp, "s.ogg"), *synth])),
        "opus": (7, made("s.opus", ["opusenc", "--quiet", "--comment", "TITLE=Seed", mono, os.path.join(tmp, "s.opus")])),
    }
    return seeds


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    with tempfile.TemporaryDirectory() as tmp:
        flacs = {
            "stereo16": encode(tmp, "flac", "a", 44100, 2, 0.05, ["--blocksize=1152"]),
            "mono8k": encode(tmp, "flac", "b", 8000, 1, 0.1, ["--blocksize=256"]),
            "hires24": encode(tmp, "flac", "c", 96000, 2, 0.02, ["--blocksize=576"], bits=24),
            "tagged": encode(tmp, "flac", "d", 22050, 2, 0.05, ["-T", "TITLE=Seed", "-T", "ARTIST=AXO"]),
        }
        flacs["rate1hz"] = with_flac_rate(flacs["stereo16"], 1)
        for i, (name, data) in enumerate(sorted(flacs.items())):
            write("fuzz_flac", name, bytes([i]) + data)

        mp3s = {
            "cbr44": encode(tmp, "mp3", "e", 44100, 2, 0.1, ["-b", "32"]),
            "mono8k": encode(tmp, "mp3", "f", 8000, 1, 0.3, ["-b", "8"]),
            "vbr22": encode(tmp, "mp3", "g", 22050, 2, 0.2, ["-V", "7"]),
        }
        tags = id3v2([("TIT2", "Seed"), ("TPE1", "AXO")])
        mp3s["tagged"] = tags + mp3s["cbr44"] + ape([("Title", "Seed"), ("Artist", "AXO")]) + id3v1("Seed", "AXO")
        for i, (name, data) in enumerate(sorted(mp3s.items())):
            write("fuzz_mp3_source", name, bytes([i * 3]) + data)
            write("fuzz_mp3_framing", name, data)
            write("fuzz_mp3_scan", name, data)
        write("fuzz_mp3_tags", "id3v2", tags + b"\xff\xfb\x90\x64" + b"\0" * 64)
        write("fuzz_mp3_tags", "all", mp3s["tagged"][:len(tags) + 64] + ape([("Album", "A")]) + id3v1("T", "A"))
        write("fuzz_mp3_tags", "ape", b"\0" * 32 + ape([("Title", "Seed"), ("Genre", "Jazz")]))

        for i, (name, (extension, data, *selector)) in enumerate(sorted(sndfile_seeds(tmp).items())):
            write("fuzz_sndfile", name, bytes([extension << 4 | (selector[0] if selector else i % 16)]) + data)

    write("fuzz_mp3_index_cache", "three", ridx(1700000000, 5000, [0, 417, 834]))
    write("fuzz_mp3_index_cache", "tagged", ridx(1700000000, 90000, [2048 + 417 * i for i in range(40)]))

    write("fuzz_preferences", "small", b'{\n  // sound\n  "audio_device_samplerate": 48000,\n'
          b'  "media_library_paths": ["/music", "/more"],\n  "track_repeat": true,\n'
          b'  "ebur128_reference": -23.0 /* LUFS */\n}\n')
    write("fuzz_preferences", "empty", b"{}\n")

    write("fuzz_playlist", "extended", b"#EXTM3U\r\n#EXTINF:215,Artist - Song\r\n/music/a.mp3\r\n"
          b"#EXTINF:12.7 tvg-name=\"a,b\",Live\r\nsub\\b.flac\r\n")
    write("fuzz_playlist", "latin1-urls", b"#EXTINF:60,Caf\xe9\nfile:///music/my%20song.mp3\n"
          b"#AXO-STARTED:2027-01-03T09:12:05+0100\n../c\xe9.mp3\rhttp://radio/stream\n")
    write("fuzz_ini_store", "window", b"\x01[axo]\nmain_wnd_x=10\nmain_wnd_y=-20\nMain_Wnd_W=800\n")
    write("fuzz_ini_store", "mixed", b"\x02; comment\r\n[other]\r\nmain_wnd_x=1\r\n[AXO]\r\n library_col0 = 12abc\r\n"
          b"x\r\n[axo]\r\nmain_wnd_y=5")


if __name__ == "__main__":
    main()
