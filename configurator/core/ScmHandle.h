#pragma once

#include "configurator/core/ServiceControl.h"

// Closes a manager or service handle when the scope ends, also by a throw.
class ScmHandle {
public:
    ScmHandle(ServiceControl& scm, ServiceControl::Handle handle);
    ~ScmHandle();
    ScmHandle(const ScmHandle&) = delete;
    ScmHandle& operator=(const ScmHandle&) = delete;

    ServiceControl::Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }

private:
    ServiceControl& scm_;
    ServiceControl::Handle handle_;
};
