#pragma once

// The machine's power source, as GetSystemPowerStatus reports it: false when
// the call fails. acLineStatus is its ACLineStatus: 0 on battery, 1 on mains,
// 255 when the system does not know.
bool ReadAcLineStatus(unsigned& acLineStatus);
