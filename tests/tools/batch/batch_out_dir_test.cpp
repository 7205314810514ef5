// colorop-batch --out-dir where inputs and outputs are tied by links, and
// under an address-space limit: every output is the one the single-file form
// makes of its input as it was when the run started.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/batch/batch_files.h"
#include "tests/tools/batch/batch_program.h"
#include "tests/fixtures/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

// A 1 x 1 picture on the gray ramp, its pixel level.
std::vector<uint8_t> OnePixel(uint8_t level) {
    BmpFixture gray;
    gray.Width = 1;
    gray.Height = 1;
    gray.BitCount = 8;
    gray.Table = GrayRamp();
    gray.Rows = {level, 0, 0, 0};
    return BuildBmp(gray);
}

// The file the single-file form writes for input, in folder.
std::vector<uint8_t> SingleResult(const BatchFolder& folder, const std::string& input) {
    const ProgramRun run = RunProgram(folder, "invert " + input + " reference.bmp");
    EXPECT_EQ(run.Status, 0) << run.Err;
    return folder.Read("reference.bmp");
}

// Two thousand inputs between them, so that the outputs of the first are in
// place before the last are read. zz.bmp is a link to a.bmp, whose output
// replaces a.bmp; d.bmp in sl is a link to the folder p.bmp lies in, and
// the output of other/d.bmp replaces it; dangling.bmp leads to where the
// output of other/new.bmp will be.
TEST(BatchOutDir, InputsAreReadAsTheyWereWhenTheRunStarted) {
    BatchFolder folder;
    fs::create_directories(folder.Folder() / "sl");
    fs::create_directories(folder.Folder() / "other");
    fs::create_directories(folder.Folder() / "data");
    folder.Write("sl/a.bmp", OnePixel(10));
    folder.Write("other/new.bmp", OnePixel(20));
    folder.Write("other/d.bmp", OnePixel(30));
    folder.Write("data/p.bmp", OnePixel(40));
    fs::create_symlink("a.bmp", folder.Folder() / "sl/zz.bmp");
    fs::create_symlink("../data", folder.Folder() / "sl/d.bmp");
    fs::create_symlink("new.bmp", folder.Folder() / "sl/dangling.bmp");
    std::string args = "invert --out-dir sl sl/a.bmp";
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "sl/f" + std::to_string(i) + ".bmp";
        folder.Write(name, OnePixel(uint8_t(i)));
        args += " " + name;
    }
    args += " other/new.bmp other/d.bmp sl/zz.bmp sl/dangling.bmp sl/d.bmp/p.bmp";
    const std::vector<uint8_t> invertedA = SingleResult(folder, "sl/a.bmp");
    const std::vector<uint8_t> invertedP = SingleResult(folder, "data/p.bmp");
    const std::vector<uint8_t> invertedF7 = SingleResult(folder, "sl/f7.bmp");
    ASSERT_NE(invertedA, OnePixel(10));

    const ProgramRun run = RunProgram(folder, args);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "sl/dangling.bmp: not found\n");
    EXPECT_EQ(folder.Read("sl/a.bmp"), invertedA);
    EXPECT_EQ(folder.Read("sl/zz.bmp"), invertedA) << "a.bmp was replaced before zz.bmp was read";
    EXPECT_EQ(folder.Read("sl/p.bmp"), invertedP) << "d.bmp was replaced before d.bmp/p.bmp was read";
    EXPECT_EQ(folder.Read("sl/f7.bmp"), invertedF7);  // each in place, as before
    EXPECT_EQ(folder.Read("data/p.bmp"), OnePixel(40));
    EXPECT_TRUE(fs::is_symlink(folder.Folder() / "sl/dangling.bmp"));  // refused, left as it was
}

// Under an address-space limit that one picture at a time fits, as many
// threads as pictures would each fail for memory ("Error alloc memory!").
// The pictures in flight are bounded by it, and one that fails beside others
// runs again alone: every file the single-file form takes under the limit,
// --out-dir takes too. (AddressSanitizer reserves terabytes of address
// space for its shadow: no such limit can hold there.)
TEST(BatchOutDir, PicturesInFlightFitTheAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no address-space limit holds under AddressSanitizer";
#endif
    BatchFolder folder;
    BmpFixture picture;  // 2400 x 2000 at 24 bits: 14.4 MB of pixels
    picture.Width = 2400;
    picture.Height = 2000;
    picture.Rows.resize(size_t(2400) * 3 * 2000);
    fs::create_directory(folder.Folder() / "out");
    std::string names;
    for (int i = 0; i < 4; ++i) {
        for (size_t k = 0; k < picture.Rows.size(); ++k) picture.Rows[k] = uint8_t(k * 7 + i);
        folder.Write(NumberedName("p", i), BuildBmp(picture));
        names += ' ';
        names += NumberedName("p", i);
    }
    const auto statusUnder = [&](size_t kib, const std::string& args) {
        return RunProgram(folder, args, "stdout.txt", kib).Status;
    };
    // The smallest limit, to 256 KiB, under which the largest picture runs alone.
    size_t fails = 16 << 10, runs = 4 << 20;
    ASSERT_EQ(statusUnder(runs, "invert p0.bmp one.bmp"), 0);
    while (runs - fails > 256) {
        const size_t middle = (fails + runs) / 2;
        (statusUnder(middle, "invert p0.bmp one.bmp") == 0 ? runs : fails) = middle;
    }
    // 2 MiB more for the run's own bookkeeping (its lists of files, the
    // allocator's steps); two pictures at once would need some 30 MB more.
    const size_t limit = runs + (2 << 10);
    ASSERT_EQ(statusUnder(limit, "invert --out-dir out" + names), 0) << "under " << limit << " KiB";
    for (int i = 0; i < 4; ++i) {
        const std::string name = NumberedName("p", i);
        SCOPED_TRACE(name);
        EXPECT_EQ(folder.Read("out/" + name), SingleResult(folder, name));
    }
}

}  // namespace
