#pragma once

// The supervision of a started launcher, from its first pass to the closing
// step. The side effects (waits, the log watch, process search, close
// requests, log lines and messages) belong to the host, so every branch runs
// here without a launcher and without real time.
struct LauncherTiming {
    unsigned passMs = 10000;          // wait for the launcher per pass
    unsigned restartPauseMs = 20000;  // before looking for a restarted launcher
    unsigned closeWaitMs = 10000;     // after each close request
    // How long close requests go on before the launcher is left running. A
    // stop of the service is noticed within a pass, so the stop ends within
    // about a minute; after patching the launcher gets longer to finish.
    unsigned stopCloseLimitMs = 50000;
    unsigned closeLimitMs = 600000;
};

class LauncherSupervision {
public:

    class Host {
    public:
        virtual ~Host() = default;
        // True when the launcher process has ended (or the wait failed),
        // false on a time-out.
        virtual bool WaitForLauncher(unsigned milliseconds) = 0;
        // One bounded read of the launcher's log.
        virtual bool IsPatchingDone() = 0;
        // The last read stopped at its bound: more of the log may be unread,
        // and the next pass starts without waiting.
        virtual bool LogReadCut() const = 0;
        virtual bool RestartAnnounced() const = 0;
        virtual void ClearRestartAnnounced() = 0;
        virtual bool StoppedByLauncher() const = 0;
        virtual bool Terminated() const = 0;
        virtual void Pause(unsigned milliseconds) = 0;
        // Looks for the restarted launcher; when found, it becomes the
        // launcher that is waited on.
        virtual bool FindRestartedLauncher() = 0;
        virtual void CloseLauncherWindows() = 0;

        // Moments the host reports to the user and the log.
        virtual void OnRestarted() = 0;
        virtual void OnStopRequested() = 0;
        virtual void OnPatchingEnded() = 0;
        virtual void OnLauncherClosed() = 0;
        // The launcher did not end within the closing bound and runs on.
        virtual void OnLauncherLeftRunning(unsigned waitedMs) = 0;
        virtual void OnReconnectFailed() = 0;
        virtual void OnEndedPrematurely() = 0;
    };

    enum class Outcome {
        Aborted,            // stop requested before patching ended
        EndedWithoutMarker, // the launcher ended, the log never said patching ended
        StoppedByLauncher,  // the log reported a stop or an error
        Done,
    };

    // Runs the passes, then closes a still running launcher (close requests
    // until it has ended or the closing bound is reached: the stop's bound
    // once the service is stopping, else the longer one) and gives the
    // outcome.
    static Outcome Run(Host& host, const LauncherTiming& timing = LauncherTiming());
};
