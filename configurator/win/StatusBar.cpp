#include "configurator/win/StatusBar.h"

#include "configurator/core/AnchorLayout.h"

#include <commctrl.h>

#include <vector>

StatusBar::StatusBar(const FormDesign& design, HWND form) : design_(design)
{
    for (int i = 0; i < design_.componentCount; ++i) {
        if (design_.components[i].kind == ComponentKind::StatusPanel)
            texts_[design_.components[i].id] = design_.components[i].caption;
    }
    // The panels' widths come with ApplyDpi, and the texts with them.
    if (!texts_.empty())
        window_ = CreateWindowExA(0, STATUSCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, form, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
}

const ComponentDesign* StatusBar::Panel(int id) const
{
    for (int i = 0; i < design_.componentCount; ++i) {
        if (design_.components[i].id == id && design_.components[i].kind == ComponentKind::StatusPanel)
            return &design_.components[i];
    }
    return nullptr;
}

void StatusBar::SetText(int id, const std::string& text)
{
    const ComponentDesign* panel = Panel(id);
    if (panel == nullptr)
        return;
    texts_[id] = text;
    int index = 0;
    for (int i = 0; i < design_.componentCount && &design_.components[i] != panel; ++i) {
        if (design_.components[i].kind == ComponentKind::StatusPanel)
            ++index;
    }
    // A tab centres a panel's text; a raised panel pops out.
    std::string shown = panel->panelStyle == PanelCentredRaised ? "\t" + text : text;
    WPARAM how = static_cast<WPARAM>(index) | (panel->panelStyle == PanelCentredRaised ? SBT_POPOUT : 0);
    SendMessageA(window_, SB_SETTEXTA, how, reinterpret_cast<LPARAM>(shown.c_str()));
}

std::string StatusBar::Text(int id) const
{
    auto found = texts_.find(id);
    return found != texts_.end() ? found->second : std::string();
}

void StatusBar::ApplyDpi(HFONT font, int dpi)
{
    if (window_ == nullptr)
        return;
    SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    std::vector<int> edges;
    int right = 0;
    for (int i = 0; i < design_.componentCount; ++i) {
        const ComponentDesign& c = design_.components[i];
        if (c.kind != ComponentKind::StatusPanel)
            continue;
        right += c.width;
        edges.push_back(AnchorLayout::Scaled(right, dpi));
    }
    SendMessageA(window_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    // New parts come empty.
    const std::map<int, std::string> texts = texts_;
    for (const auto& text : texts)
        SetText(text.first, text.second);
}

void StatusBar::Resize()
{
    if (window_ != nullptr)
        SendMessageA(window_, WM_SIZE, 0, 0);
}
