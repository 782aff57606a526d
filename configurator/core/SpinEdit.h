#pragma once

#include "configurator/core/FormView.h"

#include <string>

// The behaviour of a numeric spin edit on top of an edit control: a value set
// by the program is brought into [minimum, maximum]; text that is not a number
// reads as the minimum; on leaving the control the text is replaced by the
// value it reads as. The text is only set when it differs, so the control's
// change event fires only on a real change.
class SpinEdit {
public:
    SpinEdit(FormView& view, int id, int minimum, int maximum);

    int Value() const;
    void SetValue(int value);
    // The arrow buttons and keys.
    void Step(int delta);
    // The control lost the focus.
    void Normalize();

    // The number a text reads as.
    int ValueOf(const std::string& text) const;

private:
    int Clamped(long long value) const;

    FormView& view_;
    int id_;
    int minimum_;
    int maximum_;
};
