#!/usr/bin/env python3
"""Writes the C and C++ sources that the front end's tests hold as string
literals, one file each, as seeds for the type checker's fuzz targets.

    fuzz/test_sources.py OUTPUT_FOLDER TEST_FILE...

Adjacent literals are joined as the compiler joins them; a text counts as a
source when it holds a semicolon or a brace."""
import re
import sys
from pathlib import Path

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
BETWEEN = re.compile(r'(?:\s|//[^\n]*\n)*')
ESCAPES = {'n': '\n', 't': '\t', 'r': '\r', '0': '\0', '\\': '\\', '"': '"', "'": "'",
           'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v', '?': '?'}


def decode(body):
    out, i = [], 0
    while i < len(body):
        if body[i] == '\\' and i + 1 < len(body):
            esc = body[i + 1]
            if esc == 'x':
                digits = re.match(r'[0-9A-Fa-f]+', body[i + 2:]).group(0)
                out.append(chr(int(digits, 16)))
                i += 2 + len(digits)
                continue
            if esc in '01234567':
                digits = re.match(r'[0-7]{1,3}', body[i + 1:]).group(0)
                out.append(chr(int(digits, 8)))
                i += 1 + len(digits)
                continue
            out.append(ESCAPES.get(esc, esc))
            i += 2
        else:
            out.append(body[i])
            i += 1
    return ''.join(out)


def joined_literals(text):
    at = 0
    while True:
        m = LITERAL.search(text, at)
        if not m:
            return
        parts = [m.group(1)]
        at = m.end()
        while True:
            gap = BETWEEN.match(text, at)
            nxt = LITERAL.match(text, gap.end())
            if not nxt:
                break
            parts.append(nxt.group(1))
            at = nxt.end()
        yield decode(''.join(parts))


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    seen = set()
    for test_file in sys.argv[2:]:
        path = Path(test_file)
        for source in joined_literals(path.read_text(encoding='utf-8', errors='replace')):
            if (';' in source or '{' in source) and source not in seen:
                seen.add(source)
                name = f'test-{path.stem}-{len(seen)}.cc'
                (out / name).write_bytes(source.encode('latin-1', errors='replace'))
    print(f'{len(seen)} sources from {len(sys.argv) - 2} test files')


main()
