#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A report list's columns and rows. Its caption names the columns,
// "Title=width" separated by tabs; a row's text holds its cells separated by
// tabs.
class ReportList {
public:
    struct Column {
        std::string title;
        int width;  // at the design's DPI
    };

    static std::vector<Column> ColumnsOf(const char* caption);
    // A row or caption cut at its tabs; always at least one part.
    static std::vector<std::string> SplitAtTabs(const std::string& text);

    static void AddColumns(HWND list, const char* caption);
    static void ScaleColumns(HWND list, const char* caption, int dpi);
    static void AddRow(HWND list, const std::string& text);
};
