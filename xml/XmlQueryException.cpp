/*
 * Gives each exception a pattern object of its own, on construction, copy and assignment alike, so
 * two exceptions never share one.
 */
#include "xml/XmlQueryException.h"

XmlQueryException::XmlQueryException(int code_, const XmlElement& pattern_)
    : XmlException(code_, pattern_.name + "=" + pattern_.value),
      pattern(new XmlElement(pattern_))
{
}

XmlQueryException::XmlQueryException(const XmlQueryException& other)
    : XmlException(other),
      pattern(new XmlElement(*other.pattern))
{
}

XmlQueryException& XmlQueryException::operator=(const XmlQueryException& other)
{
    if (this != &other) {
        // Copied before anything changes: if this throws, the old pattern and base stay intact.
        std::unique_ptr<XmlElement> copy(new XmlElement(*other.pattern));
        XmlException::operator=(other);
        pattern = std::move(copy);
    }
    return *this;
}

XmlQueryException::~XmlQueryException() = default;
