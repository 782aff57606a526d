#include "win32/ConsolePlayerToken.h"

#include "win32/AccountDatabase.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <userenv.h>
#include <wtsapi32.h>

#include <memory>
#include <vector>

namespace {

struct EnvironmentDeleter {
    void operator()(void* block) const { DestroyEnvironmentBlock(block); }
};

struct WtsDeleter {
    void operator()(void* memory) const { WTSFreeMemory(memory); }
};

const DWORD kNoSession = 0xFFFFFFFF;

// A session that exists but is not at the screen (disconnected, or another
// user's switched away): what runs there is never seen. An answer that
// cannot be had leaves the decision to the token.
bool SessionInactive(DWORD session)
{
    LPSTR buffer = nullptr;
    DWORD bytes = 0;
    if (!WTSQuerySessionInformationA(WTS_CURRENT_SERVER_HANDLE, session, WTSConnectState, &buffer, &bytes))
        return false;
    const std::unique_ptr<char, WtsDeleter> owned(buffer);
    return bytes >= sizeof(WTS_CONNECTSTATE_CLASS) &&
           *reinterpret_cast<const WTS_CONNECTSTATE_CLASS*>(buffer) != WTSActive;
}

}

ConsolePlayerToken::Found ConsolePlayerToken::Query(DWORD& error)
{
    token_.reset();
    error = 0;
    const DWORD session = WTSGetActiveConsoleSessionId();
    if (session == kNoSession || SessionInactive(session))
        return Found::NotActive;
    HANDLE user = nullptr;
    if (!WTSQueryUserToken(session, &user)) {
        error = GetLastError();
        return error == ERROR_NO_TOKEN ? Found::NobodyLoggedOn : Found::Failed;
    }
    const UniqueHandle given(user);
    HANDLE primary = nullptr;
    if (!DuplicateTokenEx(given.get(), MAXIMUM_ALLOWED, nullptr, SecurityIdentification, TokenPrimary, &primary)) {
        error = GetLastError();
        return Found::Failed;
    }
    token_.reset(primary);
    return Found::Player;
}

std::string ConsolePlayerToken::Account() const
{
    DWORD bytes = 0;
    GetTokenInformation(token_.get(), TokenUser, nullptr, 0, &bytes);
    std::vector<char> buffer(bytes);
    if (bytes == 0 || !GetTokenInformation(token_.get(), TokenUser, buffer.data(), bytes, &bytes))
        return "an account that cannot be named";
    PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    char* text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text))
        return "an account that cannot be named";
    const LocalMemory owned(text);
    const AccountLookup account = LookupAccount(text);
    // An account the system cannot name is told by its SID in the log.
    return account.found && !account.name.empty() ? AccountLabel(account) : std::string(text);
}

bool ConsolePlayerToken::MayWrite(const std::string& folder, DWORD& error) const
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    error = GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                      DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return false;
    const LocalMemory owned(descriptor);
    HANDLE impersonation = nullptr;
    if (!DuplicateTokenEx(token_.get(), TOKEN_QUERY, nullptr, SecurityIdentification, TokenImpersonation,
                          &impersonation)) {
        error = GetLastError();
        return false;
    }
    const UniqueHandle checked(impersonation);
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    // What a launcher does to apply a patch: new files and folders, files
    // rewritten, the patch moved out of Updates.
    DWORD desired = FILE_GENERIC_WRITE | FILE_DELETE_CHILD;
    MapGenericMask(&desired, &mapping);
    PRIVILEGE_SET privileges;
    DWORD privilegesLength = sizeof privileges;
    DWORD granted = 0;
    BOOL status = FALSE;
    if (!AccessCheck(descriptor, checked.get(), desired, &mapping, &privileges, &privilegesLength, &granted,
                     &status)) {
        error = GetLastError();
        return false;
    }
    return status != FALSE;
}

ConsolePlayerToken::Started ConsolePlayerToken::Start(const std::string& program, const std::string& arguments,
                                                      const std::string& folder, bool suspended) const
{
    Started started;
    void* block = nullptr;
    if (!CreateEnvironmentBlock(&block, token_.get(), FALSE)) {
        started.error = GetLastError();
        return started;
    }
    const std::unique_ptr<void, EnvironmentDeleter> environment(block);
    std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
    char desktop[] = "winsta0\\default";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop;
    PROCESS_INFORMATION process = {};
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT | (suspended ? CREATE_SUSPENDED : 0);
    if (!CreateProcessAsUserA(token_.get(), program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, flags,
                              environment.get(), folder.c_str(), &startup, &process)) {
        started.error = GetLastError();
        return started;
    }
    started.process.reset(process.hProcess);
    started.thread.reset(process.hThread);
    return started;
}
