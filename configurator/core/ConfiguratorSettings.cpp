/*
 * Reads the server's host and the support address from ini text. Load fetches the file's text and
 * Parse starts from the defaults, replacing a setting only when its line lies in the right section
 * and its value is acceptable. Bad lines are passed over in silence, so reading the settings does
 * not stop the program over a typing error.
 */
#include "configurator/core/ConfiguratorSettings.h"

#include "base/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

const char* const ConfiguratorSettings::defaultHost = "updates.velmor.example";
const char* const ConfiguratorSettings::defaultSupportEmail = "support@velmor.example";

namespace {

// A host that would change the address's meaning ("/", "@", "?", "#",
// blanks) is refused: the definitions URL is built from it.
bool UsableHost(const std::string& host)
{
    if (host.empty())
        return false;
    // The character is taken as unsigned because isalnum is undefined for negative values. Colon
    // and brackets are let through for a port or an IPv6 address.
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
}

}  // namespace

ConfiguratorSettings ConfiguratorSettings::Parse(const std::string& text)
{
    ConfiguratorSettings settings;
    std::istringstream lines(text);
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        line = TrimAsciiBlanks(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        // A header of another section switches reading off again until the wanted one returns;
        // case does not matter.
        if (line[0] == '[') {
            inSection = LowerAscii(line) == "[velmorcfg]";
            continue;
        }
        std::string::size_type equals = line.find('=');
        if (!inSection || equals == std::string::npos)
            continue;
        // The line is split at its first equals sign, so later ones stay in the value. "Host =
        // example:8080" gives the key "host" and the value "example:8080". When a key is repeated,
        // the last acceptable value wins.
        std::string key = LowerAscii(TrimAsciiBlanks(line.substr(0, equals)));
        std::string value = TrimAsciiBlanks(line.substr(equals + 1));
        if (key == "host" && UsableHost(value))
            settings.host = value;
        else if (key == "supportemail" && !value.empty())
            settings.supportEmail = value;
    }
    return settings;
}

ConfiguratorSettings ConfiguratorSettings::Load(const std::string& iniPath)
{
    std::ifstream file(iniPath, std::ios::binary);
    if (!file)
        return ConfiguratorSettings();
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}

std::string ConfiguratorSettings::BaseAddress() const
{
    return "http://" + host;
}
