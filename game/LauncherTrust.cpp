#include "game/LauncherTrust.h"

#include "base/WindowsPathParts.h"

namespace {

std::string Joined(const std::vector<std::string>& parts, std::size_t count, const char* separator)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : separator) + parts[i];
    return text;
}

}

std::vector<LauncherTrust::Guard> LauncherTrust::GuardsOf(const std::string& gameFolder,
                                                          const std::string& launcherPath)
{
    std::vector<Guard> guards(3);
    guards[0].path = launcherPath;
    guards[1].path = gameFolder;
    guards[2].path = UpdatesFolder(gameFolder);
    const WindowsPathParts<char> parts(gameFolder);
    const std::vector<std::string>& components = parts.Components();
    // A drive's root is "c:\", a share's "\\server\share\": nothing above
    // them can be swapped from here.
    std::size_t rootComponents = 0;
    if (parts.StartsAtDrive())
        rootComponents = 1;
    else if (parts.Share() && components.size() >= 2)
        rootComponents = 2;
    else
        return guards;
    for (std::size_t count = components.size() - 1; count >= rootComponents; --count) {
        Guard above;
        above.path = parts.Root() + Joined(components, count, "\\") + (count == rootComponents ? "\\" : "");
        above.reach = WriterReach::Above;
        guards.push_back(above);
    }
    return guards;
}

std::string LauncherTrust::UpdatesFolder(const std::string& gameFolder)
{
    return gameFolder + "\\Updates";
}

LauncherTrust::LauncherTrust(const std::vector<Guard>& guards, bool allowedByAdministrator, const AccountNames& names)
{
    for (const Guard& guard : guards) {
        std::string who;
        if (!guard.read) {
            notices_.push_back("Who can change " + guard.path + " cannot be read, error " +
                               std::to_string(guard.error));
            who = "unknown";
        } else {
            const std::vector<std::string> writers =
                names ? AccountLabels(NonAdminWriterSids(guard.facts, guard.reach), names)
                      : NonAdminWriters(guard.facts, guard.reach);
            if (writers.empty())
                continue;
            who = Joined(writers, writers.size(), ", ");
            notices_.push_back(NonAdminWritersNotice(guard.path, writers, guard.reach));
        }
        changers_ += (changers_.empty() ? "" : "; ") + guard.path + " (" + who + ")";
        mayStart_ = allowedByAdministrator;
    }
}
