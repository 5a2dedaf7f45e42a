"""One beep of the program through OpenAL Soft, recorded sample-exact by its wave driver and
analysed.

The listener must get about 0.2 s of a 783.99 Hz triangle tone followed by silence, with no
gap or jump where the 4,096-frame blocks join.
"""
import cmath
import math
import os
import struct
import sys
import tempfile

from xsession import TEST_APP_EXE, XSession, wait_exit

TONE_HZ = 783.99
RATE = 44100


def record_beep(workdir):
    wav = os.path.join(workdir, "out.wav")
    conf = os.path.join(workdir, "alsoft.conf")
    with open(conf, "w") as f:
        f.write("[general]\ndrivers=wave\noutput-limiter=false\nsample-type=int16\n"
                "frequency=44100\nchannels=stereo\ndither=false\n"
                f"[wave]\nfile={wav}\n")
    with XSession() as x:
        program = x.start_program([TEST_APP_EXE, "beep_once"], ALSOFT_DRIVERS="wave",
                                  ALSOFT_CONF=conf)
        code = wait_exit(program, 20)
        assert code == 0, f"exit code {code}: {program.stderr.read() if code is not None else ''}"
    return wav


def read_wav(path):
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE"
    assert struct.unpack("<I", data[4:8])[0] == len(data) - 8, "unfinished WAV header"
    pos = 12
    channels = None
    while pos < len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            channels, rate = struct.unpack("<HI", body[2:8])
            bits = struct.unpack("<H", body[14:16])[0]
            assert (channels, rate, bits) == (2, RATE, 16), (channels, rate, bits)
        if chunk == b"data":
            samples = struct.unpack(f"<{size // 2}h", body)
            return samples[0::2], samples[1::2]
        pos += 8 + size
    raise AssertionError("no data chunk")


def dominant_frequency(x):
    def power(f):
        w = -2j * math.pi * f / RATE
        return abs(sum(v * cmath.exp(w * n) for n, v in enumerate(x)))

    best = max(range(400, 1600, 2), key=power)
    for step in (0.2, 0.02):
        lo = best - 10 * step
        best = max((lo + i * step for i in range(21)), key=power)
    return best


def main():
    with tempfile.TemporaryDirectory() as workdir:
        left, right = read_wav(record_beep(workdir))
    assert left == right, "the beep is the same on both channels"

    sounding = [i for i, v in enumerate(left) if v != 0]
    assert sounding, "nothing was played"
    first, last = sounding[0], sounding[-1]
    tone = left[first - 1:last + 1]  # the tone starts with a zero sample
    seconds = len(tone) / RATE
    print(f"tone of {len(tone)} frames ({seconds:.4f} s) from frame {first - 1}")
    assert tone[:3] == (0, 2329, 4659), tone[:3]
    assert len(tone) == 8776, len(tone)
    assert len(left) - last > RATE // 5, "the tone is followed by silence"

    # No clicks: a triangle moves at most one step per frame and never rests on zero, so a gap
    # or a jump at a block join shows up here.
    jump = max(abs(b - a) for a, b in zip(tone, tone[1:]))
    assert jump <= 2331, f"jump of {jump} inside the tone"
    rests = [i for i in range(len(tone) - 1) if tone[i] == 0 and tone[i + 1] == 0]
    assert not rests, f"silent frames inside the tone at {rests[:5]}"

    f = dominant_frequency(tone)
    print(f"dominant frequency {f:.2f} Hz")
    assert abs(f - TONE_HZ) <= 2, f


if __name__ == "__main__":
    try:
        main()
    except AssertionError as e:
        print(f"FAILED: {e}", file=sys.stderr)
        sys.exit(1)
    print("ok")
