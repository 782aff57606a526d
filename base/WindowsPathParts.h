#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A Windows path cut at its separators as far as the text tells, so that
// two spellings of one path come apart alike: "/" is read as "\", a leading
// "\\?\", "\??\" or "\\.\" is dropped (with "UNC\" after it read as the "\\"
// of a share), and empty and "." components are dropped. ".." and what only
// the file system knows (short names, links) are left to the caller. Char is
// char for paths in the ANSI code page, char16_t for the system's own.
template <typename Char>
class WindowsPathParts {
public:
    using Text = std::basic_string<Char>;

    explicit WindowsPathParts(Text path)
    {
        for (Char& c : path)
            if (c == Char('/'))
                c = Char('\\');
        for (const char* prefix : {"\\\\?\\", "\\??\\", "\\\\.\\"}) {
            if (StartsWithAscii(path, prefix)) {
                path.erase(0, 4);
                if (StartsWithAscii(path, "unc\\"))
                    path.replace(0, 3, 1, Char('\\'));
                break;
            }
        }
        std::size_t at = 0;
        if (StartsWithAscii(path, "\\\\"))
            root_ = path.substr(0, at = 2);
        else if (StartsWithAscii(path, "\\"))
            root_ = path.substr(0, at = 1);
        while (at < path.size()) {
            std::size_t end = path.find(Char('\\'), at);
            if (end == Text::npos)
                end = path.size();
            Text component = path.substr(at, end - at);
            at = end + 1;
            if (!component.empty() && component != Text(1, Char('.')))
                components_.push_back(std::move(component));
        }
    }

    // "\\" for a share, whose server and share name are then the first two
    // components; "\" for the root of the current drive; else empty, and a
    // drive ("c:") is the first component.
    const Text& Root() const { return root_; }
    const std::vector<Text>& Components() const { return components_; }
    bool Share() const { return root_.size() == 2; }
    bool StartsAtDrive() const { return root_.empty() && !components_.empty() && IsDrive(components_[0]); }

    static Char FoldAscii(Char c) { return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c; }

private:
    static bool IsDrive(const Text& component)
    {
        const Char letter = FoldAscii(component[0]);
        return component.size() == 2 && component[1] == Char(':') && letter >= Char('a') && letter <= Char('z');
    }

    // prefix is ASCII, lower case; the text's letters compare without case.
    static bool StartsWithAscii(const Text& text, const char* prefix)
    {
        for (std::size_t i = 0; prefix[i] != '\0'; ++i)
            if (i >= text.size() || FoldAscii(text[i]) != Char(prefix[i]))
                return false;
        return true;
    }

    Text root_;
    std::vector<Text> components_;
};
