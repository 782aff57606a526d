#ifndef VELMOR_XML_XMLEXCEPTION_H
#define VELMOR_XML_XMLEXCEPTION_H

#include <exception>
#include <string>

// Every failure of the XML library. Derives from the standard exception only,
// so a guard for other exception kinds does not catch it by accident.
class XmlException : public std::exception {
public:
    // The one code callers tell apart; every other failure carries 0.
    static constexpr int FileTooLarge = 1;

    XmlException(int code, const std::string& message);

    const char* what() const noexcept override;

    std::string message;
    int code;
};

#endif
