#!/usr/bin/env python3
"""Writes a one-second 440 Hz stereo sine as 16-bit WAV: the source the packaging checks encode to
FLAC and MP3 with Debian's encoders. Usage: write_fixtures.py <output.wav>"""
import math
import struct
import sys
import wave

RATE = 44100
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(RATE)
    frames = bytearray()
    for i in range(RATE):
        value = round(12000 * math.sin(2 * math.pi * 440 * i / RATE))
        frames += struct.pack("<hh", value, value)
    out.writeframes(bytes(frames))
