#include "game/LauncherTrust.h"

#include "base/SecurityDescriptorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Descriptors as Windows writes them for what a game's launcher rests on.
// Installed by an administrator under Program Files: the installer service
// owns the folders; users read and run.
const char kProgramFiles[] =
    "O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464G:S-1-5-80-956008885-3418522649-1831038044-"
    "1853292631-2271478464D:PAI(A;;FA;;;S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464)"
    "(A;CIIO;GA;;;S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464)(A;;0x1301bf;;;SY)"
    "(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)(A;;0x1200a9;;;BU)(A;OICIIO;GXGR;;;BU)"
    "(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;AC)(A;OICIIO;GXGR;;;AC)";
const char kInstalledFolder[] =
    "O:BAG:SYD:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1200a9;;;BU)(A;OICIIOID;GA;;;CO)"
    "(A;OICIID;0x1200a9;;;AC)";
const char kInstalledFile[] = "O:BAG:SYD:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)(A;ID;0x1200a9;;;AC)";
// The drive's root: authenticated users may add folders to it, and modify
// what they put there.
const char kDriveRoot[] =
    "O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464G:SYD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)"
    "(A;OICI;0x1200a9;;;BU)(A;OICIIO;SDGXGWGR;;;AU)(A;;LC;;;AU)";
// C:\Games, made by a player: the root's entries for what users add.
const char kGamesByPlayer[] =
    "O:S-1-5-21-1004336348-1177238915-682003330-1001G:S-1-5-21-1004336348-1177238915-682003330-513D:AI"
    "(A;OICIID;FA;;;BA)(A;OICIID;FA;;;SY)(A;OICIID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)(A;OICIIOID;SDGXGWGR;;;AU)";
// An administrators' folder whose contents users may delete or rename.
const char kUsersDeleteChild[] = "O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200e9;;;BU)";
// Users may write the file or the folder.
const char kUsersWriteFile[] = "O:BAG:SYD:PAI(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;BU)";
const char kUsersAddFiles[] = "O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200ab;;;BU)";
const char kNoDacl[] = "O:BAG:SYD:NO_ACCESS_CONTROL";
const char kUnreadable[] = "";

// Launcher, game folder, Updates, then the folders above up to the root.
std::vector<LauncherTrust::Guard> Guards(const std::vector<const char*>& descriptors)
{
    std::vector<LauncherTrust::Guard> guards =
        LauncherTrust::GuardsOf("C:\\Program Files\\Quorvane\\Game", "C:\\Program Files\\Quorvane\\Game\\Q.exe");
    EXPECT_EQ(guards.size(), descriptors.size());
    for (std::size_t i = 0; i < guards.size() && i < descriptors.size(); ++i) {
        guards[i].read = descriptors[i][0] != '\0';
        guards[i].error = guards[i].read ? 0 : 5;
        if (guards[i].read)
            guards[i].facts = ReadSecurityDescriptorText(descriptors[i]);
    }
    return guards;
}

struct TrustCase {
    const char* what;
    std::vector<const char*> descriptors;  // launcher, game, Updates, Quorvane, Program Files, C:\ .
    bool mayStart;
    const char* changers;
};

class LauncherTrustTest : public testing::TestWithParam<TrustCase> {};

TEST_P(LauncherTrustTest, StartsOnlyWhatOnlyAdministratorsCanChange)
{
    const TrustCase& c = GetParam();
    const LauncherTrust trust(Guards(c.descriptors), false);
    EXPECT_EQ(trust.MayStart(), c.mayStart);
    EXPECT_EQ(trust.Changers(), c.changers);
    EXPECT_EQ(trust.Notices().empty(), c.mayStart);
    // The administrator's allowance starts it all the same, and the log
    // still says who can change what.
    const LauncherTrust allowed(Guards(c.descriptors), true);
    EXPECT_TRUE(allowed.MayStart());
    EXPECT_EQ(allowed.Notices(), trust.Notices());
}

INSTANTIATE_TEST_SUITE_P(Descriptors, LauncherTrustTest, testing::Values(
    TrustCase{"InstalledByAnAdministrator",
              {kInstalledFile, kInstalledFolder, kInstalledFolder, kInstalledFolder, kProgramFiles, kDriveRoot}, true, ""},
    TrustCase{"UsersWriteTheLauncher",
              {kUsersWriteFile, kInstalledFolder, kInstalledFolder, kInstalledFolder, kProgramFiles, kDriveRoot}, false,
              "C:\\Program Files\\Quorvane\\Game\\Q.exe (Users)"},
    // A library put beside the launcher runs in it.
    TrustCase{"UsersAddFilesToTheGameFolder",
              {kInstalledFile, kUsersAddFiles, kInstalledFolder, kInstalledFolder, kProgramFiles, kDriveRoot}, false,
              "C:\\Program Files\\Quorvane\\Game (Users)"},
    // A patch swapped in Updates is what the launcher applies.
    TrustCase{"UsersAddFilesToUpdates",
              {kInstalledFile, kInstalledFolder, kUsersAddFiles, kInstalledFolder, kProgramFiles, kDriveRoot}, false,
              "C:\\Program Files\\Quorvane\\Game\\Updates (Users)"},
    // Adding files above changes nothing below; renaming what it holds
    // swaps the game's folder.
    TrustCase{"UsersAddFilesAbove",
              {kInstalledFile, kInstalledFolder, kInstalledFolder, kUsersAddFiles, kProgramFiles, kDriveRoot}, true, ""},
    TrustCase{"UsersDeleteChildAbove",
              {kInstalledFile, kInstalledFolder, kInstalledFolder, kUsersDeleteChild, kProgramFiles, kDriveRoot}, false,
              "C:\\Program Files\\Quorvane (Users)"},
    // Installed where players may write: C:\Games and all below it.
    TrustCase{"FolderMadeByAPlayer",
              {kInstalledFile, kInstalledFolder, kInstalledFolder, kGamesByPlayer, kProgramFiles, kDriveRoot}, false,
              "C:\\Program Files\\Quorvane (S-1-5-21-1004336348-1177238915-682003330-1001, Authenticated Users)"},
    TrustCase{"NoDaclOnTheRoot", {kInstalledFile, kInstalledFolder, kInstalledFolder, kInstalledFolder, kProgramFiles, kNoDacl},
              false, "C:\\ (Everyone)"},
    TrustCase{"RightsThatCannotBeRead",
              {kUnreadable, kInstalledFolder, kInstalledFolder, kInstalledFolder, kProgramFiles, kDriveRoot}, false,
              "C:\\Program Files\\Quorvane\\Game\\Q.exe (unknown)"}),
    [](const testing::TestParamInfo<TrustCase>& param) { return std::string(param.param.what); });

TEST(LauncherTrust, NoticesSayWhoCanChangeWhat)
{
    const LauncherTrust trust(
        Guards({kUsersWriteFile, kInstalledFolder, kInstalledFolder, kUsersDeleteChild, kProgramFiles, kUnreadable}), true);
    const std::string service = "), and the game's launcher runs with the service's rights";
    EXPECT_EQ(trust.Notices(),
              (std::vector<std::string>{
                  "C:\\Program Files\\Quorvane\\Game\\Q.exe can be changed by accounts that are not administrators "
                  "(Users" + service,
                  "C:\\Program Files\\Quorvane lets accounts that are not administrators rename or remove it or what "
                  "it holds (Users" + service,
                  "Who can change C:\\ cannot be read, error 5"}));
}

TEST(LauncherTrust, GuardsReachUpToTheRoot)
{
    struct {
        const char* folder;
        std::vector<std::string> above;
    } cases[] = {
        {"C:\\Games\\Demo", {"C:\\Games", "C:\\"}},
        {"c:/Games/Demo/", {"c:\\Games", "c:\\"}},
        {"D:\\Demo", {"D:\\"}},
        {"\\\\server\\share\\games\\Demo", {"\\\\server\\share\\games", "\\\\server\\share\\"}},
        {"\\\\?\\C:\\Demo", {"C:\\"}},
        {"\\\\server\\share", {}},
        {"relative\\Demo", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::vector<LauncherTrust::Guard> guards = LauncherTrust::GuardsOf(c.folder, "L.exe");
        ASSERT_EQ(guards.size(), c.above.size() + 3);
        EXPECT_EQ(guards[0].path, "L.exe");
        EXPECT_EQ(guards[0].reach, WriterReach::Object);
        EXPECT_EQ(guards[1].path, c.folder);
        EXPECT_EQ(guards[1].reach, WriterReach::Object);
        EXPECT_EQ(guards[2].path, std::string(c.folder) + "\\Updates");
        EXPECT_EQ(guards[2].reach, WriterReach::Object);
        for (std::size_t i = 0; i < c.above.size(); ++i) {
            EXPECT_EQ(guards[i + 3].path, c.above[i]);
            EXPECT_EQ(guards[i + 3].reach, WriterReach::Above);
        }
    }
}

}
