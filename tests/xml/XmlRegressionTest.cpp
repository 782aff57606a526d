#include "tests/xml/XmlExercise.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Inputs that once broke the library or that probe the edges of its scanner.
// Each goes through every operation the fuzzer performs, with its checks.
const std::string inputs[] = {
    std::string("\0", 1),
    "<",
    ">",
    "<<>>",
    "<a><<b>>",
    "<a b=''c=\"\"/>",
    "<a b='\"'/>",
    "<a b=\"'\"/>",
    "<?a b='1'?></a>",
    "<a\x01\x02/>",
    "<!a b>",
    "<a/></>",
    // Found by the fuzzer: an assignment to the top of a tree looked for its
    // source's parent by climbing links that earlier assignments had pointed
    // into a destroyed tree (read freed memory) or at a sibling (never ended).
    "<a\x01>",
    "\xef\xbb\xbf<info</clpathXv</><\x8einfo>",
};

TEST(XmlRegressionTest, InputsSurviveEveryOperation)
{
    for (const std::string& text : inputs)
        EXPECT_EQ(XmlExercise(text).problem(), "") << text;
}

} // namespace
