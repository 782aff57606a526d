/*
 * Decides before each log line whether the log is switched first and whether the line still goes
 * in.
 */
#include "service/core/LogRotation.h"

#include <utility>

LogRotation::LogRotation(std::string log, std::string older, long long limit)
    : log_(std::move(log)), older_(std::move(older)), limit_(limit)
{
}

LogRotation::Room LogRotation::Prepare(Files& files)
{
    const long long size = files.Size(log_);
    if (size < limit_ ||
        files.Move(log_, older_) || (files.CopyOver(log_, older_) && files.Empty(log_))) {
        stopped_ = false;
        return Room::Line;
    }
    // Until twice the limit no line is lost.
    if (size < 2 * limit_)
        return Room::Line;
    if (stopped_)
        return Room::None;
    // Remembered so that the closing line goes in once; a later switch that works clears it.
    stopped_ = true;
    return Room::LastLine;
}
