#include "configurator/core/AnchorLayout.h"

#include <algorithm>

namespace {

// How far a component's near and far edge move along one axis when the form
// gains `gained` there. An edge anchored to the near side stays, one anchored
// to the far side moves all the way; with neither it stays too (the design's
// default). The middle takes half.
struct EdgeMoves {
    int nearEdge;
    int farEdge;
};

EdgeMoves Horizontal(unsigned anchors, int gained)
{
    if ((anchors & AnchorRight) == 0)
        return {0, 0};
    return {(anchors & AnchorLeft) != 0 ? 0 : gained, gained};
}

EdgeMoves Vertical(unsigned anchors, int gained)
{
    const bool top = (anchors & AnchorTop) != 0;
    const bool bottom = (anchors & AnchorBottom) != 0;
    const int half = gained / 2;
    if ((anchors & AnchorMiddle) != 0 && !(top && bottom)) {
        if (top)
            return {0, half};
        if (bottom)
            return {half, gained};
        return {half, half};
    }
    if (!bottom)
        return {0, 0};
    return {top ? 0 : gained, gained};
}

}  // namespace

AnchorLayout::Rect AnchorLayout::Place(const ComponentDesign& c, const FormDesign& form, int width, int height)
{
    const EdgeMoves across = Horizontal(c.anchors, width - form.clientWidth);
    const EdgeMoves down = Vertical(c.anchors, height - form.clientHeight);
    const int x = c.x + across.nearEdge;
    const int y = c.y + down.nearEdge;
    return Rect{x, y, std::max(0, c.x + c.width + across.farEdge - x), std::max(0, c.y + c.height + down.farEdge - y)};
}
