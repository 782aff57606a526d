/*
 * Reads one game's settings and its launcher's installed version, then runs a thread that prepares
 * the web client and logs the check. StopAndWait ends that thread before the client is freed.
 */
#include "Downloader.h"

#include "VersionRules.h"
#include "WinWrappers.h"
#include "WriteLog.h"

namespace {

std::string ChildValue(XmlElement& element, const char* childName)
{
    return element.getChild(childName)->getValue();
}

}

TDownloader::TDownloader(AutoResetEvent& doneEvent_, const XmlElement& game_)
    : doneEvent(doneEvent_), webClient(new HttpClient), game(game_)
{
    WRITE_LOG("TDownloader::TDownloader", "");

    name = ChildValue(game, "name");
    launcher = ChildValue(game, "launcher");
    launcherExe = launcher + ".exe";
    exe = ChildValue(game, "exe");
    patchInfoUrl = ChildValue(game, "patch_info_url");
    // The empty test comes first because back() needs a character; "a/b" becomes "a/b/".
    if (patchInfoUrl.empty() || patchInfoUrl.back() != '/')
        patchInfoUrl += '/';
    path = ChildValue(game, "path");
    updatesDir = path + "\\Updates";

    XmlElement launcherConfig;
    launcherConfig.load(path + "\\" + launcher + ".cfg");
    clientVer = normalizeVersion(launcherConfig.getChild("info")->getChild("client_ver")->getValue());

    // Started last, since Execute uses the name and client set above.
    Start();
}

TDownloader::~TDownloader()
{
    WRITE_LOG("~TDownloader::TDownloader", "");
    StopAndWait();
}

void TDownloader::StopAndWait()
{
    // A freed client marks an earlier stop, so the destructor may call this again.
    if (!webClient)
        return;
    Terminate();
    webClient->Disconnect();
    WaitFor();
    webClient.reset();
}

void TDownloader::DoTerminate()
{
    doneEvent.Set();
}

void TDownloader::Execute()
{
    webClient->SetUserAgent(ApplicationTitle() + "/1.0");
    WRITE_LOG("TDownloader::Execute", "Checking for patches for " + name);
}
