#include "service/win/TVelmorSvc.h"

#include "base/ServiceSecurity.h"
#include "service/core/ConsoleArrival.h"
#include "service/core/DownloadConditions.h"
#include "service/core/DownloadManager.h"
#include "service/core/DownloadRateLimits.h"
#include "service/core/KeptMessageRelay.h"
#include "service/win/WinWrappers.h"
#include "service/win/Downloader.h"
#include "service/win/ServiceRecovery.h"
#include "service/win/WinPublisherSignature.h"
#include "base/PlatformError.h"
#include "base/ProgramDir.h"
#include "base/ServiceControlCodes.h"
#include "win32/FileSecurity.h"
#include "service/core/ServThread.h"
#include "base/UniqueHandle.h"
#include "base/UserMessage.h"
#include "service/core/WriteLog.h"

#include <sddl.h>

TVelmorSvc* VelmorSvc = nullptr;

namespace {

// Whoever can change the service's program or what it reads from its folder
// acts with the system's rights: the administrator learns it from the log.
void ReportChangeableProgram()
{
    std::string changeable;
    // A missing file is passed over, while any other read failure is reported in place of the
    // account names. The text grows as "path (A, B); path (rights unreadable, error 5)".
    for (const std::string& path : {ProgramDir, JoinPath(ProgramDir, "Velmor.exe"), JoinPath(ProgramDir, "Velmor.cfg")}) {
        SecurityFacts facts;
        unsigned long error = 0;
        std::string who;
        if (ReadFileSecurity(path, facts, error)) {
            for (const std::string& writer : NonAdminWriters(facts))
                who += (who.empty() ? "" : ", ") + writer;
        } else if (error != ERROR_FILE_NOT_FOUND) {
            who = "rights unreadable, error " + std::to_string(error);
        }
        if (!who.empty())
            changeable += (changeable.empty() ? "" : "; ") + path + " (" + who + ")";
    }
    if (!changeable.empty())
        WRITE_LOG("TVelmorSvc::ServiceStart", "Accounts that are not administrators can change " + changeable +
                                                  ": they can act with the system's rights through Velmor");
}

// Never throws: the log calls it.
void ReportLogFailure(const std::string& logPath)
{
    try {
        if (VelmorSvc)
            VelmorSvc->LogNotWritable(logPath);
    } catch (...) {
        // The line is lost, and so is its event.
    }
}

// Who may control the service is written down, not inherited from the
// defaults of the system's release.
void SetServiceSecurity(SC_HANDLE service)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(VELMOR_SERVICE_SECURITY, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        WRITE_LOG("TVelmorSvc::ServiceAfterInstall",
                  "ConvertStringSecurityDescriptorToSecurityDescriptor=" + std::to_string(GetLastError()));
        return;
    }
    const LocalMemory held(descriptor);
    if (!SetServiceObjectSecurity(service, DACL_SECURITY_INFORMATION, descriptor))
        WRITE_LOG("TVelmorSvc::ServiceAfterInstall", "SetServiceObjectSecurity=" + std::to_string(GetLastError()));
}

// The player plays while a configured game or its launcher runs.
bool AnyConfiguredProgramRunning()
{
    for (const std::string& program : DownloadRateLimits::Read(ProgramDir).programs)
        if (ProgramRunningNamed(program))
            return true;
    return false;
}

}

// The handler type has no parameter for an object, so the global must be set before the framework
// registers this function; WinMain assigns it before calling Run.
void WINAPI ServiceController(DWORD CtrlCode)
{
    WRITE_LOG("ServiceController", std::to_string(CtrlCode));
    VelmorSvc->Controller(CtrlCode);
}

TVelmorSvc::TVelmorSvc() : ServiceHost(ServiceControlCodes::kServiceName, "Velmor")
{
    WRITE_LOG("TVelmorSvc::TVelmorSvc", "");
    SetLogWriteFailure(ReportLogFailure);
}

TVelmorSvc::~TVelmorSvc()
{
    SetLogWriteFailure(nullptr);
}

LPHANDLER_FUNCTION TVelmorSvc::GetServiceController()
{
    WRITE_LOG("TVelmorSvc::GetServiceController", "");
    return ServiceController;
}

void TVelmorSvc::ServiceStart(bool& started)
{
    if (workerThread)
        throw PlatformError(WRITE_LOG("TVelmorSvc::ServiceStart", "The service is already running"));
    WRITE_LOG("TVelmorSvc::ServiceStart", "");
    ReportChangeableProgram();
    // Once for the process: what a run accepted since is in memory already.
    if (runMemory.feedSequences.FileName().empty()) {
        const std::string unread = runMemory.feedSequences.Load(JoinPath(ProgramDir, "Velmor.sequences"));
        if (!unread.empty())
            WRITE_LOG("TVelmorSvc::ServiceStart", unread + ": every game's signed feed starts a sequence afresh");
    }
    ScheduleSettings settings;
    // Read by the manager only once the game's run has ended.
    settings.serverWait = [this](const std::string& game) { return runMemory.ServerWait(game); };
    settings.passStarts = [this](bool playerAsked) { runMemory.playerAsked = playerAsked; };
    settings.hoursBegin = [this](const std::string& game) {
        const UnixTime begins = runMemory.TakeHoursWait(game);
        if (begins > 0)
            WakeForHours(begins);
        return begins;
    };
    // Shown once nobody plays: messages kept over a game.
    messageRelay.reset(new KeptMessageRelay(runMemory.keptMessages, AnyConfiguredProgramRunning,
                                            [](const std::string& caption, const std::string& text) {
                                                SendUserMessage(caption, text, false);
                                            }));
    settings.dueAgain = [this](const std::string& game) { return runMemory.TakePausedDownload(game); };
    workerThread.reset(new TServThread(
        [this](AutoResetEvent& doneEvent, const XmlElement& game, UnixTime due, const UnixClock& now) {
            return std::unique_ptr<Thread>(new TDownloader(doneEvent, game, due, now, runMemory, events));
        },
        settings,
        [] {
            return std::unique_ptr<PublisherSignature>(WinPublisherSignature::OfProgram());
        }));
    started = true;
    events.ServiceStarted();
}

void TVelmorSvc::ServiceStop(bool& stopped)
{
    if (!workerThread)
        throw PlatformError(WRITE_LOG("TVelmorSvc::ServiceStop", "The service is not running"));
    WRITE_LOG("TVelmorSvc::ServiceStop", "");
    // The worker's destructor stops it and waits for the manager and the
    // update run it may be running.
    workerThread.reset();
    messageRelay.reset();
    stopped = true;
    events.ServiceStopped();
}

void TVelmorSvc::WakeForHours(UnixTime begins)
{
    if (!DownloadConditions::Read(ProgramDir).switches.wakeForDownload)
        return;
    unsigned long error = 0;
    const WakeTimer::Result result = wakeTimer.SetIn(begins - CurrentUnixTime(), error);
    if (result == WakeTimer::Result::Set || wakeRefusalTold)
        return;
    // Once per service run: the system answers the same each time.
    wakeRefusalTold = true;
    WRITE_LOG("TVelmorSvc::WakeForHours",
              std::string(result == WakeTimer::Result::CannotWake
                              ? "Windows will not wake the machine for the download hours (error "
                              : "The wake timer for the download hours could not be set (error ") +
                  std::to_string(error) + "): a machine asleep then downloads when it wakes");
}

void TVelmorSvc::ServiceUserControl(DWORD code)
{
    // Without a worker the code is dropped, not kept for a later start.
    if (code == ServiceControlCodes::kCheckEveryGameNow && workerThread)
        workerThread->CheckEveryGameNow();
}

static_assert(SessionEvent::kConsoleConnect == WTS_CONSOLE_CONNECT && SessionEvent::kSessionLogon == WTS_SESSION_LOGON &&
                  SessionEvent::kConsoleDisconnect == WTS_CONSOLE_DISCONNECT &&
                  SessionEvent::kRemoteConnect == WTS_REMOTE_CONNECT &&
                  SessionEvent::kRemoteDisconnect == WTS_REMOTE_DISCONNECT &&
                  SessionEvent::kSessionLogoff == WTS_SESSION_LOGOFF && SessionEvent::kSessionLock == WTS_SESSION_LOCK &&
                  SessionEvent::kSessionUnlock == WTS_SESSION_UNLOCK,
              "the session events are the system's");

void TVelmorSvc::ServicePlayerArrived()
{
    if (workerThread)
        workerThread->CheckEveryGameNow();
}

void TVelmorSvc::ServiceAfterInstall()
{
    WRITE_LOG("TVelmorSvc::ServiceAfterInstall", "");
    ServiceHandle manager(OpenSCManagerA(nullptr, "ServicesActive", SC_MANAGER_QUERY_LOCK_STATUS));
    if (!manager) {
        const std::string message =
            WRITE_LOG("TVelmorSvc::ServiceAfterInstall", "OpenSCManager=" + std::to_string(GetLastError()));
        SendUserMessage("OpenSCManager failed", message, false);
        return;
    }
    ServiceHandle service(
        OpenServiceA(manager.get(), Name().c_str(), SERVICE_START | SERVICE_CHANGE_CONFIG | WRITE_DAC));
    if (!service) {
        const std::string message =
            WRITE_LOG("TVelmorSvc::ServiceAfterInstall", "OpenService=" + std::to_string(GetLastError()));
        SendUserMessage("Fail", message, false);
        return;
    }
    SERVICE_DESCRIPTIONA description;
    char text[] = "Keeps Quorvane games updated while you sleep";
    description.lpDescription = text;
    if (!ChangeServiceConfig2A(service.get(), SERVICE_CONFIG_DESCRIPTION, &description)) {
        const std::string message = WRITE_LOG("TVelmorSvc::ServiceAfterInstall",
                                              "ChangeServiceConfig2(SERVICE_CONFIG_DESCRIPTION)=" +
                                                  std::to_string(GetLastError()));
        SendUserMessage("Failed setting the service description", message, false);
    }
    // Logged only: the service runs without them, as before.
    const std::string recovery = ServiceRecovery::Apply(service.get());
    if (!recovery.empty())
        WRITE_LOG("TVelmorSvc::ServiceAfterInstall", recovery);
    SetServiceSecurity(service.get());
}
