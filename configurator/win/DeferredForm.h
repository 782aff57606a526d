#pragma once

#include "configurator/win/Form.h"

#include <memory>

// A form that exists from start-up but makes its window and controls only
// when it is first used: a hidden dialog that the user may never open then
// costs the start-up nothing.
class DeferredForm : public FormView {
public:
    DeferredForm(const FormDesign& design, HWND owner) : design_(design), owner_(owner) {}

    // Kept until the form is made, and handed to it then.
    void Connect(const Events& events) override
    {
        events_ = events;
        if (form_ != nullptr)
            form_->Connect(events_);
    }
    void SetText(int id, const std::string& text) override { Made().SetText(id, text); }
    std::string GetText(int id) const override { return Made().GetText(id); }
    void SetEnabled(int id, bool enabled) override { Made().SetEnabled(id, enabled); }
    bool IsEnabled(int id) const override { return Made().IsEnabled(id); }
    void SetChecked(int id, bool checked) override { Made().SetChecked(id, checked); }
    bool IsChecked(int id) const override { return Made().IsChecked(id); }
    void ClearItems(int id) override { Made().ClearItems(id); }
    void AddItem(int id, const std::string& text) override { Made().AddItem(id, text); }
    void SelectItem(int id, int index) override { Made().SelectItem(id, index); }
    void AddLine(int id, const std::string& line) override { Made().AddLine(id, line); }
    void ShowMessage(const std::string& text, const std::string& caption) override
    {
        Made().ShowMessage(text, caption);
    }
    bool AskRetry(const std::string& text, const std::string& caption) override
    {
        return Made().AskRetry(text, caption);
    }
    void ShowSystemMessage(const std::string& text, const std::string& caption) override
    {
        Made().ShowSystemMessage(text, caption);
    }
    void BringToFront() override { Made().BringToFront(); }
    void ShowModal() override { Made().ShowModal(); }
    void Close() override
    {
        if (form_ != nullptr)
            form_->Close();
    }
    bool ProcessMessages() override { return Made().ProcessMessages(); }

private:
    Form& Made() const;

    const FormDesign& design_;
    HWND owner_;
    Events events_;
    mutable std::unique_ptr<Form> form_;
};
