#pragma once

#include <string>
#include <vector>

// The native build has no desktop to show messages on: SendUserMessage
// records them instead, so that tests can check what the player would see.
struct RecordedUserMessage {
    std::string caption;
    std::string text;
    bool wait;
};

std::vector<RecordedUserMessage> RecordedUserMessages();
void ClearRecordedUserMessages();
