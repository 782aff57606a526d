#pragma once

#include <string>

// What the two traces an installation keeps of a publisher's key ask of the
// programs: the key file in the program folder, and the setup program's
// record, beside its uninstall entry, that it installed one. Only an
// administrator can remove the record, while the file may vanish by
// mistake: with the record, a key file that is gone must not let unsigned
// feeds or definitions through.
class InstalledPublisherKey {
public:
    // What a look at the key file found: the file, no such file or folder,
    // or nothing known because the look itself failed (access denied, a
    // broken share).
    enum class KeyFile { Present, Missing, Unknown };

    enum class Outcome {
        // No key is installed: everything is read unsigned, as before keys
        // existed.
        None,
        // Only what the keys in the file signed is read; a file that cannot
        // be read or holds no usable key refuses everything with its reason.
        KeysOfFile,
        // Nothing is read, for Refusal().
        RefuseAll,
    };

    // fileName as it is named in the refusal.
    InstalledPublisherKey(const std::string& fileName, KeyFile file, bool recorded);

    Outcome Decision() const { return outcome_; }
    // Why everything is refused, for RefuseAll; empty otherwise.
    const std::string& Refusal() const { return refusal_; }

private:
    Outcome outcome_;
    std::string refusal_;
};
