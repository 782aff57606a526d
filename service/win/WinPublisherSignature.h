#pragma once

#include "service/core/PublisherSignature.h"
#include "win32/PublisherKeys.h"

#include <memory>
#include <string>

// The publisher's key that the administrator installed beside the program,
// read afresh at each run, so that a key put in place or taken away counts
// from the next check on.
class WinPublisherSignature : public PublisherSignature {
public:
    // Null when no file lies at fullPath and the setup program recorded no
    // key. A file that holds no usable key, or none where a key was
    // recorded, still gives one: every check then fails with the reason,
    // since an administrator who installed a key asked for signed feeds
    // only.
    static std::unique_ptr<WinPublisherSignature> Installed(const std::string& fullPath, bool installRecorded);

    // The key of the program folder (publisher.pem, which only administrators
    // may change), with the setup program's record of it.
    static std::unique_ptr<WinPublisherSignature> OfProgram();

    bool Verify(const std::string& message, const std::string& derSignature) override;

private:
    std::unique_ptr<PublisherKeys> keys_;
    std::string refusal_;
};
