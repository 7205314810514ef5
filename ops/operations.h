// The one description of every operation of the "Color Operation" menu,
// read by each front end (the window's menu, colorop-batch), and
// the one order in which a front end runs it. No platform calls.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "common/refusal.h"
#include "image/loaded_image.h"
#include "image/result_image.h"
#include "ops/color/true_to_256.h"
#include "ops/gray/params_text.h"
#include "ops/histogram/equalize.h"

// What a core hands its pixel pass besides the result: the table it maps
// through, if any.
using PassTable = std::variant<std::monostate, KeyIndexTable, LevelMapTable>;

struct OperationOutput {
    ResultImage Result;
    PassTable Table;
    // True to 256's count of every color key, made for its palette and handed
    // on so that the result's index counts follow from it and Table without
    // a pass over the pixels; null for every other operation. On the heap: a
    // browser's stack is small.
    std::unique_ptr<const KeyCounts> CountedKeys;
};

// A result image shown and written, or the histogram's counts shown (no
// result, no file).
enum class OperationKind { Result, Histogram };

struct OperationEntry {
    int CommandId;                     // the menu command (resources/resource.h)
    std::string_view CommandLineName;  // colorop-batch's OP
    std::string_view CommandLineNote;  // said in parentheses after the name in colorop-batch's help
    OperationKind Kind;
    const char* OutputPath;  // the file it writes; null for the histogram, which writes none
    // The check before the dialog: its refusal, or none. Null: no check.
    std::optional<Refusal> (*CheckImage)(const LoadedImage& image);
    bool AsksForParams;  // runs the InputBox
    // The check of the dialog's parameters: its refusal, or none. Null: no check.
    std::optional<Refusal> (*CheckParams)(const OperationParamsRecord& params);
    // The core, run as the shared opening: allocates and builds the result
    // (pixel rows too, unless Pass computes them). Throws std::bad_alloc when
    // the result buffer cannot be had. Null for the histogram.
    OperationOutput (*Build)(const LoadedImage& image, const OperationParamsRecord& params);
    // The pixel pass after the new palette is realized. Null: none.
    void (*Pass)(const LoadedImage& image, const PassTable& table, ResultImage& result);
};

// In menu order.
std::span<const OperationEntry> Operations();
// The entry of a menu command; null for a command that is no operation.
const OperationEntry* FindOperation(int commandId);
// The entry colorop-batch runs for OP name; null for a name of none.
const OperationEntry* FindOperationNamed(std::string_view name);

// Where a front end shows, asks and presents. Each returns what the front
// end's operation returns (the window's 1 or 0, the batch's exit status).
class OperationFrontEnd {
  public:
    virtual int Refuse(const Refusal& refusal) = 0;
    virtual OperationParamsRecord AskParams() = 0;
    virtual int Present(const OperationEntry& entry, const LoadedImage& image, OperationOutput& output) = 0;
    virtual int ShowHistogram(const LoadedImage& image) = 0;
    // Every check has passed and the dialog is closed: the result is made
    // next. A front end that holds an earlier result lets it go here, so that
    // the two are never held at once; a refused command does not get here.
    // Refuse follows only if the result cannot be had.
    virtual void ResultComing() {}

  protected:
    ~OperationFrontEnd() = default;
};

// Runs entry on image in the order every front end keeps: the image check,
// the dialog, the parameter check, ResultComing, the shared opening with the
// core, then Present (which runs the pixel pass). A buffer that cannot be had is
// refused with "Error alloc memory!".
int RunOperation(const OperationEntry& entry, const LoadedImage& image, OperationFrontEnd& frontEnd);
