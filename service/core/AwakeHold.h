#pragma once

#include <functional>

// Keeps the machine from sleeping while it lives: a patch's download or its
// application must not be cut by the idle timer. The request is the calling
// thread's (as the system keeps it per thread), set on construction and
// cleared on destruction, whatever path the scope leaves by. An empty
// setter asks nothing.
class AwakeHold {
public:
    using Setter = std::function<void(bool awake)>;

    explicit AwakeHold(const Setter& set);
    ~AwakeHold();
    AwakeHold(const AwakeHold&) = delete;
    AwakeHold& operator=(const AwakeHold&) = delete;

private:
    const Setter& set_;
};
