#pragma once

// While one lives, every plain operator new on the thread that made it throws
// std::bad_alloc: a machine out of memory, for the code under test only. The
// test program that links this file gets its own global operator new.
class FailingAllocation {
public:
    FailingAllocation();
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};
