/*
 * Runs SpinEdit on a fake view with a single edit field, id 7, which starts with the text 120 and
 * allows 15 to 10080. The fixture connects a change handler that records the field's text, so a
 * test sees both the final text and how often it changed.
 */
#include "tests/configurator/core/FakeView.h"
#include "configurator/core/SpinEdit.h"

#include <gtest/gtest.h>

namespace {

const ComponentDesign components[] = {
    {FormView::form, ComponentKind::Form, "f", "", nullptr, true, 0, 0, 1, 1, 0},
    {7, ComponentKind::SpinEdit, "se", "120", nullptr, true, 0, 0, 1, 1, 0},
};
const FormDesign design = {"f", "f", 1, 1, false, components, 2};

class SpinEditTest : public ::testing::Test {
protected:
    SpinEditTest() : view(design), spin(view, 7, 15, 10080)
    {
        FormView::Events events;
        events.change = [this](int) { changes.push_back(view.GetText(7)); };
        view.Connect(events);
    }
    FakeView view;
    SpinEdit spin;
    std::vector<std::string> changes;
};

TEST_F(SpinEditTest, TextsReadAsNumbersInRange)
{
    // Numbers outside the range go to the nearer limit, but text that is no number gives the
    // minimum. 99999999999 is too big to be read and so gives 15, not 10080. A leading blank is
    // accepted, a trailing one is not.
    struct {
        const char* text;
        int value;
    } cases[] = {{"120", 120}, {"15", 15}, {"14", 15}, {"0", 15}, {"-3", 15}, {"10080", 10080},
                 {"10081", 10080}, {" 200", 200}, {"+30", 30}, {"", 15}, {"abc", 15}, {"12abc", 15},
                 {"30 ", 15}, {"-", 15}, {"99999999999", 15}};
    for (const auto& c : cases)
        EXPECT_EQ(c.value, spin.ValueOf(c.text)) << c.text;
}

TEST_F(SpinEditTest, ChangeIsRaisedOnlyForANewText)
{
    // 120 is already there and raises nothing. 5 becomes 15 and raises one change, so setting 15
    // next is silent.
    spin.SetValue(120);
    EXPECT_TRUE(changes.empty());
    spin.SetValue(5);
    spin.SetValue(15);
    spin.SetValue(20000);
    EXPECT_EQ(std::vector<std::string>({"15", "10080"}), changes);
    view.SetText(7, "x");
    spin.Normalize();
    spin.Normalize();
    EXPECT_EQ(std::vector<std::string>({"15", "10080", "x", "15"}), changes);
    // 15 goes to 16, and 16 + 10080 = 10096 is cut to 10080.
    spin.Step(1);
    spin.Step(10080);
    EXPECT_EQ("10080", view.GetText(7));
}

}  // namespace
