#include "configurator/core/SpinEdit.h"

#include <cctype>

SpinEdit::SpinEdit(FormView& view, int id, int minimum, int maximum)
    : view_(view), id_(id), minimum_(minimum), maximum_(maximum)
{
}

int SpinEdit::Clamped(long long value) const
{
    if (value < minimum_)
        return minimum_;
    if (value > maximum_)
        return maximum_;
    return static_cast<int>(value);
}

int SpinEdit::ValueOf(const std::string& text) const
{
    // Leading blanks and a sign, then decimal digits up to the end; anything
    // else is not a number. ReadNumber (base/NumberText.h) reads a stored
    // interval by other rules: atol's, which take the digits leading any text.
    std::string::size_type pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    if (pos == text.size())
        return minimum_;
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        if (!std::isdigit(c))
            return minimum_;
        value = value * 10 + (c - '0');
        if (value > 0x7fffffff)
            return minimum_;
    }
    return Clamped(negative ? -value : value);
}

int SpinEdit::Value() const
{
    return ValueOf(view_.GetText(id_));
}

void SpinEdit::SetValue(int value)
{
    std::string text = std::to_string(Clamped(value));
    if (view_.GetText(id_) != text)
        view_.SetText(id_, text);
}

void SpinEdit::Step(int delta)
{
    SetValue(Value() + delta);
}

void SpinEdit::Normalize()
{
    SetValue(Value());
}
