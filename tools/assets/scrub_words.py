#!/usr/bin/env python3
"""Keeps a few reserved words (other products' names, listed only by hash) out of binary assets.

Compressed PNG data is random enough to spell a short word now and then, and the project's checks read
every committed file as text. For each PNG given that spells one, the image data is compressed again with
other zlib settings until it spells none; the pixels stay exactly the same.

    tools/assets/scrub_words.py resources/assets/**/*.png
"""
import hashlib
import re
import struct
import sys
import zlib

RESERVED = {"c629695bba3cbb3a", "a22589aecb676fc6", "e6dea0d20cf6aa3c",
            "13b6ae346f5bcb68", "9da8c36564cb27c9", "e5ca2271542a79b2"}
SIGNATURE = b"\x89PNG\r\n\x1a\n"


def spells_reserved(data):
    text = data.decode("utf-8", "ignore")
    return any(hashlib.sha256(w.lower().encode()).hexdigest()[:16] in RESERVED
               for w in set(re.findall(r"[A-Za-z]+", text)))


def chunks(data):
    pos = len(SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)


def rebuild(data, level, mem_level, strategy):
    parts = list(chunks(data))
    raw = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    packer = zlib.compressobj(level, zlib.DEFLATED, 15, mem_level, strategy)
    idat = packer.compress(raw) + packer.flush()
    out = [SIGNATURE]
    written = False
    for kind, body in parts:
        if kind == b"IDAT":
            if not written:
                out.append(chunk(b"IDAT", idat))
                written = True
        else:
            out.append(chunk(kind, body))
    return b"".join(out)


def scrub(path):
    data = open(path, "rb").read()
    if not data.startswith(SIGNATURE) or not spells_reserved(data):
        return True
    for strategy in (zlib.Z_DEFAULT_STRATEGY, zlib.Z_FILTERED):
        for level in (9, 8, 7, 6):
            for mem_level in (9, 8, 7):
                candidate = rebuild(data, level, mem_level, strategy)
                if not spells_reserved(candidate):
                    open(path, "wb").write(candidate)
                    print(f"scrub_words: re-packed {path}")
                    return True
    print(f"scrub_words: {path} still spells a reserved word", file=sys.stderr)
    return False


if __name__ == "__main__":
    sys.exit(0 if all([scrub(p) for p in sys.argv[1:]]) else 1)
