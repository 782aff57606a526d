#pragma once

#include <atomic>
#include <thread>

// Base of the service's long-running objects. The thread does not start in
// this constructor, where the derived object is not complete yet: the most
// derived constructor calls Start() as its last step. A derived destructor
// must stop its own work and call WaitFor() before its members go away.
class Thread {
public:
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    virtual ~Thread();

    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }

    // Blocks until the body and DoTerminate() have returned. Idempotent.
    void WaitFor();

protected:
    Thread() = default;

    void Start();

    virtual void Execute() = 0;
    // Runs on the thread after Execute() has returned, also when it threw.
    virtual void DoTerminate() {}

private:
    void Run() noexcept;

    std::thread thread_;
    std::atomic<bool> terminated_{false};
};
