#include "base/UtcTime.h"

#include <cstdio>

namespace {

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The digits of text from `from` up to `to`, all of them digits.
bool DigitsAt(const std::string& text, std::size_t from, std::size_t to, int& value)
{
    value = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}

bool UnixSecondsOf(const UtcMoment& moment, std::int64_t& seconds)
{
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (moment.month < 0 || moment.month > 11)
        return false;
    const int monthDays = kMonthDays[moment.month] + (moment.month == 1 && IsLeap(moment.year) ? 1 : 0);
    if (moment.day < 1 || moment.day > monthDays || moment.hour > 23 || moment.minute > 59 || moment.second > 60)
        return false;
    // Days from the civil date, counted in 400-year eras from March 0000.
    const std::int64_t y = moment.year - (moment.month < 2 ? 1 : 0);
    const std::int64_t era = y / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t shiftedMonth = (moment.month + 10) % 12;  // March is 0
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + moment.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    seconds = days * 86400 + moment.hour * 3600 + moment.minute * 60 + moment.second;
    return true;
}

bool ReadRfc3339Utc(const std::string& text, std::int64_t& seconds)
{
    // 2027-01-10T00:00:00Z
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return false;
    UtcMoment moment;
    int month = 0;
    if (!DigitsAt(text, 0, 4, moment.year) || !DigitsAt(text, 5, 7, month) || !DigitsAt(text, 8, 10, moment.day) ||
        !DigitsAt(text, 11, 13, moment.hour) || !DigitsAt(text, 14, 16, moment.minute) ||
        !DigitsAt(text, 17, 19, moment.second))
        return false;
    moment.month = month - 1;
    return UnixSecondsOf(moment, seconds);
}

std::string Rfc3339Utc(std::int64_t seconds)
{
    // The civil date of a day count, the inverse of the count above.
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return text;
}
