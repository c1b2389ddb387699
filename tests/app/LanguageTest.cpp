/*
 * Tests the language list reader and the stored language index. Lists are written to a temporary
 * Language.config and read with app::Language::LoadList, covering comments, wrongly typed fields,
 * oversized ids, deep nesting, and broken or absent files. The index tests store a raw LANGUAGE
 * value in the product's native user settings and expect ReadIndex to turn it into a list
 * position, or zero.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/Language.h"
#include "platform/Product.h"

namespace {

QString Write(QTemporaryDir& dir, const QByteArray& text) {
  const QString path = dir.filePath("Language.config");
  QFile f(path);
  // Truncate lets successive calls within one test rewrite the same file in the temporary folder.
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(text);
  return path;
}

void StoreRaw(const QVariant& v) {
  QSettings s(QSettings::NativeFormat, QSettings::UserScope, platform::kProductName);
  // An invalid QVariant removes the key, which gives the case where nothing is stored.
  if (v.isValid()) s.setValue("LANGUAGE", v);
  else s.remove("LANGUAGE");
  s.sync();
}

TEST(Language, ListKeepsOrderAndToleratesCommentsAndWrongTypes) {
  QTemporaryDir dir;
  const auto list = app::Language::LoadList(Write(dir, R"({
    // comments are allowed
    "Language": [
      {"Language_name": "English", "Language_file": "lan_en.xml", "Language_ID": 1033},
      {"Language_name": 7, "Language_file": "lan_cn.xml", "Language_ID": "2052"}
    ]})"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].file, "lan_en.xml");
  EXPECT_EQ(list[0].id, 1033);
  EXPECT_EQ(list[1].name, "");  // wrong type reads as missing
  EXPECT_EQ(list[1].id, 0);
}

TEST(Language, ShownTextFallsBackToTheName) {
  QTemporaryDir dir;
  const auto list = app::Language::LoadList(Write(dir, R"json({"Language": [
      {"Language_name": "English", "Language_text": "English (UK)", "Language_ID": 1033},
      {"Language_name": "Deutsch", "Language_ID": 4294967296}]})json"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].text, "English (UK)");
  EXPECT_EQ(list[1].text, "Deutsch");
  EXPECT_EQ(list[1].id, 0);  // beyond a 32-bit id: read as missing, not a crash
}

TEST(Language, DeeplyNestedListIsEmptyWithoutAborting) {
  QTemporaryDir dir;
  // 3000 nested brackets check that the reader gives up on depth without aborting; the result is
  // still an empty list.
  const QByteArray deep = "{\"Language\": " + QByteArray(3000, '[') + QByteArray(3000, ']') + "}";
  EXPECT_TRUE(app::Language::LoadList(Write(dir, deep)).empty());
  EXPECT_TRUE(QFile::exists(dir.filePath("Language.config")));  // a shipped file is never moved aside
}

TEST(Language, BrokenOrMissingListIsEmpty) {
  QTemporaryDir dir;
  EXPECT_TRUE(app::Language::LoadList(Write(dir, "{ \"Language\": [ ")).empty());
  // A top-level array instead of an object also gives no entries.
  EXPECT_TRUE(app::Language::LoadList(Write(dir, "[1, 2]")).empty());
  EXPECT_TRUE(app::Language::LoadList(dir.filePath("absent.config")).empty());
}

struct IndexCase {
  QVariant stored;
  int index;
};

class LanguageIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(LanguageIndex, StoredIdSelectsItsPositionElseZero) {
  const std::vector<app::LanguageEntry> list = {{"English", "lan_en.xml", 1033, "English"},
                                                {"中文", "lan_cn.xml", 2052, "中文"}};
  // Each case overwrites or removes the stored value, so the result does not depend on the order
  // of the cases.
  StoreRaw(GetParam().stored);
  EXPECT_EQ(app::Language::ReadIndex(list), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageIndex,
                         ::testing::Values(IndexCase{QVariant(), 0}, IndexCase{2052, 1}, IndexCase{1033, 0},
                                           IndexCase{9999, 0}, IndexCase{QString("junk"), 0}));

}  // namespace
