#include "service/core/AwakeHold.h"

AwakeHold::AwakeHold(const Setter& set) : set_(set)
{
    if (set_)
        set_(true);
}

AwakeHold::~AwakeHold()
{
    // A destructor must not throw; the setter only makes a system call.
    if (set_)
        set_(false);
}
