#!/usr/bin/env python3
"""Writes the game's music: the prologue's looping BGM and the music room's songs
with their timed lyric files.

    music.py OUT_DIR        (OUT_DIR is resources/assets/music)

Every note is made by sox's synth; this script only places the notes in time,
mixes them and hands the mix back to sox for reverb and OGG encoding. The
lyric files take their character times from the same score as the melody, so
the words light up exactly on their notes.
"""

import array
import math
import os
import subprocess
import sys
import tempfile

RATE = 44100


def freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


class Synth:
    """Notes rendered by sox, cached: arpeggios repeat the same notes a lot."""

    def __init__(self):
        self.cache = {}

    def _sox(self, duration, synth_args, effects):
        cmd = ["sox", "-q", "-n", "-r", str(RATE), "-c", "1", "-b", "32", "-e", "floating-point", "-t", "raw", "-",
               "synth", "%.4f" % duration] + synth_args + effects
        out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout
        samples = array.array("f")
        samples.frombytes(out)
        return samples

    def note(self, kind, midi, duration):
        key = (kind, midi, round(duration, 4))
        if key in self.cache:
            return self.cache[key]
        f = "%.4f" % freq(midi)
        d = duration
        if kind == "pluck":
            ring = d + 1.6
            s = self._sox(ring, ["pluck", f], ["lowpass", "3200", "fade", "t", "0", "%.4f" % ring, "1.2", "gain", "-4"])
        elif kind == "pad":
            s = self._sox(d + 1.0, ["sine", f], ["fade", "q", "%.4f" % (d * 0.4), "%.4f" % (d + 1.0), "%.4f" % (d * 0.5 + 0.5),
                                                 "gain", "-9"])
            s2 = self._sox(d + 1.0, ["triangle", "%.4f" % (freq(midi) * 1.004)],
                           ["lowpass", "900", "fade", "q", "%.4f" % (d * 0.4), "%.4f" % (d + 1.0), "%.4f" % (d * 0.5 + 0.5),
                            "gain", "-15"])
            s = array.array("f", (a + b for a, b in zip(s, s2)))
        elif kind == "bass":
            s = self._sox(d + 0.3, ["sine", f], ["fade", "q", "0.02", "%.4f" % (d + 0.3), "%.4f" % min(0.6, d), "gain", "-5"])
        elif kind == "bell":
            ring = 2.4
            s = self._sox(ring, ["sine", f], ["fade", "l", "0.004", "%.4f" % ring, "%.4f" % (ring - 0.01), "gain", "-10"])
            s2 = self._sox(ring, ["sine", "%.4f" % (freq(midi) * 2.0)],
                           ["fade", "l", "0.004", "%.4f" % (ring * 0.5), "%.4f" % (ring * 0.5 - 0.01), "gain", "-22"])
            s = array.array("f", (a + (s2[i] if i < len(s2) else 0.0) for i, a in enumerate(s)))
        elif kind == "lead":
            tail = min(0.35, d * 0.5)
            s = self._sox(d + 0.05, ["triangle", f], ["lowpass", "1600", "tremolo", "5.5", "12", "fade", "q", "0.035",
                                                      "%.4f" % (d + 0.05), "%.4f" % tail, "gain", "-7"])
            s2 = self._sox(d + 0.05, ["sine", "%.4f" % (freq(midi) * 2.0)],
                           ["fade", "q", "0.035", "%.4f" % (d + 0.05), "%.4f" % tail, "gain", "-22"])
            s = array.array("f", (a + b for a, b in zip(s, s2)))
        elif kind == "shaker":
            s = self._sox(0.09, ["whitenoise"], ["gain", "-24", "highpass", "6500", "fade", "q", "0.004", "0.09", "0.08"])
        else:
            raise ValueError(kind)
        self.cache[key] = s
        return s


class Mix:
    def __init__(self, seconds):
        n = int(seconds * RATE)
        self.left = array.array("f", bytes(4 * n))
        self.right = array.array("f", bytes(4 * n))

    def add(self, samples, at, gain=1.0, pan=0.5):
        start = int(at * RATE)
        gl = gain * math.cos(pan * math.pi / 2) * 1.41421356
        gr = gain * math.sin(pan * math.pi / 2) * 1.41421356
        end = min(len(self.left), start + len(samples))
        left, right = self.left, self.right
        for i in range(start, end):
            v = samples[i - start]
            left[i] += v * gl
            right[i] += v * gr

    def write_raw(self, path):
        # sox clips floats beyond full scale on reading, so leave headroom here;
        # the encoder normalises again after the reverb.
        peak = max(max(map(abs, self.left)), max(map(abs, self.right)), 1e-9)
        k = 0.35 / peak
        inter = array.array("f", bytes(8 * len(self.left)))
        inter[0::2] = array.array("f", (v * k for v in self.left))
        inter[1::2] = array.array("f", (v * k for v in self.right))
        with open(path, "wb") as f:
            inter.tofile(f)


def encode(raw, out, effects, trim=None):
    cmd = ["sox", "-q", "-t", "raw", "-r", str(RATE), "-c", "2", "-b", "32", "-e", "floating-point", raw, "-C", "3", out]
    cmd += effects
    if trim:
        cmd += ["trim", "%.4f" % trim[0], "%.4f" % trim[1]]
    subprocess.run(cmd, check=True)


# Chords as MIDI notes, bass first.
CHORDS = {
    "C": [48, 55, 60, 64, 67], "Csus2": [48, 55, 60, 62, 67], "Dm": [50, 57, 62, 65, 69], "Dm7": [50, 57, 60, 65, 69],
    "Em": [52, 59, 64, 67, 71], "Em7": [52, 59, 62, 67, 71], "F": [53, 60, 65, 69, 72], "Fmaj7": [53, 60, 64, 69, 72],
    "G": [55, 62, 67, 71, 74], "Gsus4": [55, 62, 67, 72, 74], "Am": [57, 64, 69, 72, 76], "Am7": [57, 64, 67, 72, 76],
    "Bb": [46, 53, 58, 62, 65], "Bm": [47, 54, 59, 62, 66], "D": [50, 57, 62, 66, 69], "D/F#": [54, 57, 62, 66, 69],
    "C/E": [52, 55, 60, 64, 67],
}

ARPEGGIO = [0, 1, 2, 3, 4, 3, 2, 1]  # eighth notes through the chord's tones


def accompany(mix, synth, chords, start, beat, shaker=False, bells=None):
    """One chord a bar: a plucked arpeggio, a soft pad and a bass note."""
    bar = 4 * beat
    for i, name in enumerate(chords):
        t0 = start + i * bar
        tones = CHORDS[name]
        for k, step in enumerate(ARPEGGIO):
            midi = tones[step] + (12 if step >= 3 else 0)
            mix.add(synth.note("pluck", midi, beat * 0.5), t0 + k * beat * 0.5, 0.42 + (0.08 if k == 0 else 0.0),
                    0.3 + 0.4 * (step / 4.0))
        for j, midi in enumerate(tones[1:4]):
            mix.add(synth.note("pad", midi, bar), t0, 0.55, 0.25 + 0.25 * j)
        mix.add(synth.note("bass", tones[0] - 12, beat * 1.8), t0, 0.9)
        mix.add(synth.note("bass", tones[0] - 12, beat * 1.6), t0 + 2 * beat, 0.6)
        if shaker:
            for k in range(4):
                mix.add(synth.note("shaker", 0, 0.09), t0 + (k + 0.5) * beat, 0.8 if k % 2 else 0.5, 0.65)
        if bells:
            for offset, midi in bells[i % len(bells)]:
                mix.add(synth.note("bell", midi, 2.4), t0 + offset * beat, 0.5, 0.7)


def prologue_bgm(out_dir, synth):
    """星夜序曲: eight bars that loop without a seam.

    Two passes are mixed and the reverb runs over both; the second pass is kept,
    so its start already holds the ringing of the first pass's last bar, exactly
    as it will when the file starts over."""
    beat = 60.0 / 80
    chords = ["Fmaj7", "Em7", "Dm7", "Gsus4", "Fmaj7", "Em7", "Am7", "G"]
    bells = [[(0, 84), (1.5, 81), (3, 79)], [(0.5, 83), (2, 79)], [(0, 81), (1.5, 77), (3, 76)], [(1, 79), (2.5, 74)],
             [(0, 84), (1.5, 88), (3, 86)], [(0.5, 83), (2, 86)], [(0, 84), (1, 83), (2, 79)], [(1, 79), (2.5, 83)]]
    loop = len(chords) * 4 * beat
    mix = Mix(loop * 2 + 4)
    for p in range(2):
        accompany(mix, synth, chords, p * loop, beat, bells=bells)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "mix.raw")
        mix.write_raw(raw)
        encode(raw, os.path.join(out_dir, "星夜序曲.ogg"), ["reverb", "50", "40", "90", "100", "12", "-3", "gain", "-n", "-4"],
               trim=(loop, loop))
    print("wrote %s (%.1f s loop)" % (os.path.join(out_dir, "星夜序曲.ogg"), loop))


def lrc_time(t):
    m = int(t // 60)
    return "%02d:%05.2f" % (m, t - 60 * m)


def song(out_dir, synth, artist, title, bpm, intro, outro, lines, shaker_from):
    """A song: an intro, one melody line over two bars per lyric line, an outro.

    lines: (chords of its two bars, [(character, midi, beats), ...])"""
    beat = 60.0 / bpm
    bar = 4 * beat
    bars = len(intro) + 2 * len(lines) + len(outro)
    length = bars * bar + 3.0
    mix = Mix(length)
    accompany(mix, synth, intro, 0, beat)
    lrc = ["[ti:%s]" % title, "[ar:%s]" % artist]
    t = len(intro) * bar
    for n, (chords, notes) in enumerate(lines):
        accompany(mix, synth, chords, t, beat, shaker=n >= shaker_from)
        assert abs(sum(b for _, _, b in notes) - 8) < 1e-6, notes
        parts = []
        at = t
        for ch, midi, beats in notes:
            mix.add(synth.note("lead", midi, beats * beat * 0.95), at, 0.75, 0.5)
            parts.append("<%s>%s" % (lrc_time(at), ch))
            at += beats * beat
        # The line shows a moment before its first word is sung.
        lrc.append("[%s]%s" % (lrc_time(max(0.0, t - 0.25)), "".join(parts)))
        t += 2 * bar
    accompany(mix, synth, outro, t, beat)
    end = t + len(outro) * bar
    mix.add(synth.note("bell", CHORDS[outro[-1]][2] + 12, 2.4), end, 0.6, 0.6)
    name = "%s - %s" % (artist, title)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "mix.raw")
        mix.write_raw(raw)
        encode(raw, os.path.join(out_dir, name + ".ogg"),
               ["reverb", "45", "45", "85", "100", "8", "-4", "gain", "-n", "-3", "fade", "q", "0.3", "%.2f" % (length - 0.1), "2.5"])
    lyrics_dir = os.path.join(out_dir, "lyrics")
    os.makedirs(lyrics_dir, exist_ok=True)
    with open(os.path.join(lyrics_dir, name + ".lrc"), "w", encoding="utf-8") as f:
        f.write("\n".join(lrc) + "\n")
    print("wrote %s.ogg and its lyrics (%.1f s)" % (os.path.join(out_dir, name), length))


def notes(chars, melody):
    """Pairs each character with its (midi, beats)."""
    assert len(chars) == len(melody), (chars, melody)
    return [(c, m, b) for c, (m, b) in zip(chars, melody)]


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "resources/assets/music"
    os.makedirs(out_dir, exist_ok=True)
    synth = Synth()
    prologue_bgm(out_dir, synth)

    # F major, 84 beats a minute.
    A4, G4, F4, E4, C5, D5, E5, Bb4 = 69, 67, 65, 64, 72, 74, 76, 70
    song(out_dir, synth, "星野工作室", "星夜絮语", 84, ["F", "C"], ["Bb", "F"], [
        (["F", "C"], notes("晚风轻轻吹过街角", [(A4, 1), (G4, .5), (A4, .5), (C5, 1), (A4, 1), (G4, 1), (F4, 1), (G4, 2)])),
        (["Dm", "Bb"], notes("路灯把影子拉长", [(F4, 1), (A4, 1), (D5, 1), (C5, 1), (Bb4, 1), (A4, 1), (F4, 2)])),
        (["F", "C"], notes("我抬头数着星光", [(C5, .5), (C5, .5), (D5, 1), (C5, 1), (A4, 1), (G4, 1), (A4, 3)])),
        (["Bb", "C"], notes("心事悄悄地发亮", [(Bb4, 1), (A4, 1), (G4, 1), (A4, 1), (G4, 1), (E4, 1), (G4, 2)])),
        (["Bb", "C"], notes("星夜里的絮语", [(D5, 1.5), (C5, .5), (Bb4, 1), (A4, 1), (C5, 2), (G4, 2)])),
        (["Am", "Dm"], notes("说给远方的你听", [(A4, 1), (C5, 1), (E5, 1.5), (D5, .5), (C5, 1), (D5, 1), (A4, 2)])),
        (["Bb", "C"], notes("银河落进眼底", [(D5, 1.5), (C5, .5), (Bb4, 1), (A4, 1), (G4, 1), (C5, 3)])),
        (["F", "F"], notes("是我们的约定", [(A4, 1), (G4, 1), (F4, 1), (G4, 1), (A4, 1), (F4, 3)])),
    ], shaker_from=4)

    # G major, 76 beats a minute.
    D4, E4, Fs4, G4, A4, B4, C5, D5, E5 = 62, 64, 66, 67, 69, 71, 72, 74, 76
    song(out_dir, synth, "星野工作室", "天台之约", 76, ["G", "D/F#"], ["C", "G"], [
        (["G", "D"], notes("推开那扇旧铁门", [(D4, .5), (G4, .5), (G4, 1), (A4, 1), (B4, 1), (B4, 1), (A4, 3)])),
        (["Em", "C"], notes("风里有夏天的味道", [(B4, 1), (A4, .5), (G4, .5), (E4, 1), (G4, 1), (A4, 1), (G4, 1), (E4, 2)])),
        (["G", "D"], notes("你指着最亮的那颗", [(D4, .5), (G4, .5), (A4, 1), (B4, 1), (D5, 1), (C5, 1), (B4, 1), (A4, 2)])),
        (["C", "D"], notes("说它会记得我们", [(G4, 1), (E4, 1), (G4, 1), (A4, 1), (B4, 1), (A4, 1), (Fs4, 2)])),
        (["C", "D"], notes("天台上的约定", [(E5, 1.5), (D5, .5), (C5, 1), (B4, 1), (A4, 1), (D5, 3)])),
        (["Bm", "Em"], notes("写在星空里", [(B4, 1), (A4, 1), (B4, 2), (D5, 1), (B4, 3)])),
        (["C", "D"], notes("就算时光走远", [(E5, 1), (D5, 1), (C5, 1), (B4, 1), (A4, 1), (D5, 3)])),
        (["G", "G"], notes("也不会忘记", [(B4, 1), (A4, 1), (G4, 2), (A4, 2), (G4, 2)])),
    ], shaker_from=4)


if __name__ == "__main__":
    main()
