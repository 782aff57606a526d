#pragma once

#include "configurator/core/FormLayout.h"

#include <ostream>

// Where a component goes when its form's client area is resized: each edge
// keeps its distance to the form's edge, or middle, that it is anchored to.
class AnchorLayout {
public:
    struct Rect {
        int x, y, width, height;
        bool operator==(const Rect& other) const
        {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
        // For a test's failure message.
        friend std::ostream& operator<<(std::ostream& out, const Rect& r)
        {
            return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
        }
    };

    // The design's pixels are those of a 96 DPI screen.
    static const int kDesignDpi = 96;

    // A design length on a screen of dpi dots per inch.
    static int Scaled(int length, int dpi);

    // The component's place in a client area of width x height on a screen
    // of dpi, laid out in the design for its form's design size. Never a
    // negative size.
    static Rect Place(const ComponentDesign& component, const FormDesign& form, int width, int height,
                      int dpi = kDesignDpi);
};
