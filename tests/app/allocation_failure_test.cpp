// Running out of memory in the middle of a command, through the main
// window's own procedure with a scripted user: this program replaces the
// global operator new with one that fails one chosen request, the Nth of at
// least kCountedBytes bytes. Each command is run again and again, failing
// its first such request, then its second, and so on, until a run asks for
// no more: every run ends in a message or a fallback, never an abort; the
// window paints what the document holds (white where it holds no bitmap),
// never a deleted object; and the output file is the whole result or absent.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/app_instance.h"
#include "app/image_document.h"
#include "app/inspector_layout.h"
#include "app/inspector_window.h"
#include "app/main_window.h"
#include "platform/core/picture.h"
#include "resources/resource.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/support/scripted_user.h"
#include "tests/support/test_window.h"

namespace {

// Requests this small are left alone: most come from Qt, which does not
// survive a failed allocation, and no buffer or display object of ours is
// this small at the sizes below.
constexpr size_t kCountedBytes = 1024;

std::atomic<long> countdown{0};  // counted requests until the failing one; 0: none fails
std::atomic<bool> failedOne{false};

bool FailsNow(size_t size) {
    if (size < kCountedBytes || countdown.load() <= 0) return false;
    if (countdown.fetch_sub(1) != 1) return false;
    failedOne = true;
    return true;
}

// The nth counted request from now fails; the rest succeed.
void FailNthRequest(long n) {
    failedOne = false;
    countdown = n;
}

// Whether a request failed since FailNthRequest; no request fails after it.
bool Disarm() {
    countdown = 0;
    return failedOne;
}

}  // namespace

void* operator new(size_t size) {
    if (!FailsNow(size))
        if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return FailsNow(size) ? nullptr : std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// A window of the main window's procedure, on a white background.
HWND CreateMainWindow() {
    static const bool registered = [] {
        WNDCLASSA c = {};
        c.lpfnWndProc = MainWndProc;
        c.hInstance = ApplicationInstance();
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        c.lpszClassName = "colorop allocation test";
        return RegisterClassA(&c) != 0;
    }();
    EXPECT_TRUE(registered);
    HWND window = CreateWindowExA(0, "colorop allocation test", "Color Operation", WS_OVERLAPPEDWINDOW, 0, 0,
                                  400, 300, nullptr, nullptr, ApplicationInstance(), nullptr);
    ShowWindow(window, SW_SHOW);
    return window;
}

// 8 bits, 64 x 40, the gray ramp: packed image, palette and picture each
// above kCountedBytes.
std::vector<uint8_t> GrayFile() {
    BmpFixture f{.Width = 64, .Height = 40, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows.resize(64 * 40);
    for (size_t i = 0; i < f.Rows.size(); ++i) f.Rows[i] = uint8_t(i * 7);
    return BuildBmp(f);
}

std::vector<uint8_t> TrueColorFile() {
    BmpFixture f{.Width = 30, .Height = 20, .BitCount = 24};
    f.Rows.resize(20 * 92);  // rows of 90 bytes and 2 of padding
    for (size_t i = 0; i < f.Rows.size(); ++i) f.Rows[i] = uint8_t(i * 13 % 40);
    return BuildBmp(f);
}

// The window shows the document's bitmap at its top-left and white
// elsewhere; a document without one, white only. A deleted bitmap or
// palette left in the document fails here.
void ExpectWindowShowsTheDocument(HWND window) {
    if (Document.Palette) {
        EXPECT_FALSE(PaletteOf(Document.Palette).empty()) << "a deleted palette";
    }
    QImage shown;
    if (Document.Bitmap) {
        shown = BitmapPicture(Document.Bitmap);
        ASSERT_FALSE(shown.isNull()) << "a deleted bitmap";
        EXPECT_EQ(shown.size(), QSize(Document.Width, Document.Height));
    }
    const QImage client = GrabClientArea(window);
    int wrong = 0;
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x) {
            const bool inside = x < shown.width() && y < shown.height();
            wrong += client.pixel(x, y) != (inside ? shown.pixel(x, y) : qRgb(255, 255, 255));
        }
    EXPECT_EQ(wrong, 0) << "pixels of the window that are not the document's";
}

struct Command {
    const char* What;
    std::vector<uint8_t> Input;
    WPARAM Id;
    const char* Output;  // none for "Open"
};

class AllocationFailure : public ::testing::TestWithParam<Command> {
  protected:
    void TearDown() override { ReleaseImage(); }

    // "Open" of the input, unhindered, unless the command is "Open" itself.
    void Prepare() {
        ReleaseImage();
        std::remove(drive.Path(GetParam().Output ? GetParam().Output : "none").c_str());
        if (GetParam().Id == IDM_OPEN) return;
        SendMessageA(window, WM_COMMAND, IDM_OPEN, 0);
        ASSERT_TRUE(Document.IsLoaded() && Document.Bitmap);
    }

    ScopedDriveC drive;
    HWND window = CreateMainWindow();
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.What; }

TEST_P(AllocationFailure, EveryRequestFailedInTurnEndsInAMessageOrAFallback) {
    const Command& command = GetParam();
    WriteFileBytes(drive.Path("test.bmp"), command.Input);
    const std::string output = command.Output ? drive.Path(command.Output) : "";

    // The command undisturbed: what every other run is measured against.
    Prepare();
    {
        ScriptedUser user;
        SendMessageA(window, WM_COMMAND, command.Id, 0);
        ASSERT_TRUE(user.MessageBoxes().empty());
    }
    ASSERT_TRUE(Document.Bitmap);
    const std::vector<uint8_t> expected = command.Output ? ReadFileBytes(output) : std::vector<uint8_t>{};
    ASSERT_TRUE(!command.Output || !expected.empty());

    long n = 1;
    for (; n < 200; ++n) {
        SCOPED_TRACE("counted request " + std::to_string(n) + " failed");
        Prepare();
        ScriptedUser user;
        FailNthRequest(n);
        SendMessageA(window, WM_COMMAND, command.Id, 0);
        if (!Disarm()) break;  // the command made fewer requests: all have failed once

        const std::vector<MessageBoxSeen>& boxes = user.MessageBoxes();
        ASSERT_LE(boxes.size(), 1u);
        if (boxes.empty()) {  // a fallback took the failure: all as undisturbed
            EXPECT_TRUE(Document.Bitmap);
        } else {
            EXPECT_EQ(boxes[0].Text, "Error alloc memory!");
            // The loader's own buffer alone has the other caption.
            const bool loaderBuffer = command.Id == IDM_OPEN && !Document.IsLoaded();
            EXPECT_EQ(boxes[0].Caption, loaderBuffer ? "ErrorMessage" : "Error Message");
            EXPECT_TRUE(boxes[0].WarningIcon);
        }
        if (command.Output) {
            const std::vector<uint8_t> written = ReadFileBytes(output);
            EXPECT_TRUE(written.empty() || written == expected) << "a file that is not the whole result";
            // Whole when nothing failed, and when only showing the result failed.
            if (boxes.empty() || !Document.Bitmap) {
                EXPECT_EQ(written, expected);
            }
        }
        ExpectWindowShowsTheDocument(window);
    }
    EXPECT_GT(n, 3) << "too few requests were failed to test anything";
    EXPECT_LT(n, 200) << "the command never ran without a failure";
}

INSTANTIATE_TEST_SUITE_P(Commands, AllocationFailure,
                         testing::Values(Command{"Open", GrayFile(), IDM_OPEN, nullptr},
                                         Command{"Invert", GrayFile(), IDM_INVERT, "invert.bmp"},
                                         Command{"TrueTo256", TrueColorFile(), IDM_TRUE_TO_256, "256.bmp"},
                                         Command{"Grayscale", TrueColorFile(), IDM_GRAYSCALE, "gray.bmp"}),
                         [](const testing::TestParamInfo<Command>& testCase) {
                             return std::string(testCase.param.What);
                         });

// A window's surface that cannot grow stays as it was: the resize comes
// from the toolkit's events, which no exception may leave through.
TEST(SurfaceAllocationFailure, ResizeAndCopyKeepWhatTheyHave) {
    Picture surface;
    ASSERT_TRUE(surface.Resize(32, 16, 0x00FF0000u));
    surface.Row(3)[5] = 0x0000FF00u;

    FailNthRequest(1);
    EXPECT_FALSE(surface.Resize(64, 32, 0));
    EXPECT_TRUE(Disarm());
    EXPECT_EQ(surface.Width, 32);
    EXPECT_EQ(surface.Height, 16);
    EXPECT_EQ(surface.Row(3)[5], 0x0000FF00u);
    EXPECT_EQ(surface.Row(15)[31], 0x00FF0000u);

    FailNthRequest(1);
    const Picture copy = surface.Copy();
    EXPECT_TRUE(Disarm());
    EXPECT_TRUE(copy.Empty());
}

// The inspector lets its last result go before the next is made, so that
// the two are never held at once: when the next cannot be had, it shows the
// loaded picture alone, not the result it let go.
TEST(ResultAllocationFailure, InspectorShowsTheLoadedPictureAlone) {
    ScopedDriveC drive;
    WriteFileBytes(drive.Path("test.bmp"), GrayFile());
    HWND window = CreateMainWindow();
    AppInstance = ApplicationInstance();
    static const bool registered = RegisterInspectorWindowClass(AppInstance) != 0;
    ASSERT_TRUE(registered);
    OpenInspector(window);
    const HWND inspector = FindWindowByTitle(kInspectorCaption);
    ASSERT_NE(inspector, nullptr);
    SendMessageA(window, WM_COMMAND, IDM_OPEN, 0);
    SendMessageA(window, WM_COMMAND, IDM_INVERT, 0);
    RECT client{};
    GetClientRect(inspector, &client);
    const InspectorLayout layout = LayoutInspector(client.right, client.bottom);
    const auto nonWhite = [inspector](const PaneRect& pane) {
        const QImage grab = GrabClientArea(inspector);
        int count = 0;
        for (int y = pane.Y; y < pane.Y + pane.Height; ++y)
            for (int x = pane.X; x < pane.X + pane.Width; ++x)
                count += grab.pixel(x, y) != qRgb(255, 255, 255);
        return count;
    };
    ASSERT_GT(nonWhite(layout.After), 0) << "no result shown before the failure";
    std::remove(drive.Path("invert.bmp").c_str());

    {
        ScriptedUser user;
        FailNthRequest(1);  // the command's first counted request: the result's buffer
        SendMessageA(window, WM_COMMAND, IDM_INVERT, 0);
        EXPECT_TRUE(Disarm());
        ASSERT_EQ(user.MessageBoxes().size(), 1u);
        EXPECT_EQ(user.MessageBoxes()[0].Text, "Error alloc memory!");
    }
    EXPECT_TRUE(ReadFileBytes(drive.Path("invert.bmp")).empty()) << "the failure was not the result's";
    EXPECT_EQ(nonWhite(layout.After), 0) << "a result shown that the inspector let go";
    EXPECT_GT(nonWhite(layout.Before), 0);
    SendMessageA(inspector, WM_CLOSE, 0, 0);
    ReleaseImage();
}

}  // namespace
