/*
 * Turns a Retry-After value into a wait in seconds. A value of digits alone is read as a delay;
 * otherwise the three date parsers are tried in turn, each walking the text with a position that
 * the Take functions move on. The parsers check only the form; UnixSeconds then checks the ranges
 * and gives the time from which now is subtracted. Both ways end within 0 and
 * kMaxRetryAfterSeconds, or in -1.
 */
#include "http/RetryAfter.h"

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

struct Moment {
    int year = 0;
    int month = 0;  // 0 for January
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool TakeClock(const std::string& text, std::size_t& pos, Moment& moment)
{
    return TakeNumber(text, pos, 2, moment.hour) && Take(text, pos, ":") && TakeNumber(text, pos, 2, moment.minute) &&
           Take(text, pos, ":") && TakeNumber(text, pos, 2, moment.second);
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
bool ParseImfFixdate(const std::string& text, Moment& moment)
{
    // The weekday must be a known name, but is not compared with the date.
    std::size_t pos = 0;
    int weekday = 0;
    return TakeName(text, pos, kDays, weekday) && Take(text, pos, ", ") && TakeNumber(text, pos, 2, moment.day) &&
           Take(text, pos, " ") && TakeName(text, pos, kMonths, moment.month) && Take(text, pos, " ") &&
           TakeNumber(text, pos, 4, moment.year) && Take(text, pos, " ") && TakeClock(text, pos, moment) &&
           Take(text, pos, " GMT") && pos == text.size();
}

// "Sunday, 06-Nov-94 08:49:37 GMT": the two-digit year is taken as the one
// of the last hundred years or the next few, where every real date lies.
bool ParseRfc850(const std::string& text, Moment& moment)
{
    std::size_t pos = 0;
    int weekday = 0;
    if (!(TakeName(text, pos, kLongDays, weekday) && Take(text, pos, ", ") && TakeNumber(text, pos, 2, moment.day) &&
          Take(text, pos, "-") && TakeName(text, pos, kMonths, moment.month) && Take(text, pos, "-") &&
          TakeNumber(text, pos, 2, moment.year) && Take(text, pos, " ") && TakeClock(text, pos, moment) &&
          Take(text, pos, " GMT") && pos == text.size()))
        return false;
    // 94 becomes 1994 and 05 becomes 2005; the change comes at 70, which is 1970.
    moment.year += moment.year < 70 ? 2000 : 1900;
    return true;
}

// "Sun Nov  6 08:49:37 1994"
bool ParseAsctime(const std::string& text, Moment& moment)
{
    std::size_t pos = 0;
    int weekday = 0;
    if (!(TakeName(text, pos, kDays, weekday) && Take(text, pos, " ") && TakeName(text, pos, kMonths, moment.month) &&
          Take(text, pos, " ")))
        return false;
    // One space is already taken. A second one means a padded day of one digit ("Nov  6");
    // otherwise two digits must follow ("Nov 16").
    if (!(Take(text, pos, " ") ? TakeNumber(text, pos, 1, moment.day) : TakeNumber(text, pos, 2, moment.day)))
        return false;
    return Take(text, pos, " ") && TakeClock(text, pos, moment) && Take(text, pos, " ") &&
           TakeNumber(text, pos, 4, moment.year) && pos == text.size();
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Seconds since 1970 of a valid moment; false for one that names no time.
bool UnixSeconds(const Moment& moment, std::int64_t& seconds)
{
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month comes from TakeName and so is 0 to 11, which keeps the index inside the table.
    const int monthDays = kMonthDays[moment.month] + (moment.month == 1 && IsLeap(moment.year) ? 1 : 0);
    // Second 60 is let through for a leap second; it counts as the first second of the next
    // minute.
    if (moment.day < 1 || moment.day > monthDays || moment.hour > 23 || moment.minute > 59 || moment.second > 60)
        return false;
    // Days from the civil date, counted in 400-year eras from March 0000.
    const std::int64_t y = moment.year - (moment.month < 2 ? 1 : 0);
    const std::int64_t era = y / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // With March first, the leap day falls at the end of the counted year and shifts no other
    // month.
    const std::int64_t shiftedMonth = (moment.month + 10) % 12;  // March is 0
    // The fraction gives the days before the month: 31 for April (1), 245 for November (8). 6
    // November is thus day 250.
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + moment.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 days lie between 1 March 0000 and 1 January 1970. For 6
    // November 1994, era 4 and day 144155 of it give 584388 + 144155 - 719468 = 9075.
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    seconds = days * 86400 + moment.hour * 3600 + moment.minute * 60 + moment.second;
    return true;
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
    // A sign or a decimal point is no digit, so "-5" goes on to the date forms and ends as -1.
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        // Any run of digits is a delay; past the longest one, its digits
        // need not be read further.
        std::int64_t seconds = 0;
        for (char digit : text) {
            seconds = seconds * 10 + (digit - '0');
            // Tested after each digit, so seconds is at most 86400 before the next multiplication
            // and cannot overflow, however long the run.
            if (seconds > kMaxRetryAfterSeconds)
                return kMaxRetryAfterSeconds;
        }
        return seconds;
    }
    Moment moment;
    std::int64_t at = 0;
    // The parsers share moment: a failed one may leave fields set, but one that succeeds writes
    // all six.
    if ((ParseImfFixdate(text, moment) || ParseRfc850(text, moment) || ParseAsctime(text, moment)) &&
        UnixSeconds(moment, at))
        return Capped(at - now);
    return -1;
}
