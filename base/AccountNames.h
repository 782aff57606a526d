#pragma once

#include <functional>
#include <string>
#include <vector>

// What the system's account database says of a SID.
struct AccountLookup {
    bool found = false;
    std::string domain;  // "BUILTIN", a computer's or a domain's name; empty for some well-known accounts
    std::string name;    // "Users", "alice", "Everyone"
};

// An account as a player reads it: "BUILTIN\Users", "DESKTOP\alice", or
// "Everyone" where the system names no domain. A SID is no name to a reader:
// an account the system cannot name shows as unknown.
std::string AccountLabel(const AccountLookup& account);

// The labels of accounts given as SIDs in their string form, each label once,
// in the order given.
std::vector<std::string> AccountLabels(const std::vector<std::string>& sids,
                                       const std::function<AccountLookup(const std::string& sid)>& lookup);
