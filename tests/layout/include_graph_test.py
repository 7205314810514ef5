#!/usr/bin/env python3
"""The include graph keeps each folder to its job: nothing under ops/ or
prepare/ reaches a platform or toolkit header, directly or through other
headers of the tree, and under image/ only the file reader and the result
writer reach the Win32 subset (for its kernel file calls).

    tests/layout/include_graph_test.py SOURCE_DIR

Prints every offending chain and exits 1 if there is one."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1]).resolve()
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# Headers of the window system, the toolkit and the browser.
SYSTEM = re.compile(r'^(Q[A-Za-z]*|windows\.h|emscripten.*|X11/.*)$')
# Files that may call the Win32 subset's file calls (its kernel part).
KERNEL_FILE_CALLERS = {"image/bmp_file_reader.cpp", "image/result_file.cpp"}


def includes(path):
    """(kind, name) of each include in the file: '"' for the tree's, '<' for others."""
    return INCLUDE.findall((ROOT / path).read_text(encoding="latin-1"))


def forbidden_chain(start, forbidden, allowed=()):
    """The chain of includes from start to the first header forbidden() names,
    or None; allowed headers are neither forbidden nor followed."""
    seen = set(allowed)
    stack = [(start, [start])]
    while stack:
        path, chain = stack.pop()
        for kind, name in includes(path):
            if name in allowed:
                continue
            if forbidden(name):
                return chain + [name]
            if kind == '"' and name not in seen and (ROOT / name).is_file():
                seen.add(name)
                stack.append((name, chain + [name]))
    return None


def platform_or_toolkit(name):
    return name.startswith("platform/") or name.startswith("app/") or bool(SYSTEM.match(name))


def main():
    faults = []
    for folder in ("ops", "prepare", "image"):
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            name = path.relative_to(ROOT).as_posix()
            allowed = {"platform/win32.h"} if name in KERNEL_FILE_CALLERS else set()
            chain = forbidden_chain(name, platform_or_toolkit, allowed)
            if chain:
                faults.append(" -> ".join(chain))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} files reach a platform or toolkit header")
    return 1 if faults else 0


sys.exit(main())
