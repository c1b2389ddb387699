/*
 * Exercises HidapiBackend and the process-wide backend switch. PathsForNode turns one hidraw node
 * and its report descriptor into one path per top-level collection, with a single untagged path as
 * the fallback. Open must refuse names that are not a hidraw node. SetBackend must keep a replaced
 * backend alive for callers still holding it, and SetBackend(nullptr) must bring back the
 * HidapiBackend.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "platform/hid/HidBackend.h"
#include "platform/hid/HidPath.h"
#include "platform/hid/HidapiBackend.h"

using namespace platform::hid;

namespace {
// A missing file leaves the stream unopened and yields an empty vector, so the assertions that
// follow fail instead of the loader.
std::vector<uint8_t> LoadFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(HidapiBackend, GivesOnePathPerTopLevelCollectionInDescriptorOrder) {
  const auto paths = HidapiBackend::PathsForNode(0x3A6D, 0x6C21, 1, "hidraw5", LoadFixture("keyboard_interface1.hid"));
  ASSERT_EQ(paths.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(HidPath::CollectionNumber(paths[i]), i + 1);
    EXPECT_EQ(HidPath::InterfaceNumber(paths[i]), 1u);
    EXPECT_EQ(HidPath::Instance(paths[i]), "hidraw5");
  }
  EXPECT_NE(paths[3].find("vid_3a6d&pid_6c21&mi_01&col04"), std::string::npos);
}

TEST(HidapiBackend, SingleCollectionOrUnreadableDescriptorHasNoCollectionTag) {
  const std::vector<uint8_t> single = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x00, 0xC0};
  // A parsable single collection, an empty descriptor and a lone 0xA1 byte each still yield
  // exactly one path, so a node is listed even when its descriptor cannot be read.
  for (const auto& descriptor : {single, std::vector<uint8_t>{}, std::vector<uint8_t>{0xA1}}) {
    const auto paths = HidapiBackend::PathsForNode(0, 0, 3, "hidraw1", descriptor);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].find("&col"), std::string::npos);
  }
}

TEST(HidapiBackend, EnumerationSucceedsWithWhateverIsPresent) {
  HidapiBackend backend;
  const auto paths = backend.Enumerate();  // on a machine without HID devices: empty
  for (const auto& p : paths) EXPECT_NE(p.find("\\\\?\\hid#vid_"), std::string::npos) << p;
}

TEST(HidapiBackend, RefusesPathsThatNameNoHidrawNode) {
  HidapiBackend backend;
  for (const char* instance : {"../../etc/passwd", "hidraw", "hidraw1x", "sda", "hidraw99999"}) {
    // Preset to Ok so the check below proves Open wrote NotFound itself.
    OpenStatus status = OpenStatus::Ok;
    auto c = backend.Open(HidPath::Build(0x3A6D, 0x6C21, 1, 0, instance), true, true, false, &status);
    EXPECT_EQ(c, nullptr) << instance;
    EXPECT_EQ(status, OpenStatus::NotFound) << instance;
  }
}

namespace {
class NullBackend : public Backend {
 public:
  explicit NullBackend(int id) : m_id(id) {}
  std::vector<std::string> Enumerate() override { return {std::to_string(m_id)}; }
  std::unique_ptr<Connection> Open(const std::string&, bool, bool, bool, OpenStatus* s) override {
    if (s) *s = OpenStatus::NotFound;
    return nullptr;
  }
  int m_id;
};
}  // namespace

// One thread replaces the backend 200 times while this one keeps calling through CurrentBackend.
// The reference taken first must still answer "1" afterwards, which holds only if a replaced
// backend outlives its replacement.
TEST(HidBackendSelection, ReplacedBackendStaysUsableWhileOthersSwitch) {
  SetBackend(std::make_shared<NullBackend>(1));
  Backend& held = CurrentBackend();
  std::thread switcher([] {
    for (int i = 0; i < 200; ++i) SetBackend(std::make_shared<NullBackend>(i));
  });
  for (int i = 0; i < 200; ++i) {
    auto paths = CurrentBackend().Enumerate();
    EXPECT_EQ(paths.size(), 1u);
  }
  switcher.join();
  EXPECT_EQ(held.Enumerate(), std::vector<std::string>{"1"});
  SetBackend(nullptr);
  EXPECT_NE(dynamic_cast<HidapiBackend*>(&CurrentBackend()), nullptr);
}
