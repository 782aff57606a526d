#pragma once

#include "FormLayout.h"
#include "FormView.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A form in memory, starting from the form's design. Memo entries are kept as
// added; a drop-down list's text is its selected item.
class FakeView : public FormView {
public:
    struct Component {
        ComponentKind kind = ComponentKind::Label;
        std::string text;
        bool enabled = true;
        std::vector<std::string> items;
        int selected = -1;
        std::vector<std::string> lines;
    };

    explicit FakeView(const FormDesign& design);

    void SetText(int id, const std::string& text) override;
    std::string GetText(int id) const override;
    void SetEnabled(int id, bool enabled) override;
    bool IsEnabled(int id) const override;
    void ClearItems(int id) override;
    void AddItem(int id, const std::string& text) override;
    void SelectItem(int id, int index) override;
    void AddLine(int id, const std::string& line) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void ShowSystemMessage(const std::string& text, const std::string& caption) override;
    void BringToFront() override {}
    void ShowModal() override;
    void Close() override { ++closed; }
    void ProcessMessages() override;

    const Component& at(int id) const { return components.at(id); }
    const std::vector<std::string>& Lines(int id) const { return components.at(id).lines; }
    const std::vector<std::string>& Items(int id) const { return components.at(id).items; }

    // Runs when a control's text really changes (a spin edit's OnChange).
    std::function<void(int id)> onTextChange;
    std::function<void()> onShowModal;
    std::function<void()> onProcessMessages;

    std::vector<std::pair<std::string, std::string>> messages;        // text, caption
    std::vector<std::pair<std::string, std::string>> systemMessages;  // text, caption
    int modalShown = 0;
    int closed = 0;
    int processMessagesCalls = 0;

private:
    Component& Find(int id);
    std::map<int, Component> components;
};
