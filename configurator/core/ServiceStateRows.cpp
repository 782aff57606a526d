#include "configurator/core/ServiceStateRows.h"

#include "base/NumberText.h"
#include "xml/XmlElement.h"

#include <fstream>
#include <sstream>

namespace {

// A column's text: the list separates columns by tabs and shows one line.
std::string Cell(const XmlElement& game, const char* field)
{
    for (const XmlElement* child = game.firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->name != field)
            continue;
        std::string text = child->value;
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20)
                c = ' ';
        return text;
    }
    return std::string();
}

bool ReadBounded(const std::string& fileName, std::string& text)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    char buffer[4096];
    std::size_t total = 0;
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        total += static_cast<std::size_t>(file.gcount());
        if (total > ServiceStateRows::MaxFileBytes)
            return false;
        content.write(buffer, file.gcount());
    }
    text = content.str();
    return true;
}

}  // namespace

std::vector<std::string> ServiceStateRows::Read(const std::string& fileName)
{
    std::vector<std::string> rows;
    std::string text;
    if (!ReadBounded(fileName, text))
        return rows;
    XmlElement document;
    try {
        document.parse(text);
    } catch (const std::exception&) {
        return rows;
    }
    const XmlElement* root = document.firstChild();
    while (root != nullptr && root->name != "velmor_state")
        root = root->nextSibling();
    if (root == nullptr)
        return rows;
    for (const XmlElement* game = root->firstChild(); game != nullptr && rows.size() < MaxRows;
         game = game->nextSibling()) {
        if (game->name != "game")
            continue;
        rows.push_back(Cell(*game, "name") + "\t" + Cell(*game, "version") + "\t" +
                       LocalTime(Cell(*game, "last_check")) + "\t" + Cell(*game, "outcome") + "\t" +
                       LocalTime(Cell(*game, "next_check")));
    }
    return rows;
}

std::string ServiceStateRows::LocalTime(const std::string& unixTime)
{
    const std::time_t seconds = static_cast<std::time_t>(ReadNumber64(unixTime.c_str()));
    if (seconds <= 0)
        return std::string();
    // The configurator's one thread is the only user of localtime's buffer.
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr)
        return std::string();
    char text[32];
    if (std::strftime(text, sizeof text, "%m-%d %H:%M", local) == 0)
        return std::string();
    return text;
}
