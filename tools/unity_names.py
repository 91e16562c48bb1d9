#!/usr/bin/env python3
"""Names that two test files of one folder both define at file scope.

The test programs compile their files in batches (one compile unit of several
files), so two files of a folder that define the same name at file scope, even
inside an unnamed namespace, either fail to compile together or, worse, one
file's name silently hides the name another file means (a fixture header's
constant hidden by another file's own constant of that name). This script lists
every such name: each folder's .cpp files must define distinct file-scope names,
and none of them may reuse a name that a header of the folder declares. (Type
aliases are left out: the same alias twice is harmless, a different one fails
to compile.)

Usage: unity_names.py [TESTS_DIR]   (default: the tests/ folder beside tools/)
       unity_names.py --self-test   (checks the checker on planted clashes)
Exit 0 when every folder is clean, 1 with one line per clash otherwise.
"""
import os
import re
import sys

DECL = [
    re.compile(r'^(?:template\s*<[^>]*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*(?:[:{;]|final)'),
    re.compile(r'^#define\s+(\w+)'),
]
# The first declarator of a variable or the name of a function.
FIRST = re.compile(r'^(?:static\s+|inline\s+|constexpr\s+|const\s+|extern\s+|thread_local\s+)*'
                   r'(?:[\w:]+(?:\s*<[^;{}()]*?>)?[\s\*&]+)+?(\w+)\s*(\[[^\]]*\])?\s*(=|\{|;|\()')
MORE = re.compile(r',\s*(\w+)\s*(?:\[[^\]]*\])?\s*=')
SKIP_START = ('TEST', 'return', 'namespace', 'using ', '}', '#', '//', 'template', 'INSTANTIATE',
              'GTEST', 'EXPECT', 'ASSERT', 'friend', 'public', 'private', 'protected', 'typedef')


def strip(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'"(?:\\.|[^"\\])*"', '""', text)


def file_scope_names(path):
    """(name, line) of each name the file declares at namespace scope."""
    with open(path, encoding='utf-8', errors='replace') as f:
        raw = f.read()
    names = []
    stack = []  # 'n' for a namespace brace, 'b' for any other
    pending_ns = False
    for lineno, line in enumerate(strip(raw).split('\n'), 1):
        s = line.strip()
        at_ns_scope = all(k == 'n' for k in stack)
        if at_ns_scope and s and not line[0].isspace() or (at_ns_scope and s and not s.startswith(SKIP_START)
                                                           and line.startswith(s)):
            if not s.startswith(SKIP_START) or s.startswith('#define'):
                found = None
                for d in DECL:
                    m = d.match(s)
                    if m:
                        found = [m.group(1)]
                        break
                if found is None:
                    m = FIRST.match(s)
                    if m and m.group(1) not in ('operator',):
                        found = [m.group(1)]
                        if m.group(3) == '=' or m.group(3) == '{':
                            found += MORE.findall(s[m.end():].split(';')[0]) if m.group(3) == '=' else []
                for n in found or []:
                    names.append((n, lineno))
        # Track braces: a namespace brace keeps file scope.
        is_ns = bool(re.match(r'^(?:inline\s+)?namespace\b[^{;=]*$', s)) or bool(
            re.match(r'^(?:inline\s+)?namespace\b[^;=]*\{', s))
        for ch in line:
            if ch == '{':
                stack.append('n' if (is_ns or pending_ns) else 'b')
                is_ns = pending_ns = False
            elif ch == '}':
                if stack:
                    stack.pop()
        if is_ns and '{' not in line:
            pending_ns = True
    return names


def clashes(tests_dir):
    out = []
    for folder in sorted(os.listdir(tests_dir)):
        d = os.path.join(tests_dir, folder)
        if not os.path.isdir(d):
            continue
        owners = {}  # name -> [(file, line)]
        headers = {}
        for root, _, files in os.walk(d):
            for fn in sorted(files):
                p = os.path.join(root, fn)
                if fn.endswith('.cpp'):
                    for n, ln in file_scope_names(p):
                        owners.setdefault(n, []).append((p, ln))
                elif fn.endswith('.hpp'):
                    for n, ln in file_scope_names(p):
                        headers.setdefault(n, (p, ln))
        for n, where in sorted(owners.items()):
            files = sorted({w[0] for w in where})
            if len(files) > 1:
                out.append(f'{where[0][0]}:{where[0][1]}: "{n}" is also defined in ' +
                           ', '.join(os.path.relpath(f, tests_dir) for f in files if f != where[0][0]))
            if n in headers:
                out.append(f'{where[0][0]}:{where[0][1]}: "{n}" hides the name that '
                           f'{os.path.relpath(headers[n][0], tests_dir)}:{headers[n][1]} declares')
    return out


def self_test():
    """A planted clash and a planted hidden header name are found; a clean tree passes."""
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        write('a/fix.hpp', 'namespace t::fx {\ninline constexpr int kNc = 8;\n}\n')
        write('a/one_test.cpp', 'namespace t {\nnamespace {\nconstexpr int kRate = 1;\n'
              'struct Case {\n  int kNc;\n};\n}  // namespace\nTEST(A, B) { int kNc = 2; }\n}\n')
        write('a/two_test.cpp', 'namespace t {\nnamespace {\nusing RVec = int;\nconstexpr int kLimit = 3;\n'
              'void helper(int x) {\n  int kRate = x;\n}\n}  // namespace\n}\n')
        if clashes(root):
            print('self-test: a clean tree was flagged:', clashes(root))
            return 1
        write('b/three_test.cpp', 'namespace t {\nnamespace {\nconstexpr double kT = 1, kP = 2;\n}\n}\n')
        write('b/four_test.cpp', 'namespace t {\nnamespace {\nconstexpr double kP = 3;\n}\n}\n')
        write('a/five_test.cpp', 'namespace t {\nnamespace {\nconstexpr int kNc = 3;\n}\n}\n')
        found = clashes(root)
        want = ['"kP" is also defined', '"kNc" hides']
        if len(found) != 2 or not all(any(w in f for f in found) for w in want):
            print('self-test: expected the planted clashes, found:', found)
            return 1
    return 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    tests_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                   '..', 'tests')
    found = clashes(tests_dir)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
