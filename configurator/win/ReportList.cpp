#include "configurator/win/ReportList.h"

#include "configurator/core/AnchorLayout.h"

#include <commctrl.h>

#include <cstdlib>

std::vector<std::string> ReportList::SplitAtTabs(const std::string& text)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '\t')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::vector<ReportList::Column> ReportList::ColumnsOf(const char* caption)
{
    std::vector<Column> columns;
    for (const std::string& part : SplitAtTabs(caption)) {
        const std::size_t equals = part.rfind('=');
        columns.push_back(
            Column{part.substr(0, equals), equals == std::string::npos ? 80 : std::atoi(part.c_str() + equals + 1)});
    }
    return columns;
}

void ReportList::AddColumns(HWND list, const char* caption)
{
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    std::vector<Column> columns = ColumnsOf(caption);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = &columns[i].title[0];
        column.cx = columns[i].width;
        column.iSubItem = static_cast<int>(i);
        SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
}

void ReportList::ScaleColumns(HWND list, const char* caption, int dpi)
{
    const std::vector<Column> columns = ColumnsOf(caption);
    for (std::size_t i = 0; i < columns.size(); ++i)
        SendMessageA(list, LVM_SETCOLUMNWIDTH, i, AnchorLayout::Scaled(columns[i].width, dpi));
}

void ReportList::AddRow(HWND list, const std::string& text)
{
    const std::vector<std::string> cells = SplitAtTabs(text);
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<char*>(cells[0].c_str());
    const LRESULT row = SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    if (row < 0)
        return;
    for (std::size_t column = 1; column < cells.size(); ++column) {
        LVITEMA cell = {};
        cell.iSubItem = static_cast<int>(column);
        cell.pszText = const_cast<char*>(cells[column].c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    }
}
