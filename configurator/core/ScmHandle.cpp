/*
 * Closes the held handle on destruction, skipping 0, which means none was opened.
 */
#include "configurator/core/ScmHandle.h"

ScmHandle::ScmHandle(ServiceControl& scm, ServiceControl::Handle handle) : scm_(scm), handle_(handle) {}

ScmHandle::~ScmHandle()
{
    if (handle_ != 0)
        scm_.Close(handle_);
}
