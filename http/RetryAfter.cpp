#include "http/RetryAfter.h"

#include "base/UtcTime.h"

#include <cstddef>

namespace {

// The place in the table is the month number that UnixSeconds uses as an index.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kLongDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Moves pos only on a match, so a caller may try another literal at the same place. Letter case
// matters, and a text that ends too early simply does not match.
bool Take(const std::string& text, std::size_t& pos, const std::string& literal)
{
    if (text.compare(pos, literal.size(), literal) != 0)
        return false;
    pos += literal.size();
    return true;
}

// The first name that matches wins; no name in a table begins another one, so their order cannot
// change the result.
template <std::size_t N>
bool TakeName(const std::string& text, std::size_t& pos, const char* const (&names)[N], int& index)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (Take(text, pos, names[i])) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// Exactly count digits.
bool TakeNumber(const std::string& text, std::size_t& pos, int count, int& value)
{
    // A failure may leave pos behind some digits already read, so callers give up on the whole
    // form then.
    value = 0;
    for (int i = 0; i < count; ++i, ++pos) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
            return false;
        value = value * 10 + (text[pos] - '0');
    }
    return true;
}


bool TakeClock(const std::string& text, std::size_t& pos, UtcMoment& moment)
{
    return TakeNumber(text, pos, 2, moment.hour) && Take(text, pos, ":") && TakeNumber(text, pos, 2, moment.minute) &&
           Take(text, pos, ":") && TakeNumber(text, pos, 2, moment.second);
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
bool ParseImfFixdate(const std::string& text, UtcMoment& moment)
{
    std::size_t pos = 0;
    int weekday = 0;
    return TakeName(text, pos, kDays, weekday) && Take(text, pos, ", ") && TakeNumber(text, pos, 2, moment.day) &&
           Take(text, pos, " ") && TakeName(text, pos, kMonths, moment.month) && Take(text, pos, " ") &&
           TakeNumber(text, pos, 4, moment.year) && Take(text, pos, " ") && TakeClock(text, pos, moment) &&
           Take(text, pos, " GMT") && pos == text.size();
}

// "Sunday, 06-Nov-94 08:49:37 GMT": the two-digit year is taken as the one
// of the last hundred years or the next few, where every real date lies.
bool ParseRfc850(const std::string& text, UtcMoment& moment)
{
    std::size_t pos = 0;
    int weekday = 0;
    if (!(TakeName(text, pos, kLongDays, weekday) && Take(text, pos, ", ") && TakeNumber(text, pos, 2, moment.day) &&
          Take(text, pos, "-") && TakeName(text, pos, kMonths, moment.month) && Take(text, pos, "-") &&
          TakeNumber(text, pos, 2, moment.year) && Take(text, pos, " ") && TakeClock(text, pos, moment) &&
          Take(text, pos, " GMT") && pos == text.size()))
        return false;
    moment.year += moment.year < 70 ? 2000 : 1900;
    return true;
}

// "Sun Nov  6 08:49:37 1994"
bool ParseAsctime(const std::string& text, UtcMoment& moment)
{
    std::size_t pos = 0;
    int weekday = 0;
    if (!(TakeName(text, pos, kDays, weekday) && Take(text, pos, " ") && TakeName(text, pos, kMonths, moment.month) &&
          Take(text, pos, " ")))
        return false;
    if (!(Take(text, pos, " ") ? TakeNumber(text, pos, 1, moment.day) : TakeNumber(text, pos, 2, moment.day)))
        return false;
    return Take(text, pos, " ") && TakeClock(text, pos, moment) && Take(text, pos, " ") &&
           TakeNumber(text, pos, 4, moment.year) && pos == text.size();
}

std::int64_t Capped(std::int64_t seconds)
{
    return seconds < 0 ? 0 : seconds > kMaxRetryAfterSeconds ? kMaxRetryAfterSeconds : seconds;
}

}

std::int64_t RetryAfterSeconds(const std::string& value, std::int64_t now)
{
    const std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos)
        return -1;
    const std::string text = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        // Any run of digits is a delay; past the longest one, its digits
        // need not be read further.
        std::int64_t seconds = 0;
        for (char digit : text) {
            seconds = seconds * 10 + (digit - '0');
            if (seconds > kMaxRetryAfterSeconds)
                return kMaxRetryAfterSeconds;
        }
        return seconds;
    }
    UtcMoment moment;
    std::int64_t at = 0;
    if ((ParseImfFixdate(text, moment) || ParseRfc850(text, moment) || ParseAsctime(text, moment)) &&
        UnixSecondsOf(moment, at))
        return Capped(at - now);
    return -1;
}
