#pragma once

// Asks the service to check every game now, through the service control
// manager: an interactive user may send the service's own control codes,
// never stop or reconfigure it. 0 when it was sent, else the system's error.
unsigned long SendServiceCheckNow();
