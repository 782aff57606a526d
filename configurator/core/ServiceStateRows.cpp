#include "configurator/core/ServiceStateRows.h"

#include "base/NumberText.h"
#include "game/ServiceStateFile.h"

std::vector<std::string> ServiceStateRows::Read(const std::string& fileName, const LocaleDates& dates)
{
    std::vector<std::string> rows;
    for (const ServiceStateFile::Game& game : ServiceStateFile::Read(fileName))
        rows.push_back(game.name + "\t" + game.version + "\t" + LocalTime(game.lastCheck, dates) + "\t" +
                       game.OutcomeText() + "\t" + LocalTime(game.nextCheck, dates) + "\t" + game.DetailText());
    return rows;
}

std::string ServiceStateRows::LocalTime(const std::string& unixTime, const LocaleDates& dates)
{
    const std::time_t seconds = static_cast<std::time_t>(ReadNumber64(unixTime.c_str()));
    if (seconds <= 0)
        return std::string();
    // The configurator's one thread is the only user of localtime's buffer.
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr)
        return std::string();
    const std::string date = dates.ShortDate(*local);
    const std::string time = dates.ShortTime(*local);
    if (!date.empty() && !time.empty())
        return date + " " + time;
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0)
        return std::string();
    return text;
}
