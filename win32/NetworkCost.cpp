#include "win32/NetworkCost.h"

#include <windows.h>
#include <objbase.h>
#include <netlistmgr.h>

#include <memory>

namespace {

// CLSID_NetworkListManager and IID_INetworkCostManager, as netlistmgr.h
// names them: defined here so that no GUID library is needed.
const CLSID kNetworkListManager = {0xdcb00c01, 0x570f, 0x4a9b, {0x8d, 0x69, 0x19, 0x9f, 0xdb, 0xa5, 0x72, 0x3b}};
const IID kNetworkCostManager = {0xdcb00008, 0x570f, 0x4a9b, {0x8d, 0x69, 0x19, 0x9f, 0xdb, 0xa5, 0x72, 0x3b}};

// COM on this thread for as long as it lives, when it could be set up.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComApartment()
    {
        // S_FALSE too: each successful call is matched by one CoUninitialize.
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    // A thread already in another apartment can make the call all the same.
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};

}  // namespace

bool ReadNetworkCost(unsigned long& cost)
{
    const ComApartment apartment;
    if (!apartment.Usable())
        return false;
    INetworkCostManager* raw = nullptr;
    if (FAILED(CoCreateInstance(kNetworkListManager, nullptr, CLSCTX_ALL, kNetworkCostManager,
                                reinterpret_cast<void**>(&raw))) ||
        !raw)
        return false;
    // Released before the apartment closes.
    const std::unique_ptr<INetworkCostManager, Releaser> manager(raw);
    DWORD value = 0;
    if (FAILED(manager->GetCost(&value, nullptr)))
        return false;
    cost = value;
    return true;
}
