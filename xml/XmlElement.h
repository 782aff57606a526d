#ifndef VELMOR_XML_XMLELEMENT_H
#define VELMOR_XML_XMLELEMENT_H

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class XmlNodeArena;

// One node of an XML tree. A document is an element with an empty name; an
// attribute is a child element with isAttribute set, so a field reads alike
// whether it is written as an attribute or as a child element.
//
// An element owns its children. The cursor lookups (getChild, getFirst, find,
// query...) return borrowed pointers and move the element's child cursor;
// child and requiredChild leave the element as it is. Text is 8-bit and
// compared byte for byte.
//
// Every walk over a whole tree (copy, assignment, destruction, writing,
// pattern search) is iterative: documents come from the network and may nest
// arbitrarily deep.
class XmlElement {
public:
    XmlElement();
    XmlElement(XmlElement* parent, const std::string& name, const std::string& value, bool anyValue);
    XmlElement(const XmlElement& source);
    XmlElement& operator=(const XmlElement& source);
    ~XmlElement();

    // Identity, never content: an element and its copy are different.
    bool operator==(const XmlElement& other) const { return this == &other; }
    bool operator!=(const XmlElement& other) const { return this != &other; }

    // Child cursor. Past the last child, getFirst/getNext return this element.
    XmlElement* getFirst(int n = 1);
    XmlElement* getNext(int n = 1);
    bool atEnd() const;

    // First child (attribute or element) of that name; throws XmlException.
    XmlElement* getChild(const std::string& name);
    // The same without moving the cursor: child answers null for a name
    // that is not there, requiredChild throws getChild's XmlException.
    const XmlElement* child(std::string_view name) const;
    const XmlElement& requiredChild(std::string_view name) const;
    // The element n levels up (n < 0: until it throws); leaves the cursors
    // of the elements passed on the child the walk came from.
    XmlElement* getParent(int n = 1);
    const char* getValue() const;
    unsigned getValueLength() const;

    XmlElement* addChild(const std::string& name, const std::string& value);
    // Appends one attribute child per name="value" pair; throws XmlException.
    XmlElement& addAttributes(const std::string& text);
    // Drops leading and trailing bytes 0 to 32.
    static std::string trim(const std::string& text);
    void clearChildren();
    // Removes and destroys the first child (attribute or element) of that
    // name, with everything below it; false when there is none. Like
    // getChild it moves the cursor: onto the child that followed the removed
    // one, or to the end.
    bool removeChild(const std::string& name);
    void setCursorTo(const XmlElement* child);

    // Replaces the children with the tree read from text; throws XmlException.
    XmlElement& parse(const std::string& text);
    XmlElement& parse(const char* text, std::size_t length);
    // Reads the whole file (8-bit path, binary) and parses it. Our files are
    // small and some lie where others can write, so a file of more than
    // limit bytes is not read: XmlException with code FileTooLarge.
    static constexpr std::size_t defaultLoadLimit = 1024 * 1024;
    XmlElement& load(const std::string& fileName, std::size_t limit = defaultLoadLimit);
    // The same for a file already open, which must stand at its start.
    XmlElement& load(std::istream& file, std::size_t limit = defaultLoadLimit);

    // Why text, written as a value, would not read back as that value and
    // nothing else; empty when it would. The writer escapes nothing and the
    // parser decodes nothing, so a quote, an angle bracket, an ampersand or
    // a control character (line breaks, which the layout trims, included)
    // could rewrite the file's structure.
    static std::string unwritableValueReason(const std::string& text);

    // Writes element and everything below it, lines indented by indent spaces.
    static std::ostream& write(std::ostream& stream, const XmlElement& element, int indent);

    // The node matched by the deepest leaf of the pattern; throws XmlQueryException.
    XmlElement* find(const XmlElement& pattern);
    // "<..." is a pattern text for find; anything else gets or creates the
    // child of that name.
    XmlElement* query(const std::string& text);

    // Read-only access for callers that look at a tree without moving
    // cursors. childCount and childAt walk the children from the first.
    XmlElement* firstChild() const { return first; }
    XmlElement* nextSibling() const { return next; }
    XmlElement* parentLink() const { return parent; }
    std::size_t childCount() const;
    XmlElement* childAt(std::size_t index) const;

    std::string name;
    std::string value;
    // Written before the ">" of a start tag that holds only attributes:
    // '/' normally, '?' for a processing instruction.
    char closeMark;
    // Set on elements made by the default constructor: as a pattern node,
    // such an element matches any value.
    bool anyValue;
    bool isAttribute;

private:
    friend class XmlParser;
    friend class XmlQuery;

    // Narrows [begin, end) to the text trim would return. Inline: the parser
    // calls it several times a tag.
    static bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
    static void trimBounds(const char*& begin, const char*& end)
    {
        while (begin != end && isBlank(*begin))
            ++begin;
        while (end != begin && isBlank(end[-1]))
            --end;
    }
    // A child of parent with the name and value given, as appendChild makes it.
    XmlElement(XmlElement* parent, const char* nameBegin, const char* nameEnd, const char* valueBegin,
               const char* valueEnd, bool inArena);
    // The new children come from storage when given, from the heap when not.
    XmlElement* appendChild(const char* childName, std::size_t nameLength,
                            const char* childValue, std::size_t valueLength, XmlNodeArena* storage = nullptr);
    void appendAttributes(const char* text, std::size_t length, XmlNodeArena* storage = nullptr);
    static void destroy(XmlElement* node);
    XmlElement* findChild(const std::string& childName);
    [[noreturn]] void throwMissing(std::string_view childName) const;
    XmlElement* underCursor();
    bool holdsBelow(const XmlElement* node) const;
    void link(XmlElement* child);
    void copyChildrenFrom(const XmlElement& source);

    XmlElement* parent;
    // The children as a singly linked list: appending costs no allocation
    // and never moves a child, so the cursor survives appends.
    XmlElement* first;
    XmlElement* last;
    XmlElement* next;
    // The child under the cursor, or null at the end.
    XmlElement* cursor;
    // Where the elements the last parse of this top element made live;
    // gone once they are.
    std::unique_ptr<XmlNodeArena> nodes;
    // Whether this element lives in an arena rather than on its own.
    bool inArena;
};

std::ostream& operator<<(std::ostream& stream, const XmlElement& element);

#endif
