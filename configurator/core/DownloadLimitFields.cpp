#include "configurator/core/DownloadLimitFields.h"

#include "configurator/core/frm_main.h"
#include "game/DownloadLimits.h"
#include "xml/XmlException.h"

DownloadLimitFields::DownloadLimitFields(FormView& view)
    : always_(view, TfrmMain::seDownloadLimit, 0, static_cast<int>(DownloadLimits::kMostKiB)),
      playing_(view, TfrmMain::sePlayingLimit, 0, static_cast<int>(DownloadLimits::kMostKiB))
{
}

SpinEdit* DownloadLimitFields::Of(int id)
{
    return id == TfrmMain::seDownloadLimit ? &always_ : id == TfrmMain::sePlayingLimit ? &playing_ : nullptr;
}

void DownloadLimitFields::Show(ConfigurationDocument& configuration)
{
    try {
        const DownloadLimits limits = DownloadLimits::From(configuration.Velmor());
        // The first field shown must not be taken, beside the other one not
        // yet shown, for a change.
        showing_ = true;
        always_.SetValue(static_cast<int>(limits.alwaysKiB));
        playing_.SetValue(static_cast<int>(limits.playingKiB));
        showing_ = false;
    } catch (const XmlException&) {
        // No configuration at all: the fields keep their defaults, and Save
        // has nothing to write them into.
    }
}

bool DownloadLimitFields::TakeChange(ConfigurationDocument& configuration)
{
    if (showing_)
        return false;
    try {
        XmlElement& velmor = configuration.Velmor();
        DownloadLimits limits;
        limits.alwaysKiB = always_.Value();
        limits.playingKiB = playing_.Value();
        // Showing the values read is no change: a configuration that names
        // no limits stays as it is until the user sets one.
        const DownloadLimits held = DownloadLimits::From(velmor);
        if (held.alwaysKiB == limits.alwaysKiB && held.playingKiB == limits.playingKiB)
            return false;
        limits.WriteInto(velmor);
        return true;
    } catch (const XmlException&) {
        // No configuration to hold the value.
        return false;
    }
}
