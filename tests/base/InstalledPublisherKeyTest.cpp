#include "base/InstalledPublisherKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(InstalledPublisherKey, TheKeyFileAndTheSetupProgramsRecordDecideWhatIsRead)
{
    using KeyFile = InstalledPublisherKey::KeyFile;
    using Outcome = InstalledPublisherKey::Outcome;
    const std::string file = "C:\\Program Files\\Velmor\\publisher.pem";
    struct Case {
        const char* what;
        KeyFile file;
        bool recorded;  // the setup program's record that it installed a key
        Outcome outcome;
        const char* refusal;  // the whole reason; empty: nothing refused by the rule itself
    };
    const std::vector<Case> cases = {
        {"no key file, no record", KeyFile::Missing, false, Outcome::None, ""},
        {"the key file gone with the record present", KeyFile::Missing, true, Outcome::RefuseAll,
         "the publisher's key was installed but is missing: C:\\Program Files\\Velmor\\publisher.pem"},
        {"a key file placed by hand, no record", KeyFile::Present, false, Outcome::KeysOfFile, ""},
        {"the key file the setup program installed", KeyFile::Present, true, Outcome::KeysOfFile, ""},
        {"a key file that cannot be looked at, no record", KeyFile::Unknown, false, Outcome::KeysOfFile, ""},
        {"a key file that cannot be looked at, with the record", KeyFile::Unknown, true, Outcome::KeysOfFile, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InstalledPublisherKey installed(file, c.file, c.recorded);
        EXPECT_EQ(installed.Decision(), c.outcome);
        EXPECT_EQ(installed.Refusal(), c.refusal);
    }
}
