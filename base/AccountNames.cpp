/*
 * Turns looked-up accounts into display labels, with one fixed text for an account that was not
 * found or has no name.
 */
#include "base/AccountNames.h"

#include <algorithm>

std::string AccountLabel(const AccountLookup& account)
{
    if (!account.found || account.name.empty())
        return "an unknown account";
    return account.domain.empty() ? account.name : account.domain + "\\" + account.name;
}

std::vector<std::string> AccountLabels(const std::vector<std::string>& sids,
                                       const std::function<AccountLookup(const std::string& sid)>& lookup)
{
    std::vector<std::string> named;
    for (const std::string& sid : sids) {
        const std::string label = AccountLabel(lookup(sid));
        // Compares labels, not SIDs, so two SIDs that both lack a name give one "an unknown
        // account".
        if (std::find(named.begin(), named.end(), label) == named.end())
            named.push_back(label);
    }
    return named;
}
