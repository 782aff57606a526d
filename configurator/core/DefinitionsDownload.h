#pragma once

#include "configurator/core/ConfiguratorSettings.h"
#include "configurator/core/PublisherKey.h"
#include "configurator/core/WebClient.h"

#include <string>

// The game definitions from the publisher's server into Velmorcfg.cfg in
// ProgramDir: checked by the publisher's key when one is installed, and
// taken whole or not at all.
class DefinitionsDownload {
public:
    // Why the game definitions were not taken: the server could not be
    // reached or answered wrongly, the signature refused them, or the file
    // could not be written; with the reason the client or the check gave.
    struct Failure {
        enum Kind { None, Network, Signature, File } kind;
        std::string reason;
    };

    DefinitionsDownload(WebClient& http, PublisherKey& publisherKey, const ConfiguratorSettings& settings,
                        const std::string& programDir);

    // One try; None when the definitions were taken.
    Failure Once() const;
    // The box for a failed download: why, and what to do.
    std::string FailureText(const Failure& failure, bool haveEarlierDefinitions) const;

private:
    WebClient& http;
    PublisherKey& publisherKey;
    const ConfiguratorSettings& settings;
    std::string programDir;
};
