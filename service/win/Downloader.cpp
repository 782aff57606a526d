#include "service/win/Downloader.h"

#include "base/ProgramDir.h"
#include "base/SystemInfo.h"
#include "base/UserMessage.h"
#include "service/core/WriteLog.h"
#include "service/win/WinPatchDigest.h"
#include "service/win/WinWrappers.h"

#include <string>
#include <utility>

TDownloader::TDownloader(AutoResetEvent& doneEvent_, const XmlElement& entry, UnixTime due, const UnixClock& now,
                         UpdateRunMemory& memory, ServiceEvents& events_)
    : doneEvent(doneEvent_), events(events_), webClient(new HttpClient)
{
    WRITE_LOG("TDownloader::TDownloader", "");
    game = GameEntry::ForRun(entry);
    webClient->SetUserAgent(ApplicationTitle() + "/1.0");
    folder.reset(new WinGameFolder(game.path));
    launcher.reset(new WinLauncher(game.path, game.path + "\\" + game.LauncherExe()));
    // The limits as the configuration says when the run starts, the games'
    // processes looked at as the download goes.
    DownloadRateLimits::Configured configured = DownloadRateLimits::Read(ProgramDir);
    rateLimits.reset(new DownloadRateLimits(
        configured.limits,
        [this, programs = std::move(configured.programs)] {
            for (const std::string& program : programs)
                if (launcher->ProgramRunning(program))
                    return true;
            return false;
        },
        SystemInfo::SteadyMs));
    publisherKey = WinPublisherSignature::OfProgram();
    const RunSides sides{*webClient,
                         *folder,
                         *launcher,
                         [this] { return Terminated(); },
                         SystemInfo::SteadyMs,
                         JoinPath(ProgramDir, "Velmor.state"),
                         [this] { return rateLimits->BytesPerSecond(); },
                         publisherKey.get(),
                         [] { return std::unique_ptr<PatchDigest>(new WinPatchDigest); },
                         [](const std::string& caption, const std::string& text) {
                             SendUserMessage(caption, text, false);
                         }};
    run.reset(new UpdateRun(game, due, now, memory, sides));
    Start();
}

TDownloader::~TDownloader()
{
    WRITE_LOG("~TDownloader::TDownloader", "");
    StopAndWait();
}

void TDownloader::StopAndWait()
{
    if (!webClient)
        return;
    Terminate();
    webClient->Disconnect();
    WaitFor();
    webClient.reset();
}

void TDownloader::DoTerminate()
{
    // Whatever the state file meets, the caller waiting for the run must go on.
    try {
        run->SaveState();
    } catch (...) {
        WRITE_LOG("TDownloader::DoTerminate", "The state of " + game.name + " could not be recorded");
    }
    try {
        events.RunEnded(run->EventReport());
    } catch (...) {
        // An event lost is a line lost: the run has ended all the same.
    }
    doneEvent.Set();
}

void TDownloader::Execute()
{
    run->Execute();
}
