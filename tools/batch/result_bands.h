// An operation's result made and written a band of rows at a time, so that
// colorop-batch holds a band of the picture and of its result, never the
// whole of either.
#pragma once

#include <cstddef>

#include "image/result_file.h"
#include "ops/histogram/histogram_stats.h"
#include "ops/operations.h"
#include "tools/batch/band_reader.h"

// The input bytes of a band of a picture with these headers: a sixteenth of
// its packed image, at least 1 MiB and at most 1 MiB for each thread of a
// pass (common/row_bands.h gives a thread a band per whole MiB). So a large
// picture's passes run on every thread, and a small one's bands stay small
// beside it (a 24 MB picture peaked at 1.1 times its size with bands of
// 2 MiB a thread, when the program took 22 MB before any band).
size_t BandBytesFor(const LoadedImage& headers, int32_t height);

// The rows of a band of about bandBytes: at least one, and all of them when
// they hold no bytes.
int32_t RowsPerBand(const LoadedImage& headers, int32_t height, size_t bandBytes);

// The packed bytes of the largest band read for a picture with these headers.
size_t LargestBandBytes(const LoadedImage& headers, int32_t height, size_t bandBytes);

// The histogram of the picture, counted band by band. Throws std::bad_alloc.
HistogramStatsRecord CountHistogramInBands(const BandReader& reader, size_t bandBytes);

class ResultBands {
  public:
    // header is entry's output on reader.Headers(), run as the front ends
    // run it (its checks passed, params as the dialog gave them): the
    // result's headers and color table. Where the pixel pass maps through a
    // table of the whole picture (True to 256's palette, equalization's
    // level map), that table is made here from a first pass over every band.
    // Throws std::bad_alloc.
    ResultBands(const OperationEntry& entry, const OperationParamsRecord& params, const BandReader& reader,
                OperationOutput& header, size_t bandBytes);

    // Writes the file the whole result would be, band by band, each as soon
    // as it is made; stops at the first write that fails. Throws
    // std::bad_alloc.
    void WriteTo(ResultFileWriter& writer) const;

  private:
    ResultImage BuildBand(const LoadedImage& band) const;
    void PutCopiedFillBytes(int32_t first, int32_t rows, ResultImage& band) const;

    const OperationEntry& entry_;
    const OperationParamsRecord& params_;
    const BandReader& reader_;
    OperationOutput& header_;
    const int32_t bandRows_;
};
