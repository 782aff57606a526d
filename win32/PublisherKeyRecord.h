#pragma once

// Whether the setup program recorded, beside its uninstall entry, that it
// installed a publisher's key. With the record, a key file that is gone
// means that feeds must not be read unsigned: only an administrator can
// remove the record, while a key file may vanish by mistake.
bool PublisherKeyRecorded();
