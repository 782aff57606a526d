#pragma once

#include "configurator/core/FormLayout.h"
#include "configurator/core/FormView.h"
#include "configurator/win/ReportListTips.h"
#include "configurator/win/StatusBar.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A top-level window built from a form design: one native control per
// component, anchors applied on resizing, a status bar for the panels and a
// window timer for a timer component. It forwards what the user does through
// its events and shows what it is told through FormView.
class Form : public FormView {
public:
    // A form with an owner is a dialog: closing hides it and ends ShowModal.
    // Without one it is the main form: closing it ends the message loop.
    Form(const FormDesign& design, HWND owner);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Handle() const { return window_; }
    HWND Control(int id) const;
    void Show();

    // The window class of every form.
    static constexpr const char* kWindowClass = "VelmorForm";

    void Connect(const Events& events) override { events_ = events; }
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
    bool AskRetry(const std::string& text, const std::string& caption) override;
    void ShowSystemMessage(const std::string& text, const std::string& caption) override;
    void BringToFront() override;
    void ShowModal() override;
    void Close() override;
    bool ProcessMessages() override;

private:
    struct Placed {
        const ComponentDesign* design;
        HWND window;
        HWND buddy;  // a spin edit's arrows
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditClickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR subclass, DWORD_PTR data);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs a connected handler; what it throws is shown, and the window goes
    // on working.
    template <typename... Args>
    void Raise(const std::function<void(Args...)>& handler, Args... args);
    void CreateComponents();
    void AddHints();
    void Layout(int width, int height);
    void ApplyDpi();
    const Placed& Find(int id) const;

    const FormDesign& design_;
    HWND owner_;
    Events events_;
    HWND window_ = nullptr;
    std::unique_ptr<StatusBar> statusBar_;
    HFONT font_ = nullptr;
    LOGFONTA baseFont_ = {};
    int baseFontDpi_ = 96;
    int dpi_ = 96;
    // What the controls were last placed for.
    int laidOutWidth_ = -1;
    int laidOutHeight_ = -1;
    int laidOutDpi_ = 0;
    std::map<int, Placed> controls_;
    std::vector<std::unique_ptr<ReportListTips>> cellTips_;
    std::map<int, bool> enabledTimers_;
    int timerId_ = 0;
    unsigned timerInterval_ = 0;
    bool modal_ = false;
    bool shownOnce_ = false;
    bool hintsAdded_ = false;
};
