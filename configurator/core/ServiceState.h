#pragma once

// The states the service manager reports a service in, as the status panel
// shows them; Unknown for a number the manager is not known to report.
enum class ServiceState {
    Stopped,
    StartPending,
    StopPending,
    Running,
    ContinuePending,
    PausePending,
    Paused,
    Unknown,
};
