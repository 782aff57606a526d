#include "XmlElement.h"

#include "XmlException.h"

#include <cstdio>
#include <memory>

namespace {

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

XmlElement::XmlElement()
    : closeMark('/'), anyValue(true), isAttribute(false), parent(nullptr), cursor(cursorAtEnd)
{
}

XmlElement::XmlElement(XmlElement* parent_, const std::string& name_, const std::string& value_, bool anyValue_)
    : name(name_), value(value_), closeMark('/'), anyValue(anyValue_), isAttribute(false),
      parent(parent_), cursor(cursorAtEnd)
{
}

XmlElement::XmlElement(const XmlElement& source)
    : name(source.name), value(source.value), closeMark(source.closeMark), anyValue(source.anyValue),
      isAttribute(source.isAttribute), parent(source.parent), cursor(cursorAtEnd)
{
    try {
        copyChildrenFrom(source);
    } catch (...) {
        clearChildren();
        throw;
    }
}

// Copies the subtree below source under this element (which has no children)
// with an explicit work list instead of recursion.
void XmlElement::copyChildrenFrom(const XmlElement& source)
{
    std::vector<std::pair<const XmlElement*, XmlElement*>> pending;
    pending.emplace_back(&source, this);
    while (!pending.empty()) {
        const XmlElement* from = pending.back().first;
        XmlElement* to = pending.back().second;
        pending.pop_back();
        to->children.reserve(from->children.size());
        for (const XmlElement* child : from->children) {
            XmlElement* copy = new XmlElement(to, child->name, child->value, child->anyValue);
            copy->isAttribute = child->isAttribute;
            copy->closeMark = child->closeMark;
            to->children.push_back(copy);
            if (!child->children.empty())
                pending.emplace_back(child, copy);
        }
    }
}

XmlElement& XmlElement::operator=(const XmlElement& source)
{
    // Copy first: the source may be this element or lie below it.
    XmlElement temporary(source);

    // Taking over a link to this element or into its own subtree would leave
    // a parent loop or a link to a destroyed node; keep our own link then.
    bool keepParent = false;
    for (const XmlElement* up = temporary.parent; up != nullptr; up = up->parent) {
        if (up == this) {
            keepParent = true;
            break;
        }
    }

    clearChildren();
    if (!keepParent)
        parent = temporary.parent;
    name.swap(temporary.name);
    value.swap(temporary.value);
    anyValue = temporary.anyValue;
    children.swap(temporary.children);
    for (XmlElement* child : children)
        child->parent = this;
    cursor = cursorAtEnd;
    return *this;
}

XmlElement::~XmlElement()
{
    clearChildren();
}

// Destroys the subtree without recursion and without allocating: the parent
// links of the doomed nodes are reused as a linked stack.
void XmlElement::clearChildren()
{
    XmlElement* doomed = nullptr;
    for (XmlElement* child : children) {
        child->parent = doomed;
        doomed = child;
    }
    children.clear();
    cursor = cursorAtEnd;
    while (doomed != nullptr) {
        XmlElement* node = doomed;
        doomed = node->parent;
        for (XmlElement* child : node->children) {
            child->parent = doomed;
            doomed = child;
        }
        node->children.clear();
        delete node;
    }
}

XmlElement* XmlElement::underCursor()
{
    return cursor == cursorAtEnd ? this : children[cursor];
}

XmlElement* XmlElement::getFirst(int n)
{
    if (n <= 0 || static_cast<std::size_t>(n) > children.size())
        cursor = cursorAtEnd;
    else
        cursor = static_cast<std::size_t>(n) - 1;
    return underCursor();
}

XmlElement* XmlElement::getNext(int n)
{
    if (cursor != cursorAtEnd && n > 0) {
        std::size_t steps = static_cast<std::size_t>(n);
        cursor = steps >= children.size() - cursor ? cursorAtEnd : cursor + steps;
    }
    return underCursor();
}

bool XmlElement::atEnd() const
{
    return cursor == cursorAtEnd;
}

XmlElement* XmlElement::findChild(const std::string& childName)
{
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->name == childName) {
            cursor = i;
            return children[i];
        }
    }
    cursor = cursorAtEnd;
    return nullptr;
}

XmlElement* XmlElement::getChild(const std::string& childName)
{
    XmlElement* child = findChild(childName);
    if (child == nullptr) {
#if defined(VELMOR_XML_NAME_ONLY_MESSAGES) && VELMOR_XML_NAME_ONLY_MESSAGES
        throw XmlException(0, childName);
#else
        throw XmlException(0, "<" + childName + "> not in <" + name + ">");
#endif
    }
    return child;
}

void XmlElement::setCursorTo(const XmlElement* child)
{
    // The child asked for is nearly always the last one (after an append, or
    // when the parser closes an element): answer that without a scan.
    if (!children.empty() && children.back() == child) {
        cursor = children.size() - 1;
        return;
    }
    cursor = cursorAtEnd;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i] == child) {
            cursor = i;
            return;
        }
    }
}

XmlElement* XmlElement::getParent(int n)
{
    XmlElement* current = this;
    for (int i = 0; n < 0 || i < n; ++i) {
        if (current->parent == nullptr)
            throw XmlException(0, name);
        current->parent->setCursorTo(current);
        current = current->parent;
    }
    return current;
}

const char* XmlElement::getValue() const
{
    return value.c_str();
}

unsigned XmlElement::getValueLength() const
{
    return static_cast<unsigned>(value.size());
}

void XmlElement::trimBounds(const char*& begin, const char*& end)
{
    while (begin != end && isBlank(*begin))
        ++begin;
    while (end != begin && isBlank(end[-1]))
        --end;
}

std::string XmlElement::trim(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    trimBounds(begin, end);
    return std::string(begin, end);
}

XmlElement* XmlElement::appendChild(const char* childName, std::size_t nameLength,
                                    const char* childValue, std::size_t valueLength)
{
    const char* nameEnd = childName + nameLength;
    const char* valueEnd = childValue + valueLength;
    trimBounds(childName, nameEnd);
    trimBounds(childValue, valueEnd);
    std::unique_ptr<XmlElement> child(new XmlElement);
    child->parent = this;
    child->name.assign(childName, nameEnd);
    child->value.assign(childValue, valueEnd);
    child->anyValue = false;
    children.push_back(child.get());
    cursor = children.size() - 1;
    return child.release();
}

XmlElement* XmlElement::addChild(const std::string& childName, const std::string& childValue)
{
    return appendChild(childName.data(), childName.size(), childValue.data(), childValue.size());
}

XmlElement& XmlElement::load(const std::string& fileName)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        throw XmlException(0, "Could not open file");
    std::string text;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0)
        text.append(block, got);
    // A file that opens but cannot be read (a directory, on some systems)
    // counts as one that cannot be opened.
    if (std::ferror(file.get()))
        throw XmlException(0, "Could not open file");
    file.reset();
    return parse(text);
}

std::ostream& operator<<(std::ostream& stream, const XmlElement& element)
{
    return XmlElement::write(stream, element, 0);
}
