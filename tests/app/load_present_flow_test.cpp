// The loader and PresentResult through the real platform layer: message
// boxes, display objects and written files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/operation_command.h"
#include "app/present_result.h"
#include "image/bmp_loader.h"
#include "resources/resource.h"
#include "tests/support/document_flow.h"
#include "tests/support/scripted_user.h"

namespace {

// Runs the File Open and operation commands against real files in a scratch drive, then checks the
// outcome through the global Document, the recorded message boxes and the bytes written. Each test
// puts its input at drive.Path("test.bmp") before Open(), which answers 1 on a load and 0 on a
// refusal. The program's own messages name that same file c:\test.bmp.
class LoadPresentFlow : public DocumentFlow {};

// Two stored rows of three pixels, each padded with a zero to 4 bytes. BMP rows run bottom-up, so
// 0, 128, 255 is the lower row.
BmpFixture GrayImage() {
    BmpFixture f{.Width = 3, .Height = 2, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows = {0, 128, 255, 0, 64, 32, 16, 0};
    return f;
}

TEST_F(LoadPresentFlow, RefusalsShowTheirMessageAndLeaveTheDocumentEmpty) {
    struct Case {
        const char* What;
        std::vector<uint8_t> File;  // empty: no file at all
        const char* Text;
    };
    std::vector<uint8_t> wrongOffset = BuildBmp(GrayImage());
    // Offset 10 is bfOffBits. 54 is the end of the 14 + 40 header bytes, where the color table
    // starts, so the pixels would overlap the table.
    WriteU32(wrongOffset.data() + 10, 54);
    std::vector<uint8_t> negativeHeight = BuildBmp(GrayImage());
    // Offset 22 is biHeight, 8 bytes into the info header; a negative height means rows stored
    // top-down.
    WriteU32(negativeHeight.data() + 22, uint32_t(-2));
    const Case cases[] = {
        {"missing file", {}, "File c:\\test.bmp not found!"},
        {"16 bits without a table", BuildBmp({.Width = 1, .Height = 1, .BitCount = 16, .Rows = {0, 0, 0, 0}}),
         "Invalid color numbers!"},
        {"bfOffBits before the table's end", wrongOffset, "Invalid color numbers!"},
        {"top-down rows", negativeHeight, "Invalid bitmap size!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A good image is loaded first in every case, so the empty document checked below shows
        // that the refusal cleared it, not that nothing was ever loaded.
        WriteFileBytes(drive.Path("test.bmp"), BuildBmp(GrayImage()));
        ASSERT_EQ(Open(), 1);
        if (c.File.empty())
            std::remove(drive.Path("test.bmp").c_str());
        else
            WriteFileBytes(drive.Path("test.bmp"), c.File);

        ScriptedUser user;
        EXPECT_EQ(Open(), 0);
        ASSERT_NO_FATAL_FAILURE(ExpectOneErrorMessage(user, c.Text));
        EXPECT_FALSE(Document.IsLoaded());
        EXPECT_EQ(Document.Palette, nullptr);
        EXPECT_EQ(Document.Bitmap, nullptr);
    }
}

// A UNIX socket bound to path, open for the object's life.
struct BoundSocket {
    explicit BoundSocket(const std::string& path) {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The address was zeroed and one byte is held back, so the path stays terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~BoundSocket() { close(Fd); }
    // Initialized before the constructor body runs, so bind() already has an open descriptor.
    int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
};

TEST_F(LoadPresentFlow, NamesThatAreNotRegularFilesAreNotFoundAtOnce) {
    const std::string name = drive.Path("test.bmp");
    const std::vector<uint8_t> image = BuildBmp(GrayImage());
    // A FIFO with a writer that already put a whole image in it: it is not
    // read as if it were the file.
    int writer = -1;
    const auto fifoWithImage = [&] {
        ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
        // On Linux O_RDWR opens a FIFO at once, while O_WRONLY with O_NONBLOCK would fail with
        // ENXIO for want of a reader. The descriptor stays open so that the image remains in the
        // pipe during Open().
        writer = open(name.c_str(), O_RDWR | O_NONBLOCK);  // a writer that does not wait for a reader
        ASSERT_GE(writer, 0);
        ASSERT_EQ(write(writer, image.data(), image.size()), ssize_t(image.size()));
    };
    // Held outside the lambda that fills it, so the socket is still open when Open() meets its
    // name.
    std::unique_ptr<BoundSocket> socketFile;
    struct Case {
        const char* What;
        std::function<void()> Make;  // makes test.bmp
    };
    const Case cases[] = {
        {"a folder", [&] { ASSERT_EQ(mkdir(name.c_str(), 0755), 0); }},
        {"a FIFO with no writer", [&] { ASSERT_EQ(mkfifo(name.c_str(), 0644), 0); }},
        {"a FIFO holding an image", fifoWithImage},
        {"a socket", [&] { socketFile = std::make_unique<BoundSocket>(name); }},
        {"a link to a device", [&] { ASSERT_EQ(symlink("/dev/zero", name.c_str()), 0); }},
    };
    alarm(60);  // a blocked open ends the test program instead of hanging it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Make();
        ScriptedUser user;
        EXPECT_EQ(Open(), 0);
        ASSERT_EQ(user.MessageBoxes().size(), 1u);
        EXPECT_EQ(user.MessageBoxes()[0].Text, "File c:\\test.bmp not found!");
        EXPECT_EQ(user.MessageBoxes()[0].Caption, "Error Message");
        EXPECT_FALSE(Document.IsLoaded());
        if (writer >= 0) close(writer);
        // Forgotten once closed, or the next case would close a descriptor number that may by then
        // belong to something else.
        writer = -1;
        socketFile.reset();
        // Closing a socket leaves its name in the folder, so the name is removed here for the next
        // case to create. For the link this removes the link itself, not /dev/zero.
        std::filesystem::remove(name);
    }
    // Cancels the pending alarm, which would otherwise end the program during a later test.
    alarm(0);

    // A link to a regular file is that file.
    const std::string target = drive.Path("picture.bmp");
    WriteFileBytes(target, image);
    ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
    EXPECT_EQ(Open(), 1);
}

// Asks LoadRefusal directly, so no allocation has to fail for the test.
TEST(LoadMessages, AllocationFailureAloneHasTheOtherCaption) {
    EXPECT_EQ(LoadRefusal(LoadStatus::OutOfMemory).Text, "Error alloc memory!");
    EXPECT_EQ(LoadRefusal(LoadStatus::OutOfMemory).Caption, "ErrorMessage");
    EXPECT_EQ(LoadRefusal(LoadStatus::InvalidBitmapSize).Caption, "Error Message");
}

TEST_F(LoadPresentFlow, LoadMakesThePaletteAndTheDeviceBitmap) {
    BmpFixture f{.Width = 2, .Height = 2, .BitCount = 8, .ClrUsed = 3};
    // Entries are stored blue, green, red, reserved: these are red, green and blue.
    f.Table = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    f.Rows = {0, 1, 0, 0, 2, 200, 0, 0};  // 200: no such entry
    WriteFileBytes(drive.Path("test.bmp"), BuildBmp(f));
    ASSERT_EQ(Open(), 1);

    const std::vector<PALETTEENTRY> palette = PaletteOf(Document.Palette);
    ASSERT_EQ(palette.size(), 3u);
    // Entry 0 is stored as 0, 0, 255, so its third byte must arrive as peRed.
    EXPECT_EQ(palette[0].peRed, 255);
    EXPECT_EQ(palette[2].peBlue, 255);

    const QImage picture = BitmapPicture(Document.Bitmap);
    ASSERT_EQ(picture.size(), QSize(2, 2));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 255));  // top row = the last stored row
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 0, 0));    // index 200 has no entry: black
    EXPECT_EQ(picture.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0, 255, 0));
}

TEST_F(LoadPresentFlow, TrueColorImageHasNoPalette) {
    WriteFileBytes(drive.Path("test.bmp"),
                   BuildBmp({.Width = 1, .Height = 1, .BitCount = 24, .Rows = {1, 2, 3, 0}}));
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(Document.Palette, nullptr);
    // The stored bytes 1, 2, 3 are blue, green, red, so red is 3.
    EXPECT_EQ(BitmapPicture(Document.Bitmap).pixel(0, 0), qRgb(3, 2, 1));
}

TEST_F(LoadPresentFlow, InvertWritesTheResultFileTwiceAlike) {
    BmpFixture f{.Width = 1, .Height = 2, .BitCount = 24, .Type = 0x4141};
    // One 3-byte pixel per row, with a nonzero padding byte to show that padding is carried over
    // and not inverted.
    f.Rows = {10, 20, 30, 0x99, 40, 50, 60, 0x77};
    WriteFileBytes(drive.Path("test.bmp"), BuildBmp(f));
    ASSERT_EQ(Open(), 1);

    ASSERT_EQ(RunOperationCommand(window, IDM_INVERT), 1);
    const std::vector<uint8_t> first = ReadFileBytes(drive.Path("invert.bmp"));
    ASSERT_EQ(first.size(), Document.FileHeader.bfSize);
    EXPECT_EQ(ReadU16(first.data()), 0x4141);  // the input's bfType travels
    // Each color byte becomes 255 minus itself, as 10 gives 245, while 0x99 and 0x77 stay.
    const std::vector<uint8_t> expected = {245, 235, 225, 0x99, 215, 205, 195, 0x77};
    // With no color table at 24 bits, the pixels follow the 54 header bytes directly.
    EXPECT_EQ(std::vector<uint8_t>(first.begin() + 54, first.end()), expected);
    // Row 1 of the picture is the first stored row: 245, 235, 225 in blue, green, red order.
    EXPECT_EQ(BitmapPicture(Document.Bitmap).pixel(0, 1), qRgb(225, 235, 245));

    WriteFileBytes(drive.Path("invert.bmp"), std::vector<uint8_t>(500, 1));  // truncated on rewrite
    // The same bytes again mean that the command starts from the loaded image. Inverting the shown
    // result would bring back 10, 20, 30.
    ASSERT_EQ(RunOperationCommand(window, IDM_INVERT), 1);
    EXPECT_EQ(ReadFileBytes(drive.Path("invert.bmp")), first);
}

// A folder or a FIFO at the output name: refused at once and left as it
// was. The FIFO has a reader, so that a writer opening it would not block but
// succeed: a fault fails the test rather than hanging it.
TEST_F(LoadPresentFlow, UnwritableOutputIsReportedAfterTheResultIsShown) {
    WriteFileBytes(drive.Path("test.bmp"), BuildBmp(GrayImage()));
    ASSERT_EQ(Open(), 1);
    const std::string output = drive.Path("invert.bmp");
    const struct {
        const char* What;
        int (*Make)(const char* path);
        mode_t Type;
    } cases[] = {
        {"folder", [](const char* path) { return mkdir(path, 0755); }, S_IFDIR},
        {"FIFO", [](const char* path) { return mkfifo(path, 0644); }, S_IFIFO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(c.Make(output.c_str()), 0);
        // Opening a FIFO for reading with O_NONBLOCK returns at once even without a writer. The
        // folder needs no reader, and -1 marks that.
        const int reader = c.Type == S_IFIFO ? open(output.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ScriptedUser user;
        // The command still answers 1 when only the write fails; the message box alone reports it.
        EXPECT_EQ(RunOperationCommand(window, IDM_INVERT), 1);
        ASSERT_EQ(user.MessageBoxes().size(), 1u);
        EXPECT_EQ(user.MessageBoxes()[0].Text, "Cannot write c:\\invert.bmp!");
        EXPECT_EQ(user.MessageBoxes()[0].Caption, "Error Message");
        ASSERT_NE(Document.Palette, nullptr);
        EXPECT_EQ(PaletteOf(Document.Palette)[0].peRed, 255);  // the inverted table is shown
        struct stat status;
        // lstat looks at the name itself, so a file or link put in its place would show as another
        // type.
        ASSERT_EQ(lstat(output.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.Type);
        if (reader >= 0) close(reader);
        // remove() takes an empty folder as well as a FIFO, and frees the name for the next case.
        EXPECT_EQ(remove(output.c_str()), 0);
    }
}

}  // namespace
