#pragma once

#include "service/core/WriteLog.h"

// The places Velmor.log names for the update run's lines: its source file
// and its functions are part of the log's layout, which readers of the log
// rely on, so they stay these whatever code writes the line.
namespace RunLog {
inline constexpr char kRunSource[] = "Downloader.cpp";
inline constexpr char kExecute[] = "TDownloader::Execute";
inline constexpr char kGetValidPatches[] = "TDownloader::getValidPatches";
inline constexpr char kApplyPatches[] = "TDownloader::ApplyPatches";
inline constexpr char kReportChangeable[] = "TDownloader::ReportChangeableLauncher";
inline constexpr char kIsPatchingDone[] = "TDownloader::IsPatchingDone";
inline constexpr char kDoTerminate[] = "TDownloader::DoTerminate";
}

#define RUN_LOG(function, message) WriteLog(RunLog::kRunSource, (function), __LINE__, (message))
