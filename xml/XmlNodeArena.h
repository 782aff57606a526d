#ifndef VELMOR_XML_XMLNODEARENA_H
#define VELMOR_XML_XMLNODEARENA_H

#include <cstddef>
#include <vector>

// Room for the elements one parse makes, taken from blocks that grow as the
// document does and handed back all at once. A feed holds thousands of small
// elements; one allocation and one release each cost the parser more than
// its whole scan of the text. The element that parsed owns the arena and
// keeps it until everything below it is destroyed.
class XmlNodeArena {
public:
    XmlNodeArena() = default;
    XmlNodeArena(const XmlNodeArena&) = delete;
    XmlNodeArena& operator=(const XmlNodeArena&) = delete;
    ~XmlNodeArena();

    // Uninitialised room for one element, aligned for it.
    void* take();

private:
    std::vector<void*> blocks;
    char* free = nullptr;
    std::size_t left = 0;
    // Elements the next block holds: small documents (a configuration
    // file) take little, large ones few blocks.
    std::size_t nextBlock = 16;
};

#endif
