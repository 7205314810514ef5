// Laying out dialog templates: dialog units to pixels, and the texts that
// name the InputBox's fields.
#include <gtest/gtest.h>

#include "platform/core/dialog_layout.h"
#include "platform/core/embedded_resources.h"
#include "resources/resource.h"

namespace {

TEST(DialogLayout, BaseUnitsAreTheRoundedAverageWidthAndTheHeight) {
    // 52 letters: 311 / 52 = 5.98 rounds to 6, 337 / 52 = 6.48 to 6, 338 / 52 = 6.5 to 7.
    EXPECT_EQ(BaseUnitsOf(311, 13).X, 6);
    EXPECT_EQ(BaseUnitsOf(337, 13).X, 6);
    EXPECT_EQ(BaseUnitsOf(338, 13).X, 7);
    EXPECT_EQ(BaseUnitsOf(338, 13).Y, 13);
}

TEST(DialogLayout, UnitsScaleByAQuarterAcrossAndAnEighthDownRoundingHalvesAway) {
    const DialogBaseUnits base{6, 13};
    // 222 * 6 / 4 = 333; 17 * 13 / 8 = 27.625 -> 28; 2 * 6 / 4 = 3; 3 * 13 / 8 = 4.875 -> 5.
    const PixelRect r = ToPixels(base, 222, 17, 2, 3);
    EXPECT_EQ(r.X, 333);
    EXPECT_EQ(r.Y, 28);
    EXPECT_EQ(r.Width, 3);
    EXPECT_EQ(r.Height, 5);
    // Half a pixel goes away from zero on both sides: 1 * 6 / 4 = 1.5, -1.5.
    EXPECT_EQ(ToPixels(base, 1, 0, -1, 0).X, 2);
    EXPECT_EQ(ToPixels(base, 1, 0, -1, 0).Width, -2);
}

TEST(DialogLayout, EachInputBoxFieldIsNamedByTheTextBesideOrAboveIt) {
    const DialogResource* box = ApplicationResources().FindDialog("INPUTBOX");
    ASSERT_NE(box, nullptr);
    const std::vector<int> labels = EditLabels(*box);
    ASSERT_EQ(labels.size(), box->Controls.size());
    std::vector<std::pair<int, std::string>> named;
    for (size_t i = 0; i < labels.size(); ++i)
        if (box->Controls[i].Kind == ControlKind::Edit)
            named.emplace_back(box->Controls[i].Id,
                               labels[i] >= 0 ? box->Controls[size_t(labels[i])].Text : "");
        else
            EXPECT_EQ(labels[i], -1) << "control " << i << " is no field";
    // Field 309 has "ratio:" on its row far to the left, and its own text
    // just above it.
    const std::vector<std::pair<int, std::string>> expected = {{IDC_FIRST_POINT, "first point:"},
                                                               {IDC_SECOND_POINT, "second point:"},
                                                               {IDC_RATIO, "ratio:"},
                                                               {IDC_NEW_SCALE, "Please input gray scale"}};
    EXPECT_EQ(named, expected);
}

}  // namespace
