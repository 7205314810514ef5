#!/usr/bin/env python3
"""Runs two builds of colorop-batch over every corpus file, every operation
and the InputBox texts the tests use, and reports every run whose output
file, standard output, standard error or exit status differs.

    scripts/compare_batch.py [--messages-may-differ] OLD_COLOROP_BATCH NEW_COLOROP_BATCH [COLOROP_SAMPLE]

With COLOROP_SAMPLE the sample pictures (color and gray) are inputs too.
With --messages-may-differ, for a change in the wording of standard error,
only the output files, standard output and exit statuses must be the same;
the runs whose standard error differs are counted.
So that the operations on 256 grays get more than the few gray corpus files,
what OLD's "gray" makes of each input is an input as well. Exits 1 on any
difference."""
import concurrent.futures
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
OPERATIONS = ["invert", "gray", "true256", "stretch", "clip", "threshold", "slice", "sliceb", "equalize"]
WITH_TEXTS = {"stretch", "clip", "threshold", "slice", "sliceb", "equalize"}
# (--first, --second, --ratio, --scale); None keeps the dialog's default.
TEXTS = [
    (None, None, None, None),
    ("0", "200", "1.5", "128"), ("0", "255", "1.0", "128"), ("0", "256", "2.0", "128"),
    ("-1", "255", "2.0", "128"), ("256", "0", "2.0", "128"), ("0", "0", "2.0", "256"),
    ("50", "150", "2.0", "128"), ("0", "100", "-1", "128"), ("100", "200x", "", ""),
    ("+128", "", "", ""), (" 100", "150", "", ""), ("", "", "", "\t3"),
    ("50", "150", "2.0", "255"), ("100", "200", "-1", "2"), ("0", "200", "1.5", "0"),
    ("-2147483648", "2147483647", "1e39", "256"), ("256", "0", "nan", "1"),
]
OPTIONS = ["--first", "--second", "--ratio", "--scale"]


def run(program, args, folder):
    output = folder / "out.bmp"
    done = subprocess.run([program, *args[:2], str(output), *args[2:]] if args[0] != "histogram"
                          else [program, *args], capture_output=True, timeout=120)
    data = output.read_bytes() if output.exists() else None
    if output.exists():
        output.unlink()
    return done.returncode, done.stdout, done.stderr, data


def compare(old, new, args, messages_may_differ):
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        first = run(old, args, pathlib.Path(a))
        second = run(new, args, pathlib.Path(b))
    outputs = (first[0], first[1], first[3]) == (second[0], second[1], second[3])
    same = outputs if messages_may_differ else first == second
    return args, same, first[2] == second[2], first[0]


def main():
    arguments = sys.argv[1:]
    messages_may_differ = arguments[:1] == ["--messages-may-differ"]
    arguments = arguments[1:] if messages_may_differ else arguments
    if len(arguments) not in (2, 3):
        sys.exit(__doc__)
    old, new = (os.path.abspath(p) for p in arguments[:2])
    inputs = sorted(str(p) for p in (ROOT / "tests" / "corpus").rglob("*.bmp"))
    inputs += sorted(str(p) for p in (ROOT / "fuzz" / "regressions").glob("*.bmp"))
    samples = tempfile.TemporaryDirectory()
    if len(arguments) == 3:
        for name, extra in (("sample.bmp", []), ("sample-gray.bmp", ["--gray"])):
            path = os.path.join(samples.name, name)
            subprocess.run([arguments[2], path, "97", "61", *extra], check=True)
            inputs.append(path)
    for path in list(inputs):
        gray = os.path.join(samples.name, f"gray-{len(inputs)}.bmp")
        if subprocess.run([old, "gray", path, gray], capture_output=True).returncode == 0:
            inputs.append(gray)
    runs = []
    for path in inputs:
        runs.append(["histogram", path])
        for op in OPERATIONS:
            for texts in TEXTS if op in WITH_TEXTS else TEXTS[:1]:
                options = [x for option, text in zip(OPTIONS, texts) if text is not None for x in (option, text)]
                runs.append([op, path, *options])
    differing = 0
    messages_differing = 0
    statuses = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for args, same, same_messages, status in pool.map(
                lambda r: compare(old, new, r, messages_may_differ), runs):
            statuses[status] = statuses.get(status, 0) + 1
            messages_differing += not same_messages
            if not same:
                differing += 1
                print("DIFFERS:", " ".join(repr(a) for a in args))
    print(f"{len(inputs)} inputs, {len(runs)} runs, exit statuses {dict(sorted(statuses.items()))}, "
          f"{differing} differ" +
          (f" (standard error worded otherwise in {messages_differing})" if messages_may_differ else ""))
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()
