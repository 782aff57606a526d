/*
 * Parses a security descriptor's text in one pass from left to right. ReadSecurityDescriptorText
 * cuts it into sections, translates the owner and passes the "D" section to ReadAccessList, which
 * finds each parenthesised entry and has ReadEntry split it into fields. Group and "S" sections
 * are only stepped over. Broken structure throws, while unknown rights widen the result instead.
 */
#include "base/SecurityDescriptorText.h"

#include "base/PlatformError.h"

#include <cstdlib>
#include <cstring>

namespace {

// Doubles as the answer for rights that can't be read, so that doubt counts as full access.
const std::uint32_t kEveryRight = 0xffffffffu;

struct Code {
    const char* text;
    const char* meaning;
};

// The accounts the system writes as two letters.
const Code kAccounts[] = {
    {"AN", "S-1-5-7"},      {"AO", "S-1-5-32-548"}, {"AU", "S-1-5-11"},     {"BA", "S-1-5-32-544"},
    {"BG", "S-1-5-32-546"}, {"BO", "S-1-5-32-551"}, {"BU", "S-1-5-32-545"}, {"CG", "S-1-3-1"},
    {"CO", "S-1-3-0"},      {"IU", "S-1-5-4"},      {"LS", "S-1-5-19"},     {"NS", "S-1-5-20"},
    {"NU", "S-1-5-2"},      {"OW", "S-1-3-4"},      {"PU", "S-1-5-32-547"}, {"RC", "S-1-5-12"},
    {"SO", "S-1-5-32-549"}, {"SU", "S-1-5-6"},      {"SY", "S-1-5-18"},     {"WD", "S-1-1-0"},
    {"AC", "S-1-15-2-1"},   {"PS", "S-1-5-10"},     {"RD", "S-1-5-32-555"}, {"RU", "S-1-5-32-554"},
};

struct Right {
    const char* text;
    std::uint32_t mask;
};

// The rights the system writes as two letters: the generic and standard
// ones, the file ones, and the directory-service letters it also uses for
// the lower bits of a file's mask.
const Right kRights[] = {
    {"GA", 0x10000000u}, {"GR", 0x80000000u}, {"GW", 0x40000000u}, {"GX", 0x20000000u}, {"RC", 0x00020000u},
    {"SD", 0x00010000u}, {"WD", 0x00040000u}, {"WO", 0x00080000u}, {"FA", 0x001f01ffu}, {"FR", 0x00120089u},
    {"FW", 0x00120116u}, {"FX", 0x001200a0u}, {"CC", 0x00000001u}, {"DC", 0x00000002u}, {"LC", 0x00000004u},
    {"SW", 0x00000008u}, {"RP", 0x00000010u}, {"WP", 0x00000020u}, {"DT", 0x00000040u}, {"LO", 0x00000080u},
    {"CR", 0x00000100u}, {"KA", 0x000f003fu}, {"KR", 0x00020019u}, {"KW", 0x00020006u}, {"KX", 0x00020019u},
};

// A text that is not in the table, such as a full "S-1-..." one, comes back unchanged.
std::string AccountSid(const std::string& text)
{
    for (const Code& account : kAccounts)
        if (text == account.text)
            return account.meaning;
    return text;
}

// Tries hexadecimal, then decimal, then pairs of letters. An empty field grants nothing and gives
// 0.
std::uint32_t Rights(const std::string& text)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text.c_str() + 2, &end, 16);
        // Trailing characters or a value beyond 32 bits give every right; strtoull reports
        // overflow as its largest value, which fails the same test.
        return *end == '\0' && value <= 0xffffffffull ? static_cast<std::uint32_t>(value) : kEveryRight;
    }
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
        return value <= 0xffffffffull ? static_cast<std::uint32_t>(value) : kEveryRight;
    }
    if (text.size() % 2 != 0)
        return kEveryRight;
    std::uint32_t mask = 0;
    for (std::size_t at = 0; at < text.size(); at += 2) {
        const std::string letters = text.substr(at, 2);
        // Starts at every right, so a pair missing from the table fills the whole mask. "FRSD"
        // gives 0x00120089 | 0x00010000 = 0x00130089.
        std::uint32_t known = kEveryRight;
        for (const Right& right : kRights)
            if (letters == right.text)
                known = right.mask;
        mask |= known;
    }
    return mask;
}

// Flags are compared in steps of two letters, because a plain search would find "IO" across the
// pairs of "CIOI".
bool HasFlag(const std::string& flags, const char* flag)
{
    for (std::size_t at = 0; at + 1 < flags.size(); at += 2)
        if (flags.compare(at, 2, flag) == 0)
            return true;
    return false;
}

// One entry's text, without its parentheses: type;flags;rights;object;
// inherited object;account[;condition].
AccessEntry ReadEntry(const std::string& text)
{
    std::string fields[6];
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        // The account ends the fields read here; a condition may follow it.
        const std::size_t end = text.find(';', at);
        if (end == std::string::npos && i < 5)
            throw PlatformError("An access entry has too few fields: " + text);
        fields[i] = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // After the last field end may be npos and this wraps to 0, which does no harm as the loop
        // is over.
        at = end + 1;
    }
    AccessEntry entry;
    const std::string& type = fields[0];
    // Denying kinds are told apart so that they can be left unweighed; a
    // kind not known here is read as allowing.
    entry.allow = !(type == "D" || type == "OD" || type == "XD");
    entry.inheritOnly = HasFlag(fields[1], "IO");
    entry.mask = Rights(fields[2]);
    entry.sid = AccountSid(fields[5]);
    return entry;
}

// The position of the parenthesis that closes the one at open; conditions
// nest parentheses and may quote text.
std::size_t ClosingParenthesis(const std::string& text, std::size_t open)
{
    // The character at open is itself a parenthesis, so depth is 1 after the first step and
    // returns to 0 at its partner. Parentheses inside quotes don't count.
    int depth = 0;
    bool quoted = false;
    for (std::size_t at = open; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return at;
    }
    throw PlatformError("An access entry is not closed: " + text.substr(open));
}

bool SectionStart(const std::string& text, std::size_t at)
{
    return at + 1 < text.size() && text[at + 1] == ':' && std::strchr("OGDS", text[at]) != nullptr;
}

void ReadAccessList(const std::string& text, SecurityFacts& facts)
{
    const std::size_t firstEntry = text.find('(');
    // With no entries firstEntry is npos, and the whole text is taken as flags.
    const std::string flags = text.substr(0, firstEntry);
    if (flags.find("NO_ACCESS_CONTROL") != std::string::npos) {
        facts.nullDacl = true;
        return;
    }
    // A list without entries is still a list: "D:" leaves nullDacl false and entries empty, unlike
    // a missing section.
    facts.nullDacl = false;
    std::size_t at = firstEntry;
    while (at != std::string::npos && at < text.size()) {
        if (text[at] != '(')
            throw PlatformError("Unexpected text in an access list: " + text.substr(at));
        const std::size_t close = ClosingParenthesis(text, at);
        facts.entries.push_back(ReadEntry(text.substr(at + 1, close - at - 1)));
        at = close + 1;
    }
}

}

SecurityFacts ReadSecurityDescriptorText(const std::string& text)
{
    SecurityFacts facts;
    // Holds unless a "D" section says otherwise.
    facts.nullDacl = true;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!SectionStart(text, at))
            throw PlatformError("Not a security descriptor: " + text);
        const char section = text[at];
        std::size_t end = at + 2;
        for (; end < text.size(); ++end) {
            // Entries are skipped whole, so a letter and colon inside a condition can't pass for a
            // new section. In "O:BAG:SYD:PAI(A;OICI;FA;;;SY)" the first section ends at index 4,
            // the "G" before a colon, and its body is "BA".
            if (text[end] == '(')
                end = ClosingParenthesis(text, end);
            else if (SectionStart(text, end))
                break;
        }
        const std::string body = text.substr(at + 2, end - at - 2);
        if (section == 'O')
            facts.ownerSid = AccountSid(body);
        else if (section == 'D')
            ReadAccessList(body, facts);
        at = end;
    }
    return facts;
}
