/*
 * Loads a file into the global Document, runs the menu's operations on it and reports each broken
 * rule as a gtest failure. CreateOperationsWindow comes first, then LoadAsTestBmp, then
 * RunEveryOperation, which passes each operation and parameter set to RunChecked. Loading and
 * running share one pattern: take a snapshot, act under a ScriptedUser that records the message
 * boxes, then compare with a second snapshot. Nothing resets Document between runs, so the display
 * left by one operation is the starting point of the next, while the loaded image must stay the
 * same throughout.
 */
#include "tests/hostile/every_operation.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>

#include "app/app_instance.h"
#include "app/histogram_command.h"
#include "app/histogram_window.h"
#include "app/image_document.h"
#include "image/bmp_loader.h"
#include "resources/resource.h"
#include "tests/support/menu_operation.h"
#include "tests/support/scripted_user.h"

namespace {

// Every text the system shows in a message box, other than the shell's
// "File not loaded yet!", which no operation reaches.
const std::set<std::string> kSystemMessages = {
    "File c:\\test.bmp not found!",
    "Invalid color numbers!",
    "Invalid bitmap size!",
    "Compressed bitmaps are not supported!",
    "Error alloc memory!",
    "Must be a true color bitmap!",
    "Must be a 256 grayscale bitmap!",
    "StretchRatio*(SecondPoint-FirstPoint)  can not be larger than 255!",
    "The area you selected can not be the whole scale!",
    "The area you selected must be within [0-255]!",
    "The point you selected must be within [0-255]",
    "The new scale can not be larger than 255",
};

// Every file of drive c: (the working directory) with its content.
using Folder = std::map<std::string, std::vector<uint8_t>>;

// Keyed by file name, so two snapshots compare equal whatever order the directory is listed in.
// Only the top level is read, and each entry is taken to be a file.
Folder ReadDriveC() {
    Folder folder;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
        folder[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return folder;
}

// What an operation may never change, and what only a result replaces.
struct DocumentState {
    // Both headers in their file form, one after the other, so a single byte comparison covers
    // them.
    uint8_t Headers[kHeadersSize];
    int32_t Width, Height, RowBytes;
    uint32_t TableCount;
    // A copy, not a view: a view would follow an operation's writes into the document's buffer and
    // compare equal to them.
    std::vector<uint8_t> PackedImage;
    HPALETTE Palette;
    HBITMAP Bitmap;
    std::vector<PALETTEENTRY> PaletteEntries;
    QImage Picture;

    // Records the handles and also what they refer to. A null palette or bitmap leaves its content
    // empty, and two empty contents compare equal.
    static DocumentState Of(const ImageDocument& d) {
        // The values are matched to the fields by position, so a field added or moved above must
        // be added or moved here too.
        DocumentState s{
            {},        d.Width,  d.Height, d.RowBytes, d.ColorCount, {d.DibMemory.begin(), d.DibMemory.end()},
            d.Palette, d.Bitmap, {},       {}};
        StoreFileHeader(d.FileHeader, s.Headers);
        StoreInfoHeader(d.InfoHeader, s.Headers + kFileHeaderSize);
        if (d.Palette) s.PaletteEntries = PaletteOf(d.Palette);
        if (d.Bitmap) s.Picture = BitmapPicture(d.Bitmap);
        return s;
    }

    // Leaves out the palette and bitmap, which a successful operation may replace.
    bool LoadedImageEquals(const DocumentState& o) const {
        return std::equal(Headers, Headers + kHeadersSize, o.Headers) && Width == o.Width &&
               Height == o.Height && RowBytes == o.RowBytes && TableCount == o.TableCount &&
               PackedImage == o.PackedImage;
    }

    // Needs both handle and content to match: the handle alone would miss a bitmap redrawn in
    // place, and the content alone would miss a new object with the same picture.
    bool ShownEquals(const DocumentState& o) const {
        // PALETTEENTRY is a plain C struct without an equality operator, so its fields are
        // compared one by one.
        const auto sameEntry = [](const PALETTEENTRY& a, const PALETTEENTRY& b) {
            return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue &&
                   a.peFlags == b.peFlags;
        };
        return Palette == o.Palette && Bitmap == o.Bitmap &&
               std::equal(PaletteEntries.begin(), PaletteEntries.end(), o.PaletteEntries.begin(),
                          o.PaletteEntries.end(), sameEntry) &&
               Picture == o.Picture;
    }
};

struct Operation {
    const char* Name;
    // Returns 1 when the operation presented a result and 0 when it refused; RunChecked chooses
    // its checks by this value.
    std::function<int(HWND)> Run;
    const char* OutputFile;  // in drive c:; none for Histogram Display
    // When true, the operation is run once for each entry of kParameterSets, with that entry
    // queued as the answer to its dialog.
    bool AsksParameters;
};

const Operation kOperations[] = {
    {"Invert", RunMenuOperation<IDM_INVERT>, "invert.bmp", false},
    {"Color to Grayscale", RunMenuOperation<IDM_GRAYSCALE>, "gray.bmp", false},
    {"True to 256", RunMenuOperation<IDM_TRUE_TO_256>, "256.bmp", false},
    {"Histogram Display", ShowHistogram, nullptr, false},
    {"Contrast Stretching", RunMenuOperation<IDM_STRETCH>, "stretch.bmp", true},
    {"Cliping", RunMenuOperation<IDM_CLIP>, "cliping.bmp", true},
    {"Thresholding", RunMenuOperation<IDM_THRESHOLD>, "threshold.bmp", true},
    {"Slicing without Background", RunMenuOperation<IDM_SLICE>, "slice.bmp", true},
    {"Slicing with Background", RunMenuOperation<IDM_SLICE_BACKGROUND>, "sliceb.bmp", true},
    {"Histogram Equalization", RunMenuOperation<IDM_EQUALIZE>, "equa.bmp", true},
};

DialogAnswer Typed(const char* first, const char* second, const char* ratio, const char* scale,
                   DialogClose close) {
    return {
        {{IDC_FIRST_POINT, first}, {IDC_SECOND_POINT, second}, {IDC_RATIO, ratio}, {IDC_NEW_SCALE, scale}},
        close};
}

// The dialog's default texts (OK at once), worked examples, and values at
// and past every test's boundary: spans that wrap, a ratio beyond the float
// range, scales of 0 and 256, a point of 256. The close ways vary too.
const std::vector<DialogAnswer> kParameterSets = {
    {},
    Typed("50", "150", "2.0", "255", DialogClose::Enter),
    Typed("100", "200", "-1", "2", DialogClose::Escape),
    Typed("0", "200", "1.5", "0", DialogClose::Ok),
    Typed("-2147483648", "2147483647", "1e39", "256", DialogClose::CloseBox),
    Typed("256", "0", "nan", "1", DialogClose::Ok),
};

std::string Describe(const Operation& op, size_t parameterSet) {
    return std::string(op.Name) +
           (op.AsksParameters ? ", parameter set " + std::to_string(parameterSet) : "");
}

// Checks the wording, caption and icon of each box but not how many there were, which the callers
// do because the right number depends on the return value.
void CheckMessages(const ScriptedUser& user, const char* caption, const std::string& context) {
    for (const MessageBoxSeen& box : user.MessageBoxes()) {
        EXPECT_EQ(kSystemMessages.count(box.Text), 1u) << context << ": \"" << box.Text << "\"";
        EXPECT_EQ(box.Caption, caption) << context << ": \"" << box.Text << "\"";
        EXPECT_TRUE(box.WarningIcon) << context << ": \"" << box.Text << "\"";
    }
}

// Whether the info header at offset in bytes has a bit count the platform
// draws: only then does a missing bitmap mean that memory ran out.
bool DrawnBitCount(std::span<const uint8_t> bytes, size_t offset) {
    // A missing output file arrives here as an empty vector and is answered with false instead of
    // being read out of bounds.
    if (bytes.size() < offset + kInfoHeaderSize) return false;
    // The bit count lies 14 bytes into the info header: byte 14 of a packed image (offset 0) and
    // byte 28 of a whole file (offset 14).
    const uint16_t bitCount = ReadU16(bytes.data() + offset + 14);
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

// One run of one operation, checked as every_operation.h says.
int RunChecked(HWND window, const Operation& op, size_t parameterSet) {
    const std::string context = Describe(op, parameterSet);
    const DocumentState before = DocumentState::Of(Document);
    const Folder filesBefore = ReadDriveC();

    int returned;
    {
        // A new user for each run, so the boxes counted below belong to this run alone.
        ScriptedUser user;
        if (op.AsksParameters) user.AnswerNextDialog(kParameterSets[parameterSet]);
        returned = op.Run(window);
        CheckMessages(user, "Error Message", context);
        // The bit count is read from the output file, since a result may have another one than the
        // loaded document. OutputFile is tested first because Histogram Display has a null one,
        // which must not be turned into a string key.
        const bool unshownResult = returned == 1 && op.OutputFile && !Document.Bitmap &&
                                   DrawnBitCount(ReadDriveC()[op.OutputFile], kFileHeaderSize);
        EXPECT_EQ(user.MessageBoxes().size(), returned == 0 || unshownResult ? 1u : 0u) << context;
        // The count check above does not stop the function, so the size is tested again before the
        // first element is used.
        if (unshownResult && user.MessageBoxes().size() == 1) {
            EXPECT_EQ(user.MessageBoxes()[0].Text, "Error alloc memory!") << context;
        }
    }

    const DocumentState after = DocumentState::Of(Document);
    EXPECT_TRUE(after.LoadedImageEquals(before)) << context << " changed the loaded image";
    const Folder filesAfter = ReadDriveC();
    if (returned == 0 || !op.OutputFile) {
        EXPECT_TRUE(filesAfter == filesBefore) << context << " changed a file";
        if (returned == 0) {
            EXPECT_TRUE(after.ShownEquals(before)) << context << " changed the display";
        }
        return returned;
    }

    // The operation's own file is removed from both snapshots because it may already exist: the
    // second Cliping run overwrites the cliping.bmp of the first. Erasing a name that is absent
    // does nothing.
    Folder others = filesAfter;
    others.erase(op.OutputFile);
    Folder othersBefore = filesBefore;
    othersBefore.erase(op.OutputFile);
    EXPECT_TRUE(others == othersBefore) << context << " changed a file not its own";

    const auto output = filesAfter.find(op.OutputFile);
    // gtest's ASSERT macros need a function returning void, so the fatal cases here record a
    // failure and return by hand.
    if (output == filesAfter.end()) {
        ADD_FAILURE() << context << " wrote no " << op.OutputFile;
        return returned;
    }
    const std::vector<uint8_t>& file = output->second;
    EXPECT_GE(file.size(), kHeadersSize) << context;
    if (file.size() < kHeadersSize) return returned;
    // bfSize is stored at byte 2 of the file header; the length test above makes this read stay
    // inside the file.
    EXPECT_EQ(file.size(), ReadU32(file.data() + 2)) << context << ": bfSize";
    // A local image loaded straight from the bytes, so checking the result does not disturb
    // Document for the next run.
    LoadedImage reloaded;
    EXPECT_EQ(LoadBitmapBytes(file, reloaded), LoadStatus::Loaded)
        << context << " wrote a file that does not load";
    EXPECT_EQ(reloaded.Width, Document.Width) << context;
    EXPECT_EQ(reloaded.Height, Document.Height) << context;
    return returned;
}

void CloseHistogramWindows() {
    for (HWND window : WindowsTitled(kHistogramCaption)) SendMessageA(window, WM_CLOSE, 0, 0);
}

}  // namespace

HWND CreateOperationsWindow() {
    // The static makes registration happen once per process, because registering the same class
    // name again fails. Later calls test the remembered result.
    static const bool registered = RegisterHistogramWindowClass(ApplicationInstance()) != 0;
    EXPECT_TRUE(registered);
    AppInstance = ApplicationInstance();
    return CreateTestWindow();
}

LoadOutcome LoadAsTestBmp(HWND window, const ScopedDriveC& drive, const std::vector<uint8_t>& file) {
    // Written before the snapshot is taken; otherwise test.bmp itself would count as a change made
    // by the loader.
    WriteFileBytes(drive.Path("test.bmp"), file);
    ReleaseImage();
    const Folder filesBefore = ReadDriveC();
    ScriptedUser user;
    LoadOutcome outcome;
    outcome.Returned = LoadBitmapFile(window, "c:\\test.bmp");
    EXPECT_TRUE(ReadDriveC() == filesBefore) << "LoadBitmapFile changed a file";
    for (const MessageBoxSeen& box : user.MessageBoxes()) outcome.Messages.push_back(box.Text);
    const std::vector<std::string> allocFailed = {"Error alloc memory!"};
    // The same text can come from a failed load or from a load that only lacks its bitmap or
    // palette. The return value tells them apart, and with it the caption to expect.
    const bool loaderOutOfMemory = outcome.Returned == 0 && outcome.Messages == allocFailed;
    CheckMessages(user, loaderOutOfMemory ? "ErrorMessage" : "Error Message", "LoadBitmapFile");
    if (outcome.Returned == 0) {
        // A failed load leaves the document empty.
        EXPECT_FALSE(Document.IsLoaded());
        EXPECT_EQ(Document.Palette, nullptr);
        EXPECT_EQ(Document.Bitmap, nullptr);
    } else {
        EXPECT_TRUE(Document.IsLoaded());
        // DibMemory begins with the info header, hence offset 0. A 16-bit image with a 256-entry
        // table counts as shown without a bitmap, but it still needs its palette.
        const bool shown = (Document.Bitmap || !DrawnBitCount(Document.DibMemory, 0)) &&
                           (Document.ColorCount == 0 || Document.Palette);
        EXPECT_EQ(outcome.Messages, shown ? std::vector<std::string>{} : allocFailed);
    }
    return outcome;
}

const char* RefusalMessage(Outcome outcome) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when an outcome is added.
    switch (outcome) {
        case kInvalidColors: return "Invalid color numbers!";
        case kInvalidSize: return "Invalid bitmap size!";
        case kCompressed: return "Compressed bitmaps are not supported!";
        case kLoads:
        case kLoadsUnshown: break;
    }
    return "";
}

bool Loads(Outcome outcome) { return outcome == kLoads || outcome == kLoadsUnshown; }

int PresentedRunsFor(uint32_t colorCount) {
    // Of the six parameter sets, stretching refuses set 3 (P = 300),
    // thresholding set 5 (point 256) and equalization set 4 (scale 256);
    // clipping and both slicings take all six.
    constexpr int kWithGrayTable = 5 + 6 + 5 + 6 + 6 + 5;
    // For 256 entries the sum is 3 + 0 + 33 = 36, without a table 3 + 1 + 0 = 4, and for 16
    // entries just 3.
    return 3 + (colorCount == 0 ? 1 : 0) + (colorCount == 256 ? kWithGrayTable : 0);
}

int RunEveryOperation(HWND window) {
    int presented = 0;
    for (const Operation& op : kOperations) {
        // A parameter set added to the list is run automatically, but the counts in
        // PresentedRunsFor are worked out by hand and must be updated with it.
        const size_t sets = op.AsksParameters ? kParameterSets.size() : 1;
        for (size_t set = 0; set < sets; ++set) presented += RunChecked(window, op, set);
    }
    // Histogram windows stay open while the later operations run and are closed only here, so that
    // none is left for the next test.
    CloseHistogramWindows();
    return presented;
}
