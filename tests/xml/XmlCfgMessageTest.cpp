#include "xml/XmlElement.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlCfgMessageTest, FailedGetChildNamesOnlyTheChild)
{
    XmlElement document;
    document.parse("<info><x/></info>");
    try {
        document.getChild("info")->getChild("client_ver");
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.message, "client_ver");
    }
    try {
        document.requiredChild("info").requiredChild("client_ver");
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.message, "client_ver");
    }
}

TEST(XmlCfgMessageTest, QueryStillCreatesMissingChild)
{
    XmlElement element;
    EXPECT_EQ(element.query("games")->name, "games");
}

} // namespace
