#include "service/core/LauncherSupervision.h"

#include <algorithm>

namespace {

// Asks the launcher to close until it has ended or the bound is reached; a
// stop arriving meanwhile shortens the bound. The launcher is never killed.
bool CloseWithinBound(LauncherSupervision::Host& host, const LauncherTiming& timing, unsigned& waitedMs)
{
    waitedMs = 0;
    for (;;) {
        const unsigned limit = host.Terminated() ? timing.stopCloseLimitMs : timing.closeLimitMs;
        if (waitedMs >= limit)
            return false;
        host.CloseLauncherWindows();
        const unsigned wait = std::min(timing.closeWaitMs, limit - waitedMs);
        if (host.WaitForLauncher(wait))
            return true;
        waitedMs += wait;
    }
}

}

LauncherSupervision::Outcome LauncherSupervision::Run(Host& host, const LauncherTiming& timing)
{
    bool ended = false;
    bool done = false;
    do {
        // A read cut at its time bound goes on at once: a long log is read
        // at the disk's speed, not one read per pass.
        ended = host.WaitForLauncher(host.LogReadCut() ? 0 : timing.passMs);
        done = host.IsPatchingDone();
        // What an ended launcher wrote last is read to its end before the
        // run takes it as ended: the wait on it returns at once meanwhile.
        if (ended && host.LogReadCut())
            continue;
        if (ended && host.RestartAnnounced()) {
            host.OnRestarted();
            host.Pause(timing.restartPauseMs);
            if (host.FindRestartedLauncher()) {
                host.ClearRestartAnnounced();
                ended = false;
            }
        }
    } while ((!ended || host.LogReadCut()) && !done && !host.Terminated());

    if (host.Terminated())
        host.OnStopRequested();
    if (done)
        host.OnPatchingEnded();

    if (!ended) {
        unsigned waitedMs = 0;
        if (CloseWithinBound(host, timing, waitedMs))
            host.OnLauncherClosed();
        else
            host.OnLauncherLeftRunning(waitedMs);
    } else if (host.RestartAnnounced()) {
        host.OnReconnectFailed();
    } else {
        host.OnEndedPrematurely();
    }

    if (!done)
        return host.Terminated() ? Outcome::Aborted : Outcome::EndedWithoutMarker;
    return host.StoppedByLauncher() ? Outcome::StoppedByLauncher : Outcome::Done;
}
