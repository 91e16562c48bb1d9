#!/usr/bin/env python3
"""Check that the library's folders include only their own layer or lower ones.

The layer order and the allowed exceptions are read from LAYERS.md at the
root of the tree:

  * "## Layers": a numbered list, lowest layer first.  Each item starts with
    the paths of that layer in backticks, separated by spaces: a folder
    (`eos/`) or single files of a folder (`flash/flash.cpp`); a stem without
    an extension (`flash/flash.*`) stands for the header and the source of
    one routine family.  The most specific entry wins, so a folder may give
    some of its files to a higher layer.
  * "## Seams" and "## To remove": bullet items of the form
    `from/file.cpp` -> `to/header.hpp`: reason.  An upward include listed
    there is allowed (a seam is kept on purpose; "to remove" is a debt).

Every .cpp and .hpp file under the layer folders is read; each line
#include "folder/..." whose target lies in a higher layer, and that is not
listed, is reported as file:line.  Tests, benchmarks, tools and examples
sit above the library and may include any folder, so they are not read.
Listed exceptions that no longer occur are reported as warnings.

Exit status: 0 clean, 1 forbidden includes, 2 LAYERS.md unreadable.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/([^"]+)"')
PATHS = re.compile(r'`([^`]+)`')
EXCEPTION = re.compile(r'^\s*[-*]\s*`([^`]+)`\s*(?:->|→)\s*`([^`]+)`')
ITEM = re.compile(r'^\s*\d+\.\s')


def read_layers(text):
    """Return ({path pattern: layer rank}, {(from, to): section}, errors)."""
    ranks = {}
    allowed = {}
    errors = []
    section = None
    rank = 0
    for n, line in enumerate(text.splitlines(), 1):
        if line.startswith('## '):
            section = line[3:].strip().lower()
            continue
        if section == 'layers' and ITEM.match(line):
            rank += 1
            head = line.split('—')[0].split(' - ')[0]
            paths = [p for chunk in PATHS.findall(head) for p in chunk.split()]
            if not paths:
                errors.append(f'LAYERS.md:{n}: layer item names no path')
            for p in paths:
                if p in ranks:
                    errors.append(f'LAYERS.md:{n}: {p} is in two layers')
                ranks[p] = rank
        elif section in ('seams', 'to remove'):
            m = EXCEPTION.match(line)
            if m:
                allowed[(m.group(1), m.group(2))] = section
    if not ranks:
        errors.append('LAYERS.md: no "## Layers" list found')
    return ranks, allowed, errors


def rank_of(path, ranks):
    """Rank of a file path 'folder/name.ext' (None when outside every layer)."""
    stem = path.rsplit('.', 1)[0]
    for key in (path, stem + '.*', path.split('/', 1)[0] + '/'):
        if key in ranks:
            return ranks[key]
    return None


def check(root):
    try:
        with open(os.path.join(root, 'LAYERS.md'), encoding='utf-8') as f:
            ranks, allowed, errors = read_layers(f.read())
    except OSError as e:
        print(f'layers: cannot read LAYERS.md: {e}', file=sys.stderr)
        return 2
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        return 2
    folders = sorted({p.split('/', 1)[0] for p in ranks})
    bad = []
    seen = set()
    for folder in folders:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.hpp')):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, '/')
                own = rank_of(rel, ranks)
                with open(full, encoding='utf-8', errors='replace') as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = f'{m.group(1)}/{m.group(2)}'
                        to = rank_of(target, ranks)
                        if to is None or own is None or to <= own:
                            continue
                        if (rel, target) in allowed:
                            seen.add((rel, target))
                            continue
                        bad.append(f'{rel}:{n}: upward include of "{target}" '
                                   f'(layer {own} includes layer {to})')
    for key, section in sorted(allowed.items()):
        if key not in seen:
            print(f'layers: warning: "{key[0]} -> {key[1]}" is listed under '
                  f'"{section}" but no longer occurs', file=sys.stderr)
    for b in bad:
        print(b)
    if bad:
        print(f'layers: {len(bad)} upward include(s) not listed in LAYERS.md; '
              'call the higher layer through a hook instead', file=sys.stderr)
        return 1
    print(f'layers: ok ({len(seen)} listed exception(s))')
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--root', default=os.path.join(os.path.dirname(
        os.path.abspath(__file__)), '..'), help='tree holding LAYERS.md')
    return check(ap.parse_args().root)


if __name__ == '__main__':
    sys.exit(main())
