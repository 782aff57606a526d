/*
 * Fetches the game definitions over HTTP into memory, has their signature judged, and only then
 * replaces the files in the program folder. Once makes a single attempt and reports its outcome as
 * a Failure, whose kind later selects the advice that FailureText gives. Neither method tries
 * again by itself: repeating is left to the caller.
 */
#include "configurator/core/DefinitionsDownload.h"

#include "base/FileReplace.h"
#include "base/ProgramDir.h"
#include "configurator/core/BoundedTextSink.h"
#include "configurator/core/DefinitionsSignature.h"
#include "http/HttpRequests.h"

// Only programDir is held as a copy. The client, the key and the settings are references and must
// outlive this object.
DefinitionsDownload::DefinitionsDownload(WebClient& http_, PublisherKey& publisherKey_,
                                         const ConfiguratorSettings& settings_, const std::string& programDir_)
    : http(http_), publisherKey(publisherKey_), settings(settings_), programDir(programDir_)
{
}

// The definitions are checked whole in memory, and exactly the bytes checked
// take the previous file's place.
DefinitionsDownload::Failure DefinitionsDownload::Once() const
{
    const std::string url = settings.BaseAddress() + "/software/Velmor/Velmorcfg.cfg";
    std::string refusal;
    try {
        BoundedTextSink received(kMaxTextAnswerBytes);
        http.Get(url, received);
        std::string signature;
        refusal = DefinitionsSignature(http, publisherKey).Refusal(url, received.Text(), signature);
        if (refusal.empty()) {
            // The signature goes first: definitions whose kept signature is
            // not theirs are refused by the service, never used unchecked.
            const std::string signatureFile = JoinPath(programDir, "Velmorcfg.cfg.sig");
            // Without an installed key the signature is empty, so no signature file is written.
            if (!signature.empty() &&
                !ReplaceFileWith(signatureFile, JoinPath(programDir, "Velmorcfg.sig.tmp"), signature))
                return {Failure::File, "Could not replace " + signatureFile};
            const std::string file = JoinPath(programDir, "Velmorcfg.cfg");
            if (!ReplaceFileWith(file, JoinPath(programDir, "Velmorcfg.tmp"), received.Text()))
                return {Failure::File, "Could not replace " + file};
        }
    } catch (const HttpError& error) {
        // An HttpError leads to the advice about the connection, any other std::exception to the
        // advice about the disk.
        return {Failure::Network, error.what()};
    } catch (const std::exception& error) {
        return {Failure::File, error.what()};
    }
    // A signature that could not be fetched ends here too, since Refusal catches that error and
    // returns it as text: it counts as Signature, not as Network.
    if (!refusal.empty())
        return {Failure::Signature, refusal};
    return {Failure::None, std::string()};
}

std::string DefinitionsDownload::FailureText(const Failure& failure, bool haveEarlierDefinitions) const
{
    // The client's texts may end in a full stop or the system's line break.
    std::string why = failure.reason;
    // "timed out.\r\n" becomes "timed out", as the message below adds its own full stop.
    while (!why.empty() && (why.back() == '.' || why.back() == '\r' || why.back() == '\n' || why.back() == ' '))
        why.pop_back();
    if (why.empty())
        why = "no reason was given";
    std::string todo;
    switch (failure.kind) {
    case Failure::Network:
        todo = "Check that this computer is online and can reach " + settings.host + ", then choose Retry.";
        break;
    case Failure::Signature:
        todo = "They may have been changed on their way. Choose Retry; if this stays, write to " +
               settings.supportEmail + ".";
        break;
    // File comes here, and None would too, so this text is meant for a failed try only.
    default:
        todo = "Check that the disk has room and that " + JoinPath(programDir, "Velmorcfg.cfg") +
               " can be written, then choose Retry.";
        break;
    }
    return "Couldn't download game definitions from " + settings.host + ": " + why + ".\r\n\r\n" + todo + " " +
           (haveEarlierDefinitions ? "Cancel goes on with the games downloaded before."
                                   : "Cancel goes on without games: none can be set up until they are downloaded.");
}
