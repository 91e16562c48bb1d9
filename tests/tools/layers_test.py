#!/usr/bin/env python3
"""Test of tools/layers.py on small planted trees: a clean tree passes, an
upward include fails naming its file and line, a listed one passes unless it
closes a cycle among the folders, two folders of one layer that include each
other fail, and a broken LAYERS.md (no order, a path in two layers, a layer
item naming a file) is an error of its own."""
import os
import subprocess
import sys
import tempfile

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'layers.py')

LAYERS = """# Layers
## Layers
1. `base/` — bottom
2. `mid/ side/` — middle, two folders
3. `top/` — top
## Seams
{seams}
## To remove
{debts}
"""

CLEAN = {
    'base/a.hpp': '#pragma once\n',
    'base/a.cpp': '#include "base/a.hpp"\n',
    'mid/m.hpp': '#pragma once\n#include "base/a.hpp"\n',
    'mid/m.cpp': '#include "mid/m.hpp"\n#include "base/a.hpp"\n',
    'side/s.cpp': '#include "mid/m.hpp"\n',
    'top/t.cpp': '#include "mid/m.hpp"\n#include "base/a.hpp"\n',
    'tests/base/t.cpp': '#include "top/t.hpp"\n',  # tests are not checked
}


def run(files, seams='', debts='', layers=LAYERS):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)
        with open(os.path.join(root, 'LAYERS.md'), 'w') as f:
            f.write(layers.format(seams=seams, debts=debts))
        p = subprocess.run([sys.executable, TOOL, '--root', root], capture_output=True, text=True)
        return p.returncode, p.stdout, p.stderr


def main():
    failures = []

    def expect(name, got, want):
        if got != want:
            failures.append(f'{name}: got {got!r}, want {want!r}')

    # (name, extra files, seams, debts, status, text the output must hold)
    cases = [
        ('clean tree', {}, '', '', 0, 'layers: ok'),
        ('upward include', {'base/a.cpp': '#include "base/a.hpp"\n\n#include "mid/m.hpp"\n'},
         '', '', 1, 'base/a.cpp:3: upward include of "mid/m.hpp"'),
        ('two folders of one layer in a cycle', {'mid/m.cpp': '#include "side/s.hpp"\n'},
         '', '', 1, 'folder cycle: mid -> side (mid/m.cpp:1), side -> mid (side/s.cpp:1)'),
        ('header including upward', {'mid/m.hpp': '#pragma once\n#include "top/t.hpp"\n'},
         '', '', 1, 'mid/m.hpp:2:'),
        ('listed seam', {'base/a.cpp': '#include "top/t.hpp"\n', 'top/t.cpp': ''},
         '- `base/a.cpp` -> `top/t.hpp`: why', '', 0, 'layers: ok (1 listed'),
        ('a listed seam closing a cycle', {'base/a.cpp': '#include "top/t.hpp"\n'},
         '- `base/a.cpp` -> `top/t.hpp`: why', '', 1, 'folder cycle: base -> top (base/a.cpp:1)'),
        ('listed debt', {'base/a.cpp': '#include "top/t.hpp"\n', 'top/t.cpp': ''},
         '', '- `base/a.cpp` -> `top/t.hpp`', 0, 'layers: ok (1 listed'),
        ('a listing covers only its own pair', {'base/a.cpp': '#include "top/t.hpp"\n#include "mid/m.hpp"\n'},
         '', '- `base/a.cpp` -> `top/t.hpp`', 1, 'base/a.cpp:2: upward include of "mid/m.hpp"'),
    ]
    for name, extra, seams, debts, status, text in cases:
        files = dict(CLEAN)
        files.update(extra)
        rc, out, err = run(files, seams, debts)
        expect(name + ' status', rc, status)
        expect(name + ' output', text in out + err, True)

    # A stale listing is a warning, not a failure.
    rc, out, err = run(CLEAN, '', '- `base/a.cpp` -> `top/t.hpp`')
    expect('stale listing status', rc, 0)
    expect('stale listing warned', 'no longer occurs' in err, True)

    # A LAYERS.md without the order, or with a path in two layers, is an error.
    rc, _, _ = run(CLEAN, layers='# nothing\n{seams}{debts}')
    expect('no order', rc, 2)
    rc, _, err = run(CLEAN, layers=LAYERS.replace('3. `top/`', '3. `top/ base/`'))
    expect('path in two layers', rc, 2)
    rc, _, err = run(CLEAN, layers=LAYERS.replace('3. `top/`', '3. `top/ mid/m.*`'))
    expect('a layer item naming a file', rc, 2)
    expect('a layer item naming a file: said', 'is not a folder' in err, True)

    for f in failures:
        print(f)
    print(f'layers_test: {len(failures)} failure(s)')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
