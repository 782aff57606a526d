#pragma once

#include <string>

// What the test launcher is told to do, read from "<launcher>.scenario" beside
// it: one key=value per line, unknown keys and lines without "=" ignored.
//
//   outcome=complete|error|stop|none   the end marker written after patching
//                                      (none: no marker at all)
//   after=stay|exit                    after the marker: wait for a close
//                                      request (the normal case) or end at once
//   restart=1                          the first copy writes "restart launcher:"
//                                      and starts a new copy, which continues
//   patch_delay=N                      seconds before patching starts (or,
//                                      with restart=1, before restarting)
//   restarted_delay=N                  seconds before the restarted copy
//                                      patches (default 5)
//   ignore_close=N                     close requests in the first N seconds
//                                      of the process are ignored
//   no_apply=1                         leave Updates alone (with outcome=complete)
//   keep_version=1                     move the patch files to Applied but
//                                      leave client_ver as it was, and still
//                                      report success (with outcome=complete)
//   long_line_mib=N                    before the end marker, one line of about
//                                      N MiB of UTF-16 text, written at once
//   many_lines_mib=N                   before the end marker, about N MiB of
//                                      ordinary lines, written in large pieces
//   line=TEXT                          before the end marker, one line of TEXT,
//                                      "\r" in it standing for a bare carriage
//                                      return
struct Scenario {
    enum class Outcome { Complete, Error, Stop, None };

    Outcome outcome = Outcome::Complete;
    bool exitAfterMarker = false;
    bool restart = false;
    unsigned patchDelaySeconds = 0;
    unsigned restartedDelaySeconds = 5;
    unsigned ignoreCloseSeconds = 0;
    bool applyUpdates = true;
    bool raiseVersion = true;
    unsigned longLineMiB = 0;
    unsigned manyLinesMiB = 0;
    std::string line;

    static Scenario Parse(const std::string& text);
    static Scenario Load(const std::string& fileName);  // defaults when missing
};
