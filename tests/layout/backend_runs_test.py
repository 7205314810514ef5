#!/usr/bin/env python3
"""The two backends of the Win32 subset share no code: no run of six or
more lines of platform/qt stands again in platform/web, the same or alike
but for names, strings and numbers. What they would share belongs in
platform/core.

    tests/layout/backend_runs_test.py SOURCE_DIR

Blank lines, comments, includes and lines of punctuation alone are passed
over. Prints every shared run and exits 1 if there is one."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1]).resolve()
RUN = 6
KEYWORDS = set("""alignas auto bool break case catch char class const constexpr continue default
delete do double else enum explicit extern false final float for friend if inline int long
namespace new noexcept nullptr operator override private protected public return short signed
sizeof static static_cast dynamic_cast reinterpret_cast struct switch template this throw true
try typedef typename union unsigned using virtual void volatile while""".split())
TOKEN = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|[A-Za-z_]\w*|\d[\w.]*|\S')


def shape(line):
    """The line with every name, string and number replaced by a placeholder."""
    out = []
    for token in TOKEN.findall(line):
        if token[0] in "\"'":
            out.append("S")
        elif token[0].isdigit():
            out.append("0")
        elif token[0].isalpha() or token[0] == "_":
            out.append(token if token in KEYWORDS else "N")
        else:
            out.append(token)
    return " ".join(out)


def code_lines(path):
    """(line number, shape) of each line that counts."""
    lines = []
    in_comment = False
    for number, text in enumerate(path.read_text(encoding="latin-1").splitlines(), 1):
        text = text.strip()
        if in_comment:
            in_comment = "*/" not in text
            continue
        if text.startswith("/*"):
            in_comment = "*/" not in text
            continue
        text = re.sub(r"//.*", "", text).strip()
        if not text or text.startswith("#include") or not re.search(r"\w", text):
            continue
        lines.append((number, shape(text)))
    return lines


def sources(folder):
    return sorted(p for p in (ROOT / folder).rglob("*") if p.suffix in (".cpp", ".h"))


def main():
    runs = {}  # the shapes of RUN lines -> where they stand in platform/web
    for path in sources("platform/web"):
        lines = code_lines(path)
        for i in range(len(lines) - RUN + 1):
            key = tuple(s for _, s in lines[i:i + RUN])
            runs.setdefault(key, (path, lines[i][0], lines[i + RUN - 1][0]))
    shared = []
    for path in sources("platform/qt"):
        lines = code_lines(path)
        i = 0
        while i <= len(lines) - RUN:
            key = tuple(s for _, s in lines[i:i + RUN])
            if key in runs:
                web, first, last = runs[key]
                shared.append(f"{path.relative_to(ROOT)}:{lines[i][0]}-{lines[i + RUN - 1][0]} ~ "
                              f"{web.relative_to(ROOT)}:{first}-{last}")
                i += RUN
            else:
                i += 1
    for run in shared:
        print(run)
    print(f"{len(shared)} runs of {RUN} lines shared between platform/qt and platform/web")
    return 1 if shared else 0


sys.exit(main())
