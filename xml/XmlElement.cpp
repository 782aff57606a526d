#include "xml/XmlElement.h"

#include "xml/XmlException.h"
#include "xml/XmlNodeArena.h"

#include <fstream>
#include <new>
#include <stdexcept>
#include <vector>

XmlElement::XmlElement()
    : closeMark('/'), anyValue(true), isAttribute(false),
      parent(nullptr), first(nullptr), last(nullptr), next(nullptr), cursor(nullptr), inArena(false)
{
}

XmlElement::XmlElement(XmlElement* parent_, const std::string& name_, const std::string& value_, bool anyValue_)
    : name(name_), value(value_), closeMark('/'), anyValue(anyValue_), isAttribute(false),
      parent(parent_), first(nullptr), last(nullptr), next(nullptr), cursor(nullptr), inArena(false)
{
}

XmlElement::XmlElement(XmlElement* parent_, const char* nameBegin, const char* nameEnd, const char* valueBegin,
                       const char* valueEnd, bool inArena_)
    : name(nameBegin, nameEnd), value(valueBegin, valueEnd), closeMark('/'), anyValue(false), isAttribute(false),
      parent(parent_), first(nullptr), last(nullptr), next(nullptr), cursor(nullptr), inArena(inArena_)
{
}

XmlElement::XmlElement(const XmlElement& source)
    : name(source.name), value(source.value), closeMark(source.closeMark), anyValue(source.anyValue),
      isAttribute(source.isAttribute), parent(source.parent), first(nullptr), last(nullptr), next(nullptr),
      cursor(nullptr), inArena(false)
{
    try {
        copyChildrenFrom(source);
    } catch (...) {
        clearChildren();
        throw;
    }
}

void XmlElement::link(XmlElement* child)
{
    if (last != nullptr)
        last->next = child;
    else
        first = child;
    last = child;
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
        for (const XmlElement* child = from->first; child != nullptr; child = child->next) {
            XmlElement* copy = new XmlElement(to, child->name, child->value, child->anyValue);
            copy->isAttribute = child->isAttribute;
            copy->closeMark = child->closeMark;
            to->link(copy);
            if (child->first != nullptr)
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
    // The link is only compared, never followed: it may point at an element
    // that no longer exists.
    const bool keepParent = temporary.parent == this || holdsBelow(temporary.parent);

    clearChildren();
    if (!keepParent)
        parent = temporary.parent;
    name.swap(temporary.name);
    value.swap(temporary.value);
    anyValue = temporary.anyValue;
    first = temporary.first;
    last = temporary.last;
    temporary.first = nullptr;
    temporary.last = nullptr;
    for (XmlElement* child = first; child != nullptr; child = child->next)
        child->parent = this;
    cursor = nullptr;
    return *this;
}

// Whether node is somewhere below this element. Walks down through child
// links only, with an explicit stack: an element assigned earlier keeps its
// source's parent link, which may point outside this subtree or at an element
// that no longer exists.
bool XmlElement::holdsBelow(const XmlElement* node) const
{
    if (node == nullptr)
        return false;
    std::vector<const XmlElement*> pending;
    if (first != nullptr)
        pending.push_back(first);
    while (!pending.empty()) {
        const XmlElement* at = pending.back();
        pending.pop_back();
        if (at == node)
            return true;
        if (at->next != nullptr)
            pending.push_back(at->next);
        if (at->first != nullptr)
            pending.push_back(at->first);
    }
    return false;
}

XmlElement::~XmlElement()
{
    clearChildren();
}

void XmlElement::destroy(XmlElement* node)
{
    if (node->inArena)
        node->~XmlElement();
    else
        delete node;
}

// Destroys the subtree without recursion and without allocating: each doomed
// node's children are spliced into the list of nodes still to destroy. The
// arena goes last, with the nodes in it. Only a top element has one, and
// nothing moves nodes from one tree into another, so none of them lies
// outside this subtree.
void XmlElement::clearChildren()
{
    XmlElement* doomed = first;
    first = nullptr;
    last = nullptr;
    cursor = nullptr;
    while (doomed != nullptr) {
        XmlElement* node = doomed;
        doomed = node->next;
        if (node->first != nullptr) {
            node->last->next = doomed;
            doomed = node->first;
            node->first = nullptr;
            node->last = nullptr;
        }
        destroy(node);
    }
    nodes.reset();
}

bool XmlElement::removeChild(const std::string& childName)
{
    XmlElement* before = nullptr;
    for (cursor = first; cursor != nullptr; before = cursor, cursor = cursor->next) {
        if (cursor->name != childName)
            continue;
        XmlElement* removed = cursor;
        cursor = removed->next;
        if (before != nullptr)
            before->next = cursor;
        else
            first = cursor;
        if (last == removed)
            last = before;
        // Its own destructor frees the subtree without recursion.
        removed->next = nullptr;
        destroy(removed);
        return true;
    }
    return false;
}

std::size_t XmlElement::childCount() const
{
    std::size_t count = 0;
    for (const XmlElement* child = first; child != nullptr; child = child->next)
        ++count;
    return count;
}

XmlElement* XmlElement::childAt(std::size_t index) const
{
    XmlElement* child = first;
    for (; child != nullptr && index > 0; --index)
        child = child->next;
    if (child == nullptr)
        throw std::out_of_range("XmlElement::childAt");
    return child;
}

XmlElement* XmlElement::underCursor()
{
    return cursor == nullptr ? this : cursor;
}

XmlElement* XmlElement::getFirst(int n)
{
    cursor = n > 0 ? first : nullptr;
    for (int i = 1; i < n && cursor != nullptr; ++i)
        cursor = cursor->next;
    return underCursor();
}

XmlElement* XmlElement::getNext(int n)
{
    for (int i = 0; i < n && cursor != nullptr; ++i)
        cursor = cursor->next;
    return underCursor();
}

bool XmlElement::atEnd() const
{
    return cursor == nullptr;
}

XmlElement* XmlElement::findChild(const std::string& childName)
{
    for (cursor = first; cursor != nullptr; cursor = cursor->next) {
        if (cursor->name == childName)
            return cursor;
    }
    return nullptr;
}

void XmlElement::throwMissing(std::string_view childName) const
{
#if defined(VELMOR_XML_NAME_ONLY_MESSAGES) && VELMOR_XML_NAME_ONLY_MESSAGES
    throw XmlException(0, std::string(childName));
#else
    throw XmlException(0, "<" + std::string(childName) + "> not in <" + name + ">");
#endif
}

XmlElement* XmlElement::getChild(const std::string& childName)
{
    XmlElement* found = findChild(childName);
    if (found == nullptr)
        throwMissing(childName);
    return found;
}

const XmlElement* XmlElement::child(std::string_view childName) const
{
    for (const XmlElement* at = first; at != nullptr; at = at->next) {
        if (at->name == childName)
            return at;
    }
    return nullptr;
}

const XmlElement& XmlElement::requiredChild(std::string_view childName) const
{
    const XmlElement* found = child(childName);
    if (found == nullptr)
        throwMissing(childName);
    return *found;
}

void XmlElement::setCursorTo(const XmlElement* child)
{
    // The child asked for is nearly always the last one (after an append, or
    // when the parser closes an element): answer that without a scan.
    if (child != nullptr && child == last) {
        cursor = last;
        return;
    }
    for (cursor = first; cursor != nullptr && cursor != child; cursor = cursor->next) {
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

std::string XmlElement::trim(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    trimBounds(begin, end);
    return std::string(begin, end);
}

XmlElement* XmlElement::appendChild(const char* childName, std::size_t nameLength,
                                    const char* childValue, std::size_t valueLength, XmlNodeArena* storage)
{
    const char* nameEnd = childName + nameLength;
    const char* valueEnd = childValue + valueLength;
    trimBounds(childName, nameEnd);
    trimBounds(childValue, valueEnd);
    XmlElement* child =
        storage != nullptr
            ? new (storage->take()) XmlElement(this, childName, nameEnd, childValue, valueEnd, true)
            : new XmlElement(this, childName, nameEnd, childValue, valueEnd, false);
    link(child);
    cursor = child;
    return child;
}

std::string XmlElement::unwritableValueReason(const std::string& text)
{
    static const char hexDigits[] = "0123456789abcdef";
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            return std::string("control character 0x") + hexDigits[byte >> 4] + hexDigits[byte & 15];
        if (c == '"' || c == '<' || c == '>' || c == '&')
            return std::string("character '") + c + "'";
    }
    return std::string();
}

XmlElement* XmlElement::addChild(const std::string& childName, const std::string& childValue)
{
    return appendChild(childName.data(), childName.size(), childValue.data(), childValue.size());
}

XmlElement& XmlElement::load(const std::string& fileName, std::size_t limit)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw XmlException(0, "Could not open file");
    return load(file, limit);
}

XmlElement& XmlElement::load(std::istream& file, std::size_t limit)
{
    // A stream that tells a length within the limit is read at once into a
    // buffer of that length and one byte more, which shows whether the file
    // grew. Any other (a pipe, a file past the limit, one that grew or told
    // too little) is read on in blocks, and stops once the text is past the
    // limit.
    const std::streamoff size = file.seekg(0, std::ios::end).tellg();
    if (!file.seekg(0))
        file.clear();
    std::string text;
    if (size >= 0 && static_cast<unsigned long long>(size) <= limit) {
        const std::size_t told = static_cast<std::size_t>(size);
        std::unique_ptr<char[]> whole(new char[told + 1]);
        file.read(whole.get(), static_cast<std::streamsize>(told + 1));
        const std::size_t got = static_cast<std::size_t>(file.gcount());
        if (got <= told && !file.bad())
            return parse(whole.get(), got);
        text.assign(whole.get(), got);
    }
    char block[65536];
    while (text.size() <= limit && (file.read(block, sizeof block), file.gcount() > 0))
        text.append(block, static_cast<std::size_t>(file.gcount()));
    // A file that opens but cannot be read (a directory, on some systems)
    // counts as one that cannot be opened.
    if (file.bad())
        throw XmlException(0, "Could not open file");
    if (text.size() > limit)
        throw XmlException(XmlException::FileTooLarge, "File too large (more than " + std::to_string(limit) + " bytes)");
    return parse(text);
}

std::ostream& operator<<(std::ostream& stream, const XmlElement& element)
{
    return XmlElement::write(stream, element, 0);
}
