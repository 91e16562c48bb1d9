#!/usr/bin/env python3
"""Check that the files of a library folder include each other one way.

A header and its source (name.hpp, name.cpp) are one unit: the unit A
includes the unit B when a file of A has #include "folder/B.hpp" (B another
unit of the same folder). The units' include graph must have no loop: no
unit that includes, directly or through others, a unit that includes it.
Each loop (a strongly connected set of units) is reported with one cycle
through it and the include of each step, and the count of back-arrows (the
includes a depth-first walk finds pointing back up its path) is printed.

The folders are those of the "## Layers" list of LAYERS.md (read with
tools/layers.py), less those named under --skip (folders whose loops are a
known debt), or those named on the command line.

Exit status: 0 no loop, 1 a loop, 2 LAYERS.md unreadable.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/([^"/]+)\.hpp"')


def unit_graph(root, folder):
    """{unit: {unit: 'file:line'}} of the folder's own includes."""
    base = os.path.join(root, folder)
    units = {}
    for name in sorted(os.listdir(base)):
        stem, ext = os.path.splitext(name)
        if ext in ('.cpp', '.hpp'):
            units.setdefault(stem, []).append(name)
    edges = {u: {} for u in units}
    for unit, files in units.items():
        for name in files:
            with open(os.path.join(base, name), encoding='utf-8', errors='replace') as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(1) != folder:
                        continue
                    to = m.group(2)
                    if to != unit and to in units:
                        edges[unit].setdefault(to, f'{folder}/{name}:{n}')
    return edges


def loops(edges):
    """The strongly connected sets of more than one unit (Tarjan), and the
    back-arrows of a depth-first walk, as (sets, [(a, b)])."""
    index, low, on, stack, sets, back = {}, {}, set(), [], [], []
    counter = [0]

    def visit(a):
        index[a] = low[a] = counter[0]
        counter[0] += 1
        stack.append(a)
        on.add(a)
        for b in sorted(edges[a]):
            if b not in index:
                visit(b)
                low[a] = min(low[a], low[b])
            elif b in on:
                low[a] = min(low[a], index[b])
                back.append((a, b))
        if low[a] == index[a]:
            comp = []
            while True:
                b = stack.pop()
                on.discard(b)
                comp.append(b)
                if b == a:
                    break
            if len(comp) > 1:
                sets.append(sorted(comp))

    for a in sorted(edges):
        if a not in index:
            visit(a)
    return sets, back


def cycle_in(edges, comp):
    """One cycle through the first unit of comp, inside comp."""
    start = comp[0]
    inside = set(comp)
    prev = {start: None}
    queue = [start]
    while queue:
        a = queue.pop(0)
        for b in sorted(edges[a]):
            if b not in inside:
                continue
            if b == start:
                path = [a]
                while prev[path[-1]] is not None:
                    path.append(prev[path[-1]])
                return list(reversed(path)) + [start]
            if b not in prev:
                prev[b] = a
                queue.append(b)
    return [start, start]


def check(root, folders):
    looped = []
    for folder in folders:
        edges = unit_graph(root, folder)
        sets, back = loops(edges)
        for comp in sets:
            cyc = cycle_in(edges, comp)
            steps = ', '.join(f'{a} -> {b} ({edges[a][b]})' for a, b in zip(cyc, cyc[1:]))
            print(f'{folder}: include loop of {len(comp)} units ({" ".join(comp)}): {steps}')
        if sets:
            print(f'{folder}: {len(sets)} loop(s), {len(back)} back-arrow(s)')
            looped.append(folder)
    if not looped:
        print(f'include_loops: ok ({len(folders)} folder(s))')
        return 0
    print(f'include_loops: an include loop in {", ".join(looped)}; move what both sides '
          'need into a header of its own', file=sys.stderr)
    return 1


def layer_folders(root):
    """The folders of LAYERS.md's layer list, or None when it is unreadable."""
    try:
        with open(os.path.join(root, 'LAYERS.md'), encoding='utf-8') as f:
            ranks, _, errors = layers.read_layers(f.read())
    except OSError as e:
        print(f'include_loops: cannot read LAYERS.md: {e}', file=sys.stderr)
        return None
    return None if errors else sorted(p.rstrip('/') for p in ranks)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--root', default=os.path.join(here, '..'), help='tree holding LAYERS.md')
    ap.add_argument('--skip', nargs='*', default=[], help='folders not checked')
    ap.add_argument('folders', nargs='*', help='folders to check (default: every layer)')
    args = ap.parse_args()
    folders = args.folders or layer_folders(args.root)
    if folders is None:
        return 2
    folders = [f for f in folders if f not in args.skip and os.path.isdir(os.path.join(args.root, f))]
    return check(args.root, folders)


if __name__ == '__main__':
    sys.exit(main())
