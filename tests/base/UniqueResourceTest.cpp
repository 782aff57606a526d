/*
 * Takes real Windows event handles and a registry key through the owning wrappers, asking the
 * system whether the raw handle is still open after moves, release, reset and the end of a scope.
 */
#include "base/UniqueHandle.h"

#include <gtest/gtest.h>

#include <utility>

// Each kind is closed once, by its own call: a handle closed by the wrong one
// stays open. CreateFile's INVALID_HANDLE_VALUE is no handle.
TEST(UniqueResource, ClosesEachKindOnceWithItsOwnCall)
{
    // GetHandleInformation fails on a closed handle, so its result tells open from closed.
    const auto open = [](HANDLE handle) {
        DWORD flags = 0;
        return GetHandleInformation(handle, &flags) != 0;
    };
    HANDLE raw = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        UniqueHandle first(raw);
        UniqueHandle second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), raw);
        UniqueHandle third;
        third = std::move(second);
        EXPECT_TRUE(open(raw));
    }
    // Windows may reuse a closed handle's value, so no handle should be opened between the close
    // and this check.
    EXPECT_FALSE(open(raw));

    UniqueHandle released(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    raw = released.release();
    EXPECT_FALSE(released);
    EXPECT_TRUE(open(raw));
    released.reset(raw);
    released.reset();
    EXPECT_FALSE(open(raw));

    EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE));

    HKEY rawKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &rawKey), ERROR_SUCCESS);
    RegistryKey key(rawKey);
    // With no output asked for, the call only shows whether the key handle is valid.
    EXPECT_EQ(RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    key.reset();
    // rawKey is asked because key no longer holds it after the reset.
    EXPECT_NE(RegQueryInfoKeyA(rawKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
}
