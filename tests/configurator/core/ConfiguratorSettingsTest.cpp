/*
 * Checks how the settings are read from an ini text, through Load for a file and Parse for a
 * string. Whatever is absent or refused falls back to the built-in default, so a caller gets a
 * usable host in these cases.
 */
#include "configurator/core/ConfiguratorSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfiguratorSettingsTest, DefaultsWithoutAFile)
{
    ConfiguratorSettings settings = ConfiguratorSettings::Load("/nonexistent/Velmorcfg.ini");
    EXPECT_EQ(ConfiguratorSettings::defaultHost, settings.host);
    EXPECT_EQ(ConfiguratorSettings::defaultSupportEmail, settings.supportEmail);
    EXPECT_EQ(std::string("http://") + ConfiguratorSettings::defaultHost, settings.BaseAddress());
}

TEST(ConfiguratorSettingsTest, ReadsItsOwnSectionOnly)
{
    TempDir dir;
    // Host stands in two sections, and the wanted one differs in case from the name used
    // elsewhere. The key is lower case with blanks around it, and lines end in CRLF.
    WriteWholeFile(dir.file("Velmorcfg.ini"),
                   "; written by the installer\r\n"
                   "[Other]\r\nHost=wrong.test\r\n"
                   "[VELMORCFG]\r\n  host = 127.0.0.1:8080 \r\nSupportEmail=help@maker.test\r\n");
    ConfiguratorSettings settings = ConfiguratorSettings::Load(dir.file("Velmorcfg.ini"));
    EXPECT_EQ("127.0.0.1:8080", settings.host);
    EXPECT_EQ("help@maker.test", settings.supportEmail);
}

TEST(ConfiguratorSettingsTest, HostThatWouldChangeTheAddressIsRefused)
{
    // A slash, question mark or hash would shift what follows the host into another part of the
    // address; an at sign would turn the text before it into user information.
    for (const char* host : {"evil.test/x?", "user@evil.test", "a b", "", "evil.test#"}) {
        ConfiguratorSettings settings = ConfiguratorSettings::Parse(std::string("[Velmorcfg]\nHost=") + host + "\n");
        EXPECT_EQ(ConfiguratorSettings::defaultHost, settings.host) << host;
    }
}

}  // namespace
