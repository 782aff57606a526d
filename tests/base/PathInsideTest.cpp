/*
 * Checks PathLiesInside with pairs of a path and a folder. The pairs show that the prefix, slash
 * direction, letter case, doubled separators and single-dot components make no difference, while a
 * path or folder that is not absolute, or that holds a double dot, gives false. One parameterized
 * test runs once for each pair, so another rule is covered by adding a row.
 */
#include "base/PathInside.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The strings are literals that live for the whole program, so the pointers stay valid while the
// parameters are stored.
struct InsideCase {
    const char16_t* path;
    const char16_t* folder;
    bool inside;
};

class PathInsideTest : public testing::TestWithParam<InsideCase> {};

TEST_P(PathInsideTest, DecidesByWholeComponents)
{
    // Outside and refused are the same false here, so a failing row does not show which of the two
    // was decided.
    EXPECT_EQ(PathLiesInside(GetParam().path, GetParam().folder), GetParam().inside);
}

// No name generator is given, so cases are named by index and a row put in the middle renumbers
// those after it. C:\Games\Demo2\x begins with the text C:\Games\Demo, but its component is Demo2,
// not Demo, so it is outside.
INSTANTIATE_TEST_SUITE_P(Paths, PathInsideTest, testing::Values(
    InsideCase{u"C:\\Games\\Demo\\Updates\\a.pkg", u"C:\\Games\\Demo", true},
    InsideCase{u"\\\\?\\C:\\Games\\Demo\\Updates\\a.pkg", u"C:\\Games\\Demo", true},
    InsideCase{u"\\\\?\\c:\\GAMES\\demo\\x.log", u"\\\\?\\C:\\Games\\Demo\\", true},
    InsideCase{u"C:/Games//Demo/./Updates/", u"C:\\Games\\Demo\\\\", true},
    InsideCase{u"\\??\\C:\\Games\\Demo\\x", u"C:\\Games\\Demo", true},
    InsideCase{u"\\\\?\\UNC\\server\\share\\Demo\\x", u"\\\\server\\share\\Demo", true},
    InsideCase{u"\\\\server\\share\\x", u"\\\\server\\share", true},
    // The folder itself, a sibling with the same start, a link's target
    // elsewhere, another drive.
    InsideCase{u"C:\\Games\\Demo", u"C:\\Games\\Demo", false},
    InsideCase{u"C:\\Games\\Demo\\", u"\\\\?\\C:\\Games\\Demo", false},
    InsideCase{u"C:\\Games\\Demo2\\x", u"C:\\Games\\Demo", false},
    InsideCase{u"C:\\Games\\Dem\\x", u"C:\\Games\\Demo", false},
    InsideCase{u"\\\\?\\Z:\\tmp\\outside\\a.pkg", u"C:\\Games\\Demo", false},
    InsideCase{u"D:\\Games\\Demo\\x", u"C:\\Games\\Demo", false},
    InsideCase{u"\\\\?\\UNC\\server\\share\\Demo\\x", u"C:\\Games\\Demo", false},
    InsideCase{u"\\\\server\\other\\Demo\\x", u"\\\\server\\share\\Demo", false},
    // What Windows would rewrite is refused, never resolved.
    InsideCase{u"C:\\Games\\Demo\\..\\Other\\x", u"C:\\Games\\Demo", false},
    InsideCase{u"C:\\Games\\Demo\\Updates\\..", u"C:\\Games\\Demo", false},
    InsideCase{u"C:\\Games\\Demo\\x.", u"C:\\Games\\Demo", false},
    InsideCase{u"C:\\Games\\Demo \\x", u"C:\\Games\\Demo", false},
    InsideCase{u"C:\\Games\\Demo\\x:stream", u"C:\\Games\\Demo", false},
    InsideCase{u"C:\\Games\\Demo\\x", u"C:\\Games\\Demo\\..", false},
    // Not absolute: relative, rooted without a drive, drive-relative, no
    // share, a device namespace, empty.
    InsideCase{u"Games\\Demo\\x", u"Games\\Demo", false},
    InsideCase{u"\\Games\\Demo\\x", u"\\Games\\Demo", false},
    InsideCase{u"C:Games\\Demo\\x", u"C:Games\\Demo", false},
    InsideCase{u"\\\\server\\x", u"\\\\server", false},
    InsideCase{u"\\\\?\\GLOBALROOT\\Device\\x", u"\\\\?\\GLOBALROOT\\Device", false},
    InsideCase{u"C:\\x", u"", false},
    InsideCase{u"", u"C:\\", false}));

}
