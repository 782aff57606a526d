#include "configurator/core/frm_game_conf.h"

#include "game/LauncherTrust.h"

#include "base/AsciiText.h"
#include "base/NumberText.h"
#include "base/ProgramDir.h"
#include "base/PlatformError.h"
#include "xml/XmlException.h"
#include "configurator/core/frm_main.h"

#include <sstream>
#include <vector>

TfrmGameConf::TfrmGameConf(FormView& view_, WebClient& http_, Shell& shell_, StoreGameConfig storeGameConfig_,
                           const ConfiguratorSettings& settings_)
    : view(view_), http(http_), shell(shell_), storeGameConfig(std::move(storeGameConfig_)), settings(settings_),
      interval(view_, seInterval, IntervalMinimum, IntervalMaximum)
{
    view.Connect(Handlers());
}

// Routes events by component id and ignores the rest. Changes, leaving and spinning matter only
// for the interval: a step or a correction alters the edit's text, which comes back as a change
// event and is stored there.
FormView::Events TfrmGameConf::Handlers()
{
    FormView::Events events;
    events.click = [this](int id) {
        switch (id) {
        case btnPath:
        case edtGameDir: btnPathClick(); break;
        case btnOK: btnOKClick(); break;
        case btnCancel: btnCancelClick(); break;
        case cbTrustLauncher: cbTrustLauncherClick(); break;
        default: break;
        }
    };
    events.select = [this](int id) {
        if (id == cbRegion)
            cbRegionSelect();
    };
    events.change = [this](int id) {
        if (id == seInterval)
            seIntervalChange();
    };
    events.leave = [this](int id) {
        if (id == seInterval)
            interval.Normalize();
    };
    events.spin = [this](int id, int delta) {
        if (id == seInterval)
            interval.Step(delta);
    };
    return events;
}

void TfrmGameConf::ConfigureGame(const XmlElement& entry, const std::string& launcherName)
{
    try {
        Game = entry;
        LauncherName = launcherName;
    } catch (...) {
        throw PlatformError("Invalid XML - Contact " + settings.supportEmail);
    }

    try {
        ::GameEntry::AddSettingFields(Game);
    } catch (...) {
        throw PlatformError("XmlParser gone berzerk");
    }

    try {
        view.SetText(FormView::form, std::string(TfrmMain::ApplicationTitle) + " - " +
                                         ::GameEntry::Requiring(Game, {GameField::Name}).name + " configurator");
    } catch (const XmlException&) {
        std::ostringstream text;
        text << Game;
        throw PlatformError("<" + text.str() + ">");
    } catch (...) {
        throw PlatformError("Caption... not to be messed with");
    }

    try {
        view.SetText(memLog, "");
        view.SetText(memLauncher, "");
    } catch (const PlatformError& error) {
        throw PlatformError(std::string("[") + error.what() + "]");
    } catch (const std::exception& error) {
        throw PlatformError(std::string(">") + error.what() + "<");
    } catch (...) {
        throw PlatformError("We know nothing about the cause");
    }

    try {
        LoadLauncherSettings();
    } catch (const PlatformError& error) {
        throw PlatformError(std::string("+[") + error.what() + "]+");
    } catch (const std::exception& error) {
        throw PlatformError(std::string("+<") + error.what() + ">+");
    }

    view.ShowModal();
}

void TfrmGameConf::LoadLauncherSettings()
{
    Edited = ::GameEntry::From(Game);
    const std::string gameDir = Edited.path;
    view.SetText(edtGameDir, gameDir);

    std::int32_t number = ReadNumber(Edited.interval.c_str());
    if (number == 0) {
        seIntervalChange();
        number = IntervalDefault;
    }
    interval.SetValue(number);
    // The spin edit reports only a changed text; an entry that held another
    // number than the one shown (an out-of-range "5" beside a shown 15) would
    // otherwise be saved with a value the user never saw.
    if (Edited.interval != std::to_string(interval.Value()))
        seIntervalChange();

    view.SetEnabled(btnOK, false);
    view.SetEnabled(cbRegion, false);
    view.ClearItems(cbRegion);
    view.SetText(memLog, "");
    view.SetChecked(cbTrustLauncher, Edited.TrustsLauncher());
    view.SetEnabled(cbTrustLauncher, !gameDir.empty());

    if (gameDir.empty())
        return;

    const std::string launcherConfigPath = JoinPath(gameDir, LauncherName + ".cfg");
    try {
        XmlElement launcherConfig;
        launcherConfig.load(launcherConfigPath);
        const XmlElement& info = launcherConfig.requiredChild("info");

        for (const XmlElement* child = info.firstChild(); child != nullptr; child = child->nextSibling()) {
            if (child->getValueLength() != 0)
                view.AddLine(memLauncher, child->name + "=" + child->getValue());
        }

        const XmlElement& urls = info.requiredChild("patch_info_urls");
        view.AddLine(memLauncher, "patch_info_urls:");
        std::vector<std::string> servers;
        for (const XmlElement* item = urls.firstChild(); item != nullptr; item = item->nextSibling()) {
            if (item->name != "item")
                continue;
            const std::string address = item->getValue();
            view.AddLine(memLauncher, " " + address);
            // The player may write this file; the chosen address goes into
            // Velmor.cfg as it is.
            const std::string fault = XmlElement::unwritableValueReason(address);
            if (!fault.empty()) {
                view.AddLine(memLog, launcherConfigPath + ": Regional server " + address +
                                         " not offered: it cannot be written into Velmor.cfg (" + fault + ")");
                continue;
            }
            servers.push_back(!address.empty() && address.back() == '/' ? address : address + "/");
        }

        if (servers.empty()) {
            view.AddLine(memLog, launcherConfigPath + ": Regional server not found.");
        } else {
            for (const std::string& server : servers)
                view.AddItem(cbRegion, server);
            int selected = 0;
            if (!Edited.patchInfoUrl.empty()) {
                for (std::size_t i = 0; i < servers.size(); ++i) {
                    if (SameAsciiIgnoringCase(servers[i], Edited.patchInfoUrl)) {
                        selected = static_cast<int>(i);
                        break;
                    }
                }
            }
            view.SelectItem(cbRegion, selected);
            cbRegionSelect();
            view.SetEnabled(cbRegion, true);
        }

        const std::string feedUrl = view.GetText(cbRegion) + "rss/";
        try {
            XmlElement feed;
            feed.parse(http.GetText(feedUrl));
            const XmlElement& channel = feed.requiredChild("rss").requiredChild("channel");
            for (const XmlElement* child = channel.firstChild(); child != nullptr; child = child->nextSibling()) {
                if (child->name == "item")
                    view.AddLine(memLog, child->requiredChild("link").getValue());
            }
            view.SetEnabled(btnOK, true);
        } catch (...) {
            view.AddLine(memLog, feedUrl + ": Failed");
        }
    } catch (const XmlException& error) {
        view.AddLine(memLog, launcherConfigPath + ": " + error.message);
    }

    // Judged by the service's own rule: what the launcher rests on and what
    // it applies.
    std::vector<LauncherTrust::Guard> guards = LauncherTrust::GuardsOf(gameDir, LauncherPath());
    shell.ReadRights(guards);
    // A player reads these: accounts by name, not by SID.
    const LauncherTrust trust(guards, true, [this](const std::string& sid) { return shell.LookupAccount(sid); });
    for (const std::string& notice : trust.Notices())
        view.AddLine(memLog, notice);
    if (view.IsChecked(cbTrustLauncher))
        AddTrustLine();
}

// Built from Edited, so it names the new folder as soon as btnPathClick has taken it.
std::string TfrmGameConf::LauncherPath()
{
    return JoinPath(Edited.path, LauncherName + ".exe");
}

void TfrmGameConf::AddTrustLine()
{
    if (view.IsChecked(cbTrustLauncher))
        view.AddLine(memLog, "Anyone who can change " + LauncherPath() +
                                 ", a folder above it or what it applies from Updates can then act with the "
                                 "system's rights.");
    else
        view.AddLine(memLog, LauncherPath() +
                                 " runs as the player at the console, with the player's rights, while accounts "
                                 "other than administrators can change it, a folder above it or what it applies "
                                 "from Updates.");
}

void TfrmGameConf::cbTrustLauncherClick()
{
    // Trust is stored as "1" and its absence as an empty text.
    Edited.trustLauncher = view.IsChecked(cbTrustLauncher) ? "1" : "";
    Edited.WriteInto(Game);
    AddTrustLine();
}

// Stores the choice without fetching that server's feed, so OK keeps the state the last load gave
// it.
void TfrmGameConf::cbRegionSelect()
{
    Edited.patchInfoUrl = view.GetText(cbRegion);
    Edited.WriteInto(Game);
}

// Stores the number the text reads as, not the text. While the user has typed something that is
// not a number, IntervalMinimum is stored, and the edit shows it once the focus leaves.
void TfrmGameConf::seIntervalChange()
{
    Edited.interval = std::to_string(interval.Value());
    Edited.WriteInto(Game);
}

// Asks for the game's folder and reloads the dialog from it. If the user cancels, or the path
// cannot be written into the configuration, Edited and Game keep the previous folder.
void TfrmGameConf::btnPathClick()
{
    const std::string title =
        "Select the folder where \"" + Edited.name + "\" is installed.";
    std::string folder;
    if (!shell.BrowseForFolder(title, Game, LauncherName, folder))
        return;
    const std::string fault = XmlElement::unwritableValueReason(folder);
    if (!fault.empty()) {
        view.AddLine(memLog, "Folder " + folder + " not taken: it cannot be written into Velmor.cfg (" + fault + ")");
        return;
    }
    Edited.path = folder;
    // Must come before the reload, which rebuilds Edited from Game: without it the old folder
    // would return. The interval and the other edits survive the reload the same way.
    Edited.WriteInto(Game);
    LoadLauncherSettings();
}

void TfrmGameConf::btnOKClick()
{
    storeGameConfig(Game);
    view.Close();
}

// The edits remain in Game but are not passed on, and the next ConfigureGame overwrites them.
void TfrmGameConf::btnCancelClick()
{
    view.Close();
}

const FormDesign& TfrmGameConf::Layout()
{
    static const ComponentDesign components[] = {
        {FormView::form, ComponentKind::Form, "frmGameConf", "Velmor - Game configurator", nullptr, true, 0, 0, 624, 442, AnchorTopLeft},
        {Label1, ComponentKind::Label, "Label1", "Game installation directory", nullptr, true, 8, 8, 300, 16, AnchorTopLeft},
        {edtGameDir, ComponentKind::Edit, "edtGameDir", "", nullptr, true, 8, 26, 574, 23, AnchorLeft | AnchorTop | AnchorRight},
        {btnPath, ComponentKind::Button, "btnPath", "...", nullptr, true, 588, 25, 28, 25, AnchorTop | AnchorRight},
        {Label2, ComponentKind::Label, "Label2", "Regional download server", nullptr, true, 8, 58, 300, 16, AnchorTopLeft},
        {cbRegion, ComponentKind::DropDownList, "cbRegion", "", nullptr, false, 8, 76, 608, 200, AnchorLeft | AnchorTop | AnchorRight},
        {Label3, ComponentKind::Label, "Label3", "Interval between checking for new patches", nullptr, true, 8, 110, 300, 16, AnchorTopLeft},
        {seInterval, ComponentKind::SpinEdit, "seInterval", "120", nullptr, true, 8, 128, 80, 23, AnchorTopLeft},
        {Label4, ComponentKind::Label, "Label4", "minutes", nullptr, true, 94, 132, 80, 16, AnchorTopLeft},
        {btnOK, ComponentKind::Button, "btnOK", "OK", nullptr, false, 452, 126, 78, 25, AnchorTop | AnchorRight},
        {btnCancel, ComponentKind::Button, "btnCancel", "Cancel", nullptr, true, 538, 126, 78, 25, AnchorTop | AnchorRight},
        {gbLauncher, ComponentKind::GroupBox, "gbLauncher", "Game launcher settings", nullptr, true, 8, 160, 300, 248, AnchorLeft | AnchorTop | AnchorBottom},
        {memLauncher, ComponentKind::ScrollingMemo, "memLauncher", "", nullptr, true, 16, 178, 284, 222, AnchorLeft | AnchorTop | AnchorBottom},
        {memLog, ComponentKind::ScrollingMemo, "memLog", "", nullptr, true, 316, 166, 300, 242, AnchorAll},
        {cbTrustLauncher, ComponentKind::CheckBox, "cbTrustLauncher",
         "Start the launcher with the system's rights although others can change it (else: as the player)", nullptr, false, 8, 416, 608, 20,
         AnchorLeft | AnchorRight | AnchorBottom},
    };
    static const FormDesign design = {"Velmor - Game configurator", TfrmMain::ApplicationTitle, 624, 442, true, components,
                                  static_cast<int>(sizeof components / sizeof components[0])};
    return design;
}
