#!/usr/bin/env python3
"""Prints the compile units that took longest in a Ninja build.

Usage: tools/compile_times.py [BUILD_DIR ...] [--top N]

Reads BUILD_DIR/.ninja_log (default: build/release and build/asan, those
that exist) and prints the N slowest object files (default 15) with their
seconds, then the total compile time of each build split into tests,
benchmarks and the rest. Run it after a build, before adding a test file
that may be slow to compile."""
import os
import sys


def read_log(path):
    """Last recorded duration (s) of each output of a .ninja_log (v5)."""
    last = {}
    with open(path) as f:
        for line in f:
            if line.startswith('#'):
                continue
            parts = line.rstrip('\n').split('\t')
            if len(parts) < 4:
                continue
            start, end, _, out = parts[:4]
            last[out] = (int(end) - int(start)) / 1000.0
    return last


def kind(out):
    if '/test_' in out or 'tests/' in out or 'tvx_test_pch' in out:
        return 'tests'
    if '/bench_' in out or 'bench/' in out:
        return 'benchmarks'
    return 'library and tools'


def main(argv):
    top = 15
    dirs = []
    i = 0
    while i < len(argv):
        if argv[i] == '--top' and i + 1 < len(argv):
            top = int(argv[i + 1])
            i += 2
            continue
        dirs.append(argv[i])
        i += 1
    if not dirs:
        dirs = [d for d in ('build/release', 'build/asan') if os.path.isdir(d)]
    status = 0
    for d in dirs:
        log = os.path.join(d, '.ninja_log')
        if not os.path.isfile(log):
            print(f'{d}: no .ninja_log (build it first)', file=sys.stderr)
            status = 1
            continue
        times = read_log(log)
        objs = {o: t for o, t in times.items() if o.endswith('.o') or o.endswith('.gch')}
        print(f'== {d}: {len(objs)} compile units, {sum(objs.values()) / 60:.1f} compile-minutes')
        for o, t in sorted(objs.items(), key=lambda kv: -kv[1])[:top]:
            print(f'{t:8.1f} s  {o}')
        split = {}
        for o, t in objs.items():
            split[kind(o)] = split.get(kind(o), 0.0) + t
        print('   ' + ', '.join(f'{k} {v / 60:.1f} min' for k, v in sorted(split.items())))
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
