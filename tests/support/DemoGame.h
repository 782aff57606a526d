#pragma once

#include <cstddef>
#include <string>

// The sample game the update run's tests play: its folder, its server and
// the step patch its feed offers, and the texts its files and its
// publisher's signature are made of.
namespace DemoGame {
inline const std::string kGame = "C:\\Games\\Demo";
inline const std::string kUpdates = kGame + "\\Updates";
inline const std::string kConfig = kGame + "\\Demo.cfg";
inline const std::string kLog = kGame + "\\Demo.log";
inline const std::string kServer = "http://patches.example/eu/";
inline const std::string kStep = "demo_0.10_0.9_client.pkg";
inline const std::string kFinal = kUpdates + "\\" + kStep;
inline const std::string kTemporary = kFinal + ".download";
inline const std::string kRecord = kTemporary + ".record";

// Who may change the game's folder, as a security descriptor's text.
inline constexpr char kAdministratorsOnly[] = "O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
inline constexpr char kUsersWrite[] = "O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;BU)";

// The launcher's log is UTF-16LE.
std::string Utf16(const std::string& ascii);
// Another build under the same title: no byte in the place of the first's.
std::string Reissued(std::size_t size);
// The launcher's configuration at this client version.
std::string ConfigAt(const std::string& version);
// A signature only the fake key makes, over exactly these bytes.
std::string Signed(const std::string& message);
// Any deterministic function of every byte will do: the run's decisions are
// tested here, the digest itself under Wine.
std::string DigestOf(const std::string& bytes);
}
