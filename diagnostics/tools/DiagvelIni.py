#!/usr/bin/env python3
"""Writes the diagnostics control file Diagvel.ini of this installation.

    DiagvelIni.py <bin folder> <output file>

The product is Korvane with the registry root and folder keys that its
set-up writes, and one component entry per program and shared library of
the bin folder that carries the build's version note (the ELF note "Custra",
type 1: MS, LS, flags). Entries name the installed file by its name in the
program folder (location 1, the Exe folder that the set-up fills), so the
report lists what is installed there: libraries as DLL entries,
registrable when the note marks them as registering themselves, programs as
ASM entries (compared with their version like a library, never
registered). The file is ANSI (Windows-1252) with CR LF lines and written
only when its content changed.
"""
import os
import struct
import sys


def version_note(path):
    """(ms, ls, flags) of the file's version note, or None."""
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return None
    if len(data) < 64 or data[:4] != b'\x7fELF':
        return None
    wide = data[4] == 2
    end = '<' if data[5] == 1 else '>'

    def notes(offset, size):
        pos = offset
        while pos + 12 <= offset + size and pos + 12 <= len(data):
            namesz, descsz, ntype = struct.unpack_from(end + 'III', data, pos)
            name_at = pos + 12
            desc_at = name_at + ((namesz + 3) & ~3)
            name = data[name_at:name_at + namesz]
            if ntype == 1 and name == b'Custra\0' and descsz >= 12 and desc_at + 12 <= len(data):
                return struct.unpack_from(end + 'III', data, desc_at)
            pos = desc_at + ((descsz + 3) & ~3)
        return None

    if wide:
        shoff, = struct.unpack_from(end + 'Q', data, 0x28)
        shentsize, shnum = struct.unpack_from(end + 'HH', data, 0x3A)
        phoff, = struct.unpack_from(end + 'Q', data, 0x20)
        phentsize, phnum = struct.unpack_from(end + 'HH', data, 0x36)
    else:
        shoff, = struct.unpack_from(end + 'I', data, 0x20)
        shentsize, shnum = struct.unpack_from(end + 'HH', data, 0x2E)
        phoff, = struct.unpack_from(end + 'I', data, 0x1C)
        phentsize, phnum = struct.unpack_from(end + 'HH', data, 0x2A)
    for i in range(shnum):
        at = shoff + i * shentsize
        if at + shentsize > len(data):
            break
        stype, = struct.unpack_from(end + 'I', data, at + 4)
        if stype != 7:
            continue
        if wide:
            offset, size = struct.unpack_from(end + 'QQ', data, at + 0x18)
        else:
            offset, size = struct.unpack_from(end + 'II', data, at + 0x10)
        found = notes(offset, size)
        if found:
            return found
    for i in range(phnum):
        at = phoff + i * phentsize
        if at + phentsize > len(data):
            break
        ptype, = struct.unpack_from(end + 'I', data, at)
        if ptype != 4:
            continue
        if wide:
            offset, = struct.unpack_from(end + 'Q', data, at + 8)
            size, = struct.unpack_from(end + 'Q', data, at + 32)
        else:
            offset, = struct.unpack_from(end + 'I', data, at + 4)
            size, = struct.unpack_from(end + 'I', data, at + 16)
        found = notes(offset, size)
        if found:
            return found
    return None


def main():
    folder, output = sys.argv[1], sys.argv[2]
    entries = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(os.path.abspath(folder), name)
        if not os.path.isfile(path) or name.endswith('_tests') or name.startswith('bench_'):
            continue
        note = version_note(path)
        if not note:
            continue
        ms, ls, flags = note
        version = '%d.%d.%d.%d' % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        library = name.endswith('.so') or '.so.' in name
        registrable = 'TRUE' if library and flags & 1 else 'FALSE'
        entries.append('%s|%s|%s|%s|1' % (name, version, registrable, 'DLL' if library else 'ASM'))
    lines = [
        '; Diagnostics control file of this installation, written by the build.',
        '[Products]',
        'ProductList=Korvane',
        '',
        '; The hot line of the diagnostics program\'s mails and report title.',
        '[Hotline]',
        'HotlineFaxNumber=',
        'HotlineMailName=Custra Hotline',
        'HotlineMailAddress=SMTP:hotline@custra.de',
        '',
        '[Korvane]',
        'EXEName=Korvane',
        'RegRoot=HKEY_CURRENT_USER',
        'RegRootDirectory=Software\\ING. ZELM - Die Quillmarode GmbH\\',
        'glExePfDirectory=Zelm Custra\\4.0',
        'glPrjPfDirectory=Zelm Custra\\4.0',
        'glTmpDirectory=Common',
        'glStammDirectory=Zelm Custra\\4.0',
        'RegRootBoth=1',
        'SetupGUID=',
        'SetupType=0',
        'HasPPErrorLog=1',
        'SupportsNovalink=1',
        'SupportsTracing=1',
        'SupportsProductConfiguration=1',
        'NumFiles=%d' % len(entries),
    ]
    lines += ['File%03d=%s' % (i + 1, e) for i, e in enumerate(entries)]
    content = ('\r\n'.join(lines) + '\r\n').encode('cp1252', errors='replace')
    try:
        with open(output, 'rb') as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(output + '.tmp', 'wb') as f:
        f.write(content)
    os.replace(output + '.tmp', output)


if __name__ == '__main__':
    main()
