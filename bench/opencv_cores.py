#!/usr/bin/python3
"""The peer of cores_bench: OpenCV's cvtColor to gray on PHOTO.bmp and
equalizeHist on GRAY.bmp (and its table lookup, LUT, on its own), into
arrays made beforehand, on all the threads it takes by default, on each
THREADS given and on one. Prints "NAME THREADS MEDIAN_MS" lines, medians of
RUNS.

    opencv_cores.py PHOTO.bmp GRAY.bmp RUNS [THREADS ...]"""
import sys
import time

import cv2
import numpy


def median_ms(run, runs):
    run()  # warm: the first call sets up its thread pool
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return sorted(times)[len(times) // 2] * 1000


def main():
    photo = cv2.imread(sys.argv[1], cv2.IMREAD_COLOR)
    gray = cv2.imread(sys.argv[2], cv2.IMREAD_GRAYSCALE)
    runs = int(sys.argv[3])
    gray_out = numpy.empty(photo.shape[:2], numpy.uint8)
    equalized = numpy.empty_like(gray)
    table = numpy.arange(255, -1, -1, dtype=numpy.uint8)
    counts = [cv2.getNumThreads()] + [int(t) for t in sys.argv[4:]] + [1]
    for threads in dict.fromkeys(counts):  # each once, in this order
        cv2.setNumThreads(threads)
        cases = {
            "cvtColor": lambda: cv2.cvtColor(photo, cv2.COLOR_BGR2GRAY, dst=gray_out),
            "equalizeHist": lambda: cv2.equalizeHist(gray, dst=equalized),
            "LUT": lambda: cv2.LUT(gray, table, dst=equalized),
        }
        for name, run in cases.items():
            print(f"{name} {threads} {median_ms(run, runs):.2f}")


main()
