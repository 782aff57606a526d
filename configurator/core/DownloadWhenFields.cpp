#include "configurator/core/DownloadWhenFields.h"

#include "configurator/core/frm_main.h"
#include "game/DownloadHours.h"
#include "game/DownloadSwitches.h"
#include "xml/XmlException.h"

DownloadWhenFields::DownloadWhenFields(FormView& view) : view_(view) {}

bool DownloadWhenFields::IsField(int id)
{
    return id == TfrmMain::cbDownloadHours || id == TfrmMain::edtHoursStart || id == TfrmMain::edtHoursEnd ||
           id == TfrmMain::cbOnBattery || id == TfrmMain::cbOnMetered || id == TfrmMain::cbWakeForDownload;
}

void DownloadWhenFields::Show(ConfigurationDocument& configuration)
{
    try {
        const XmlElement& velmor = configuration.Velmor();
        std::string unread;
        const DownloadHours hours = DownloadHours::From(velmor, unread);
        const DownloadSwitches switches = DownloadSwitches::From(velmor);
        // Setting the fields is no change of the user's.
        showing_ = true;
        view_.SetChecked(TfrmMain::cbDownloadHours, !hours.Always());
        if (!hours.Always()) {
            view_.SetText(TfrmMain::edtHoursStart, hours.StartText());
            view_.SetText(TfrmMain::edtHoursEnd, hours.EndText());
        }
        view_.SetChecked(TfrmMain::cbOnBattery, switches.onBattery);
        view_.SetChecked(TfrmMain::cbOnMetered, switches.onMetered);
        view_.SetChecked(TfrmMain::cbWakeForDownload, switches.wakeForDownload);
        showing_ = false;
    } catch (const XmlException&) {
        // No configuration: the fields keep their design's state.
        showing_ = false;
    }
    EnableHoursFields();
}

// The times and the wake mean something only with the hours.
bool DownloadWhenFields::EnableHoursFields()
{
    const bool hoursSet = view_.IsChecked(TfrmMain::cbDownloadHours);
    for (int id : {TfrmMain::edtHoursStart, TfrmMain::edtHoursEnd, TfrmMain::cbWakeForDownload})
        view_.SetEnabled(id, hoursSet);
    return hoursSet;
}

bool DownloadWhenFields::TakeChange(ConfigurationDocument& configuration)
{
    if (showing_)
        return false;
    const bool hoursSet = EnableHoursFields();
    try {
        XmlElement& velmor = configuration.Velmor();
        // Times being typed that do not read yet leave the saved window.
        DownloadHours hours;
        const bool hoursRead = !hoursSet || DownloadHours::Parse(view_.GetText(TfrmMain::edtHoursStart) + "-" +
                                                                     view_.GetText(TfrmMain::edtHoursEnd),
                                                                 hours);
        DownloadSwitches switches;
        switches.onBattery = view_.IsChecked(TfrmMain::cbOnBattery);
        switches.onMetered = view_.IsChecked(TfrmMain::cbOnMetered);
        switches.wakeForDownload = view_.IsChecked(TfrmMain::cbWakeForDownload);
        // Showing the values read is no change: a configuration that names
        // none of them stays as it is until the user sets one.
        std::string unread;
        bool changed = false;
        if (hoursRead && hours.Text() != DownloadHours::From(velmor, unread).Text()) {
            hours.WriteInto(velmor);
            changed = true;
        }
        if (!(switches == DownloadSwitches::From(velmor))) {
            switches.WriteInto(velmor);
            changed = true;
        }
        return changed;
    } catch (const XmlException&) {
        // No configuration to hold the values.
        return false;
    }
}
