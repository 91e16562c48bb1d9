#!/usr/bin/env python3
"""Instructions per call of a benchmark's library entry, call by call, with
callgrind: the program runs once, counting inside the entry only, with a
profile dumped before every call of the entry; each dump then holds the
call before it, and the profile at the end the last call. Prints the
median, 99th percentile and largest of the calls, with the costliest
calls' numbers (0-based, in the order the benchmark makes them). For a
benchmark that runs one iteration (BM_RandomStates).
usage: bench_spread.py PROGRAM BENCHMARK [ENTRY] [WORST]
e.g. bench_spread.py build/release/bench_vflashtp BM_RandomStates"""
import glob, os, re, subprocess, sys, tempfile

prog, bench = sys.argv[1], sys.argv[2]
entry = sys.argv[3] if len(sys.argv) > 3 else 'VFLASH'
worst = int(sys.argv[4]) if len(sys.argv) > 4 else 10


def summary(path):
    with open(path) as f:
        for line in f:
            if line.startswith('summary:'):
                return int(line.split()[1])
    return 0


with tempfile.TemporaryDirectory() as d:
    out = os.path.join(d, 'cg')
    subprocess.run(['valgrind', '--tool=callgrind', f'--callgrind-out-file={out}',
                    f'--toggle-collect=tvx::{entry}(*', f'--dump-before=*::{entry}(*',
                    prog, f'--benchmark_filter=^{re.escape(bench)}(/|$)'],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    dumps = sorted(glob.glob(out + '.*'), key=lambda p: int(p.rsplit('.', 1)[1]))
    costs = [summary(p) for p in dumps[1:]] + [summary(out)]
if not dumps:
    raise SystemExit('no calls of ' + entry)
order = sorted(range(len(costs)), key=lambda i: costs[i])


def at(q):
    return costs[order[int(q * (len(costs) - 1) + 0.5)]]


print(f'calls {len(costs)}  median {at(0.5)}  p99 {at(0.99)}  max {costs[order[-1]]}  '
      f'mean {sum(costs) // len(costs)}')
for i in reversed(order[-worst:]):
    print(f'  call {i}: {costs[i]}')
