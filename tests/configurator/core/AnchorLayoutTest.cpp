// Where components go when a form is resized: each edge follows what it is
// anchored to; two panes anchored to the middle share the height gained.
#include "configurator/core/AnchorLayout.h"
#include "configurator/core/MainWindowLayout.h"
#include "configurator/core/frm_main.h"

#include <gtest/gtest.h>

namespace {

using Rect = AnchorLayout::Rect;

const FormDesign Form200x100 = {"f", "f", 200, 100, true, nullptr, 0};

ComponentDesign At10_20Sized30x40(unsigned anchors)
{
    return ComponentDesign{1, ComponentKind::Memo, "c", "", nullptr, true, 10, 20, 30, 40, anchors};
}

const ComponentDesign& Component(const FormDesign& form, int id)
{
    for (int i = 0; i < form.componentCount; ++i)
        if (form.components[i].id == id)
            return form.components[i];
    throw std::logic_error("no component " + std::to_string(id));
}

}  // namespace

TEST(AnchorLayoutTest, EachEdgeFollowsWhatItIsAnchoredTo)
{
    struct {
        const char* what;
        unsigned anchors;
        int width, height;  // the client area the form is resized to
        Rect expected;
        int dpi = 96;
    } cases[] = {
        {"top left stays", AnchorTopLeft, 300, 160, {10, 20, 30, 40}},
        {"left and right widen", AnchorLeft | AnchorTop | AnchorRight, 300, 160, {10, 20, 130, 40}},
        {"right alone moves across", AnchorTop | AnchorRight, 300, 160, {110, 20, 30, 40}},
        {"top and bottom grow", AnchorLeft | AnchorTop | AnchorBottom, 300, 160, {10, 20, 30, 100}},
        {"bottom alone moves down", AnchorLeft | AnchorBottom, 300, 160, {10, 80, 30, 40}},
        {"all grow both ways", AnchorAll, 300, 160, {10, 20, 130, 100}},
        {"upper pane grows by half", AnchorLeft | AnchorTop | AnchorMiddle, 300, 160, {10, 20, 30, 70}},
        {"lower pane moves by half, grows by the rest", AnchorLeft | AnchorBottom | AnchorMiddle, 300, 161,
         {10, 50, 30, 71}},
        {"middle alone moves by half", AnchorLeft | AnchorMiddle, 300, 160, {10, 50, 30, 40}},
        {"middle is ignored between top and bottom", AnchorAll | AnchorMiddle, 300, 160, {10, 20, 130, 100}},
        {"the design size changes nothing", AnchorAll | AnchorMiddle, 200, 100, {10, 20, 30, 40}},
        {"smaller than designed never goes negative", AnchorAll, 150, 30, {10, 20, 0, 0}},
        // At 150 % the design is 300 x 150 and the component 15,30 45x60.
        {"scaled at its design size", AnchorAll, 300, 150, {15, 30, 45, 60}, 144},
        {"scaled, then grown", AnchorAll, 400, 250, {15, 30, 145, 160}, 144},
        {"scaled, lower pane", AnchorLeft | AnchorBottom | AnchorMiddle, 300, 250, {15, 80, 45, 110}, 144},
        // At 125 % 10.5 pixels round up, as neighbouring edges do.
        {"scaled edges round alike", AnchorTopLeft, 250, 125, {13, 25, 37, 50}, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AnchorLayout::Place(At10_20Sized30x40(c.anchors), Form200x100, c.width, c.height, c.dpi),
                  c.expected);
    }
}

// The main window, maximised: the state list and the log grow into the space
// gained, one above the other without overlap, and what sits between them
// moves with the line they share.
TEST(AnchorLayoutTest, TheMainWindowsListAndLogShareTheSpaceGained)
{
    const FormDesign& form = MainWindowLayout::Design();
    ASSERT_TRUE(form.sizeable);
    const int width = form.clientWidth + 400;
    const int height = form.clientHeight + 300;
    const auto place = [&](int id) { return AnchorLayout::Place(Component(form, id), form, width, height); };
    const Rect list = place(TfrmMain::lvStates);
    const Rect limit = place(TfrmMain::seDownloadLimit);
    const Rect log = place(TfrmMain::memLog);
    const Rect save = place(TfrmMain::btnSave);

    EXPECT_EQ(list.height, Component(form, TfrmMain::lvStates).height + 150);
    EXPECT_EQ(log.height, Component(form, TfrmMain::memLog).height + 150);
    EXPECT_EQ(list.width, Component(form, TfrmMain::lvStates).width + 400);
    EXPECT_EQ(log.width, Component(form, TfrmMain::memLog).width + 400);
    EXPECT_LT(list.y + list.height, limit.y);
    EXPECT_LT(limit.y + limit.height, log.y);
    EXPECT_EQ(save.y, log.y);
    EXPECT_LE(log.x + log.width, save.x);
    EXPECT_LE(save.x + save.width, width);
    EXPECT_LE(log.y + log.height, height);
}
