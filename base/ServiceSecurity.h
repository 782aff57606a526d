#pragma once

// The service's own access list, in the system's text form, that the service
// program's install step and the setup program give it: the system and the
// administrators have every right; interactive users may query its
// configuration and status, interrogate it and send it the user-defined
// controls ("Check now"), and nothing else. Written down so, it does not
// depend on the defaults of the Windows release it is installed on.
// installer/CMakeLists.txt reads the text from this line.
#define VELMOR_SERVICE_SECURITY "D:(A;;0xf01ff;;;SY)(A;;0xf01ff;;;BA)(A;;CCLCLOCR;;;IU)"
