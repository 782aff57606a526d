/*
 * Carries a failure's code and text; what() points into message.
 */
#include "xml/XmlException.h"

XmlException::XmlException(int code_, const std::string& message_)
    : message(message_), code(code_)
{
}

const char* XmlException::what() const noexcept
{
    return message.c_str();
}
