/*
 * Turns the configuration and the machine's signals into one Hold value. Read gives the settings
 * that the constructor copies, while the signals and the Told record are kept by reference and
 * must outlive the object. ForDownload asks afresh and stores its answer with the time;
 * WhileDownloading returns that stored answer until it is too old. ForLauncher looks at the hours
 * alone and leaves the stored answer untouched.
 */
#include "service/core/DownloadConditions.h"

#include "base/PrintableText.h"
#include "base/ProgramDir.h"
#include "service/core/WriteLog.h"
#include "xml/XmlElement.h"

#include <exception>
#include <utility>

namespace {
const char* const kConditions = "DownloadConditions";
}

DownloadConditions::Configured DownloadConditions::Read(const std::string& directory)
{
    Configured configured;
    try {
        XmlElement document;
        document.load(JoinPath(directory, "Velmor.cfg"));
        const XmlElement& velmor = *document.getChild("velmor");
        // Hours already read stay in the result if reading the switches then throws.
        configured.hours = DownloadHours::From(velmor, configured.hoursUnread);
        configured.switches = DownloadSwitches::From(velmor);
    } catch (const std::exception&) {
        // Always, and nothing allowed, as for a file that names neither.
    }
    return configured;
}

DownloadConditions::Signal DownloadConditions::OnBatteryFrom(bool read, unsigned acLineStatus)
{
    // A reading of 255, for example, is neither 0 nor 1 and gives Unknown.
    if (!read || acLineStatus > 1)
        return Signal::Unknown;
    return acLineStatus == 0 ? Signal::Yes : Signal::No;
}

DownloadConditions::Signal DownloadConditions::MeteredFrom(bool read, unsigned long cost)
{
    const unsigned long kUnrestricted = 0x1;
    if (!read || cost == 0)
        return Signal::Unknown;
    return cost == kUnrestricted ? Signal::No : Signal::Yes;
}

DownloadConditions::DownloadConditions(const Configured& configured, Signals& signals, bool playerAsked, Told& told,
                                       std::function<std::uint64_t()> steadyMs, std::function<std::int64_t()> now)
    : configured_(configured), signals_(signals), playerAsked_(playerAsked), told_(told),
      steadyMs_(std::move(steadyMs)), now_(std::move(now))
{
    // Comparing with the value last told, not with a flag, lets a changed unreadable value be
    // logged again.
    if (!configured_.hoursUnread.empty() && configured_.hoursUnread != told_.hoursUnread) {
        told_.hoursUnread = configured_.hoursUnread;
        WRITE_LOG(kConditions, "The download hours " + PrintableExcerpt(configured_.hoursUnread) +
                                   " in Velmor.cfg are not HH:MM-HH:MM: patches download at any hour");
    }
}

bool DownloadConditions::OutsideHours()
{
    // When the player asked, the local time is not even read.
    return !playerAsked_ && !configured_.hours.Contains(signals_.LocalSecondOfDay());
}

bool DownloadConditions::Holds(Signal signal, bool allowed, bool& toldUnread, const char* what)
{
    // The caller's flag limits this line to one per signal; Unknown then falls through to false,
    // so it never holds.
    if (signal == Signal::Unknown && !toldUnread) {
        toldUnread = true;
        WRITE_LOG(kConditions, std::string("Windows does not tell whether ") + what +
                                   ": downloads go on as if it did not");
    }
    return signal == Signal::Yes && !allowed;
}

DownloadConditions::Hold DownloadConditions::ForDownload()
{
    checked_ = true;
    checkedMs_ = steadyMs_();
    lastHold_ = Hold::None;
    // The first hold found ends the chain: outside the hours, neither battery nor network is
    // asked, so an unreadable one is not logged then either.
    if (OutsideHours())
        lastHold_ = Hold::Hours;
    else if (Holds(signals_.OnBattery(), configured_.switches.onBattery, told_.batteryUnread,
                   "the machine runs on battery"))
        lastHold_ = Hold::Battery;
    else if (Holds(signals_.Metered(), configured_.switches.onMetered, told_.meteredUnread,
                   "the connection is metered"))
        lastHold_ = Hold::Metered;
    return lastHold_;
}

DownloadConditions::Hold DownloadConditions::WhileDownloading()
{
    // Without checked_, the initial checkedMs_ of 0 could pass for a real reading and return None
    // unasked. After a check at 10000, a call at 14999 reuses the answer and one at 15000 asks
    // again.
    if (!checked_ || steadyMs_() - checkedMs_ >= kCheckEveryMs)
        return ForDownload();
    return lastHold_;
}

DownloadConditions::Hold DownloadConditions::ForLauncher()
{
    return OutsideHours() ? Hold::Hours : Hold::None;
}

std::string DownloadConditions::Reason(Hold hold) const
{
    switch (hold) {
    case Hold::Hours:
        return "the download hours (" + configured_.hours.Text() + ") begin at " + configured_.hours.StartText();
    case Hold::Battery:
        return "the machine runs on battery";
    case Hold::Metered:
        return "the connection is metered";
    case Hold::None:
        break;
    }
    return std::string();
}

std::int64_t DownloadConditions::HoursBegin()
{
    // The local time of day only gives the distance to the start; adding it to now_ puts the
    // result on the schedule's clock.
    return now_() + configured_.hours.SecondsUntilStart(signals_.LocalSecondOfDay());
}
