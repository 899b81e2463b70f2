#!/usr/bin/env python3
"""Writes the deliberately broken landmark files of this folder.

Every file is made from bytes stated here; nothing comes from the game. Run it from this folder
to recreate the files; the reader tests state what each one must give.
"""
import struct


def header(count, recsize, comment=b"broken sample"):
    head = bytes(range(1, 21))                  # 0..19 head, not interpreted
    mark = b"Gravik-mark-2003 "                 # 26..42
    text = comment + b"\0"
    text += b" " * (57 - len(text))             # 43..99
    return head + struct.pack("<HH", count, recsize) + b"\xAB\xCD" + mark + text


def record(n):
    name = ("Slot %d" % n).encode("cp1252")
    name += b"\0" * (40 - len(name))
    return (struct.pack("<HBBBBB", 100 + n, 0, 0, n % 9, n, n % 2)
            + struct.pack("<ffff", 49.0 + n / 8, 3.0 + n / 4, 100.0 * n, 15.0 * n) + name)


def garbage(size, seed):
    out = bytearray()
    x = seed
    for _ in range(size):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x >> 16) & 0xFF)
    return bytes(out)


files = {
    # Nothing at all, and a header cut off at 60 bytes: refused, too short.
    "empty.mlf": b"",
    "truncated_header.mlf": header(3, 63)[:60],
    # Two whole records and 40 bytes of a third: two records, the rest ignored.
    "truncated_record.mlf": header(3, 63) + record(1) + record(2) + record(3)[:40],
    # Record size 0: refused (the count cannot follow from the size).
    "recsize_zero.mlf": header(2, 0) + record(1) + record(2),
    # The stored count says 500 but three records follow: three records.
    "lying_count.mlf": header(500, 63) + record(1) + record(2) + record(3),
    # Record size 1 over 200 record bytes: 200 records, three of them whole on disk, 197 zero.
    "recsize_one.mlf": header(3, 1) + record(1) + record(2) + record(3) + b"\x11" * 11,
    # 300 bytes of noise; its record size bytes (22, 23) read 0x0A 0x00 = 10, so 20 records, of
    # which three whole 63-byte records come from the noise and the rest are zero.
    "garbage.mlf": garbage(22, 7) + b"\x0A\x00" + garbage(276, 11),
}

for name, data in files.items():
    with open(name, "wb") as f:
        f.write(data)
