#!/usr/bin/python3
"""The cores beside the memory's bound and OpenCV, in paired rounds: each
round runs cores_bench once (every pass on all threads and on one, and the
streaming copy of the photo's pixels) and opencv_cores.py once, in turns, so
that each ratio compares runs made moments apart on the same machine load.
Prints the medians over the rounds of each pass's time and of its ratios,
with the 1-minute load average the rounds saw.

    cores_compare.py CORES_BENCH PHOTO.bmp GRAY.bmp ROUNDS"""
import csv
import io
import os
import statistics
import subprocess
import sys

OPENCV = os.path.join(os.path.dirname(os.path.abspath(__file__)), "opencv_cores.py")
PASSES = ["StreamCopy", "GrayRows", "EqualizeCount", "EqualizeRemap", "TrueTo256Count", "TrueTo256Map"]


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def run_cores(cores_bench):
    """{(pass, threads): (milliseconds, bytes per second)}"""
    out = subprocess.run([cores_bench, "--benchmark_min_time=0.2", "--benchmark_format=csv"],
                         check=True, capture_output=True, text=True).stdout
    rows = csv.DictReader(io.StringIO(out[out.index("name,"):]))
    times = {}
    for row in rows:
        name, threads = row["name"].split("/")[:2]
        times[(name, int(threads.split(":")[1]))] = (float(row["real_time"]), float(row["bytes_per_second"]))
    return times


def run_opencv(photo, gray, threads):
    """{(name, threads): milliseconds}, medians of 5 calls, on OpenCV's
    default threads, on each of threads and on one"""
    out = subprocess.run([OPENCV, photo, gray, "5"] + [str(t) for t in threads], check=True, capture_output=True,
                         text=True).stdout
    return {(name, int(count)): float(ms) for name, count, ms in (line.split() for line in out.splitlines())}


def ratios(cores, opencv):
    """The ratios of one round: {(what, threads): ratio}, OpenCV's at as many
    threads as ours and, under "default", at its own default"""
    default = max(t for _, t in opencv)
    result = {}
    for (name, threads), (ms, rate) in cores.items():
        result[("bound " + name, threads)] = cores[("StreamCopy", threads)][1] / rate
    for threads in {t for _, t in cores}:
        ms = {name: cores[(name, threads)][0] for name in PASSES}
        for cv, tag in ((threads, ""), (1 if threads == 1 else default, "default ")):
            result[(tag + "cvtColor", threads)] = ms["GrayRows"] / opencv[("cvtColor", cv)]
            result[(tag + "equalizeHist", threads)] = (ms["EqualizeCount"] + ms["EqualizeRemap"]) / opencv[
                ("equalizeHist", cv)]
        result[("LUT", threads)] = ms["EqualizeRemap"] / opencv[("LUT", threads)]
        # Both passes of True to 256 against the copy of the bytes both move.
        count, remap = cores[("TrueTo256Count", threads)], cores[("TrueTo256Map", threads)]
        moved = count[0] * count[1] + remap[0] * remap[1]
        result[("bound TrueTo256", threads)] = (count[0] + remap[0]) * cores[("StreamCopy", threads)][1] / moved
    return result


def main():
    cores_bench, photo, gray, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    loads, times, cv_times, round_ratios = [], [], [], []
    threads_ours = []
    for r in range(rounds):
        loads.append(load_average())
        if r % 2 == 0:
            cores = run_cores(cores_bench)
            opencv = run_opencv(photo, gray, sorted({t for _, t in cores}, reverse=True))
        else:  # the thread counts are the first round's
            opencv = run_opencv(photo, gray, threads_ours)
            cores = run_cores(cores_bench)
        threads_ours = sorted({t for _, t in cores}, reverse=True)
        times.append(cores)
        cv_times.append(opencv)
        round_ratios.append(ratios(cores, opencv))
    loads.append(load_average())
    default = max(t for _, t in cv_times[0])

    def median(values):
        return statistics.median(values)

    print(f"load average (1 min) over the {rounds} rounds: {min(loads):.1f} to {max(loads):.1f}, "
          f"median {median(loads):.1f}")
    print(f"  {'pass':<15} {'threads':>7} {'median ms':>9} {'÷ bound':>8}   against OpenCV (medians of the rounds' ratios)")
    for threads in threads_ours:

        def ratio(what):
            return median([each[(what, threads)] for each in round_ratios])

        def cv_ms(name, count):
            return median([t[(name, count)] for t in cv_times])

        for name in PASSES:
            ms = median([t[(name, threads)][0] for t in times])
            against = ""
            if name == "GrayRows":
                against = f"{ratio('cvtColor'):.2f} x cvtColor ({cv_ms('cvtColor', threads):.2f} ms)"
                if threads != 1:
                    against += (f", {ratio('default cvtColor'):.2f} x on its {default} threads "
                                f"({cv_ms('cvtColor', default):.2f} ms)")
            if name == "EqualizeRemap":
                against = (f"count + remap {ratio('equalizeHist'):.2f} x equalizeHist "
                           f"({cv_ms('equalizeHist', threads):.2f} ms)")
                if threads != 1:
                    against += (f", {ratio('default equalizeHist'):.2f} x on its {default} threads "
                                f"({cv_ms('equalizeHist', default):.2f} ms)")
                against += f"; remap {ratio('LUT'):.2f} x LUT ({cv_ms('LUT', threads):.2f} ms)"
            if name == "TrueTo256Map":
                against = f"both passes {ratio('bound TrueTo256'):.2f} x the bound"
            print(f"  {name:<15} {threads:>7} {ms:>9.2f} {ratio('bound ' + name):>8.2f}   {against}")
    print("÷ bound: the pass's time over the streaming copy's for as many bytes (read plus written), on as many")
    print(f"threads, round by round (1: at the bound). OpenCV on as many threads as the pass unless said; the")
    print(f"passes take at most 8 by default.")


main()
