#ifndef VELMOR_TESTS_XML_XMLTREEDUMP_H
#define VELMOR_TESTS_XML_XMLTREEDUMP_H

#include "xml/XmlElement.h"

#include <string>

// A one-line picture of a tree for comparisons in tests: name, "=value" when
// the value is not empty, "@" for an attribute, children in braces.
// For example the parse of <a k='1'><b>x</b></a> dumps as {a{k=1@ b=x}}.
inline std::string dumpTree(const XmlElement& element)
{
    std::string out = element.name;
    if (!element.value.empty())
        out += "=" + element.value;
    if (element.isAttribute)
        out += "@";
    if (element.childCount() > 0) {
        out += "{";
        for (std::size_t i = 0; i < element.childCount(); ++i) {
            if (i > 0)
                out += " ";
            out += dumpTree(*element.childAt(i));
        }
        out += "}";
    }
    return out;
}

inline XmlElement parsed(const std::string& text)
{
    XmlElement document;
    document.parse(text);
    return document;
}

#endif
