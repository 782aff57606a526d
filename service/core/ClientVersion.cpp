#include "service/core/ClientVersion.h"

#include "base/PlatformError.h"
#include "xml/XmlElement.h"
#include "xml/XmlException.h"

#include <istream>
#include <memory>

std::string ReadClientVersion(GameFolder& folder, const GameEntry& game)
{
    const std::string configFile = game.path + "\\" + game.launcher + ".cfg";
    // Players may write the game's folder: the service reads the file it
    // checked, never one a link leads to.
    std::unique_ptr<std::istream> file;
    try {
        file = folder.OpenToRead(configFile);
    } catch (const PlatformError& refusal) {
        throw XmlException(0, std::string("The launcher's configuration is not read: ") + refusal.what());
    }
    if (!file)
        throw XmlException(0, "Could not open file");
    XmlElement launcherConfig;
    launcherConfig.load(*file);
    return launcherConfig.requiredChild("info").requiredChild("client_ver").getValue();
}
