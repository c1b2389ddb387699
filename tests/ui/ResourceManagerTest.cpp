// Resource index, language files and "%[id]" texts.
#include <gtest/gtest.h>

#include <QFrame>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "TestWnd.h"
#include "platform/Folders.h"
#include "ui/ControlFactory.h"
#include "ui/DialogBuilder.h"
#include "ui/TextQuery.h"

namespace {

// Every test reaches this one shared instance, so its language, resource path and text query carry
// over between tests unless reset.
ui::ResourceManager& Rm() { return ui::ResourceManager::Instance(); }

struct IndexCase {
  const char* name;
  const char* file;
  bool ok;
};
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class ResourceIndexTest : public ::testing::TestWithParam<IndexCase> {
 protected:
  void SetUp() override { uitest::UseFixtureSkin(); }
};

TEST_P(ResourceIndexTest, LoadsOnlyAWellFormedIndex) {
  const IndexCase& c = GetParam();
  QString why;
  // why stays empty on success and carries a reason on failure.
  EXPECT_EQ(Rm().LoadResource(c.file, &why), c.ok);
  EXPECT_EQ(why.isEmpty(), c.ok) << why.toStdString();
  // A refused index leaves the one loaded before in use.
  EXPECT_EQ(Rm().ResolveLayout("XML_TEST"), uitest::SkinDir() + "XML/test.ui");
}

const IndexCase kIndexCases[] = {
    {"Good", "res.xml", true},
    {"Missing", "no_such_res.xml", false},
    {"NotWellFormed", "broken_res.xml", false},
    {"NotAnIndex", "notindex.xml", false},
};
INSTANTIATE_TEST_SUITE_P(Files, ResourceIndexTest, ::testing::ValuesIn(kIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceIndex, SkinFolderFoundThroughTheFolderResolver) {
  // The root is pointed at the test data in the source tree so SkinFolder finds the skin there.
  // The override is replaced before any assertion can leave the test.
  platform::Folders::SetResourceRootOverride(std::string(CORVANE_SOURCE_DIR) + "/tests/data/ui");
  const std::string skin = platform::Folders::SkinFolder();
  platform::Folders::SetResourceRootOverride("");
  ASSERT_FALSE(skin.empty());
  Rm().SetResourcePath(QString::fromStdString(skin));
  QString why;
  EXPECT_TRUE(Rm().LoadResource("res.xml", &why)) << why.toStdString();
  EXPECT_TRUE(Rm().ResolveLayout("XML_TEST").endsWith("/tests/data/ui/skin/XML/test.ui"));
}

struct ResolveCase {
  const char* name;
  const char* asked;
  const char* expected;  // relative to the fixture skin; empty: none
};
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }

class ResolveLayoutTest : public ::testing::TestWithParam<ResolveCase> {
 protected:
  void SetUp() override { uitest::UseFixtureSkin(); }
};

TEST_P(ResolveLayoutTest, FindsTheLayoutFile) {
  const ResolveCase& c = GetParam();
  // An empty expected string gives an empty QString, meaning the lookup must find no file.
  const QString expected = *c.expected ? uitest::SkinDir() + c.expected : QString();
  EXPECT_EQ(Rm().ResolveLayout(c.asked), expected);
}

// Ids are case-sensitive. Aliases match in any case and with either slash, and a .xml file name
// resolves to the .ui file of the same name. An entry with no path, or one whose file is missing,
// resolves to nothing.
const ResolveCase kResolveCases[] = {
    {"ById", "XML_TEST", "XML/test.ui"},
    {"IdWithBackslashPath", "XML_ALIASED", "XML/sub/aliased.ui"},
    {"ByAlias", "Old\\Aliased.xml", "XML/sub/aliased.ui"},
    {"BySecondAlias", "other.xml", "XML/sub/aliased.ui"},
    {"AliasInOtherCase", "OLD\\ALIASED.XML", "XML/sub/aliased.ui"},
    {"AliasWithSlash", "old/aliased.xml", "XML/sub/aliased.ui"},
    {"BackslashFileName", "XML\\plain.xml", "XML/plain.ui"},
    {"UiFileName", "XML/plain.ui", "XML/plain.ui"},
    {"UnknownId", "XML_NONE", ""},
    {"IdIsCaseSensitive", "xml_test", ""},
    {"MissingFile", "XML\\missing.xml", ""},
    {"EntryWithoutPath", "XML_EMPTY_PATH", ""},
};
INSTANTIATE_TEST_SUITE_P(Names, ResolveLayoutTest, ::testing::ValuesIn(kResolveCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
  const char* name;
  const char* xml;
  bool ok;
  int count;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseLanguageTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLanguageTest, ParsesOnlyWellFormedLanguageFiles) {
  const ParseCase& c = GetParam();
  // The map starts with a kept entry. A successful parse replaces the whole map, so kept is not
  // counted, and a failed one must leave it untouched.
  QHash<QString, QString> texts{{"kept", "yes"}};
  QString why;
  EXPECT_EQ(ui::ResourceManager::ParseLanguage(QByteArray(c.xml), &texts, &why), c.ok);
  if (c.ok) {
    EXPECT_EQ(texts.size(), c.count);
  } else {
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(texts.value("kept"), "yes");
  }
}

// Only Text elements with a non-empty id are stored, and entities are decoded. Any other root
// element, a truncated document, an empty document or non-XML input is refused.
const ParseCase kParseCases[] = {
    {"Two", "<Language><Text id=\"a\">A</Text><Text id=\"b\">B &amp; C</Text></Language>", true, 2},
    {"EmptyIdSkipped", "<Language><Text id=\"\">A</Text><Text>B</Text></Language>", true, 0},
    {"OtherElementsIgnored", "<Language><Font id=\"a\"/><Text id=\"a\">A</Text></Language>", true, 1},
    {"WrongRoot", "<Res><Text id=\"a\">A</Text></Res>", false, 0},
    {"Truncated", "<Language><Text id=\"a\">A</Text>", false, 0},
    {"Empty", "", false, 0},
    {"NotXml", "Text id=a", false, 0},
};
INSTANTIATE_TEST_SUITE_P(Documents, ParseLanguageTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::UseFixtureSkin(); }
  // The instance is shared, so the local Query must not stay set after the test.
  void TearDown() override { Rm().SetTextQueryInterface(nullptr); }
};

TEST_F(LanguageTest, ABrokenOrMissingFileKeepsThePreviousTexts) {
  EXPECT_EQ(Rm().GetText("hello"), "Hello A");
  for (const char* bad : {"lan_broken.xml", "lan_wrongroot.xml", "lan_none.xml"}) {
    SCOPED_TRACE(bad);
    // A broken file, a wrong root or a missing file each return false and keep the texts already
    // loaded.
    EXPECT_FALSE(Rm().LoadLanguage(bad));
    EXPECT_EQ(Rm().GetText("hello"), "Hello A");
  }
  EXPECT_TRUE(Rm().LoadLanguage("lan_b.xml"));
  EXPECT_EQ(Rm().GetText("hello"), "Hello B");
  EXPECT_TRUE(Rm().HasText("hello"));
}

// The lookup order is the loaded language, then the built-in English texts, then the id itself.
// HasText is false for that last case.
TEST_F(LanguageTest, BuiltInEnglishFillsTheGaps) {
  // Language A has no button texts: the built-in English ones stand in.
  EXPECT_EQ(Rm().GetText("confirm_btn"), "OK");
  EXPECT_TRUE(Rm().HasText("confirm_btn"));
  ASSERT_TRUE(Rm().LoadLanguage("lan_b.xml"));
  EXPECT_EQ(Rm().GetText("confirm_btn"), "Fine");
  // An id no file knows is shown as itself.
  EXPECT_EQ(Rm().GetText("no_such_text_id"), "no_such_text_id");
  EXPECT_FALSE(Rm().HasText("no_such_text_id"));
}

class Query : public ui::TextQuery {
 public:
  QString QueryControlText(const QString& id, const QString&) override {
    // Only hello gets an answer. The empty answer for any other id lets the lookup go on to the
    // language files.
    return id == "hello" ? QString("Asked") : QString();
  }
};

TEST_F(LanguageTest, LayoutTextsAreTranslatedAndFollowALanguageChange) {
  auto w = uitest::MakeWindow();
  auto* label = w->FindControl<QLabel>("label");
  auto* literal = w->FindControl<QLabel>("literal_label");
  auto* combo = w->FindControl<QComboBox>("combo");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(label->text(), "Hello A");
  EXPECT_EQ(combo->itemText(1), "Hello A");
  EXPECT_EQ(combo->itemText(0), "zero");
  EXPECT_EQ(label->toolTip(), "Tip A");
  EXPECT_EQ(literal->text(), "plain words");

  ASSERT_TRUE(Rm().LoadLanguage("lan_b.xml"));
  // LoadLanguage alone does not touch texts already shown; ReloadText applies the new language to
  // them.
  EXPECT_EQ(label->text(), "Hello A");  // nothing changes before the reload
  Rm().ReloadText();
  EXPECT_EQ(label->text(), "Hello B");
  EXPECT_EQ(label->toolTip(), "Tip B");
  // A label with literal text and the literal combo item 0 are left as they are by reloads.
  EXPECT_EQ(literal->text(), "plain words");
  EXPECT_EQ(combo->itemText(1), "Hello B");
  EXPECT_EQ(combo->itemText(0), "zero");

  // A text the program sets itself survives the next reload.
  Rm().SetControlText(label, "set by code");
  Rm().ReloadText();
  EXPECT_EQ(label->text(), "set by code");
  Rm().SetControlTextId(label, "hello_tip");
  EXPECT_EQ(label->text(), "Tip B");
  ASSERT_TRUE(Rm().LoadLanguage("lan_a.xml"));
  Rm().ReloadText();
  EXPECT_EQ(label->text(), "Tip A");
}

TEST_F(LanguageTest, TheTextQueryAnswersFirstAndAnEmptyAnswerDefers) {
  Query query;
  Rm().SetTextQueryInterface(&query);
  EXPECT_EQ(Rm().GetText("hello"), "Asked");
  EXPECT_EQ(Rm().GetText("hello_tip"), "Tip A");
  auto w = uitest::MakeWindow();
  // Windows built while the query is set take its answers for their layout texts.
  EXPECT_EQ(w->FindControl<QLabel>("label")->text(), "Asked");
}

// Which maker builds each class of the fixture layout.
struct BuilderCase {
  const char* control;
  const char* madeBy;  // empty: Qt
};
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.control; }

class DialogBuilderTest : public ::testing::TestWithParam<BuilderCase> {
 protected:
  void SetUp() override {
    uitest::UseFixtureSkin();
    // The window's callback would also build this class; the factory is asked first.
    ui::ControlFactory::Instance().RegistControl("TestFactoryUI", [] {
      auto* w = new QFrame;
      w->setProperty("made_by", "factory");
      return w;
    });
  }
};

TEST_P(DialogBuilderTest, FactoryThenWindowCallbackThenQt) {
  auto w = uitest::MakeWindow();
  QWidget* c = w->FindControl(GetParam().control);
  ASSERT_NE(c, nullptr);
  // madeBy tells which maker built each control: the factory, the window callback, or Qt when
  // empty. Every control must end up inside the window.
  EXPECT_EQ(c->property("made_by").toString(), QString(GetParam().madeBy));
  EXPECT_EQ(c->window(), w.get());
}

INSTANTIATE_TEST_SUITE_P(Classes, DialogBuilderTest,
                         ::testing::Values(BuilderCase{"factory_ctl", "factory"},
                                           BuilderCase{"callback_ctl", "callback"},
                                           BuilderCase{"frame_ctl", "callback"}, BuilderCase{"label", ""}));

TEST(DialogBuilder, MissingOrBrokenLayoutsFailWithAReason) {
  uitest::UseFixtureSkin();
  ui::DialogBuilder builder;
  QWidget parent;
  QString why;
  // Failing builds return null with a reason naming the id or file asked for.
  EXPECT_EQ(builder.Create("XML_NONE", &parent, &why), nullptr);
  EXPECT_TRUE(why.contains("XML_NONE")) << why.toStdString();
  why.clear();
  EXPECT_EQ(builder.Create("XML/broken.ui", &parent, &why), nullptr);
  EXPECT_TRUE(why.contains("broken.ui")) << why.toStdString();
  // other.xml resolves through the index alias to the aliased layout.
  QWidget* ok = builder.Create("other.xml", &parent, &why);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->objectName(), "aliased");
  uitest::TestWnd broken("XML_NONE");
  // A TestWnd built from an unknown layout fails Create.
  EXPECT_FALSE(broken.Create(nullptr, "broken", &why));
}

}  // namespace
