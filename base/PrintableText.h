#pragma once

#include <cstddef>
#include <string>

// The text with every control character shown as "?", for a log line that
// must stay one line.
std::string PrintableText(const std::string& text);

// How much of a text from outside a log line or a message box quotes.
constexpr std::size_t kPrintableExcerptLength = 200;

// Text from outside (a server's status text, a header value) as a log line or
// a message box may quote it: printable as above, and cut after maxLength
// characters with "..." marking the cut.
std::string PrintableExcerpt(const std::string& text, std::size_t maxLength = kPrintableExcerptLength);

// The text whole when it holds at most maxLength characters, else cut so that
// with "..." marking the cut it holds exactly maxLength (at least 3): for a
// field of a fixed size, a tooltip or an event's string. Nothing is replaced.
std::string FittedText(const std::string& text, std::size_t maxLength);
