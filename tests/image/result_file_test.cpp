#include "image/result_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/fixture_bytes.h"
#include "tests/fixtures/temp_folder.h"

namespace {

namespace fs = std::filesystem;

ResultImage PatternResult(size_t length) {
    ResultImage result;
    result.OutputHeader.bfType = 0x4D42;
    result.OutputHeader.bfSize = uint32_t(length + 14);
    result.OutputHeader.bfOffBits = 0x01020304;
    result.PackedImage.resize(length);
    for (size_t i = 0; i < length; ++i) result.PackedImage[i] = uint8_t(i * 7 + i / 251);
    return result;
}

// The names in folder, so that a temporary file left behind shows.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The writer goes out in pieces of 512 KiB, the 14 header bytes first: the
// lengths around each piece's end, one of several pieces, and one of 9 MiB,
// large enough that the rename after it frees it on a thread of its own. Each
// replaces the one before, longer or shorter, and leaves nothing else in the
// folder.
TEST(WriteResultFile, WritesTheHeaderThenEveryPackedByte) {
    const TempFolder folder("result-file");
    const std::string path = folder.Path("out.bmp");
    constexpr size_t kPiece = ResultFileWriter::kStagingBytes;
    for (const size_t length : {3 * kPiece + 7, size_t(9) << 20, size_t(0), size_t(1), kPiece - 15,
                                kPiece - 14, kPiece - 13, kPiece}) {
        SCOPED_TRACE(length);
        ResultImage result = PatternResult(length);
        result.OutputPath = path.c_str();
        ASSERT_TRUE(WriteResultFile(result));
        EXPECT_EQ(ReadFileBytes(path), ResultFileBytes(result));
        EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"out.bmp"});
    }
}

TEST(WriteResultFile, AFileThatCannotBeCreatedFails) {
    ResultImage result;
    result.PackedImage.assign(100, 1);
    const std::string path = ::testing::TempDir() + "no-such-folder/out.bmp";
    result.OutputPath = path.c_str();
    EXPECT_FALSE(WriteResultFile(result));
}

// Names that are not regular files are refused at once and left as they
// were. The FIFO has a reader, so that a writer opening it would not block
// but put bytes into it: a fault fails the test rather than hanging it.
TEST(WriteResultFile, NamesThatAreNotRegularFilesAreRefusedAndLeftAlone) {
    const TempFolder folder("result-file");
    const std::string path = folder.Path("out.bmp");
    ResultImage result = PatternResult(1000);
    result.OutputPath = path.c_str();

    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    WriteFileBytes(path + "/inside.txt", {1, 2, 3});
    EXPECT_FALSE(WriteResultFile(result));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ReadFileBytes(path + "/inside.txt"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"out.bmp"});
    fs::remove_all(path);

    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(WriteResultFile(result));
    char byte;
    EXPECT_EQ(read(reader, &byte, 1), 0) << "bytes were written into the FIFO";
    close(reader);
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"out.bmp"});
    fs::remove(path);

    // A node of the null device: needs root, as mknod does.
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_FALSE(WriteResultFile(result));
        EXPECT_TRUE(fs::is_character_file(path));
        fs::remove(path);
    }

    // Refused as when the file was rewritten in place, for root as well.
    WriteFileBytes(path, {9, 8, 7});
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(WriteResultFile(result));
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"out.bmp"});
}

// A symbolic link at the output name is replaced as a rename replaces a name:
// the name gets the result, and what the link pointed to is left alone.
TEST(WriteResultFile, ASymbolicLinkIsReplacedItself) {
    const TempFolder folder("result-file");
    const std::string path = folder.Path("out.bmp");
    ResultImage result = PatternResult(1000);
    result.OutputPath = path.c_str();
    WriteFileBytes(folder.Path("target.bmp"), {4, 5, 6});
    ASSERT_EQ(mkdir(folder.Path("target-folder").c_str(), 0755), 0);

    for (const char* target : {"missing.bmp", "target.bmp", "target-folder"}) {
        SCOPED_TRACE(target);
        fs::remove(path);
        fs::create_symlink(target, path);
        ASSERT_TRUE(WriteResultFile(result));
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(ReadFileBytes(path), ResultFileBytes(result));
        EXPECT_EQ(ReadFileBytes(folder.Path("target.bmp")), (std::vector<uint8_t>{4, 5, 6}));
        EXPECT_TRUE(fs::is_empty(folder.Path("target-folder")));
        EXPECT_EQ(Names(folder.Folder()), (std::set<std::string>{"out.bmp", "target.bmp", "target-folder"}));
    }
}

// Whether the file system of folder makes files without a name, as the
// writer's temporary files are where it can (a preloaded library may say no).
bool MakesUnnamedFiles(const std::string& folder) {
    const int file = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (file < 0) return false;
    close(file);
    return true;
}

// Until it is committed, a pending result has no name in the folder where
// the system can make such files (a process killed then leaves nothing), and
// a temporary name elsewhere; committed, it is the output, and discarded,
// nothing. Over an earlier output and over a free name.
TEST(WriteResultTemporary, HasNoNameUntilCommittedWhereTheSystemAllows) {
    const TempFolder folder("result-file");
    const bool unnamed = MakesUnnamedFiles(folder.Folder().string());
    const std::string path = folder.Path("out.bmp");
    ResultImage result = PatternResult(3000);
    result.OutputPath = path.c_str();
    for (const bool earlier : {false, true}) {
        for (const bool commit : {true, false}) {
            SCOPED_TRACE(::testing::Message() << (earlier ? "over an earlier file" : "a free name") << ", "
                                              << (commit ? "committed" : "discarded"));
            fs::remove(path);
            if (earlier) WriteFileBytes(path, {1, 2, 3});
            const std::set<std::string> before = Names(folder.Folder());
            PendingResultFile pending;
            ASSERT_TRUE(WriteResultTemporary(result, pending));
            EXPECT_EQ(Names(folder.Folder()).size(), before.size() + (unnamed ? 0 : 1));
            if (commit) {
                ASSERT_TRUE(CommitResultFile(pending));
                EXPECT_EQ(ReadFileBytes(path), ResultFileBytes(result));
                EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"out.bmp"});
            } else {
                DiscardResultFile(pending);
                EXPECT_EQ(Names(folder.Folder()), before);
            }
        }
    }
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// A replaced file keeps its permissions and its group (any group for root,
// one of the user's own otherwise), whether written at once (the window) or
// committed later (colorop-batch --out-dir); a new file, or one that takes
// the place of a symbolic link, is made as a new file is: 0666 less the umask.
TEST(WriteResultFile, AReplacedFileKeepsItsModeAndGroupAndANewOneFollowsTheUmask) {
    const TempFolder folder("result-file");
    const std::string path = folder.Path("out.bmp");
    ResultImage result = PatternResult(2000);
    result.OutputPath = path.c_str();
    const auto write = [&](bool later) {
        if (!later) return WriteResultFile(result);
        PendingResultFile pending;
        return WriteResultTemporary(result, pending) && CommitResultFile(pending);
    };
    // Root may give any group; others one of their own, if they have two.
    gid_t other = getuid() == 0 ? 4242 : getgid();
    if (getuid() != 0) {
        gid_t groups[64];
        const int count = getgroups(64, groups);
        for (int i = 0; i < count; ++i)
            if (groups[i] != getgid()) other = groups[i];
    }
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "committed later" : "written at once");
        for (const mode_t mode : {0600, 0640, 0604, 0755, 0664}) {
            SCOPED_TRACE(::testing::Message() << std::oct << mode);
            WriteFileBytes(path, {1, 2, 3});
            ASSERT_EQ(chmod(path.c_str(), mode), 0);
            ASSERT_EQ(chown(path.c_str(), uid_t(-1), other), 0);
            ASSERT_TRUE(write(later));
            EXPECT_EQ(ReadFileBytes(path), ResultFileBytes(result));
            EXPECT_EQ(ModeOf(path), mode);
            struct stat status {};
            stat(path.c_str(), &status);
            EXPECT_EQ(status.st_gid, other);
        }

        WriteFileBytes(folder.Path("target.bmp"), {4, 5, 6});
        ASSERT_EQ(chmod(folder.Path("target.bmp").c_str(), 0600), 0);
        for (const mode_t mask : {022, 002, 077}) {
            SCOPED_TRACE(::testing::Message() << "umask " << std::oct << mask);
            const mode_t before = umask(mask);
            fs::remove(path);
            EXPECT_TRUE(write(later));
            EXPECT_EQ(ModeOf(path), 0666 & ~mask);
            fs::remove(path);
            fs::create_symlink("target.bmp", path);
            EXPECT_TRUE(write(later));
            EXPECT_FALSE(fs::is_symlink(path));
            EXPECT_EQ(ModeOf(path), 0666 & ~mask);
            EXPECT_EQ(ModeOf(folder.Path("target.bmp")), 0600u);
            umask(before);
        }
        fs::remove(folder.Path("target.bmp"));
    }
}

// Written in pieces of any size, around the staging buffer's ends, the file
// is the one the whole result makes; one not finished is removed, and the
// output name keeps its earlier file.
TEST(ResultFileWriter, PiecesMakeTheWholeResultsFileAndAnUnfinishedOneLeavesNothing) {
    const TempFolder folder("result-writer");
    const std::string path = folder.Path("out.bmp");
    constexpr size_t kPiece = ResultFileWriter::kStagingBytes;
    const ResultImage result = PatternResult(5 * kPiece + 3);
    const std::vector<uint8_t> whole = ResultFileBytes(result);
    const std::vector<uint8_t> earlier(1000, 0x5A);
    for (const size_t pieceBytes : {size_t(1) << 10, kPiece - 14, kPiece, 3 * kPiece + 1}) {
        SCOPED_TRACE(pieceBytes);
        WriteFileBytes(path, earlier);
        {
            ResultFileWriter writer;
            ASSERT_TRUE(writer.Open(path.c_str()));
            writer.Write(whole.data(), 2 * kPiece);
            EXPECT_TRUE(writer.Written());
        }
        EXPECT_EQ(ReadFileBytes(path), earlier);
        EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"out.bmp"});

        ResultFileWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str()));
        for (size_t offset = 0; offset < whole.size(); offset += pieceBytes)
            writer.Write(whole.data() + offset, std::min(pieceBytes, whole.size() - offset));
        PendingResultFile pending;
        ASSERT_TRUE(writer.Finish(true, pending));
        EXPECT_EQ(ReadFileBytes(path), earlier);
        ASSERT_TRUE(CommitResultFile(pending));
        EXPECT_EQ(ReadFileBytes(path), whole);
        EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"out.bmp"});
    }
}

// A file system of 256 KiB, mounted over a temporary folder: root only.
class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        if (mount("tmpfs", folder.Folder().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                         << "): a full disk is not tried";
        mounted = true;
    }
    void TearDown() override {
        if (mounted) umount(folder.Folder().c_str());
    }

    const TempFolder folder{"full-disk"};
    bool mounted = false;
};

TEST_F(FullDisk, AResultThatDoesNotFitLeavesTheEarlierFileAsItWas) {
    const std::string path = folder.Path("invert.bmp");
    ResultImage earlier = PatternResult(100 << 10);
    earlier.OutputPath = path.c_str();
    ASSERT_TRUE(WriteResultFile(earlier));
    const std::vector<uint8_t> earlierBytes = ReadFileBytes(path);
    ASSERT_EQ(earlierBytes.size(), (100 << 10) + 14u);

    ResultImage larger = PatternResult(300 << 10);
    larger.PackedImage[0] = 0xEE;  // not a longer copy of the earlier bytes
    larger.OutputPath = path.c_str();
    EXPECT_FALSE(WriteResultFile(larger));
    EXPECT_EQ(ReadFileBytes(path), earlierBytes);
    EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"invert.bmp"});

    const std::string fresh = folder.Path("gray.bmp");
    larger.OutputPath = fresh.c_str();
    EXPECT_FALSE(WriteResultFile(larger));
    EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"invert.bmp"});
}

// A result written in pieces that fills the disk part way: the write that
// fails is told, nothing after it is written, and the earlier file stays.
TEST_F(FullDisk, AResultWrittenInPiecesThatDoesNotFitLeavesTheEarlierFile) {
    const std::string path = folder.Path("invert.bmp");
    const std::vector<uint8_t> earlier(100 << 10, 0x5A);
    WriteFileBytes(path, earlier);
    const std::vector<uint8_t> larger = ResultFileBytes(PatternResult(3 * ResultFileWriter::kStagingBytes));
    ResultFileWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str()));
    for (size_t offset = 0; offset < larger.size(); offset += 4096)
        writer.Write(larger.data() + offset, std::min<size_t>(4096, larger.size() - offset));
    EXPECT_FALSE(writer.Written());
    PendingResultFile pending;
    EXPECT_FALSE(writer.Finish(true, pending));
    EXPECT_EQ(ReadFileBytes(path), earlier);
    EXPECT_EQ(Names(folder.Folder()), std::set<std::string>{"invert.bmp"});
}

}  // namespace
