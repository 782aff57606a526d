#include "xml/XmlNodeArena.h"

#include "xml/XmlElement.h"

#include <new>

namespace {

constexpr std::size_t kLargestBlock = 4096;

} // namespace

XmlNodeArena::~XmlNodeArena()
{
    for (void* block : blocks)
        ::operator delete(block);
}

void* XmlNodeArena::take()
{
    if (left == 0) {
        blocks.reserve(blocks.size() + 1);
        free = static_cast<char*>(::operator new(nextBlock * sizeof(XmlElement)));
        blocks.push_back(free);
        left = nextBlock;
        if (nextBlock < kLargestBlock)
            nextBlock *= 2;
    }
    void* room = free;
    free += sizeof(XmlElement);
    --left;
    return room;
}
