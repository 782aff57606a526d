#include "xml/XmlElement.h"

#include "xml/XmlException.h"
#include "xml/XmlNodeArena.h"

#include <cstring>

namespace {

const char* findByte(const char* begin, const char* end, char wanted)
{
    return static_cast<const char*>(std::memchr(begin, wanted, static_cast<std::size_t>(end - begin)));
}

} // namespace

// The forgiving reader: scans for "<" and ">", classifies each tag by its
// first and last byte, and keeps the element that new nodes go into. It does
// not match end tags or decode references; "<!" constructs are skipped.
class XmlParser {
public:
    // Without nodes, the new elements come from the heap.
    XmlParser(XmlElement& document_, XmlNodeArena* nodes_) : current(&document_), nodes(nodes_) {}

    void run(const char* text, std::size_t length);

private:
    void readTag(const char* begin, const char* end, const char* space);

    XmlElement* current;
    XmlNodeArena* nodes;
};

// One pass over the text: a run of text, then its tag, each scanned once.
void XmlParser::run(const char* text, std::size_t length)
{
    const char* position = text;
    const char* end = text + length;
    while (position < end) {
        // Most runs between tags are blank: skipping the blanks first finds
        // their end without a second scan.
        const char* textBegin = position;
        while (textBegin != end && XmlElement::isBlank(*textBegin))
            ++textBegin;
        const char* open = textBegin != end && *textBegin == '<' ? textBegin : findByte(textBegin, end, '<');
        if (open == nullptr)
            return;
        // Each text run replaces the value the previous one gave, so an
        // element keeps the text that stands right before its end tag.
        const char* textEnd = open;
        while (textEnd != textBegin && XmlElement::isBlank(textEnd[-1]))
            --textEnd;
        if (textBegin == textEnd)
            current->value.clear();
        else if (current->value.empty())
            current->value = std::string(textBegin, textEnd);  // nearly always: cheaper than assign
        else
            current->value.assign(textBegin, textEnd);
        // The tag's end and its first space in one scan.
        const char* close = open + 1;
        const char* space = nullptr;
        while (close != end && *close != '>') {
            if (*close == ' ' && space == nullptr)
                space = close;
            ++close;
        }
        if (close == end)
            return;
        readTag(open + 1, close, space);
        position = close + 1;
    }
}

// space is the first space in [begin, end), or null.
void XmlParser::readTag(const char* begin, const char* end, const char* space)
{
    XmlElement::trimBounds(begin, end);
    if (begin == end)
        throw XmlException(0, "Invalid XML document");
    bool closesItself = false;
    const char last = end[-1];
    if (last == '/' || last == '?' || last == '!') {
        closesItself = true;
        --end;
        XmlElement::trimBounds(begin, end);
        if (begin == end)
            throw XmlException(0, "Invalid XML document");
    }
    // Only a space separates the name from the attributes, not a tab. A space
    // among the blanks trimmed off the front does not count.
    if (space != nullptr && space < begin)
        space = findByte(begin, end, ' ');
    if (space != nullptr && space >= end)
        space = nullptr;
    const char* nameEnd = space != nullptr ? space : end;
    const char* attributes = space != nullptr ? space + 1 : end;
    XmlElement::trimBounds(attributes, end);

    switch (*begin) {
    case '!':
        break;
    case '/':
        current = current->getParent(1);
        break;
    default: {
        XmlElement* child = current->appendChild(begin, static_cast<std::size_t>(nameEnd - begin), "", 0, nodes);
        if (*begin == '?')
            child->closeMark = '?';
        child->appendAttributes(attributes, static_cast<std::size_t>(end - attributes), nodes);
        if (*begin != '?' && !closesItself)
            current = child;
        break;
    }
    }
}

XmlElement& XmlElement::parse(const std::string& text)
{
    return parse(text.data(), text.size());
}

XmlElement& XmlElement::parse(const char* text, std::size_t length)
{
    clearChildren();
    // An extra end tag climbs into the parent, and the parser goes on adding
    // there: only a top element keeps what it parses below itself, so only
    // it takes the nodes from its own arena.
    if (parent == nullptr)
        nodes = std::make_unique<XmlNodeArena>();
    XmlParser parser(*this, nodes.get());
    parser.run(text, length);
    return *this;
}

XmlElement& XmlElement::addAttributes(const std::string& text)
{
    appendAttributes(text.data(), text.size());
    return *this;
}

void XmlElement::appendAttributes(const char* text, std::size_t length, XmlNodeArena* storage)
{
    const char* position = text;
    const char* end = text + length;
    while (position != end) {
        const char* equals = findByte(position, end, '=');
        if (equals == nullptr)
            throw XmlException(0, "Invalid XML document, no '=' found.");
        const char* nameBegin = position;
        const char* nameEnd = equals;
        trimBounds(nameBegin, nameEnd);
        if (nameBegin == nameEnd)
            throw XmlException(0, "Invalid XML document, no parameter name.");
        // Double quotes win wherever they are; a single quote counts only
        // when no double quote follows.
        const char* open = findByte(equals, end, '"');
        if (open == nullptr)
            open = findByte(equals, end, '\'');
        if (open == nullptr)
            throw XmlException(0, "Invalid XML document, start '\"' missing.");
        const char* close = findByte(open + 1, end, '"');
        if (close == nullptr)
            close = findByte(open + 1, end, '\'');
        if (close == nullptr)
            throw XmlException(0, "Invalid XML document, end '\"' missing.");
        XmlElement* attribute = appendChild(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin),
                                            open + 1, static_cast<std::size_t>(close - open - 1), storage);
        attribute->isAttribute = true;
        position = close + 1;
    }
}
