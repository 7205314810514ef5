// Pixel passes over large images split into bands of rows, run in parallel.
// Every row of a pass is independent of the others, and per-band counts add
// up (modulo 2^32) to what one pass counts, so the results are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Rows [First, Last) of a pass.
struct RowBand {
    int32_t First = 0;
    int32_t Last = 0;
};

// The threads a pass runs on at most: the CPUs this process may use, at most
// 8, unless set.
size_t BandThreads();

// Sets BandThreads (at least 1) for the passes from now on; with 1 every pass
// runs on the calling thread, and no worker is made.
void SetBandThreads(size_t threads);

// Sets what a pass does between two of its bands, from now on: with turn
// set, every pass runs on the calling thread, band after band, in bands of
// about 8 MiB, and calls turn between them (the browser's page takes a turn
// there, so that no long pass freezes it). nullptr, as natively, calls
// nothing. Set it before any pass runs, not during one.
void SetTurnBetweenBands(void (*turn)());

// How many bands a pass over rows rows of rowBytes bytes each is worth: one
// per whole MiB of rows, at most perThread * BandThreads (1 when BandThreads
// is 1) and at most rows, at least 1; with a turn between bands, one per
// whole 8 MiB, at most rows, at least 1.
size_t RowBandCount(int32_t rows, size_t rowBytes, size_t perThread = 1);

// Bands per thread for a pass that keeps nothing per band: on a machine
// shared with other work the threads that finish first take the bands of one
// held up. With 4, a 24-megapixel pass on 8 threads of a busy machine took a
// fifth less time than with 1.
inline constexpr size_t kBandsPerThread = 4;

// Splits [0, rows) into count bands of nearly equal height and runs
// pass(band, k) for each, on the calling thread and on a pool of worker
// threads made once for the process; returns when all are done. With one
// band, or no worker free, the calling thread runs them; with a turn between
// bands, it runs them all in order, the turn between each two. pass must not
// throw.
void ForEachRowBand(int32_t rows, size_t count, const std::function<void(RowBand, size_t)>& pass);

// Splits [0, count) into bands of whole 64 KiB pieces (the last takes the
// rest), as many as RowBandCount gives for them with perThread, and runs
// each(from, to) for each as ForEachRowBand runs them; nothing for count 0.
void ForEachByteBand(size_t count, size_t perThread, const std::function<void(size_t, size_t)>& each);

// Copies count bytes from source to target (not overlapping), in bands of
// about a MiB run as ForEachRowBand runs them.
void CopyInBands(uint8_t* target, const uint8_t* source, size_t count);
