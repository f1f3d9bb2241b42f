// Platform paths in the machine root: case-insensitive lookup, new components in lower case,
// host paths, relative paths, and never a way out of the root.
#include <gtest/gtest.h>

#include <fstream>

#include "kernel/paths.hpp"
#include "temp_root.hpp"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh TempRoot, and every mapped path is compared against its path().
class PathMapping : public testing::Test {
  protected:
    TempRoot root;
};

// A drive letter becomes a lower-case folder, a bare drive like "C:\\" maps to that folder itself,
// and a UNC path lands under "unc".
TEST_F(PathMapping, NewComponentsAreLowerCase) {
    EXPECT_EQ(plat::MapPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\trvmeng.dll"),
              root.path() / "c/windows/system32/spool/drivers/x64/3/trvmeng.dll");
    EXPECT_EQ(plat::MapPath(u"d:/Data/File.TXT"), root.path() / "d/data/file.txt");
    EXPECT_EQ(plat::MapPath(u"C:\\"), root.path() / "c");
    EXPECT_EQ(plat::MapPath(u"\\\\Server\\Share\\x"), root.path() / "unc/server/share/x");
}

// Components already on disk keep their stored case, whatever case the platform path uses.
TEST_F(PathMapping, ExistingComponentsAreFoundWhateverTheirCase) {
    fs::create_directories(root.path() / "c/Windows/SYSTEM32/Spool");
    std::ofstream(root.path() / "c/Windows/SYSTEM32/Spool/TRVMENG.DLL") << "x";
    EXPECT_EQ(plat::MapPath(u"C:\\windows\\system32\\spool\\trvmeng.dll"),
              root.path() / "c/Windows/SYSTEM32/Spool/TRVMENG.DLL");
    // Once a component is missing, the rest is new and lower case.
    EXPECT_EQ(plat::MapPath(u"C:\\WINDOWS\\System32\\Spool\\New\\Sub.Txt"),
              root.path() / "c/Windows/SYSTEM32/Spool/new/sub.txt");
}

// ".." never climbs above the drive or unc folder: "C:\\..\\..\\..\\etc\\passwd" stops at c and
// gives c/etc/passwd. A trailing separator is dropped.
TEST_F(PathMapping, DotsStayInsideTheRoot) {
    EXPECT_EQ(plat::MapPath(u"C:\\Windows\\.\\..\\Windows\\System32\\"),
              root.path() / "c/windows/system32");
    EXPECT_EQ(plat::MapPath(u"C:\\..\\..\\..\\etc\\passwd"), root.path() / "c/etc/passwd");
    EXPECT_EQ(plat::MapPath(u"\\\\..\\..\\x"), root.path() / "unc/x");
}

// A path starting with '/' is a host path taken as is, backslash included. Relative and
// rooted-without-drive paths resolve from the current directory. The directory is restored at the
// end because it is process-wide.
TEST_F(PathMapping, HostAndRelativePaths) {
    EXPECT_EQ(plat::MapPath(u"/tmp/Some\\Name"), fs::path("/tmp/Some\\Name"));
    fs::path saved = fs::current_path();
    fs::create_directories(root.path() / "c/Work");
    fs::current_path(root.path() / "c/Work");
    EXPECT_EQ(plat::MapPath(u"Sub\\File.txt"), root.path() / "c/Work/sub/file.txt");
    EXPECT_EQ(plat::MapPath(u"..\\Other"), root.path() / "c/other");
    EXPECT_EQ(plat::MapPath(u"\\Top"), root.path() / "c/top");
    fs::current_path(saved);
}

// The drive letter comes back upper case and the components keep their on-disk case. A file in the
// root but outside any drive folder round-trips as a host path.
TEST_F(PathMapping, PlatformPathOfReversesTheMapping) {
    fs::path inside = root.path() / "c/windows/system32/x.dll";
    EXPECT_EQ(plat::PlatformPathOf(inside), u"C:\\windows\\system32\\x.dll");
    EXPECT_EQ(plat::MapPath(plat::PlatformPathOf(inside)), inside);
    EXPECT_EQ(plat::PlatformPathOf(root.path() / "c"), u"C:\\");
    EXPECT_EQ(plat::PlatformPathOf(root.path() / "unc/server/share"), u"\\\\server\\share");
    // Outside the root's drives a host path stays a host path.
    EXPECT_EQ(plat::PlatformPathOf("/usr/lib/x.so"), u"/usr/lib/x.so");
    EXPECT_EQ(plat::MapPath(plat::PlatformPathOf(root.path() / "system.db")),
              root.path() / "system.db");
}

} // namespace
