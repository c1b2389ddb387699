/*
 * Checks ReportDescriptor's parse of HID report descriptors into top-level collections and report
 * fields. The keyboard fixture must split into four collections with the expected usages, report
 * ids and byte lengths. Each collection's bytes must also parse on their own to the same
 * capabilities. A table of malformed descriptors must each leave an invalid object with an error
 * text and empty results from every accessor. A descriptor without report ids must count the
 * implicit zero id byte in its lengths.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/hid/ReportDescriptor.h"

using platform::hid::ReportDescriptor;
using Kind = platform::hid::ReportDescriptor::ReportKind;

namespace {

std::vector<uint8_t> LoadFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ExpectedCollection {
  uint16_t usagePage, usage;
  std::vector<uint8_t> inputIds, outputIds;
  uint16_t inputLength, outputLength;
};

}  // namespace

TEST(ReportDescriptor, SplitsKeyboardInterfaceIntoTopLevelCollections) {
  ReportDescriptor d(LoadFixture("keyboard_interface1.hid"));
  ASSERT_TRUE(d.IsValid()) << d.Error();
  // Lengths include the report id byte. Report 1 holds 3 + 5 bits, 1 byte, so its length is 2.
  // Report 2 holds 112 bits, 14 bytes, so its length is 15.
  const std::vector<ExpectedCollection> expected = {
      {0x01, 0x80, {1}, {}, 2, 0},
      {0x01, 0x06, {2}, {}, 15, 0},
      {0x0C, 0x01, {3}, {}, 3, 0},
      {0xFF1C, 0x92, {4}, {4}, 64, 64},
  };
  ASSERT_EQ(d.Collections().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& c = d.Collections()[i];
    EXPECT_EQ(c.usagePage, expected[i].usagePage);
    EXPECT_EQ(c.usage, expected[i].usage);
    // reportIds[0] holds the collection's input report ids and reportIds[1] its output ids.
    EXPECT_EQ(c.reportIds[0], expected[i].inputIds);
    EXPECT_EQ(c.reportIds[1], expected[i].outputIds);
    const auto caps = d.CapabilitiesOf(i);
    EXPECT_EQ(caps.inputReportByteLength, expected[i].inputLength);
    EXPECT_EQ(caps.outputReportByteLength, expected[i].outputLength);
    EXPECT_EQ(caps.featureReportByteLength, 0);
  }
  EXPECT_TRUE(d.UsesReportIds());
  // The first argument is a collection index and the second a report id: collection 2 owns input
  // report 3, while report 4 belongs to collection 3.
  EXPECT_TRUE(d.HasInputReport(2, 3));
  EXPECT_FALSE(d.HasInputReport(2, 4));
  EXPECT_TRUE(d.HasInputReport(3, 4));
}

TEST(ReportDescriptor, CollectionDescriptorStandsAlone) {
  ReportDescriptor whole(LoadFixture("keyboard_interface1.hid"));
  ASSERT_TRUE(whole.IsValid());
  for (size_t i = 0; i < whole.Collections().size(); ++i) {
    SCOPED_TRACE(i);
    // CollectionDescriptor gives the bytes of one collection. Parsed alone, they must reproduce
    // the usage and lengths seen in the whole descriptor.
    ReportDescriptor part(whole.CollectionDescriptor(i));
    ASSERT_TRUE(part.IsValid()) << part.Error();
    ASSERT_EQ(part.Collections().size(), 1u);
    const auto a = whole.CapabilitiesOf(i);
    const auto b = part.CapabilitiesOf(0);
    EXPECT_EQ(a.usagePage, b.usagePage);
    EXPECT_EQ(a.usage, b.usage);
    EXPECT_EQ(a.inputReportByteLength, b.inputReportByteLength);
    EXPECT_EQ(a.outputReportByteLength, b.outputReportByteLength);
  }
}

TEST(ReportDescriptor, ConsumerArrayFieldKeepsFullUsageRange) {
  ReportDescriptor d(LoadFixture("keyboard_interface1.hid"));
  const ReportDescriptor::Field* consumer = nullptr;
  // Keeps the last field carrying report id 3.
  for (const auto& f : d.Fields())
    if (f.reportId == 3) consumer = &f;
  ASSERT_NE(consumer, nullptr);
  EXPECT_TRUE(consumer->IsArray());
  EXPECT_TRUE(consumer->IsButton());
  EXPECT_EQ(consumer->bitSize, 16);
  // The usage page sits in the upper 16 bits, so page 0x0C with usages 0 to 0xFFFF gives
  // 0x000C0000 to 0x000CFFFF.
  EXPECT_EQ(consumer->usageMin, 0x000C0000u);
  EXPECT_EQ(consumer->usageMax, 0x000CFFFFu);
  EXPECT_EQ(consumer->logicalMax, 0xFFFF);
}

TEST(ReportDescriptor, FieldOffsetsFollowEachOtherWithinAReport) {
  ReportDescriptor d(LoadFixture("keyboard_interface1.hid"));
  std::vector<std::pair<uint32_t, uint16_t>> sysControl;
  for (const auto& f : d.Fields())
    if (f.reportId == 1) sysControl.push_back({f.bitOffset, f.count});
  ASSERT_EQ(sysControl.size(), 2u);  // three buttons, then the padding
  // Offsets are in bits from the start of the report data: bits 0 to 2 for the buttons, and the
  // padding starts right after, at bit 3.
  EXPECT_EQ(sysControl[0], std::make_pair(0u, uint16_t{3}));
  EXPECT_EQ(sysControl[1], std::make_pair(3u, uint16_t{5}));
  // ReportBits counts data bits only, so 112 bits is one byte fewer than the 15-byte length above.
  EXPECT_EQ(d.ReportBits(Kind::Input, 2), 112u);
}

struct BadDescriptor {
  const char* name;
  std::vector<uint8_t> bytes;
};

void PrintTo(const BadDescriptor& d, std::ostream* os) { *os << d.name; }

class ReportDescriptorRejects : public ::testing::TestWithParam<BadDescriptor> {};

// Index 0 is out of range for a rejected descriptor, so it must give an empty slice and zeroed
// capabilities rather than fail.
TEST_P(ReportDescriptorRejects, WithAnErrorAndNoCollections) {
  ReportDescriptor d(GetParam().bytes);
  EXPECT_FALSE(d.IsValid());
  EXPECT_FALSE(d.Error().empty());
  EXPECT_TRUE(d.Collections().empty());
  EXPECT_TRUE(d.Fields().empty());
  EXPECT_TRUE(d.CollectionDescriptor(0).empty());
  EXPECT_EQ(d.CapabilitiesOf(0).usagePage, 0);
}

// Each case breaks one rule: item length, collection nesting, where main items may appear, report
// id range, push/pop balance, field size, total length, usage range order, known tags, or using
// report ids everywhere or nowhere. The lambda names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportDescriptorRejects,
    ::testing::Values(
        BadDescriptor{"empty", {}},
        BadDescriptor{"truncated_item", {0x05, 0x01, 0x09}},
        BadDescriptor{"truncated_long_item", {0xFE, 0x10, 0x00, 0x01}},
        BadDescriptor{"end_without_collection", {0x05, 0x01, 0xC0}},
        BadDescriptor{"unclosed_collection", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}},
        BadDescriptor{"no_collection", {0x05, 0x01, 0x09, 0x02}},
        BadDescriptor{"input_outside_collection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        BadDescriptor{"report_id_zero", {0x09, 0x01, 0xA1, 0x01, 0x85, 0x00, 0xC0}},
        BadDescriptor{"pop_without_push", {0xB4, 0x09, 0x01, 0xA1, 0x01, 0xC0}},
        BadDescriptor{"report_size_above_32", {0x09, 0x01, 0xA1, 0x01, 0x75, 0x21, 0x95, 0x01, 0x81, 0x02, 0xC0}},
        BadDescriptor{"report_too_long",
                      {0x09, 0x01, 0xA1, 0x01, 0x75, 0x20, 0x97, 0xFF, 0xFF, 0x00, 0x00, 0x81, 0x02, 0xC0}},
        BadDescriptor{"usage_max_below_min",
                      {0x09, 0x01, 0xA1, 0x01, 0x19, 0x10, 0x29, 0x01, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02, 0xC0}},
        BadDescriptor{"unknown_main_tag", {0x09, 0x01, 0xA1, 0x01, 0xD1, 0x00, 0xC0}},
        BadDescriptor{"ids_mixed_with_no_id",
                      {0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x85, 0x01, 0x81, 0x02, 0xC0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportDescriptor, DescriptorWithoutReportIdsCountsTheZeroIdByte) {
  // One collection, no report ids: an 8-byte input report read with a leading 0.
  const std::vector<uint8_t> bytes = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08,
                                      0x95, 0x08, 0x09, 0x01, 0x81, 0x02, 0xC0};
  ReportDescriptor d(bytes);
  ASSERT_TRUE(d.IsValid()) << d.Error();
  EXPECT_FALSE(d.UsesReportIds());
  EXPECT_EQ(d.CapabilitiesOf(0).inputReportByteLength, 9);
  // With no ids in use, collection 0 answers to id 0.
  EXPECT_TRUE(d.HasInputReport(0, 0));
}
