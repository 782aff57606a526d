#include "service/core/PatchFileSink.h"

#include "base/PlatformError.h"
#include "service/core/RunLog.h"
#include "service/core/SpaceReserve.h"

#include <utility>

PatchFileSink::PatchFileSink(GameFolder& folder, std::unique_ptr<FolderFile>& file,
                             const std::string& fileName, const std::string& updatesDir, long long held,
                             const ResumeRecord& kept, long long expectedSize, PatchDigest* digest, Hooks hooks)
    : folder_(folder), file_(file), fileName_(fileName), updatesDir_(updatesDir), transfer_(held), held_(held),
      record_(kept), expectedSize_(expectedSize), digest_(digest), hooks_(std::move(hooks))
{
}

void PatchFileSink::Begin(const HttpHead& head)
{
    const PatchTransfer::Placement placement = transfer_.Begin(head.status, head.contentLength, head.contentRange);
    begun_ = true;
    const bool startsFile = held_ == 0 || placement == PatchTransfer::Placement::StartOver;
    if (startsFile) {
        record_ = ResumeRecord::Of(head);
    } else {
        if (!record_.Matches(head))
            RefuseChanged();
        if (!record_.Verifiable())
            RUN_LOG(RunLog::kExecute, "The server names no version of the patch: the resume of " + fileName_ +
                                          " could not be verified, only its size matches");
    }
    // Before the first byte, the patch's size is known (from the answer,
    // else from a probe of the same version) and fits on the volume with
    // room to spare: a server must not fill the disk.
    total_ = transfer_.Total();
    HttpHead probed;
    if (total_ < 0 && hooks_.probe(record_, probed)) {
        if (!record_.Matches(probed))
            RefuseChanged();
        total_ = AnnouncedFileSize(probed.status, probed.contentLength, probed.contentRange);
    }
    if (total_ < 0)
        throw PlatformError(kPatchSizeUnknown);
    // Also the bound of the body: no byte beyond the size signed for comes in.
    if (expectedSize_ >= 0 && total_ != expectedSize_) {
        sizeMismatch_ = true;
        throw PlatformError("the patch's size on the server, " + std::to_string(total_) +
                            " bytes, is not the one the signed feed names, " + std::to_string(expectedSize_));
    }
    // What lies before the body's start stays; a file that starts over
    // keeps nothing.
    const std::string refusal = SpaceRefusal(total_, transfer_.Start(), folder_.FreeBytes(updatesDir_));
    if (!refusal.empty()) {
        lacksSpace_ = true;
        throw PlatformError(refusal);
    }
    if (placement == PatchTransfer::Placement::StartOver) {
        RUN_LOG(RunLog::kExecute, "The server sent the whole file; " + fileName_ + " starts over");
        file_.reset();
        file_ = folder_.Create(fileName_);
        if (digest_)
            digest_->Final();
    }
    if (startsFile)
        hooks_.keep(record_);
    heldNow_ = transfer_.Start();
    hooks_.progress(heldNow_, total_);
}

void PatchFileSink::Write(const char* data, std::size_t size)
{
    // Breaks the transfer off with what is held kept for the next run.
    if (hooks_.timeUp()) {
        paused_ = true;
        throw PlatformError("The download's time for this check is up");
    }
    const std::size_t belonging = transfer_.Received(size);
    file_->Write(data, belonging);
    if (digest_)
        digest_->Update(data, belonging);
    if (belonging < size)
        throw PlatformError(transfer_.Overrun());
    heldNow_ += static_cast<long long>(belonging);
    hooks_.progress(heldNow_, total_);
}

void PatchFileSink::RefuseChanged()
{
    changed_ = true;
    throw PlatformError("The patch on the server is not the one " + fileName_ + " was started from");
}
