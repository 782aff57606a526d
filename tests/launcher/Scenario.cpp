/*
 * Turns the text of a scenario file into a Scenario. Load reads the file and hands its text to
 * Parse, which starts from the defaults, splits each line at "=" and lets Apply set the matching
 * field. Nothing reports an error: whatever is not understood leaves a default or falls back to
 * one.
 */
#include "tests/launcher/Scenario.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Also takes off the carriage return that getline leaves when the file has CR LF line ends.
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A scenario file's lines end at a line feed: a carriage return in a value
// is written "\r".
std::string WithCarriageReturns(std::string text)
{
    // Runs on a value already trimmed, so a "\r" written at either end of TEXT survives. The
    // search resumes after the character just put in.
    for (std::size_t at = text.find("\\r"); at != std::string::npos; at = text.find("\\r", at + 1))
        text.replace(at, 2, "\r");
    return text;
}

// Any other value, a misspelt one included, means Complete.
Scenario::Outcome ParseOutcome(const std::string& value)
{
    if (value == "error")
        return Scenario::Outcome::Error;
    if (value == "stop")
        return Scenario::Outcome::Stop;
    if (value == "none")
        return Scenario::Outcome::None;
    return Scenario::Outcome::Complete;
}

void Apply(Scenario& scenario, const std::string& key, const std::string& value)
{
    // Worked out for every key, though only the numeric ones use it. Text that does not start with
    // a number gives 0, so "restart=yes" leaves restart off. The two sizes in MiB are capped:
    // long_line_mib=5000 becomes 1024.
    const unsigned number = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    if (key == "outcome")
        scenario.outcome = ParseOutcome(value);
    else if (key == "after")
        scenario.exitAfterMarker = value == "exit";
    else if (key == "restart")
        scenario.restart = number != 0;
    else if (key == "patch_delay")
        scenario.patchDelaySeconds = number;
    else if (key == "restarted_delay")
        scenario.restartedDelaySeconds = number;
    else if (key == "ignore_close")
        scenario.ignoreCloseSeconds = number;
    else if (key == "no_apply")
        scenario.applyUpdates = number == 0;
    else if (key == "keep_version")
        scenario.raiseVersion = number == 0;
    else if (key == "many_lines_mib")
        scenario.manyLinesMiB = number < 4096 ? number : 4096;
    else if (key == "line")
        scenario.line = WithCarriageReturns(value);
    else if (key == "long_line_mib")
        scenario.longLineMiB = number < 1024 ? number : 1024;  // the size in units stays within 32 bits
}

}  // namespace

// Lines apply in order, so a repeated key takes its last value.
Scenario Scenario::Parse(const std::string& text)
{
    Scenario scenario;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first "=" separates, so a value may contain more of them: "line=a=b" gives
        // "a=b".
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            Apply(scenario, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    return scenario;
}

Scenario Scenario::Load(const std::string& fileName)
{
    // A file that cannot be opened leaves the text empty, and Parse then returns the defaults.
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}
