#include "XmlElement.h"
#include "XmlException.h"
#include "XmlQueryException.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Inputs that once broke the library or that probe the edges of its scanner.
// Each goes through parse, write, a second parse of the output, copy,
// assignment and a query, as the fuzzer does.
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
};

void exercise(const std::string& text)
{
    XmlElement document;
    try {
        document.parse(text);
    } catch (const XmlException&) {
        // Half-built trees must still survive everything below.
    }
    std::ostringstream out;
    out << document;
    XmlElement reread;
    try {
        reread.parse(out.str());
    } catch (const XmlException&) {
    }
    XmlElement copy(document);
    copy = reread;
    if (document.childCount() > 0)
        document = *document.childAt(0);
    try {
        copy.find(document);
    } catch (const XmlQueryException&) {
    }
}

TEST(XmlRegressionTest, InputsSurviveEveryOperation)
{
    for (const std::string& text : inputs)
        EXPECT_NO_FATAL_FAILURE(exercise(text)) << text;
}

} // namespace
