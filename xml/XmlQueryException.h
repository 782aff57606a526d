#ifndef VELMOR_XML_XMLQUERYEXCEPTION_H
#define VELMOR_XML_XMLQUERYEXCEPTION_H

#include "xml/XmlElement.h"
#include "xml/XmlException.h"

#include <memory>

// A pattern search that matched nothing. Carries its own copy of the pattern,
// so the catcher can inspect it after the caller's pattern is gone.
class XmlQueryException : public XmlException {
public:
    XmlQueryException(int code, const XmlElement& pattern);
    XmlQueryException(const XmlQueryException& other);
    XmlQueryException& operator=(const XmlQueryException& other);
    ~XmlQueryException() override;

    std::unique_ptr<XmlElement> pattern;
};

#endif
