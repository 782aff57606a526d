#include "configurator/core/CellTip.h"

std::string CellTip::For(const std::string& text, int textWidth, int columnWidth)
{
    return textWidth + 2 * kCellMargin > columnWidth ? text : std::string();
}
