#include "tests/service/core/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool failing = false;
}

FailingAllocation::FailingAllocation()
{
    failing = true;
}

FailingAllocation::~FailingAllocation()
{
    failing = false;
}

// The plain forms and their deletes come as one set: memory from one of them
// must go back through the same allocator.
void* operator new(std::size_t size)
{
    if (failing)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (failing)
        return nullptr;
    return std::malloc(size ? size : 1);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
