#include "service/core/LaunchWay.h"

namespace {

std::string Listed(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string NobodyReason(const LaunchWay::Player& player)
{
    switch (player.state) {
    case LaunchWay::Player::State::NotActive: return "the console session is not active";
    case LaunchWay::Player::State::Unknown:
        return "the console's player could not be found, error " + std::to_string(player.error);
    default: return "nobody is logged on at the console";
    }
}

}

LaunchWay::LaunchWay(const LauncherTrust& trust, const Player& player)
    : player_(player), changers_(trust.Changers())
{
    if (!NeedsPlayer(trust))
        way_ = Way::AsService;
    else if (player.state != Player::State::LoggedOn)
        way_ = Way::WaitForPlayer;
    else if (!player.unwritable.empty())
        way_ = Way::PlayerMayNotWrite;
    else
        way_ = Way::AsPlayer;
}

std::string LaunchWay::LogLine(const std::string& launcherPath) const
{
    const std::string changeable = "accounts that are not administrators can change it or what it applies (" +
                                   changers_ + ")";
    switch (way_) {
    case Way::AsService: return std::string();
    case Way::AsPlayer:
        return launcherPath + " runs as " + player_.account + ", the player at the console, not with the system's "
               "rights: " + changeable;
    case Way::WaitForPlayer:
        return "Velmor did not start " + launcherPath + ": " + changeable + ", so it runs only as the player at "
               "the console, and " + NobodyReason(player_) + ". The patch waits for a player to log on.";
    case Way::PlayerMayNotWrite:
        return "Velmor did not start " + launcherPath + ": " + changeable + ", so it runs only as the player at "
               "the console, and " + player_.account + " may not write " + Listed(player_.unwritable) +
               ". The patch waits.";
    }
    return std::string();
}

std::string LaunchWay::Detail() const
{
    switch (way_) {
    case Way::WaitForPlayer: return "It waits for a player to log on at the console";
    case Way::PlayerMayNotWrite:
        return player_.account + " may not write " + Listed(player_.unwritable) +
               ": the launcher cannot patch the game as that player";
    default: return std::string();
    }
}
