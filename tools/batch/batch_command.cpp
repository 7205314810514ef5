/*
 * Turns the program's arguments into a ParsedCommandLine and holds the usage, help and version
 * texts. ParseCommandLine settles help and version first, then the operation, then walks the other
 * arguments once, sorting them into options and file names. Only after that walk are the files
 * judged: by TakeInputs for the --out-dir form, by their count otherwise. The first error found
 * fills Error and ends the parse with the other fields half filled, so Help, Version and Error
 * have to be looked at before Command or Files.
 */
#include "tools/batch/batch_command.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <vector>

#include "ops/operations.h"
#include "tools/batch/batch_messages.h"

namespace {

// The result points into texts, so the caller stores the option's text through it directly. Names
// are compared whole: "--ratio=2" matches none of them and gives null, which the parser reports as
// an unknown option.
std::string* TextOfOption(std::string_view option, DialogTexts& texts) {
    if (option == "--first") return &texts.FirstPoint;
    if (option == "--second") return &texts.SecondPoint;
    if (option == "--ratio") return &texts.Ratio;
    if (option == "--scale") return &texts.NewScale;
    return nullptr;
}

// 0 for a text that is not a whole number from 1 to kMaxThreads.
size_t ThreadsOf(std::string_view text) {
    // Stays 0 when from_chars finds no number, and a typed 0 also ends as 0, so both are refused
    // alike.
    size_t threads = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    // The end test refuses trailing characters: "8x" parses as 8 but stops before the x. A sign is
    // refused too, since from_chars takes no "+" and no "-" for an unsigned type, and a number too
    // large for size_t comes back as an error.
    return error == std::errc() && end == text.data() + text.size() && threads <= kMaxThreads ? threads : 0;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool IsVersion(std::string_view arg) { return arg == "--version"; }

// The command lines, in the usage message and in the help.
constexpr std::string_view kCommandLines =
    "usage: colorop-batch OP INPUT.bmp OUTPUT.bmp [--first TEXT] [--second TEXT] [--ratio TEXT] "
    "[--scale TEXT]\n"
    "       colorop-batch OP --out-dir DIR INPUT.bmp... [--first TEXT] ...\n"
    "       colorop-batch histogram INPUT.bmp\n"
    "       (each of these also with [--threads N])\n"
    "       colorop-batch prepare INPUT OUTPUT.bmp [--gray] [--fit WxH]\n";

// The help's lines are broken at spaces to at most this many columns.
constexpr size_t kHelpWidth = 80;

// text broken at its spaces into lines of at most kHelpWidth columns. (Built
// by appending: GCC 12 at -O3 warns of overlapping copies inside operator+
// that cannot happen.)
std::string Wrapped(std::string_view text) {
    // Greedy filling: line collects words until the next one would not fit, then moves to lines.
    std::string lines, line;
    while (!text.empty()) {
        const std::string_view word = text.substr(0, text.find(' '));
        // The last word has no space after it, so its size plus 1 would be one more than text
        // holds; the min keeps remove_prefix within the text.
        text.remove_prefix(std::min(text.size(), word.size() + 1));
        // The 1 is the space before the word: a line of 75 columns still takes a word of 4 (80)
        // but not one of 5 (81). A word longer than the width gets a line of its own, unbroken,
        // and the empty test keeps a blank line from being put before it.
        if (!line.empty() && line.size() + 1 + word.size() > kHelpWidth) {
            lines += line;
            lines += '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    // The last line is still pending when the words run out. The result therefore ends in a
    // newline, which kHelpText relies on when it appends its next paragraph directly.
    lines += line;
    lines += '\n';
    return lines;
}

// Appends "A, B or C".
void AppendListed(std::string& text, const std::vector<std::string>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        // The last item gets " or ", so two items read "A or B" without a comma; a single item
        // stands alone and an empty list adds nothing.
        if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
}

// The table's operations on files by their names: those that open no
// dialog from the last in the menu up, then those that open the InputBox
// in menu order, each with its note. (The histogram has a line of its own.)
std::string OperationNamesHelp() {
    std::vector<std::string> plain, asking;
    for (const OperationEntry& entry : Operations()) {
        // Entries of another kind, such as the histogram, do not take the INPUT and OUTPUT form
        // this paragraph describes.
        if (entry.Kind != OperationKind::Result) continue;
        std::string name(entry.CommandLineName);
        if (!entry.CommandLineNote.empty()) {
            name += " (";
            name += entry.CommandLineNote;
            name += ')';
        }
        if (entry.AsksForParams)
            asking.push_back(name);
        else
            plain.insert(plain.begin(), name);
    }
    std::string text = "OP is ";
    AppendListed(text, plain);
    text += " (no options), or ";
    AppendListed(text, asking);
    text +=
        ", which take the InputBox texts --first, --second, --ratio and --scale (gray scale), read as the "
        "dialog reads them; they default to \"0\", \"0\", \"2.0\" and \"128\".";
    return Wrapped(text);
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the name.
// A path that ends in a slash gives an empty name. The result is a view into path and must not
// outlive it.
std::string_view LastComponent(std::string_view path) { return path.substr(path.find_last_of('/') + 1); }

// Finishes the --out-dir form once all options are read: checks that every input gets an output
// name of its own, then fills parsed.Files. It returns the same parsed it was given, with Error
// set if an input is refused.
ParsedCommandLine& TakeInputs(const std::vector<std::string_view>& files, ParsedCommandLine& parsed) {
    if (files.empty()) {
        parsed.Error = CommandLineRefusal("--out-dir takes one INPUT.bmp or more");
        return parsed;
    }
    // Run in parallel, two inputs of one name would race for one output.
    std::set<std::string_view> names;
    for (const std::string_view file : files) {
        // "photos/" or an empty argument would make the output path DIR/ itself, which is no file.
        if (LastComponent(file).empty()) {
            parsed.Error = CommandLineRefusal(QuotedName(file) + " names no file");
            return parsed;
        }
        // Only last components are compared, because the folder is dropped from the output:
        // "a/x.bmp" and "b/x.bmp" would both become DIR/x.bmp. The same path given twice is
        // refused for the same reason.
        if (!names.insert(LastComponent(file)).second) {
            parsed.Error = CommandLineRefusal("two inputs are named " + QuotedName(LastComponent(file)) +
                                              " in " + QuotedName(parsed.Files.OutDir));
            return parsed;
        }
    }
    // Copies the operation and its texts, so this has to come after the option loop; an option
    // stored in Command later would not reach the files. Input and Output are still empty here.
    parsed.Files.Each = parsed.Command;
    parsed.Files.Inputs.assign(files.begin(), files.end());
    parsed.Files.Threads = parsed.Threads;
    return parsed;
}

}  // namespace

// The planning of the reading order, the writing and the refusal messages of the many-files run
// all take the output path from here, so they agree on it. A folder given as "out/" yields
// "out//NAME", which POSIX reads as the same path.
std::string OutputInFolder(const std::string& outDir, std::string_view input) {
    return outDir + "/" + std::string(LastComponent(input));
}

const std::string kUsageText = std::string(kCommandLines) + "       colorop-batch --help | --version\n";

// Only the paragraph from OperationNamesHelp follows the operation table and is wrapped by code.
// The rest is broken by hand and repeats limits as plain text, such as the 1 to 256 of --threads,
// so a change of kMaxThreads has to be made here too.
const std::string kHelpText =
    "colorop-batch runs one operation of the Color Operation workbench on INPUT.bmp\n"
    "and writes to OUTPUT.bmp the file the workbench writes for it, byte for byte.\n"
    "\n" +
    std::string(kCommandLines) + "\n" + OperationNamesHelp() +
    "Every name is the host's own path, taken as it is: \"c:photo.bmp\" is a file\n"
    "of that name, not one on the workbench's drive c:.\n"
    "With --out-dir, OP runs on every INPUT.bmp, several at once, and writes\n"
    "DIR/NAME for each input NAME; after a refused file the others go on, and the\n"
    "exit status is 1 if any was refused. Each result is made from its input as it\n"
    "was when the run started: an input whose file or folder the output name of\n"
    "another input leads to (a link) is read before any output takes its name, and\n"
    "an input not found then is refused then. As many pictures are in flight at\n"
    "once as fit the memory there is, the smaller of what the address-space limit\n"
    "(ulimit -v) leaves and the machine's available memory, each counted from its\n"
    "headers as the bands of it held at once; a picture that fails for memory\n"
    "beside others runs again alone, so --out-dir takes every file the single-file\n"
    "form takes. On a terminal a progress line shows on standard error.\n"
    "A picture is read, and its result written, a band of rows at a time (a\n"
    "sixth of it, at least 1 MiB and at most 1 MiB for each thread): neither is\n"
    "ever whole in memory.\n"
    "--threads N (1 to 256) runs each pass over the pixels on at most N threads,\n"
    "and with --out-dir at most N files at once; 1 uses no threads. By default\n"
    "they follow the CPUs the process may run on (its affinity mask and cgroup\n"
    "CPU quota), at most 8 threads a pass.\n"
    "histogram prints Counts[0] ... Counts[255], MaxCount and MinCount, one\n"
    "\"name value\" per line. MinCount is the smallest count that is not 0 and is\n"
    "below 65535, or 65535 when there is none (so a picture whose every level\n"
    "present has 65535 pixels or more shows 65535). Counts that cannot be written\n"
    "(a full disk) are an error.\n"
    "Every line on standard error starts with the input's name as given:\n"
    "\"INPUT.bmp: CAPTION: TEXT\" for a message the workbench would show,\n"
    "\"INPUT.bmp: not found\" (\"is a folder\", \"is not a regular file\", ...) for an\n"
    "input that cannot be opened, both with exit status 1, and \"INPUT.bmp: N bytes\n"
    "shorter than its headers declare; read as 0\" for a short file, read with zeros\n"
    "as the workbench reads it, the exit status unchanged. A name that holds a\n"
    "control character or a single quote is quoted as a POSIX shell reads it\n"
    "('bad'$'\\n''name.bmp'; '' for the empty name), so one message is one line.\n"
    "Success exits 0; a bad command line exits 2.\n"
    "--version prints the version of the workbench it belongs to.\n";

const std::string kVersionText = "colorop-batch " COLOROP_VERSION "\n";

// File names and texts are copied into strings of the result, so it may outlive args; Operation
// points to the table's entry.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    ParsedCommandLine parsed;
    // Looks at every argument, even one that stands where an option's text would: "--first -h"
    // shows the help. Being tested first, help also wins over --version.
    if (std::any_of(args.begin(), args.end(), IsHelp)) {
        parsed.Help = true;
        return parsed;
    }
    // As --help: wherever it stands, the rest of the line is not looked at.
    if (std::any_of(args.begin(), args.end(), IsVersion)) {
        parsed.Version = true;
        return parsed;
    }
    if (args.empty()) {
        parsed.Error = CommandLineRefusal("no operation given");
        return parsed;
    }
    // The operation has to come first: an option put before it is looked up here as an operation
    // name.
    const OperationEntry* named = FindOperationNamed(args[0]);
    if (!named) {
        parsed.Error = CommandLineRefusal("unknown operation " + QuotedName(args[0]));
        return parsed;
    }
    BatchCommand& command = parsed.Command;
    command.Operation = named;

    // Options may come before, between or after the file names. A repeated
    // option takes its last text, as command lines usually do.
    std::vector<std::string_view> files;
    // An option that takes a text steps i past it, so that text is never looked at as an option or
    // a file: "--first --second" sets the first point to "--second".
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A single dash does not make an option: "-x.bmp" is a file name.
        if (!arg.starts_with("--")) {
            files.push_back(arg);
            continue;
        }
        if (arg == "--out-dir") {
            // Refused here, so the many-files form below never has to deal with an operation that
            // has no output.
            if (named->Kind == OperationKind::Histogram) {
                parsed.Error = CommandLineRefusal("histogram writes no file, so --out-dir does not apply");
                return parsed;
            }
            // "" would put the outputs at the root, "/NAME".
            if (i + 1 == args.size() || args[i + 1].empty()) {
                parsed.Error = CommandLineRefusal("--out-dir needs a folder");
                return parsed;
            }
            parsed.ManyFiles = true;
            parsed.Files.OutDir = args[++i];
            continue;
        }
        if (arg == "--threads") {
            // A missing number becomes 0 just as an unreadable one does, so one test refuses both.
            // 0 cannot be accepted as a value, because in Threads it means that the option was not
            // given.
            parsed.Threads = i + 1 == args.size() ? 0 : ThreadsOf(args[++i]);
            if (parsed.Threads == 0) {
                parsed.Error =
                    CommandLineRefusal("--threads needs a number from 1 to " + std::to_string(kMaxThreads));
                return parsed;
            }
            continue;
        }
        std::string* text = TextOfOption(arg, command.Texts);
        if (!text) {
            parsed.Error = CommandLineRefusal("unknown option " + QuotedName(arg));
            return parsed;
        }
        // An option the operation has no dialog for would be ignored silently.
        if (!named->AsksForParams) {
            parsed.Error = CommandLineRefusal(std::string(named->CommandLineName) + " opens no dialog, so " +
                                              QuotedName(arg) + " does not apply");
            return parsed;
        }
        // Only a missing text is refused. An empty one is stored, unlike an empty --out-dir, and
        // whether the text makes sense as a point or number is not judged here.
        if (i + 1 == args.size()) {
            parsed.Error = CommandLineRefusal(QuotedName(arg) + " needs a text");
            return parsed;
        }
        *text = args[++i];
    }

    // With --out-dir each file name is an input, so the exact count below does not apply; without
    // it, a third file name is refused.
    if (parsed.ManyFiles) return TakeInputs(files, parsed);
    const size_t needed = named->Kind == OperationKind::Histogram ? 1 : 2;
    if (files.size() != needed) {
        parsed.Error =
            CommandLineRefusal(std::string(named->CommandLineName) +
                               (needed == 1 ? " takes INPUT.bmp only" : " takes INPUT.bmp and OUTPUT.bmp"));
        return parsed;
    }
    command.Input = files[0];
    if (needed == 2) command.Output = files[1];
    return parsed;
}
