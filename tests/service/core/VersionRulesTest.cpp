/*
 * Checks that version texts become padded strings whose byte order can stand in for version order,
 * and that patch titles yield a target and a base in that same padded form.
 */
#include "service/core/VersionRules.h"

#include <gtest/gtest.h>

TEST(NormalizeVersion, PadsBothFieldsToTenDigits)
{
    // The split is at the first dot, so "0.9.10" pads "9.10" as one field with six zeros; text
    // without a dot, such as "123", fills the second field.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"0.9", "0000000000.0000000009"},
        {"0.0", "0000000000.0000000000"},
        {"123", "0000000000.0000000123"},
        {"0.9.10", "0000000000.0000009.10"},
        {"", "0000000000.0000000000"},
        {"1.", "0000000001.0000000000"},
        {".5", "0000000000.0000000005"},
        // Longer fields stay as they are.
        {"12345678901.1", "12345678901.0000000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeVersion(c.text), c.expected) << c.text;
}

TEST(NormalizeVersion, ByteOrderOfNormalizedTexts)
{
    // Unpadded, "0.9" would sort after "0.10", because '9' is greater than '1'.
    EXPECT_LT(normalizeVersion("0.9"), normalizeVersion("0.10"));
    EXPECT_LT(normalizeVersion("0.99"), normalizeVersion("1.0"));
    EXPECT_LT(normalizeVersion("0.9.9"), normalizeVersion("0.9.10"));
    // With more dots the padded texts compare as bytes: "0000009.10" > "00000010.1".
    EXPECT_GT(normalizeVersion("0.9.10"), normalizeVersion("0.10.1"));
    EXPECT_EQ(normalizeVersion("0.0"), normalizeVersion(""));
}

TEST(ParsePatchTitle, TargetAndBaseFromTheFieldsBeforeClient)
{
    // A title with a single field before "_client" gets base "0.0", and fields after the second
    // are ignored.
    struct Case {
        const char* title;
        bool isPatch;
        const char* target;
        const char* base;
    } cases[] = {
        {"p_0.10_0.9_client.pkg", true, "0.10", "0.9"},
        {"p_0.11_client.pkg", true, "0.11", "0.0"},
        {"p_0.10_0.9_extra_client.pkg", true, "0.10", "0.9"},
        // Only the first "_client" ends the fields.
        {"p_0.10_client_0.9_client.pkg", true, "0.10", "0.0"},
        {"p_client.pkg", true, "", "0.0"},
        {"_client", true, "", "0.0"},
        {"p_0.10__client", true, "0.10", ""},
        {"p_0.10_0.9.pkg", false, "", ""},
        {"p_0.10_0.9_Client.pkg", false, "", ""},
    };
    for (const Case& c : cases) {
        const PatchTitle title = ParsePatchTitle(c.title);
        EXPECT_EQ(title.isPatch, c.isPatch) << c.title;
        // Rows that are not patches leave target and base unchecked.
        if (c.isPatch) {
            // Parsed fields are already padded, so "0.10" must match "0000000000.0000000010".
            EXPECT_EQ(title.target, normalizeVersion(c.target)) << c.title;
            EXPECT_EQ(title.base, normalizeVersion(c.base)) << c.title;
        }
    }
}
