#pragma once

// The cost Windows gives the machine's connections (NLM_CONNECTION_COST
// flags), through INetworkCostManager::GetCost of the network list manager:
// false when it cannot be asked. COM is set up on the calling thread for the
// call and closed after it.
bool ReadNetworkCost(unsigned long& cost);
