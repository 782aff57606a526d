#include "base/InstalledPublisherKey.h"

InstalledPublisherKey::InstalledPublisherKey(const std::string& fileName, KeyFile file, bool recorded)
    : outcome_(Outcome::KeysOfFile)
{
    // A file that cannot even be looked at may well be there: reading it
    // tells, and refuses when it cannot.
    if (file != KeyFile::Missing)
        return;
    if (!recorded) {
        outcome_ = Outcome::None;
        return;
    }
    outcome_ = Outcome::RefuseAll;
    refusal_ = "the publisher's key was installed but is missing: " + fileName;
}
