// Every file of the BMP corpus (tests/corpus, third-party files: see its
// SOURCES.md) opened as c:\test.bmp on the real platform layer: which ones
// load, and every operation on those that do (see every_operation.h). Run in
// the sanitizer build too, where any memory fault fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "app/image_document.h"
#include "tests/hostile/every_operation.h"

namespace {

// The table's paths are joined to this folder and the walk in the first test starts from it, so
// both sides of that comparison are relative to the same root.
const std::filesystem::path kCorpus = COLOROP_CORPUS_DIR;

// One row of the table and the parameter of one test. Path is a plain pointer to a string literal,
// so gtest can copy rows freely without ownership questions.
struct CorpusFile {
    // Written with forward slashes and in the exact case of the file name, because it is compared
    // as text with what the directory walk finds.
    const char* Path;  // below the corpus folder
    // Decides how far the test goes. The three refusals end it after the message check; the two
    // loading outcomes go on to the operations and differ only in whether a device bitmap must
    // exist.
    Outcome Expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of CorpusFile.
// Without it a failure would print the raw bytes of the struct, a pointer among them, instead of
// the file's name.
void PrintTo(const CorpusFile& f, std::ostream* os) { *os << f.Path; }

// The loader's rule, file by file. Header bytes a short file lacks count as
// 0. "Invalid color numbers!" when biClrUsed is 0 and biBitCount is not 1, 4,
// 8 or 24, or when bfOffBits is not 54 + 4 x ColorCount (ColorCount being
// biClrUsed, or 2, 16, 256 or 0 by the bit count); then "Invalid bitmap
// size!" for a negative width or height, or when biBitCount x biWidth + 31,
// Height x RowBytes or the whole packed image leave the 32-bit signed range;
// then "Compressed bitmaps are not supported!" when biCompression is not 0
// (run-length files with a 40-byte header). A larger header, whose table
// starts later, fails the offset test. The table follows the "loads" column
// of tests/corpus/manifest.tsv. Of those that load, the window draws
// no 2 or 30000 bits a pixel.
const CorpusFile kCorpusFiles[] = {
    {"bmpsuite/b/badbitcount.bmp", kLoadsUnshown},
    {"bmpsuite/b/badbitssize.bmp", kLoads},
    {"bmpsuite/b/baddens1.bmp", kLoads},
    {"bmpsuite/b/baddens2.bmp", kLoads},
    {"bmpsuite/b/badfilesize.bmp", kLoads},
    {"bmpsuite/b/badheadersize.bmp", kInvalidColors},
    {"bmpsuite/b/badpalettesize.bmp", kInvalidColors},
    {"bmpsuite/b/badplanes.bmp", kLoads},
    {"bmpsuite/b/badrle.bmp", kCompressed},
    {"bmpsuite/b/badrle4.bmp", kCompressed},
    {"bmpsuite/b/badrle4bis.bmp", kCompressed},
    {"bmpsuite/b/badrle4ter.bmp", kCompressed},
    {"bmpsuite/b/badrlebis.bmp", kCompressed},
    {"bmpsuite/b/badrleter.bmp", kCompressed},
    {"bmpsuite/b/badwidth.bmp", kInvalidSize},
    {"bmpsuite/b/pal8badindex.bmp", kLoads},
    {"bmpsuite/b/reallybig.bmp", kInvalidSize},
    {"bmpsuite/b/rgb16-880.bmp", kInvalidColors},
    {"bmpsuite/b/rletopdown.bmp", kInvalidSize},
    {"bmpsuite/b/shortfile.bmp", kLoads},
    {"bmpsuite/g/pal1.bmp", kLoads},
    {"bmpsuite/g/pal1bg.bmp", kLoads},
    {"bmpsuite/g/pal1wb.bmp", kLoads},
    {"bmpsuite/g/pal4.bmp", kLoads},
    {"bmpsuite/g/pal4gs.bmp", kLoads},
    {"bmpsuite/g/pal4rle.bmp", kCompressed},
    {"bmpsuite/g/pal8-0.bmp", kLoads},
    {"bmpsuite/g/pal8.bmp", kLoads},
    {"bmpsuite/g/pal8gs.bmp", kLoads},
    {"bmpsuite/g/pal8nonsquare.bmp", kLoads},
    {"bmpsuite/g/pal8os2.bmp", kInvalidColors},
    {"bmpsuite/g/pal8rle.bmp", kCompressed},
    {"bmpsuite/g/pal8topdown.bmp", kInvalidSize},
    {"bmpsuite/g/pal8v4.bmp", kInvalidColors},
    {"bmpsuite/g/pal8v5.bmp", kInvalidColors},
    {"bmpsuite/g/pal8w124.bmp", kLoads},
    {"bmpsuite/g/pal8w125.bmp", kLoads},
    {"bmpsuite/g/pal8w126.bmp", kLoads},
    {"bmpsuite/g/rgb16-565.bmp", kInvalidColors},
    {"bmpsuite/g/rgb16-565pal.bmp", kInvalidColors},
    {"bmpsuite/g/rgb16.bmp", kInvalidColors},
    {"bmpsuite/g/rgb16bfdef.bmp", kInvalidColors},
    {"bmpsuite/g/rgb24.bmp", kLoads},
    {"bmpsuite/g/rgb24pal.bmp", kLoads},
    {"bmpsuite/g/rgb32.bmp", kInvalidColors},
    {"bmpsuite/g/rgb32bf.bmp", kInvalidColors},
    {"bmpsuite/g/rgb32bfdef.bmp", kInvalidColors},
    {"bmpsuite/q/pal1huffmsb.bmp", kInvalidColors},
    {"bmpsuite/q/pal1p1.bmp", kLoads},
    {"bmpsuite/q/pal2.bmp", kLoadsUnshown},
    {"bmpsuite/q/pal2color.bmp", kLoadsUnshown},
    {"bmpsuite/q/pal4rlecut.bmp", kCompressed},
    {"bmpsuite/q/pal4rletrns.bmp", kCompressed},
    {"bmpsuite/q/pal8offs.bmp", kInvalidColors},
    {"bmpsuite/q/pal8os2-hs.bmp", kInvalidColors},
    {"bmpsuite/q/pal8os2-sz.bmp", kInvalidColors},
    {"bmpsuite/q/pal8os2sp.bmp", kInvalidColors},
    {"bmpsuite/q/pal8os2v2-16.bmp", kInvalidColors},
    {"bmpsuite/q/pal8os2v2-40sz.bmp", kLoads},
    {"bmpsuite/q/pal8os2v2-sz.bmp", kInvalidColors},
    {"bmpsuite/q/pal8os2v2.bmp", kInvalidColors},
    {"bmpsuite/q/pal8oversizepal.bmp", kLoads},
    {"bmpsuite/q/pal8rlecut.bmp", kCompressed},
    {"bmpsuite/q/pal8rletrns.bmp", kCompressed},
    {"bmpsuite/q/rgb16-231.bmp", kInvalidColors},
    {"bmpsuite/q/rgb16-3103.bmp", kInvalidColors},
    {"bmpsuite/q/rgb16faketrns.bmp", kInvalidColors},
    {"bmpsuite/q/rgb24jpeg.bmp", kInvalidColors},
    {"bmpsuite/q/rgb24largepal.bmp", kLoads},
    {"bmpsuite/q/rgb24lprof.bmp", kInvalidColors},
    {"bmpsuite/q/rgb24png.bmp", kInvalidColors},
    {"bmpsuite/q/rgb24rle24.bmp", kInvalidColors},
    {"bmpsuite/q/rgb32-111110.bmp", kInvalidColors},
    {"bmpsuite/q/rgb32-7187.bmp", kInvalidColors},
    {"bmpsuite/q/rgb32-xbgr.bmp", kInvalidColors},
    {"bmpsuite/q/rgb32fakealpha.bmp", kInvalidColors},
    {"bmpsuite/q/rgb32h52.bmp", kInvalidColors},
    {"bmpsuite/q/rgba16-1924.bmp", kInvalidColors},
    {"bmpsuite/q/rgba16-4444.bmp", kInvalidColors},
    {"bmpsuite/q/rgba16-5551.bmp", kInvalidColors},
    {"bmpsuite/q/rgba32-1.bmp", kInvalidColors},
    {"bmpsuite/q/rgba32-1010102.bmp", kInvalidColors},
    {"bmpsuite/q/rgba32-2.bmp", kInvalidColors},
    {"bmpsuite/q/rgba32-61754.bmp", kInvalidColors},
    {"bmpsuite/q/rgba32-81284.bmp", kInvalidColors},
    {"bmpsuite/q/rgba32abf.bmp", kInvalidColors},
    {"bmpsuite/q/rgba32h56.bmp", kInvalidColors},
    {"bmpsuite/q/rgba64.bmp", kInvalidColors},
    {"bmpsuite/x/ba-bm.bmp", kInvalidColors},
    {"go-fuzz-corpus/0a31b889a4e32a74da6e27efb5cefc0f84da2588-2.bmp", kInvalidColors},
    {"go-fuzz-corpus/18a8a223e37c069ffe86e1031fc9937c9de84735-5.bmp", kInvalidColors},
    {"go-fuzz-corpus/1be6a01f2b6074af910f163112f9d3ea5ca94d30-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/1ecbd3e712a7a43108880623b42cf0958e20e40d-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/2c0d0568c784f5c3cff3652ce59e9f39839b922f-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/3a484d86e445589c2072d413238f93c2a5380eff-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/4c663700395fd437f0d13473674c0602c9b26060.bmp", kInvalidColors},
    {"go-fuzz-corpus/536b36ba0a479d4795294d05d85ddf88a0c7c434-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/58e23e123a1facf7552b4c114c1fd2f7bd58a487-1.bmp", kInvalidSize},
    {"go-fuzz-corpus/6cbce3c946793614700428498e84f51c1336dba5-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/957b74e345576a1397ec4ca037d5c2f8f9fb494a-2.bmp", kInvalidColors},
    {"go-fuzz-corpus/a0d07db4fe85de84f31fd710cb7db0d085827c97-2.bmp", kInvalidSize},
    {"go-fuzz-corpus/a64420d2bb2084ca006d597c3f629ecb6cecc69b-2.bmp", kInvalidColors},
    {"go-fuzz-corpus/ae4f281df5a5d0ff3cad6371f76d5c29b6d953ec-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/b50964000f95786df70a765c3c8ea7428773c0b2-3.bmp", kLoads},
    {"go-fuzz-corpus/b6903958139e1054dc6aa3a0dd1e330367d86802-1.bmp", kLoads},
    {"go-fuzz-corpus/c07dd06b2b9c2062806e66ebc5a8a995ef29358b-3.bmp", kInvalidSize},
    {"go-fuzz-corpus/c75a9d4d1cfd281562e1f58f777611c34d71eb6a-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/c85a2374204d858183fc9d0dc9b6a18c29156b5e-3.bmp", kInvalidSize},
    {"go-fuzz-corpus/cc3ffba3ccaab66009f425dde20628faa6e68743-2.bmp", kInvalidSize},
    {"go-fuzz-corpus/cf95bbc6397a278f17338ee56d7a80df39cb935d-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/d290436006b7815d03e17aec870c5e1e11ad00b4-6.bmp", kInvalidColors},
    {"go-fuzz-corpus/d778f3b366f6f356dc53a85d0546500b53729ed3-2.bmp", kLoads},
    {"go-fuzz-corpus/d7d6edd3f497b39ab848f14bed8ab75df93fa21f-2.bmp", kInvalidSize},
    {"go-fuzz-corpus/d9b012d111e585d20cadbda665d9bdc0b2fd8298-4.bmp", kInvalidColors},
    {"go-fuzz-corpus/da39a3ee5e6b4b0d3255bfef95601890afd80709-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/db0165929c24f56c40b02b417d225b47181890d6-1.bmp", kLoads},
    {"go-fuzz-corpus/ead9999aaf1a1c0fed8c8a4627e37a74506bde24-1.bmp", kInvalidColors},
    {"go-fuzz-corpus/ebb0dd5bf675ca3631bd4afdaa16fea08e1f76c2-1.bmp", kInvalidColors},
    {"golang-image/bmp_1bpp.bmp", kLoads},
    {"golang-image/bmp_4bpp.bmp", kLoads},
    {"golang-image/bmp_8bpp.bmp", kLoads},
    {"golang-image/colormap-0.bmp", kInvalidColors},
    {"golang-image/colormap-251.bmp", kInvalidColors},
    {"golang-image/colormap.bmp", kInvalidColors},
    {"golang-image/video-001.bmp", kLoads},
    {"golang-image/yellow_rose-small-v5.bmp", kInvalidColors},
    {"golang-image/yellow_rose-small.bmp", kInvalidColors},
};

// Compares in both directions: a file added to the folder without a row fails, and so does a row
// whose file is gone. The extension test is case-sensitive, so a name ending in .BMP is not
// collected.
TEST(Corpus, TableNamesEveryFileOfTheCorpus) {
    // Has to be fatal, because the directory iterator below throws when the folder does not exist,
    // and the exception would hide the simple cause.
    ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus << " is missing";
    std::set<std::string> found;
    // Each path is cut down to the part below the root and given forward slashes on every
    // platform. A file g/pal1.bmp inside the folder bmpsuite is therefore stored as
    // bmpsuite/g/pal1.bmp, the spelling the table uses.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kCorpus))
        if (entry.is_regular_file() && entry.path().extension() == ".bmp")
            found.insert(entry.path().lexically_relative(kCorpus).generic_string());
    std::set<std::string> listed;
    // A set drops repeated rows, so a duplicate does not show in this comparison. It would show at
    // registration instead, where gtest rejects two parameters with the same test name.
    for (const CorpusFile& f : kCorpusFiles) listed.insert(f.Path);
    EXPECT_EQ(found, listed);
}

class CorpusFileTest : public testing::TestWithParam<CorpusFile> {
  protected:
    // Runs after every way out of the test body, including the early return for a refused file and
    // a failed ASSERT. Document is global, so an image left in it would still be there when the
    // next test starts.
    void TearDown() override { ReleaseImage(); }
};

// Each file takes one of two paths. A refused file must return 0 with its one message, and nothing
// else is run; a loaded one is compared with its own bytes and then put through the operations.
TEST_P(CorpusFileTest, LoadsAsExpectedAndRunsEveryOperationClean) {
    const CorpusFile& f = GetParam();
    ASSERT_TRUE(std::filesystem::is_regular_file(kCorpus / f.Path)) << f.Path << " is missing";
    // The bytes are read before the drive object exists. The helpers treat the working directory
    // as drive c:, so a relative corpus path looked up later could be resolved against the wrong
    // folder.
    const std::vector<uint8_t> file = ReadFileBytes((kCorpus / f.Path).string());

    // Must stay alive until the last operation has run, since the operations write their output
    // files to this drive and the checks read them back from it.
    ScopedDriveC drive;
    HWND window = CreateOperationsWindow();
    const LoadOutcome load = LoadAsTestBmp(window, drive, file);
    // Comparing whole vectors catches a missing message, a wrong one and a second one at once.
    // That the document is empty after a refusal has already been checked inside LoadAsTestBmp.
    if (!Loads(f.Expected)) {
        EXPECT_EQ(load.Returned, 0);
        EXPECT_EQ(load.Messages, std::vector<std::string>{RefusalMessage(f.Expected)});
        return;
    }
    // Fatal, because everything below reads Document and would only add misleading failures if
    // nothing had been loaded.
    ASSERT_EQ(load.Returned, 1);
    EXPECT_TRUE(load.Messages.empty());
    // Works in both directions: kLoads demands a bitmap, and kLoadsUnshown demands that there is
    // none.
    EXPECT_EQ(Document.Bitmap != nullptr, f.Expected == kLoads);
    // The packed image is the file from offset 14, zeros where it ends early.
    std::vector<uint8_t> packed(file.begin() + std::min<size_t>(14, file.size()), file.end());
    // Takes the length from the document, which both pads and cuts. With a 100-byte file and 1000
    // bytes in DibMemory, the 86 bytes after the file header get 914 zeros; bytes of a longer file
    // beyond the image are dropped.
    packed.resize(Document.DibMemory.size());
    EXPECT_TRUE(
        std::equal(Document.DibMemory.begin(), Document.DibMemory.end(), packed.begin(), packed.end()));

    // The order in which the two arguments are evaluated does not matter, because RunChecked
    // requires every run to leave ColorCount unchanged. A document with 256 entries must give 36,
    // one without a table 4, and any other 3.
    EXPECT_EQ(RunEveryOperation(window), PresentedRunsFor(Document.ColorCount));
}

std::string TestName(const testing::TestParamInfo<CorpusFile>& info) {
    std::string name = info.param.Path;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// Makes one separately named test per row, so a single file can be picked with a filter on its
// converted path, and one file's failure does not stop the others.
INSTANTIATE_TEST_SUITE_P(Files, CorpusFileTest, testing::ValuesIn(kCorpusFiles), TestName);

}  // namespace
