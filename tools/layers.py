#!/usr/bin/env python3
"""Check that the library's folders include only their own layer or lower ones.

The layer order and the allowed exceptions are read from LAYERS.md at the
root of the tree:

  * "## Layers": a numbered list, lowest layer first.  Each item starts with
    the folders of that layer in backticks (`eos/`), separated by spaces.  A
    folder is one layer whole: an item that names a file is an error.
  * "## Seams" and "## To remove": bullet items of the form
    `from/file.cpp` -> `to/header.hpp`: reason.  An upward include listed
    there is allowed (a seam is kept on purpose; "to remove" is a debt).

Every .cpp and .hpp file under the layer folders is read; each line
#include "folder/..." whose folder lies in a higher layer, and that is not
listed, is reported as file:line.  The folders' include graph (every
include between two folders, listed ones too) must have no cycle: a cycle is
reported with the folders on it and one include of each step.  Tests,
benchmarks, tools and examples sit above the library and may include any
folder, so they are not read.  Listed exceptions that no longer occur are
reported as warnings.

Exit status: 0 clean, 1 forbidden includes or a cycle, 2 LAYERS.md unreadable.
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
                if not p.endswith('/') or p.count('/') != 1:
                    errors.append(f'LAYERS.md:{n}: {p} is not a folder: each folder is one layer')
                    continue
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
    return ranks.get(path.split('/', 1)[0] + '/')


def find_cycle(edges):
    """One cycle of the folder graph {folder: {folder: where}} as a list of
    folders (first repeated last), or None."""
    state = {}
    stack = []

    def visit(a):
        state[a] = 1
        stack.append(a)
        for b in sorted(edges.get(a, {})):
            if state.get(b) == 1:
                return stack[stack.index(b):] + [b]
            if b not in state:
                found = visit(b)
                if found:
                    return found
        stack.pop()
        state[a] = 2
        return None

    for a in sorted(edges):
        if a not in state:
            found = visit(a)
            if found:
                return found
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
    edges = {}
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
                        here, there = rel.split('/', 1)[0], m.group(1)
                        if to is not None and own is not None and here != there:
                            edges.setdefault(here, {}).setdefault(there, f'{rel}:{n}')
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
    cycle = find_cycle(edges)
    if cycle:
        steps = ', '.join(f'{a} -> {b} ({edges[a][b]})' for a, b in zip(cycle, cycle[1:]))
        bad.append(f'folder cycle: {steps}')
    for b in bad:
        print(b)
    if cycle:
        print('layers: the folders include each other in a cycle; each folder '
              'is one layer', file=sys.stderr)
        return 1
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
