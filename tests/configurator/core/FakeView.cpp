/*
 * Keeps a form's components in a map by id, filled once from the design, and plays both sides of
 * the window: the code under test sets and reads values, and the test clicks, toggles and ticks.
 * Events go to the handlers given to Connect and are dropped while there are none. Message boxes
 * return at once, but first deliver the scripted timer ticks, so handlers can run again in the
 * middle of a call as they do under a real modal box.
 */
#include "tests/configurator/core/FakeView.h"

#include <stdexcept>

FakeView::FakeView(const FormDesign& design)
{
    for (int i = 0; i < design.componentCount; ++i) {
        const ComponentDesign& c = design.components[i];
        Component& component = components[c.id];
        component.kind = c.kind;
        component.text = c.caption;
        component.enabled = c.enabled;
        // Only one timer is remembered; Tick goes to it.
        if (c.kind == ComponentKind::Timer)
            timerId = c.id;
    }
}

// An unknown id is a mistake in the test or the form, so it throws instead of making a component.
// The const getters throw as well, through at().
FakeView::Component& FakeView::Find(int id)
{
    auto found = components.find(id);
    if (found == components.end())
        throw std::logic_error("no component " + std::to_string(id));
    return found->second;
}

void FakeView::SetText(int id, const std::string& text)
{
    Component& c = Find(id);
    if (IsMemo(c.kind)) {
        c.lines.clear();
        if (!text.empty())
            c.lines.push_back(text);
        return;
    }
    if (c.kind == ComponentKind::DropDownList)
        throw std::logic_error("a drop-down list's text is its selection");
    bool changed = c.text != text;
    c.text = text;
    // Setting the same text again raises nothing, as no change took place. The new text is stored
    // before the event, so a handler that reads the field sees it.
    if (changed && (c.kind == ComponentKind::SpinEdit || c.kind == ComponentKind::TextEdit) && events.change)
        events.change(id);
}

std::string FakeView::GetText(int id) const
{
    const Component& c = components.at(id);
    if (c.kind == ComponentKind::DropDownList)
        return c.selected >= 0 && c.selected < static_cast<int>(c.items.size()) ? c.items[c.selected] : "";
    if (IsMemo(c.kind)) {
        std::string text;
        // The line break goes between entries, not after the last: "a" and "b" give "a\r\nb".
        for (const std::string& line : c.lines)
            text += (text.empty() ? "" : "\r\n") + line;
        return text;
    }
    return c.text;
}

void FakeView::SetEnabled(int id, bool enabled)
{
    Find(id).enabled = enabled;
}

bool FakeView::IsEnabled(int id) const
{
    return components.at(id).enabled;
}

void FakeView::SetChecked(int id, bool checked)
{
    // Raises no click event, unlike Toggle, which stands for the user.
    Find(id).checked = checked;
}

bool FakeView::IsChecked(int id) const
{
    return components.at(id).checked;
}

void FakeView::Toggle(int id)
{
    Component& c = Find(id);
    if (c.kind != ComponentKind::CheckBox)
        throw std::logic_error("only a check box toggles");
    if (!c.enabled)
        return;
    c.checked = !c.checked;
    if (events.click)
        events.click(id);
}

void FakeView::Click(int id)
{
    if (Find(id).enabled && events.click)
        events.click(id);
}

void FakeView::ClearItems(int id)
{
    Find(id).items.clear();
    Find(id).selected = -1;
}

void FakeView::AddItem(int id, const std::string& text)
{
    Find(id).items.push_back(text);
}

void FakeView::SelectItem(int id, int index)
{
    Component& c = Find(id);
    // An index outside the items clears the selection, and GetText then gives an empty text.
    c.selected = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
}

void FakeView::AddLine(int id, const std::string& line)
{
    Find(id).lines.push_back(line);
}

void FakeView::Tick()
{
    // Asked again at every tick, so a handler that disables the timer stops the ticks still to
    // come.
    if (timerId >= 0 && Find(timerId).enabled && events.timer)
        events.timer(timerId);
}

void FakeView::TicksWhileOpen()
{
    for (int i = 0; i < ticksPerBox; ++i)
        Tick();
}

void FakeView::ShowMessage(const std::string& text, const std::string& caption)
{
    messages.emplace_back(text, caption);
    // Recorded before the ticks, so a handler running now already finds this box in the list.
    TicksWhileOpen();
}

bool FakeView::AskRetry(const std::string& text, const std::string& caption)
{
    ShowMessage(text, caption);
    // Without a script the answer is Cancel, which keeps a caller that loops on Retry from running
    // for ever.
    return answerRetry && answerRetry();
}

void FakeView::ShowSystemMessage(const std::string& text, const std::string& caption)
{
    systemMessages.emplace_back(text, caption);
    TicksWhileOpen();
}

void FakeView::ShowModal()
{
    ++modalShown;
    TicksWhileOpen();
    if (onShowModal)
        onShowModal();
}

bool FakeView::ProcessMessages()
{
    ++processMessagesCalls;
    if (onProcessMessages)
        onProcessMessages();
    return !quit;
}
