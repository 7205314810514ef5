// Decoding and what is done with its rows, side by side: a helper thread
// fills one buffer of rows while this one empties the other. For a JPEG,
// libjpeg's decoding and the placing or averaging of its rows take times
// of the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Fills buffer with up to its rows, setting how many (0 when there are no
// more); false when it failed, and no more is asked of it.
using FillStrip = std::function<bool(uint8_t* buffer, int& rows)>;
// Takes the rows a fill left in buffer.
using EmptyStrip = std::function<void(const uint8_t* buffer, int rows)>;

// Runs fill on a helper thread and empty on this one, over two buffers of
// bufferBytes in turn, strips in order, until fill has no more rows (true)
// or fails (false). When no thread can be started, both run here in turn.
bool RunStrips(size_t bufferBytes, const FillStrip& fill, const EmptyStrip& empty);
