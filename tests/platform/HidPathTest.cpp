/*
 * Checks the HidPath helpers for Windows-style HID paths. Each parameterised case feeds one string
 * to the four readers, which must take the hex digits after vid_, pid_, mi_ and col in any letter
 * case and give 0 when a tag is absent or has no digits. Build must write lower-case hex, and with
 * interface -1 and collection 0 it leaves out the mi_ and col parts. Instance must recover the
 * name Build placed between the '#' marks, and return empty for other shapes.
 */
#include <gtest/gtest.h>

#include "platform/hid/HidPath.h"

using platform::hid::HidPath;

struct PathCase {
  const char* path;
  uint32_t vendor, product, interfaceNumber, collection;
};

// Lets gtest name a failing case by its path rather than by the struct's raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.path; }

class HidPathParse : public ::testing::TestWithParam<PathCase> {};

TEST_P(HidPathParse, ReadsHexNumbersAfterTagsInAnyCase) {
  const auto& c = GetParam();
  EXPECT_EQ(HidPath::VendorId(c.path), c.vendor);
  EXPECT_EQ(HidPath::ProductId(c.path), c.product);
  EXPECT_EQ(HidPath::InterfaceNumber(c.path), c.interfaceNumber);
  EXPECT_EQ(HidPath::CollectionNumber(c.path), c.collection);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HidPathParse,
    ::testing::Values(
        PathCase{"\\\\?\\hid#vid_3a6d&pid_6c21&mi_01&col04#7&1a2b&0&0003#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                 0x3A6D, 0x6C21, 1, 4},
        PathCase{"\\\\?\\HID#VID_3A6D&PID_6C22&MI_01&COL0A#x#{g}", 0x3A6D, 0x6C22, 1, 10},
        PathCase{"\\\\?\\hid#Vid_3a6d&Pid_4e31&Mi_01&CoL03#x#{g}", 0x3A6D, 0x4E31, 1, 3},
        PathCase{"\\\\?\\hid#vid_0000&pid_0000&mi_03#x#{g}", 0, 0, 3, 0},
        PathCase{"\\\\?\\hid#vid_046d&pid_c077#x#{g}", 0x046D, 0xC077, 0, 0},
        PathCase{"", 0, 0, 0, 0},
        PathCase{"&col", 0, 0, 0, 0},
        PathCase{"&colzz&mi_", 0, 0, 0, 0}));

TEST(HidPath, BuildsTheWindowsFormInLowerCase) {
  EXPECT_EQ(HidPath::Build(0x3A6D, 0x6C21, 1, 2, "hidraw3"),
            "\\\\?\\hid#vid_3a6d&pid_6c21&mi_01&col02#hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  EXPECT_EQ(HidPath::Build(0x3A6D, 0x7B01, -1, 0, "hidraw0"),
            "\\\\?\\hid#vid_3a6d&pid_7b01#hidraw0#{4d1e55b2-f16f-11cf-88cb-001111000030}");
}

TEST(HidPath, InstanceRoundTrips) {
  const std::string path = HidPath::Build(0x3A6D, 0x6C21, 1, 4, "hidraw12");
  EXPECT_EQ(HidPath::Instance(path), "hidraw12");
  EXPECT_EQ(HidPath::Instance("no hashes"), "");
  EXPECT_EQ(HidPath::Instance("a#b#c"), "");
}
