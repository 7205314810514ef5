// The table of operations: one entry per menu item, each writing the file
// it names, and the order RunOperation keeps with any front end.
#include "ops/operations.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ops/messages.h"
#include "platform/core/embedded_resources.h"
#include "resources/resource.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/fixture_bytes.h"

namespace {

// Checks the table that Operations() returns from two sides. The first test holds its command ids
// against the menu resource; the others drive RunOperation with a front end that logs its
// callbacks as strings, so that a whole run compares as one list. Two tiny bitmaps, one gray and
// one true color, bring out both accepted and refused images. Present runs the entry's pass where
// there is one, but the resulting pixels are not looked at here.
TEST(Operations, OneEntryForEveryMenuItemButOpenAndExit) {
    const MenuResource* menu = ApplicationResources().FindMenu("BMPMENU");
    ASSERT_NE(menu, nullptr);
    std::set<int> menuIds;
    for (const MenuPopup& popup : menu->Popups)
        for (const MenuItem& item : popup.Items)
            if (!item.Separator && item.Id != IDM_OPEN && item.Id != IDM_EXIT) menuIds.insert(item.Id);
    std::set<int> tableIds;
    for (const OperationEntry& entry : Operations()) {
        // The insert reports false for an id already in the set. The set comparison after the loop
        // could not show such a duplicate.
        EXPECT_TRUE(tableIds.insert(entry.CommandId).second) << entry.CommandId;
        // Addresses are compared, not contents: both lookups have to hand out the table's own
        // entry, not a copy of it.
        EXPECT_EQ(FindOperation(entry.CommandId), &entry);
        EXPECT_EQ(FindOperationNamed(entry.CommandLineName), &entry) << entry.CommandLineName;
    }
    EXPECT_EQ(tableIds, menuIds);
    EXPECT_EQ(FindOperation(IDM_OPEN), nullptr);
}

// A front end that records the order of what RunOperation asks of it.
class RecordingFrontEnd final : public OperationFrontEnd {
  public:
    int Refuse(const Refusal& refusal) override {
        Calls.push_back(std::string("refuse ") + refusal.Caption + ": " + refusal.Text);
        // Present and ShowHistogram return 1, so a 7 coming out of RunOperation shows that the
        // refusal's own result was passed on.
        return 7;
    }
    OperationParamsRecord AskParams() override {
        Calls.push_back("ask");
        return Params;
    }
    int Present(const OperationEntry& entry, const LoadedImage& image, OperationOutput& output) override {
        Calls.push_back(std::string("present ") + output.Result.OutputPath);
        if (entry.Pass) entry.Pass(image, output.Table, output.Result);
        return 1;
    }
    int ShowHistogram(const LoadedImage&) override {
        Calls.push_back("histogram");
        return 1;
    }
    void ResultComing() override { Calls.push_back("result coming"); }

    OperationParamsRecord Params;
    std::vector<std::string> Calls;
};

LoadedImage GrayImage() {
    BmpFixture f{.Width = 2, .Height = 1, .BitCount = 8};
    f.Table = GrayRamp();
    // Two pixels and two fill bytes, since a bitmap row is padded to a multiple of four bytes.
    f.Rows = {10, 200, 0, 0};
    return LoadFixture(f);
}

LoadedImage TrueColorImage() {
    BmpFixture f{.Width = 1, .Height = 1, .BitCount = 24};
    f.Rows = {1, 2, 3, 0};
    return LoadFixture(f);
}

TEST(RunOperation, EveryEntryPresentsTheFileItNamesOnAnImageItTakes) {
    // The entries with "ask" take parameters. "result coming" follows the dialog and precedes
    // Present, and the histogram, which writes no file, gets neither.
    const std::map<int, std::vector<std::string>> expected = {
        {IDM_TRUE_TO_256, {"result coming", "present c:\\256.bmp"}},
        {IDM_GRAYSCALE, {"result coming", "present c:\\gray.bmp"}},
        {IDM_INVERT, {"result coming", "present c:\\invert.bmp"}},
        {IDM_STRETCH, {"ask", "result coming", "present c:\\stretch.bmp"}},
        {IDM_CLIP, {"ask", "result coming", "present c:\\cliping.bmp"}},
        {IDM_THRESHOLD, {"ask", "result coming", "present c:\\threshold.bmp"}},
        {IDM_SLICE, {"ask", "result coming", "present c:\\slice.bmp"}},
        {IDM_SLICE_BACKGROUND, {"ask", "result coming", "present c:\\sliceb.bmp"}},
        {IDM_HISTOGRAM, {"histogram"}},
        {IDM_EQUALIZE, {"ask", "result coming", "present c:\\equa.bmp"}},
    };
    const LoadedImage gray = GrayImage(), trueColor = TrueColorImage();
    for (const OperationEntry& entry : Operations()) {
        SCOPED_TRACE(entry.CommandId);
        RecordingFrontEnd frontEnd;
        frontEnd.Params = {0, 100, 1.0f, 16};  // passes every parameter check
        // True to 256 refuses the 8-bit image, as the last test shows, so it alone gets the 24-bit
        // one.
        const LoadedImage& image = entry.CommandId == IDM_TRUE_TO_256 ? trueColor : gray;
        EXPECT_EQ(RunOperation(entry, image, frontEnd), 1);
        // Stops at an entry that the map does not list, before at() would throw for it.
        ASSERT_EQ(expected.count(entry.CommandId), 1u);
        EXPECT_EQ(frontEnd.Calls, expected.at(entry.CommandId));
        // The presented result carries the file its entry names.
        EXPECT_EQ(frontEnd.Calls.back(),
                  entry.OutputPath ? std::string("present ") + entry.OutputPath : "histogram");
    }
}

TEST(RunOperation, RefusesTheImageBeforeTheDialogAndTheParametersAfterIt) {
    const OperationEntry& stretch = *FindOperation(IDM_STRETCH);
    RecordingFrontEnd wrongImage;
    EXPECT_EQ(RunOperation(stretch, TrueColorImage(), wrongImage), 7);
    // The log holds no "ask": an image of the wrong kind is turned away before any parameters are
    // requested.
    EXPECT_EQ(wrongImage.Calls,
              (std::vector<std::string>{"refuse Error Message: Must be a 256 grayscale bitmap!"}));

    RecordingFrontEnd wrongParams;
    wrongParams.Params = {0, 255, 1.0f, 128};  // a span of 255 cannot be stretched
    EXPECT_EQ(RunOperation(stretch, GrayImage(), wrongParams), 7);
    ASSERT_EQ(wrongParams.Calls.size(), 2u);
    EXPECT_EQ(wrongParams.Calls[0], "ask");
    // A search backwards from position 0 can match only at the start, so this tests the prefix and
    // leaves the refusal's wording open.
    EXPECT_EQ(wrongParams.Calls[1].rfind("refuse ", 0), 0u);

    RecordingFrontEnd grayForTrueTo256;
    EXPECT_EQ(RunOperation(*FindOperation(IDM_TRUE_TO_256), GrayImage(), grayForTrueTo256), 7);
    EXPECT_EQ(grayForTrueTo256.Calls,
              (std::vector<std::string>{"refuse Error Message: Must be a true color bitmap!"}));
}

}  // namespace
