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

int AnchorLayout::Scaled(int length, int dpi)
{
    // Rounded to the nearest pixel, as the system scales.
    const long long scaled = static_cast<long long>(length) * dpi;
    return static_cast<int>((scaled + (scaled >= 0 ? kDesignDpi / 2 : -kDesignDpi / 2)) / kDesignDpi);
}

AnchorLayout::Rect AnchorLayout::Place(const ComponentDesign& c, const FormDesign& form, int width, int height,
                                       int dpi)
{
    // Edges scaled one by one, so that neighbours stay exactly apart.
    const int left = Scaled(c.x, dpi);
    const int top = Scaled(c.y, dpi);
    const int right = Scaled(c.x + c.width, dpi);
    const int bottom = Scaled(c.y + c.height, dpi);
    const EdgeMoves across = Horizontal(c.anchors, width - Scaled(form.clientWidth, dpi));
    const EdgeMoves down = Vertical(c.anchors, height - Scaled(form.clientHeight, dpi));
    const int x = left + across.nearEdge;
    const int y = top + down.nearEdge;
    return Rect{x, y, std::max(0, right + across.farEdge - x), std::max(0, bottom + down.farEdge - y)};
}
