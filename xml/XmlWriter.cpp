/*
 * Turns an element tree into indented text by a depth-first walk. The loop in run() looks at the
 * top of the stack: a remaining child goes to begin(), which pushes a frame unless it is an
 * attribute; otherwise the element is closed and popped. Whether a start tag still lacks its
 * closing bracket depends on the children seen so far, so that state travels in the frame.
 * Attributes must precede nested elements.
 */
#include "xml/XmlElement.h"

#include <ostream>
#include <string>
#include <vector>

// Writes a tree in the fixed layout: nested tags on lines of their own, two
// spaces of indentation per level, attributes inside the start tag and an
// element's text right after it. Nothing is escaped. The walk keeps its own
// stack of open elements, so nesting depth costs heap, not call stack.
class XmlWriter {
public:
    explicit XmlWriter(std::ostream& stream_) : stream(stream_) {}

    void run(const XmlElement& element, int indent);

private:
    struct Open {
        const XmlElement* element;
        int indent;
        const XmlElement* nextChild;
        // False only when begin() already closed the element as empty.
        bool endTag;
        // Set while attributes are being written and the start tag is still unclosed.
        bool openAttributes;
    };

    void begin(const XmlElement& element, int indent);
    void afterLastChild(Open& open);
    void finish(const Open& open);
    void writeIndent(int indent);

    std::ostream& stream;
    std::vector<Open> stack;
    std::string spaces;
};

void XmlWriter::writeIndent(int indent)
{
    if (indent <= 0)
        return;
    std::size_t wanted = static_cast<std::size_t>(indent);
    // Grows at least twofold and is kept for later lines: with 4 spaces held, a request for 6
    // makes 8.
    if (spaces.size() < wanted)
        spaces.resize(wanted > 2 * spaces.size() ? wanted : 2 * spaces.size(), ' ');
    stream.write(spaces.data(), static_cast<std::streamsize>(wanted));
}

void XmlWriter::run(const XmlElement& element, int indent)
{
    begin(element, indent);
    while (!stack.empty()) {
        Open& open = stack.back();
        const XmlElement& parent = *open.element;
        if (open.nextChild != nullptr) {
            const XmlElement& child = *open.nextChild;
            // Advance first, since begin() may move the frames and leave open dangling.
            open.nextChild = child.nextSibling();
            if (child.isAttribute) {
                open.openAttributes = true;
            } else if (open.openAttributes) {
                // The first nested element after attributes ends the start tag, so the parent's
                // text goes out here.
                open.openAttributes = false;
                stream << '>' << parent.value << std::endl;
            }
            // begin() may grow the stack: nothing of open is used after it.
            begin(child, parent.name.empty() ? open.indent : open.indent + 2);
            continue;
        }
        if (parent.firstChild() != nullptr)
            afterLastChild(open);
        // A copy, because pop_back() destroys the frame that open refers to.
        Open done = open;
        stack.pop_back();
        finish(done);
    }
}

// Everything up to the first child.
void XmlWriter::begin(const XmlElement& element, int indent)
{
    if (element.isAttribute) {
        stream << ' ' << element.name << "=\"" << element.value << '"';
        return;
    }
    const bool named = !element.name.empty();
    const bool hasChildren = element.firstChild() != nullptr;
    // With attributes to come, the start tag stays unclosed and run() or afterLastChild()
    // completes it.
    const bool firstIsAttribute = hasChildren && element.firstChild()->isAttribute;
    if (named) {
        writeIndent(indent);
        stream << '<' << element.name;
    }
    Open open = {&element, indent, element.firstChild(), true, false};
    if (!firstIsAttribute && named) {
        if (!element.value.empty() || hasChildren) {
            stream << '>' << element.value;
        } else {
            stream << " />";
            open.endTag = false;
        }
    }
    if (hasChildren && named && !firstIsAttribute)
        stream << std::endl;
    stack.push_back(open);
}

void XmlWriter::afterLastChild(Open& open)
{
    const XmlElement& element = *open.element;
    // Still set here means that all children were attributes; with no text, closeMark ends the
    // element in its start tag.
    if (open.openAttributes) {
        if (element.value.empty())
            stream << ' ' << element.closeMark;
        stream << '>' << element.value;
        if (element.value.empty())
            stream << std::endl;
    } else if (!element.name.empty()) {
        writeIndent(open.indent);
    }
}

void XmlWriter::finish(const Open& open)
{
    const XmlElement& element = *open.element;
    // afterLastChild() has already written closeMark and the line break.
    if (open.openAttributes && element.value.empty())
        return;
    if (element.name.empty())
        return;
    if (open.endTag)
        stream << "</" << element.name << '>';
    stream << std::endl;
}

std::ostream& XmlElement::write(std::ostream& stream, const XmlElement& element, int indent)
{
    XmlWriter writer(stream);
    writer.run(element, indent);
    return stream;
}
