#include "service/core/LauncherSupervision.h"

LauncherSupervision::Outcome LauncherSupervision::Run(Host& host, const LauncherTiming& timing)
{
    bool ended = false;
    bool done = false;
    do {
        ended = host.WaitForLauncher(timing.passMs);
        done = host.IsPatchingDone();
        if (ended && host.RestartAnnounced()) {
            host.OnRestarted();
            host.Pause(timing.restartPauseMs);
            if (host.FindRestartedLauncher()) {
                host.ClearRestartAnnounced();
                ended = false;
            }
        }
    } while (!ended && !done && !host.Terminated());

    if (host.Terminated())
        host.OnStopRequested();
    if (done)
        host.OnPatchingEnded();

    if (!ended) {
        // The launcher is never killed: it is asked to close until it does.
        do
            host.CloseLauncherWindows();
        while (!host.WaitForLauncher(timing.closeWaitMs));
        host.OnLauncherClosed();
    } else if (host.RestartAnnounced()) {
        host.OnReconnectFailed();
    } else {
        host.OnEndedPrematurely();
    }

    if (!done)
        return host.Terminated() ? Outcome::Aborted : Outcome::EndedWithoutMarker;
    return host.StoppedByLauncher() ? Outcome::StoppedByLauncher : Outcome::Done;
}
