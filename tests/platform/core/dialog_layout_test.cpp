// Laying out dialog templates: dialog units to pixels, and the texts that
// name the InputBox's fields.
#include <gtest/gtest.h>

#include "platform/core/dialog_layout.h"
#include "platform/core/embedded_resources.h"
#include "resources/resource.h"

namespace {

TEST(DialogLayout, BaseUnitsAreTheRoundedAverageWidthAndTheHeight) {
    // 52 letters: 311 / 52 = 5.98 rounds to 6, 337 / 52 = 6.48 to 6, 338 / 52 = 6.5 to 7.
    EXPECT_EQ(BaseUnitsOf(311, 13).x, 6);
    EXPECT_EQ(BaseUnitsOf(337, 13).x, 6);
    EXPECT_EQ(BaseUnitsOf(338, 13).x, 7);
    EXPECT_EQ(BaseUnitsOf(338, 13).y, 13);
}

TEST(DialogLayout, UnitsScaleByAQuarterAcrossAndAnEighthDownRoundingHalvesAway) {
    const DialogBaseUnits base{6, 13};
    // 222 * 6 / 4 = 333; 17 * 13 / 8 = 27.625 -> 28; 2 * 6 / 4 = 3; 3 * 13 / 8 = 4.875 -> 5.
    const PixelRect r = ToPixels(base, 222, 17, 2, 3);
    EXPECT_EQ(r.x, 333);
    EXPECT_EQ(r.y, 28);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 5);
    // Half a pixel goes away from zero on both sides: 1 * 6 / 4 = 1.5, -1.5.
    EXPECT_EQ(ToPixels(base, 1, 0, -1, 0).x, 2);
    EXPECT_EQ(ToPixels(base, 1, 0, -1, 0).width, -2);
}

TEST(DialogLayout, EachInputBoxFieldIsNamedByTheTextBesideOrAboveIt) {
    const DialogResource* box = ApplicationResources().FindDialog("INPUTBOX");
    ASSERT_NE(box, nullptr);
    const std::vector<int> labels = EditLabels(*box);
    ASSERT_EQ(labels.size(), box->controls.size());
    std::vector<std::pair<int, std::string>> named;
    for (size_t i = 0; i < labels.size(); ++i)
        if (box->controls[i].kind == ControlKind::Edit)
            named.emplace_back(box->controls[i].id,
                               labels[i] >= 0 ? box->controls[size_t(labels[i])].text : "");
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
