#pragma once

#include "configurator/core/FormLayout.h"
#include "configurator/core/FormView.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A form in memory, starting from the form's design. Memo entries are kept as
// added; a drop-down list's text is its selected item. Like the real form it
// raises the connected events: a spin edit's change, and the timer's ticks
// while a modal box is open (a box pumps the form's messages).
class FakeView : public FormView {
public:
    struct Component {
        ComponentKind kind = ComponentKind::Label;
        std::string text;
        bool enabled = true;
        bool checked = false;
        std::vector<std::string> items;
        int selected = -1;
        std::vector<std::string> lines;
    };

    explicit FakeView(const FormDesign& design);

    void Connect(const Events& connected) override { events = connected; }
    void SetText(int id, const std::string& text) override;
    std::string GetText(int id) const override;
    void SetEnabled(int id, bool enabled) override;
    bool IsEnabled(int id) const override;
    void SetChecked(int id, bool checked) override;
    bool IsChecked(int id) const override;
    void ClearItems(int id) override;
    void AddItem(int id, const std::string& text) override;
    void SelectItem(int id, int index) override;
    void AddLine(int id, const std::string& line) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    // Kept with the other boxes; the answer is answerRetry's, Cancel without one.
    bool AskRetry(const std::string& text, const std::string& caption) override;
    void ShowSystemMessage(const std::string& text, const std::string& caption) override;
    void BringToFront() override {}
    void ShowModal() override;
    void Close() override { ++closed; }
    bool ProcessMessages() override;

    const Component& at(int id) const { return components.at(id); }
    const std::vector<std::string>& Lines(int id) const { return components.at(id).lines; }
    const std::vector<std::string>& Items(int id) const { return components.at(id).items; }

    // The user's click on an enabled check box: the tick changes, then the
    // click event comes.
    void Toggle(int id);
    // The user's click on a button: its click event, if the button is enabled.
    void Click(int id);

    // One tick of an enabled timer, to its connected handler if any.
    void Tick();

    // How often the timer ticks while each box or modal form is open.
    int ticksPerBox = 0;
    // Set when the window was closed: ProcessMessages reports the ending.
    bool quit = false;

    std::function<void()> onShowModal;
    std::function<bool()> answerRetry;
    std::function<void()> onProcessMessages;

    std::vector<std::pair<std::string, std::string>> messages;        // text, caption
    std::vector<std::pair<std::string, std::string>> systemMessages;  // text, caption
    int modalShown = 0;
    int closed = 0;
    int processMessagesCalls = 0;

private:
    Component& Find(int id);
    void TicksWhileOpen();

    std::map<int, Component> components;
    Events events;
    int timerId = -1;
};
