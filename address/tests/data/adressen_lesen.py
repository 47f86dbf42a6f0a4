#!/usr/bin/env python3
"""Reads an address store from its byte layout alone and prints one line per
address: its match code, then for each chain kind the blocks it owns, as
"kind=block,block". Prints "FEHLER ..." for anything that breaks the layout
(order of the match codes, sequence numbers, kind letters, owner keys, block
counts). Usage: adressen_lesen.py <folder>"""
import struct
import sys

ADR_LEN, ADF_LEN = 896, 384
# Chain starts in the address record, by kind letter.
CHAINS = {"b": 697, "W": 705, "K": 709, "T": 717, "A": 725, "s": 773}
# Entries that own note chains: (entry kind, note kind, offset of the note's start in the entry).
NOTES = {"A": ("a", 311), "K": ("k", 162)}

folder = sys.argv[1]
adr = open(folder + "/STAMM___.ADR", "rb").read()
adf = open(folder + "/STAMM___.ADF", "rb").read()
last_record = struct.unpack_from("<i", adr, 0)[0]
last_block = struct.unpack_from("<i", adf, 0)[0]


def chain(start, kind, owner):
    blocks, data = [], []
    b, seq = start, 1
    while b > 1:
        if b > last_block:
            print(f"FEHLER {owner.strip()} {kind}: block {b} beyond {last_block}")
            break
        blk = adf[(b - 1) * ADF_LEN: b * ADF_LEN]
        head, nxt, s = struct.unpack_from("<iih", blk, 0)
        if s != seq:
            print(f"FEHLER {owner.strip()} {kind}: block {b} sequence {s}, expected {seq}")
        if blk[10:11].decode("cp1252") != kind:
            print(f"FEHLER {owner.strip()} {kind}: block {b} has kind {blk[10:11]!r}")
        if blk[11:21] != owner.encode("cp1252"):
            print(f"FEHLER {owner.strip()} {kind}: block {b} owned by {blk[11:21]!r}")
        if seq == 1:
            count = head
        blocks.append(b)
        data.append(blk[21:])
        b, seq = nxt, seq + 1
    if blocks and count != len(blocks):
        print(f"FEHLER {owner.strip()} {kind}: {len(blocks)} blocks, first block says {count}")
    return blocks, data


previous = b""
for r in range(3, last_record + 1):
    rec = adr[(r - 1) * ADR_LEN: r * ADR_LEN]
    match = rec[0:10]
    if match <= previous:
        print(f"FEHLER record {r}: {match!r} not after {previous!r}")
    previous = match
    owner = match.decode("cp1252")
    parts = [owner.strip()]
    for kind, offset in CHAINS.items():
        start = struct.unpack_from("<i", rec, offset)[0]
        blocks, data = chain(start, kind, owner)
        if blocks:
            parts.append(kind + "=" + ",".join(map(str, blocks)))
        if kind in NOTES:
            note_kind, at = NOTES[kind]
            for entry in data:
                note_start = struct.unpack_from("<i", entry, at)[0]
                nb, _ = chain(note_start, note_kind, owner)
                if nb:
                    parts.append(note_kind + "=" + ",".join(map(str, nb)))
    print(" ".join(parts))
