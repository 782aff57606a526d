#pragma once

#include <functional>
#include <string>

// What the deciding code of a form sees of its window: components addressed by
// id. The Win32 form layer implements it with real controls; tests use a fake.
// Id 0 is the form itself (its caption).
class FormView {
public:
    static const int form = 0;

    // What the user and the form's timer do, by component id. An event
    // without a handler does nothing.
    struct Events {
        std::function<void(int id)> click;   // buttons, check boxes (after the tick
                                             // changed), and clicks into an edit
        std::function<void(int id)> select;  // a drop-down list's choice
        std::function<void(int id)> change;  // a spin edit's text changed
        std::function<void(int id)> leave;   // a spin edit lost the focus
        std::function<void(int id, int delta)> spin;
        std::function<void(int id)> timer;
        std::function<void()> show;
    };

    virtual ~FormView() = default;

    // The deciding code connects its handlers first thing, before anything
    // can pump the form's messages: a message box during its start-up does.
    virtual void Connect(const Events& events) = 0;

    // Caption of a form, button, label or panel; text of an edit or memo; for
    // a drop-down list the text of the selected item.
    virtual void SetText(int id, const std::string& text) = 0;
    virtual std::string GetText(int id) const = 0;
    // For a timer, enabling starts it afresh.
    virtual void SetEnabled(int id, bool enabled) = 0;
    virtual bool IsEnabled(int id) const = 0;

    // Check boxes: setting the tick raises no event, as only the user's
    // click does.
    virtual void SetChecked(int id, bool checked) = 0;
    virtual bool IsChecked(int id) const = 0;

    // Drop-down lists, and report lists: there an item is a row, its columns
    // separated by tabs.
    virtual void ClearItems(int id) = 0;
    virtual void AddItem(int id, const std::string& text) = 0;
    virtual void SelectItem(int id, int index) = 0;

    // Memos: one more line at the end (the text may hold "\r\n").
    virtual void AddLine(int id, const std::string& line) = 0;

    // The application's message box: owned by the active window, OK only.
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    // The same box with Retry and Cancel: true when the user chose Retry.
    virtual bool AskRetry(const std::string& text, const std::string& caption) = 0;
    // A plain system message box without owner, OK only.
    virtual void ShowSystemMessage(const std::string& text, const std::string& caption) = 0;

    // Raises the form above other windows and gives it the focus.
    virtual void BringToFront() = 0;
    // Shows the form modally and returns when it is closed.
    virtual void ShowModal() = 0;
    virtual void Close() = 0;
    // Handles every window message that is waiting, then returns; false when
    // the application is ending (its quit stays queued for the main loop).
    virtual bool ProcessMessages() = 0;
};
