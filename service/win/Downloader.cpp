#include "service/win/Downloader.h"

#include "base/ProgramDir.h"
#include "base/SystemInfo.h"
#include "base/UserMessage.h"
#include "service/core/WriteLog.h"
#include "service/win/WinPatchDigest.h"
#include "service/win/WinWrappers.h"
#include "win32/ExecutionState.h"

#include <functional>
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
    // processes looked at as the download goes. A player plays while a
    // configured game or its launcher runs, but for the launcher named (the
    // one this run started).
    DownloadRateLimits::Configured configured = DownloadRateLimits::Read(ProgramDir);
    const std::function<bool(const std::string&)> playing =
        [this, programs = std::move(configured.programs)](const std::string& except) {
            for (const std::string& program : programs)
                if (program != except && launcher->ProgramRunning(program))
                    return true;
            return false;
        };
    rateLimits.reset(new DownloadRateLimits(
        configured.limits, [playing] { return playing(std::string()); }, SystemInfo::SteadyMs));
    publisherKey = WinPublisherSignature::OfProgram();
    conditions.reset(new DownloadConditions(DownloadConditions::Read(ProgramDir), signals, memory.playerAsked,
                                            memory.conditionsTold, SystemInfo::SteadyMs, now));
    // Kept while a game is played: no box over it.
    messages.reset(new RunMessages(game.name, memory.keptMessages, playing,
                                   [](const std::string& caption, const std::string& text) {
                                       SendUserMessage(caption, text, false);
                                   }));
    const RunSides sides{*webClient,
                         *folder,
                         *launcher,
                         [this] { return Terminated(); },
                         SystemInfo::SteadyMs,
                         JoinPath(ProgramDir, "Velmor.state"),
                         [this] { return rateLimits->BytesPerSecond(); },
                         publisherKey.get(),
                         [] { return std::unique_ptr<PatchDigest>(new WinPatchDigest); },
                         [this](const std::string& caption, const std::string& text) { messages->Tell(caption, text); },
                         conditions.get(),
                         [](bool awake) { KeepSystemAwake(awake); },
                         [this](const std::string& launcherExe) { messages->Following(launcherExe); }};
    run.reset(new UpdateRun(game, due, now, memory, sides));
    Start();
}

TDownloader::~TDownloader()
{
    WRITE_LOG("~TDownloader::TDownloader", "");
    // Stops the thread before the members it works on are destroyed.
    StopAndWait();
}

void TDownloader::StopAndWait()
{
    // An empty webClient marks a run already stopped.
    if (!webClient)
        return;
    // The order matters: the stop request stands before the broken transfer returns, and the
    // client is freed only once the thread no longer uses it.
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
