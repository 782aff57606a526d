#pragma once

#include <string>

// Where the maker's web server is and whom to write to. An installer or user
// sets them in Velmorcfg.ini beside the program:
//
//   [Velmorcfg]
//   Host=updates.example.com       (host name, optionally with ":port")
//   SupportEmail=support@example.com
//
// A missing file, section or key keeps the default.
struct ConfiguratorSettings {
    static const char* const defaultHost;
    static const char* const defaultSupportEmail;

    std::string host = defaultHost;
    std::string supportEmail = defaultSupportEmail;

    static ConfiguratorSettings Load(const std::string& iniPath);
    static ConfiguratorSettings Parse(const std::string& text);

    // "http://" + host, without a trailing slash.
    std::string BaseAddress() const;
};
