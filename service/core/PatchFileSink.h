#pragma once

#include "http/HttpRequests.h"
#include "service/core/PatchDigest.h"
#include "service/core/PatchTransfer.h"
#include "service/core/ResumeRecord.h"
#include "service/core/GameFolder.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// Streams a patch body into its temporary file, placing it where the answer
// says it belongs and never past the body's announced end. A body that
// continues the bytes held must come from the version they came from; one
// that starts the file records its version first. Before the first byte the
// patch's size is known and fits on the volume with the reserve to spare,
// and is the one a signed feed names.
class PatchFileSink : public HttpBodySink {
public:
    struct Hooks {
        // Keeps the version of a file that starts.
        std::function<void(const ResumeRecord&)> keep;
        // Asks the server for the patch's size, as the version recorded;
        // false when it cannot tell.
        std::function<bool(const ResumeRecord&, HttpHead&)> probe;
        // Whether the run's time for the download has passed.
        std::function<bool()> timeUp;
        // The bytes held and the patch's size, once its head is in and
        // after every piece.
        std::function<void(long long held, long long total)> progress;
    };

    // file holds the held bytes (none for a new file) and is replaced when
    // the answer starts the file over; fileName names it in the log.
    // expectedSize is the size a signed feed names, -1 for none; digest,
    // when there is one, has taken the held bytes and takes every byte
    // written, starting over with the file.
    PatchFileSink(GameFolder& folder, std::unique_ptr<FolderFile>& file,
                  const std::string& fileName, const std::string& updatesDir, long long held,
                  const ResumeRecord& kept, long long expectedSize, PatchDigest* digest, Hooks hooks);

    // Throws PlatformError: a changed version, an unknown size or another
    // than the expected one, too little space.
    void Begin(const HttpHead& head) override;
    // Throws PlatformError past the body's end or when the time is up.
    void Write(const char* data, std::size_t size) override;

    // Whether an answer began; then Total() is the patch's size.
    bool Begun() const { return begun_; }
    long long Total() const { return total_; }
    const PatchTransfer& Transfer() const { return transfer_; }
    // The version the file's bytes are of.
    const ResumeRecord& Record() const { return record_; }
    // The bytes held are of another version than the server's.
    bool Changed() const { return changed_; }
    // The transfer was broken off as its time ran out.
    bool Paused() const { return paused_; }
    // The patch was refused for lack of space.
    bool LacksSpace() const { return lacksSpace_; }
    // The patch on the server is not of the expected size.
    bool SizeMismatch() const { return sizeMismatch_; }

private:
    [[noreturn]] void RefuseChanged();

    GameFolder& folder_;
    std::unique_ptr<FolderFile>& file_;
    const std::string& fileName_;
    const std::string& updatesDir_;
    PatchTransfer transfer_;
    long long held_;
    ResumeRecord record_;
    long long expectedSize_;
    PatchDigest* digest_;
    Hooks hooks_;
    long long heldNow_ = 0;
    bool begun_ = false;
    long long total_ = -1;
    bool changed_ = false;
    bool paused_ = false;
    bool lacksSpace_ = false;
    bool sizeMismatch_ = false;
};
