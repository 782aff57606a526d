#pragma once

#include "configurator/core/ServiceControl.h"
#include "configurator/core/ServiceManagerValues.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

// The service control manager with one service whose life the test scripts.
// Notifications are delivered during the alertable wait, as Windows does.
class FakeServiceControl : public ServiceControl {
public:
    static const Handle managerHandle = 1;
    static const Handle serviceHandle = 2;

    // Script.
    bool managerOpens = true;
    bool installed = false;
    Status status{ServiceManagerValues::kServiceStopped, 0};
    std::uint32_t notifyResult = 0;              // what NotifyStatusChange returns
    bool deliver = true;                         // whether a registration is answered
    std::uint32_t deliveredStatus = 0;           // notification status written on delivery
    bool queryWorks = true;
    std::uint32_t startError = 0;                // 0: StartService works
    std::uint32_t stopError = 0;
    std::uint32_t controlError = 0;              // 0: a control code of the service's own goes through
    std::deque<Status> afterSleep;               // states the service passes through, one per Sleep
    Status afterStart{ServiceManagerValues::kServiceRunning, 1234};
    Status afterStop{ServiceManagerValues::kServiceStopPending, 1234};

    // Record.
    int openHandles = 0;
    std::vector<std::string> calls;
    std::vector<std::uint32_t> sleeps;

    // The entries of calls that the openings write.
    static std::string OpenManagerCall(std::uint32_t access) { return "OpenManager " + std::to_string(access); }
    static std::string OpenServiceCall(const std::string& name, std::uint32_t access)
    {
        return "OpenService " + name + " " + std::to_string(access);
    }

    Handle OpenManager(std::uint32_t access) override
    {
        calls.push_back(OpenManagerCall(access));
        if (!managerOpens) {
            lastError = 5;
            return 0;
        }
        ++openHandles;
        return managerHandle;
    }
    Handle OpenServiceByName(Handle manager, const std::string& name, std::uint32_t access) override
    {
        calls.push_back(OpenServiceCall(name, access));
        if (manager != managerHandle || !installed) {
            lastError = 1060;
            return 0;
        }
        ++openHandles;
        serviceAccess = access;
        return serviceHandle;
    }
    void Close(Handle) override { --openHandles; }
    std::uint32_t LastError() const override { return lastError; }

    std::uint32_t NotifyStatusChange(Handle, std::uint32_t mask) override
    {
        calls.push_back("Notify " + std::to_string(mask));
        registered = notifyResult == 0;
        return notifyResult;
    }
    std::uint32_t WaitAlertable(std::uint32_t milliseconds) override
    {
        calls.push_back("SleepEx " + std::to_string(milliseconds));
        if (!registered || !deliver)
            return 0;
        registered = false;
        record.notificationStatus = deliveredStatus;
        record.status = status;
        if (handler)
            handler();
        return ServiceManagerValues::kWaitIoCompletion;
    }
    void Sleep(std::uint32_t milliseconds) override
    {
        // A check that never ends fails the test instead of hanging it.
        if (sleeps.size() >= 1000)
            throw std::runtime_error("the status check loops for ever");
        sleeps.push_back(milliseconds);
        if (!afterSleep.empty()) {
            status = afterSleep.front();
            afterSleep.pop_front();
        }
    }
    bool QueryStatus(Handle) override
    {
        calls.push_back("Query");
        if (!queryWorks) {
            lastError = 6;
            return false;
        }
        record.status = status;
        return true;
    }
    bool Start(Handle) override
    {
        calls.push_back("Start");
        if (Denied(ServiceManagerValues::kServiceStart))
            return false;
        if (startError != 0) {
            lastError = startError;
            return false;
        }
        status = afterStart;
        return true;
    }
    bool Stop(Handle) override
    {
        calls.push_back("Stop");
        if (Denied(ServiceManagerValues::kServiceStop))
            return false;
        if (stopError != 0) {
            lastError = stopError;
            return false;
        }
        status = afterStop;
        return true;
    }

    bool SendControl(Handle, std::uint32_t code) override
    {
        calls.push_back("Control " + std::to_string(code));
        if (Denied(ServiceManagerValues::kServiceUserDefinedControl))
            return false;
        if (controlError != 0) {
            lastError = controlError;
            return false;
        }
        return true;
    }

    std::uint32_t NotificationStatus() const override { return record.notificationStatus; }
    void SetNotificationStatus(std::uint32_t value) override { record.notificationStatus = value; }
    Status RecordedStatus() const override { return record.status; }
    void SetNotifyHandler(std::function<void()> handler_) override { handler = std::move(handler_); }

private:
    // As the manager does: a request needs its right on the service handle.
    bool Denied(std::uint32_t right)
    {
        if ((serviceAccess & right) != 0)
            return false;
        lastError = 5;
        return true;
    }

    struct Record {
        std::uint32_t notificationStatus = 0;
        Status status;
    } record;
    std::function<void()> handler;
    bool registered = false;
    std::uint32_t serviceAccess = 0;
    std::uint32_t lastError = 0;
};
