#pragma once

// Whether the setup program recorded, beside its uninstall entry, that it
// installed a publisher's key (what the record asks of the programs:
// InstalledPublisherKey).
bool PublisherKeyRecorded();
