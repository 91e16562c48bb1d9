#!/usr/bin/env python3
"""Test of tools/include_loops.py on small planted trees: a folder whose
units include each other one way passes; a header/source pair that closes a
loop through another unit (the source includes what includes the header)
fails, naming the units of the loop and one include of each step; a loop
through three units is found; includes of other folders and of a unit's own
header are no loop; a folder named under --skip is not read."""
import os
import subprocess
import sys
import tempfile

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools',
                    'include_loops.py')

LAYERS = """# Layers
## Layers
1. `base/` — bottom
2. `top/` — top
"""

CLEAN = {
    'base/a.hpp': '#pragma once\n',
    'base/a.cpp': '#include "base/a.hpp"\n',
    'base/b.hpp': '#pragma once\n#include "base/a.hpp"\n',
    'base/b.cpp': '#include "base/b.hpp"\n#include "base/a.hpp"\n',
    'top/t.hpp': '#pragma once\n#include "base/b.hpp"\n',
    'top/t.cpp': '#include "top/t.hpp"\n#include "base/a.hpp"\n',
}


def run(files, *args):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, 'LAYERS.md'), 'w', encoding='utf-8') as f:
            f.write(LAYERS)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        r = subprocess.run([sys.executable, TOOL, '--root', root, *args],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


def check(cond, what, out):
    if not cond:
        print(f'FAIL: {what}\n{out}')
        sys.exit(1)


def main():
    code, out = run(CLEAN)
    check(code == 0 and 'ok (2 folder(s))' in out, 'a one-way tree passes', out)

    # The pair counts as one unit: a.cpp includes b.hpp, b.hpp includes a.hpp.
    pair = dict(CLEAN)
    pair['base/a.cpp'] = '#include "base/a.hpp"\n#include "base/b.hpp"\n'
    code, out = run(pair)
    check(code == 1, 'a pair closing a loop fails', out)
    check('base: include loop of 2 units (a b)' in out, 'the loop names its units', out)
    check('a -> b (base/a.cpp:2)' in out and 'b -> a (base/b.' in out, 'each step names its include', out)
    check('1 loop(s), 1 back-arrow(s)' in out, 'the loop and its back-arrow counted', out)

    three = dict(CLEAN)
    three['base/c.hpp'] = '#pragma once\n#include "base/b.hpp"\n'
    three['base/a.cpp'] = '#include "base/a.hpp"\n#include "base/c.hpp"\n'
    code, out = run(three)
    check(code == 1 and 'include loop of 3 units (a b c)' in out, 'a loop of three units', out)

    code, out = run(pair, '--skip', 'base')
    check(code == 0 and 'ok (1 folder(s))' in out, 'a skipped folder is not read', out)
    code, out = run(pair, 'top')
    check(code == 0, 'only the named folders are read', out)
    print('include_loops_test: ok')


if __name__ == '__main__':
    main()
