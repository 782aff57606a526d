#pragma once

// Asks Windows to keep the system awake (ES_CONTINUOUS | ES_SYSTEM_REQUIRED)
// for the calling thread, or clears that request (ES_CONTINUOUS alone). The
// display may still turn off. False when the system refused.
bool KeepSystemAwake(bool awake);
