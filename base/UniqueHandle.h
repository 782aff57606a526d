#pragma once

#include <windows.h>
#include <bcrypt.h>
#include <objbase.h>
#include <shtypes.h>
#include <winhttp.h>

#include <utility>

// Owns one Windows resource and releases it exactly once. Each kind of
// resource is described by a traits type that names its type, tells an empty
// value apart and releases it; the aliases below are the kinds we hold.
// Handles that a search or a start returns are handed to the caller in one.
template <typename Traits>
class UniqueResource {
public:
    using Type = typename Traits::Type;

    UniqueResource() = default;
    explicit UniqueResource(Type resource) : resource_(resource) {}
    UniqueResource(UniqueResource&& other) noexcept : resource_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { reset(); }

    Type get() const { return resource_; }
    explicit operator bool() const { return Traits::IsValid(resource_); }

    Type release() { return std::exchange(resource_, Type()); }
    void reset(Type resource = Type())
    {
        if (Traits::IsValid(resource_))
            Traits::Close(resource_);
        resource_ = resource;
    }

private:
    Type resource_ = Type();
};

// Kernel objects: some calls report failure as null, CreateFile and the
// snapshot as INVALID_HANDLE_VALUE.
struct KernelHandleTraits {
    using Type = HANDLE;
    static bool IsValid(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { CloseHandle(handle); }
};

// The service control manager and its services.
struct ServiceHandleTraits {
    using Type = SC_HANDLE;
    static bool IsValid(Type handle) { return handle != nullptr; }
    static void Close(Type handle) { CloseServiceHandle(handle); }
};

// A WinHTTP session, connection or request.
struct InternetHandleTraits {
    using Type = HINTERNET;
    static bool IsValid(Type handle) { return handle != nullptr; }
    static void Close(Type handle) { WinHttpCloseHandle(handle); }
};

struct RegistryKeyTraits {
    using Type = HKEY;
    static bool IsValid(Type key) { return key != nullptr; }
    static void Close(Type key) { RegCloseKey(key); }
};

// Memory that a call allocated with LocalAlloc for us (FormatMessage's
// FORMAT_MESSAGE_ALLOCATE_BUFFER, a SID converted from its text).
struct LocalMemoryTraits {
    using Type = HLOCAL;
    static bool IsValid(Type memory) { return memory != nullptr; }
    static void Close(Type memory) { LocalFree(memory); }
};

// An item list that the shell allocated for us (the folder browser's choice).
struct ItemListTraits {
    using Type = ITEMIDLIST*;
    static bool IsValid(Type list) { return list != nullptr; }
    static void Close(Type list) { CoTaskMemFree(list); }
};

// CNG's algorithm providers, hash objects and keys.
struct CngAlgorithmTraits {
    using Type = BCRYPT_ALG_HANDLE;
    static bool IsValid(Type algorithm) { return algorithm != nullptr; }
    static void Close(Type algorithm) { BCryptCloseAlgorithmProvider(algorithm, 0); }
};

struct CngHashTraits {
    using Type = BCRYPT_HASH_HANDLE;
    static bool IsValid(Type hash) { return hash != nullptr; }
    static void Close(Type hash) { BCryptDestroyHash(hash); }
};

struct CngKeyTraits {
    using Type = BCRYPT_KEY_HANDLE;
    static bool IsValid(Type key) { return key != nullptr; }
    static void Close(Type key) { BCryptDestroyKey(key); }
};

// A pop-up menu made for one showing.
struct MenuTraits {
    using Type = HMENU;
    static bool IsValid(Type menu) { return menu != nullptr; }
    static void Close(Type menu) { DestroyMenu(menu); }
};

// A registered event source of the Application log.
struct EventSourceTraits {
    using Type = HANDLE;
    static bool IsValid(Type source) { return source != nullptr; }
    static void Close(Type source) { DeregisterEventSource(source); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
using ServiceHandle = UniqueResource<ServiceHandleTraits>;
using InternetHandle = UniqueResource<InternetHandleTraits>;
using RegistryKey = UniqueResource<RegistryKeyTraits>;
using LocalMemory = UniqueResource<LocalMemoryTraits>;
using ItemList = UniqueResource<ItemListTraits>;
using CngAlgorithm = UniqueResource<CngAlgorithmTraits>;
using CngHash = UniqueResource<CngHashTraits>;
using CngKey = UniqueResource<CngKeyTraits>;
using MenuHandle = UniqueResource<MenuTraits>;
using EventSource = UniqueResource<EventSourceTraits>;
