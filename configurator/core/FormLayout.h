#pragma once

// The design of a form as data: what each component is, where it sits and how
// it starts. The Win32 form layer builds windows from it; the tests' fake view
// starts from the same state.
enum class ComponentKind {
    Form,
    StatusPanel,
    Memo,           // read-only lines that wrap, without scroll bars
    ScrollingMemo,  // read-only lines with both scroll bars
    GroupBox,
    Button,
    CheckBox,       // ticks and unticks itself when clicked; starts unticked
    DropDownList,
    ReportList,     // rows of columns with a header; the caption names the
                    // columns, "Title=width" separated by tabs
    Label,
    Edit,           // one read-only line, which a click acts on
    TextEdit,       // one line the user types, at most 16 characters
    SpinEdit,
    Timer,
};

inline bool IsMemo(ComponentKind kind)
{
    return kind == ComponentKind::Memo || kind == ComponentKind::ScrollingMemo;
}

// Which edges of the form a component keeps its distance to when the form is
// resized. With AnchorMiddle two panes above each other share the height the
// form gains: one anchored top and middle grows by the upper half, one
// anchored middle and bottom moves by that half and grows by the rest, and
// one anchored only to the middle moves with it.
enum Anchor : unsigned {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
    AnchorMiddle = 16,
    AnchorTopLeft = AnchorLeft | AnchorTop,
    AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};

// A status panel's alignment and bevel.
enum PanelStyle : unsigned {
    PanelPlain = 0,
    PanelCentredRaised = 1,
};

struct ComponentDesign {
    int id;
    ComponentKind kind;
    const char* name;
    const char* caption;
    const char* hint;  // shown as a tooltip, or nullptr
    bool enabled;
    int x, y, width, height;  // a status panel has only its width
    unsigned anchors = AnchorTopLeft;
    PanelStyle panelStyle = PanelPlain;  // status panels only
    unsigned interval = 0;               // timers only: milliseconds between ticks
};

struct FormDesign {
    const char* caption;
    const char* applicationTitle;  // titles the boxes that report a failed handler
    int clientWidth;
    int clientHeight;
    bool sizeable;
    const ComponentDesign* components;
    int componentCount;
};
