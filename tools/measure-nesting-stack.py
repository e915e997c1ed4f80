#!/usr/bin/env python3
"""Measures the stack that nesting costs the reader.

    tools/measure-nesting-stack.py [--expand BINARY] [KIND...]

Builds corresponds-expand with the core compiled as build.rs compiles it
(three unity units, -O2 -fPIC -fvisibility=hidden -fno-rtti), unless
--expand names one. For every kind of nesting (all when none is named) it
finds the deepest body that is still accepted, the least stack (by
`prlimit --stack`) that reading it needs, and from a second, shallower read
the stack one level costs. It also checks that 100,000 levels give our
diagnostic and no crash. The least stack includes the process's own, which a
trivial function shows (the kinds that recurse at no depth, such as `sum`).
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Body text for `d` levels of each kind of nesting.
KINDS = {
    'block': lambda d: '{' * d + '}' * d,
    'paren': lambda d: '(' * d + 'x' + ')' * d,
    'bracket': lambda d: '[' * d + 'x' + ']' * d,
    'call': lambda d: 'f(' * d + 'x' + ')' * d,
    'closure': lambda d: '|| ' * d + 'x',
    'closure_block': lambda d: '|| { ' * d + '}' * d,
    'let_block': lambda d: 'let x = { ' * d + '1' + ' };' * d,
    'let_else': lambda d: 'let x = y else { ' * d + '}; ' * d,
    'loop': lambda d: 'loop { ' * d + '}' * d,
    'unsafe_block': lambda d: 'unsafe { ' * d + '}' * d,
    'match': lambda d: 'match x { _ => ' * d + '1' + ' }' * d,
    'if_condition': lambda d: 'if ' * d + 'x' + ' {}' * d,
    'return': lambda d: 'return ' * d + 'x',
    'break_value': lambda d: 'loop { break ' * d + '1' + ' }' * d,
    'unary': lambda d: '- ' * d + 'x',
    'sum': lambda d: 'x' + ' + x' * d,
    'else_if': lambda d: 'if a {} ' + 'else if a {} ' * d,
    'type_reference': lambda d: 'let x: ' + '& ' * d + 'u8;',
    'type_tuple': lambda d: 'let x: ' + '(' * d + 'u8' + ')' * d + ';',
    'type_impl_fn': lambda d: 'let x: ' + 'impl Fn(' * d + 'u8' + ')' * d + ';',
    'type_fn_parameter': lambda d: 'let x: ' + 'fn(' * d + 'u8' + ')' * d + ';',
    'type_fn_return': lambda d: 'let x: ' + 'fn() -> ' * d + 'u8;',
    'enum_discriminant': lambda d: 'enum E { A = { ' * d + '1' + ' } }' * d,
    'struct_field': lambda d: 'struct S { x: [u8; { ' * d + '1' + ' }] }' * d,
    'pattern_paren': lambda d: 'let ' + '(' * d + 'x' + ')' * d + ' = 1;',
    'pattern_tuple_struct': lambda d: 'let ' + 'S(' * d + 'x' + ')' * d + ' = 1;',
}


def build_expand(out):
    """corresponds-expand with the core built as build.rs builds it."""
    sources = []
    for directory, subdirectories, files in os.walk(os.path.join(ROOT, 'src')):
        subdirectories[:] = sorted(d for d in subdirectories if d not in ('standalone', 'cli'))
        sources += [os.path.join(directory, f) for f in files if f.endswith('.cpp')]
    sources.sort()
    include = ['-I', os.path.join(ROOT, 'src')]
    core_flags = ['-std=c++20', '-O2', '-fPIC', '-fvisibility=hidden', '-fno-rtti'] + include
    jobs, objects = [], []
    for unit in range(3):
        unit_source = os.path.join(out, 'core-%d.cpp' % unit)
        with open(unit_source, 'w') as text:
            text.writelines('#include "%s"\n' % s for s in sources[unit::3])
        objects.append(unit_source[:-4] + '.o')
        jobs.append(subprocess.Popen(['c++'] + core_flags + ['-c', unit_source, '-o', objects[-1]]))
    standalone = os.path.join(ROOT, 'src', 'standalone')
    tool_sources = sorted(os.path.join(standalone, f) for f in os.listdir(standalone) if f.endswith('.cpp'))
    for source in tool_sources + [os.path.join(ROOT, 'tools', 'corresponds-expand.cpp')]:
        objects.append(os.path.join(out, os.path.basename(source) + '.o'))
        version = ['-DCORRESPONDS_VERSION="measure"']  # the tool requires one; --version is not measured
        jobs.append(subprocess.Popen(['c++', '-std=c++20', '-O2'] + include + version + ['-c', source, '-o', objects[-1]]))
    if any(job.wait() != 0 for job in jobs):
        sys.exit('building corresponds-expand failed')
    binary = os.path.join(out, 'corresponds-expand')
    subprocess.check_call(['c++', '-o', binary] + objects)
    return binary


class Probe:
    def __init__(self, binary, directory):
        self.binary, self.directory = binary, directory

    def run(self, kind, depth, stack_kib=None):
        """'ok', 'error: MESSAGE' or 'crash'."""
        path = os.path.join(self.directory, '%s-%d.rs' % (kind, depth))
        if not os.path.exists(path):
            with open(path, 'w') as source:
                source.write('#[corresponds(x)] fn f() { %s }\n' % KINDS[kind](depth))
        command = [self.binary, path]
        if stack_kib:
            command = ['prlimit', '--stack=%d' % (stack_kib * 1024)] + command
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode < 0:  # killed by a signal: the stack ran out
            return 'crash'
        errors = [line for line in result.stderr.splitlines() if line.startswith('error:')]
        return errors[0] if errors else 'ok'

    def deepest_accepted(self, kind, limit=20000):
        low, high = 1, limit
        if self.run(kind, low) != 'ok':
            return 0
        if self.run(kind, high) == 'ok':
            return high
        while high - low > 1:
            middle = (low + high) // 2
            low, high = (middle, high) if self.run(kind, middle) == 'ok' else (low, middle)
        return low

    def least_stack_kib(self, kind, depth):
        low, high = 8, 65536
        while high - low > 1:
            middle = (low + high) // 2
            low, high = (middle, high) if self.run(kind, depth, middle) == 'crash' else (low, middle)
        return high


def main(arguments):
    binary = None
    if arguments[:1] == ['--expand']:
        binary, arguments = os.path.abspath(arguments[1]), arguments[2:]
    kinds = arguments or list(KINDS)
    with tempfile.TemporaryDirectory() as directory:
        probe = Probe(binary or build_expand(directory), directory)
        print('%-22s %8s %12s %12s %10s  %s' % ('kind', 'deepest', 'stack KiB', 'at 1/4 KiB', 'B/level', '100,000 levels'))
        for kind in kinds:
            deepest = probe.deepest_accepted(kind)
            if deepest < 8:
                print('%-22s %8d  (not read)' % (kind, deepest))
                continue
            quarter = deepest // 4
            stack = probe.least_stack_kib(kind, deepest)
            shallow = probe.least_stack_kib(kind, quarter)
            per_level = (stack - shallow) * 1024 / (deepest - quarter)
            print('%-22s %8d %12d %12d %10.0f  %s' % (kind, deepest, stack, shallow, per_level,
                                                     probe.run(kind, 100000)), flush=True)


if __name__ == '__main__':
    main(sys.argv[1:])
