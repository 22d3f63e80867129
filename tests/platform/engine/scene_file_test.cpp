/*
 * Feeds scene and template XML to the engine and checks what comes out: the object tree, the field
 * values, the bound calls and the issues with their file and line. Most tests load a text through
 * the harness, look objects up by name and read their Recorder component, whose operations write
 * to a journal shared by the whole process. Others call the scene reader directly and compare the
 * issues it returns with what the engine logs for the same text. The last ones build trees around
 * the nesting limit, from files as well as from code.
 */
#include "platform/engine/limits.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"
#include "probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::SceneObject;
using engine::testing::Harness;
using probe::Recorder;

namespace {

// The journal is static state that outlives a test, so it is emptied before each one. The probe
// types must be registered before a scene text names Recorder, otherwise the element would be an
// unknown component type.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        probe::registerProbeTypes();
        probe::journal().clear();
    }
    // googletest builds a new fixture object for each test, so each test gets its own harness,
    // already constructed when SetUp runs.
    Harness h;
};

// Object A refers to "#b" before B appears in the text, so ids have to be resolved after the whole
// file is read, not while A is being built.
TEST_F(SceneFiles, FieldsListsReferencesAndBoundCallsAreRead) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="S">
  <object name="A" id="a" tag="PoiName">
    <Recorder label="A" number="-3" ratio="0.25" other="#b">
      <words><item>un</item><item></item><item>trois</item></words>
      <changed>
        <call target="#b" method="Recorder.Say" arg="bonjour"/>
        <call target="#b" method="Recorder.Count"/>
        <call target="#b" method="SceneObject.SetActive" arg="false"/>
      </changed>
    </Recorder>
  </object>
  <object name="B" id="b"><Recorder label="B"/></object>
</scene>)"));
    auto* a = h.find("A")->getComponent<Recorder>();
    auto* b = h.find("B")->getComponent<Recorder>();
    EXPECT_EQ(a->number, -3);
    EXPECT_FLOAT_EQ(a->ratio, 0.25f);
    EXPECT_EQ(a->other.get(), &b->object());
    // The empty item in the middle stays as an empty string; dropping it would shift "trois" to
    // index 1.
    EXPECT_EQ(a->words, (std::vector<std::string>{"un", "", "trois"}));
    EXPECT_EQ(SceneObject::findWithTag("PoiName"), &a->object());

    // Emptied after the load, so the comparison below sees only what invoke causes.
    probe::journal().clear();
    a->changed.invoke(7.0f);  // a call without arg gets the event's value
    // The calls run in file order. Count has no arg and takes the event's 7.0 as the whole number
    // 7, while Say keeps its own "bonjour". Switching B off comes last and shows up as the disable
    // line.
    EXPECT_EQ(probe::journal(), (std::vector<std::string>{"B:say bonjour", "B:count 7", "B:disable"}));
    EXPECT_FALSE(b->object().activeSelf());
}

// A record's fields may be written as attributes or as child elements, and both forms are mixed
// here. A list in an attribute is split at semicolons, so "x;y" gives two marks, while the element
// form takes one item per entry.
TEST_F(SceneFiles, RecordsAComponentHoldsAreWrittenInsideItsElement) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="S">
  <object name="A">
    <Recorder label="A">
      <deck name="jeu">
        <top title="as" suit="Spades" marks="x;y"/>
        <cards>
          <item title="roi" count="2" holder="#b"><marks><item>m</item></marks></item>
          <item><title>dame</title><suit>1</suit></item>
        </cards>
      </deck>
    </Recorder>
  </object>
  <object name="B" id="b"/>
</scene>)"));
    auto* a = h.find("A")->getComponent<Recorder>();
    ASSERT_TRUE(a->deck);
    const probe::Deck& d = *a->deck;
    EXPECT_EQ(d.name, "jeu");
    EXPECT_EQ(d.top.title, "as");
    EXPECT_EQ(d.top.suit, probe::Card::Suit::Spades);
    EXPECT_EQ(d.top.marks, (std::vector<std::string>{"x", "y"}));
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(d.cards.size(), 2u);
    EXPECT_EQ(d.cards[0].title, "roi");
    EXPECT_EQ(d.cards[0].count, 2);
    EXPECT_EQ(d.cards[0].holder.get(), h.find("B"));
    EXPECT_EQ(d.cards[0].marks, (std::vector<std::string>{"m"}));
    EXPECT_EQ(d.cards[1].title, "dame");
    // The suit was written as the number 1 here and by name on the top card; both give the same
    // enum value.
    EXPECT_EQ(d.cards[1].suit, probe::Card::Suit::Spades);
    // A load with bad fields still returns true, so the log is searched as well to prove that the
    // whole text was understood.
    for (const auto& line : h.log()) EXPECT_NE(line.level, engine::log::Level::Error) << line.text;
}

// The deck is given twice, as an attribute and as an element. The attribute is refused, yet the
// element after it still fills the record, so one bad spelling does not block the field.
TEST_F(SceneFiles, ABadFieldOfARecordIsOneLineAtItsPlaceAndTheRestIsSet) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="S">
  <object name="A">
    <Recorder label="A" deck="plain text">
      <deck name="jeu">
        <top title="as" colour="red" count="many"/>
        <cards><item suit="Clubs" title="roi"/></cards>
      </deck>
    </Recorder>
  </object>
</scene>)"));
    auto* a = h.find("A")->getComponent<Recorder>();
    ASSERT_TRUE(a->deck);
    EXPECT_EQ(a->deck->top.title, "as");
    ASSERT_EQ(a->deck->cards.size(), 1u);
    EXPECT_EQ(a->deck->cards[0].title, "roi");
    EXPECT_TRUE(h.logged("S:3: field 'deck' of Recorder must be written as a child element"));
    EXPECT_TRUE(h.logged("S:5: unknown field 'colour'"));
    EXPECT_TRUE(h.logged("S:5: bad value 'many' for field count"));
    EXPECT_TRUE(h.logged("S:6: unknown value 'Clubs' for field suit"));
}

// Each unknown name costs only the thing it names: the attribute, component, reference or call is
// skipped, and the elements around it are still read.
TEST_F(SceneFiles, UnknownNamesAreReportedWithFileLineAndNameWhileTheRestLoads) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="Broken">
  <object name="A">
    <Recorder label="A" colour="red"/>
    <NoSuchType/>
  </object>
  <object name="B">
    <Recorder number="three" other="#ghost">
      <changed><call target="#a" method="Recorder.Dance"/></changed>
    </Recorder>
  </object>
</scene>)"));
    EXPECT_TRUE(h.logged("Broken:3: unknown field 'colour' of Recorder"));
    EXPECT_TRUE(h.logged("Broken:4: unknown component type 'NoSuchType' on object 'A'"));
    EXPECT_TRUE(h.logged("Broken:7: bad value 'three' for field number"));
    EXPECT_TRUE(h.logged("Broken:7: unknown id '#ghost'"));
    EXPECT_TRUE(h.logged("Broken:8: unknown operation 'Recorder.Dance'"));
    ASSERT_NE(h.find("A"), nullptr);
    // The label stands on the same element as the refused colour, so this shows that the other
    // attributes of that element survive.
    EXPECT_EQ(h.find("A")->getComponent<Recorder>()->label, "A");
    EXPECT_NE(h.find("B")->getComponent<Recorder>(), nullptr);
}

// Arguments are checked against the operation's parameter type while the file is read. "12abc"
// therefore fails for Count, which takes a whole number, but is fine for Say, which takes text.
TEST_F(SceneFiles, CallArgumentsThatDoNotFitTheOperationAreErrorsOfTheFile) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="Args">
  <object name="A" id="a">
    <Recorder label="A">
      <changed>
        <call target="#a" method="Recorder.Count" arg="SECOND"/>
        <call target="#a" method="Recorder.Count" arg="12abc"/>
        <call target="#a" method="Recorder.Count" arg="12"/>
        <call target="#a" method="SceneObject.SetActive" arg="maybe"/>
        <call target="#a" method="Recorder.Say" arg="12abc"/>
      </changed>
    </Recorder>
  </object>
</scene>)"));
    EXPECT_TRUE(h.logged("Args:5: argument 'SECOND' of Recorder.Count is not a whole number"));
    EXPECT_TRUE(h.logged("Args:6: argument '12abc' of Recorder.Count is not a whole number"));
    EXPECT_TRUE(h.logged("Args:8: argument 'maybe' of SceneObject.SetActive is not true or false"));
    auto* a = h.find("A")->getComponent<Recorder>();
    // Five calls are written and three refused; a refused call is not bound at all, so invoke
    // cannot reach it later.
    ASSERT_EQ(a->changed.boundCalls.size(), 2u);
    probe::journal().clear();
    // The event's 1 does not appear in the result, because both remaining calls carry an argument
    // of their own.
    a->changed.invoke(1.0f);
    EXPECT_EQ(probe::journal(), (std::vector<std::string>{"A:count 12", "A:say 12abc"}));

    // A value that reaches an operation at run time without fitting is logged, not
    // passed on as zero.
    h.clearLog();
    probe::journal().clear();
    // Fetching the operation from the registry goes around the file reader, so only the check made
    // at call time can stop the bad value.
    const auto* count = engine::Registry::find("Recorder")->findOperation("Count");
    count->call(a, &a->object(), engine::Value("three"));
    EXPECT_TRUE(probe::journal().empty());
    EXPECT_TRUE(h.logged("engine: call to Recorder.Count not made: 'three' is not a whole number"));
}

TEST_F(SceneFiles, MalformedXmlNamesFileAndLineAndLoadsNothing) {
    engine::Scenes::addSource("Bad", "<scene name=\"Bad\">\n<object name=\"A\">\n</scene>");
    EXPECT_TRUE(h.loadScene("Bad"));  // the scene switch happens, with no objects
    EXPECT_TRUE(h.logged("Bad: XML error") || h.logged(":3: XML error"));
    EXPECT_EQ(h.find("A"), nullptr);
}

// The reader returns its refusals with file and line; the engine logs that very
// text and keeps the result of the last scene it loaded.
TEST_F(SceneFiles, TheReaderReturnsEachRefusalWithFileAndLine) {
    struct Case {
        const char* what;
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"malformed", "<scene name=\"S\">\n<object name=\"A\">\n</scene>", 3, "XML error: "},
        {"not a scene", "<html/>", 0, "not a scene file (no <scene> element)"},
        {"unknown type",
         "<scene name=\"S\">\n  <object name=\"A\">\n\n    <NoSuchType/>\n  </object>\n</scene>", 4,
         "unknown component type 'NoSuchType' on object 'A'"},
        {"bad value",
         "<scene name=\"S\">\n<object name=\"A\">\n<Recorder number=\"three\"/></object></scene>", 3,
         "bad value 'three' for field number"},
        {"unknown id", "<scene name=\"S\"><object name=\"A\">\n<Recorder other=\"#ghost\"/></object></scene>",
         2, "unknown id '#ghost'"},
        {"stray element", "<scene name=\"S\">\n\n<thing/></scene>", 3, "unexpected element <thing> in scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before has logged its own refusal through the load by name; without this, old
        // lines could answer the log checks below.
        h.clearLog();
        engine::SceneReader::Result result;
        engine::SceneReader::loadScene(c.text, "scenes/S.scene.xml", result);
        // Stops here if there is no issue, since front() on an empty vector is undefined.
        ASSERT_FALSE(result.read.ok());
        const engine::ReadIssue& issue = result.read.issues.front();
        EXPECT_EQ(issue.file, "scenes/S.scene.xml");
        EXPECT_EQ(issue.line, c.line);
        // rfind with position 0 matches only at the start, so this is a "starts with" test. It
        // leaves room for the parser's own words after "XML error: ".
        EXPECT_EQ(issue.message.rfind(c.message, 0), 0u) << issue.message;
        EXPECT_EQ(issue.level, engine::log::Level::Error);
        EXPECT_FALSE(h.logged(c.message)) << "the reader itself logs nothing";
        // A direct load hands its root objects to the caller. They are destroyed here, before the
        // same text is loaded a second time by name.
        for (auto* root : result.roots) engine::destroyNow(root);

        // Loaded by name, the scene's source is its name.
        engine::Scenes::addSource("S", c.text);
        h.loadScene("S");
        ASSERT_FALSE(h.engine().lastSceneRead().ok());
        // Only the file differs between the two routes, so the copy with its file replaced must
        // equal the engine's issue in line, message and level too.
        engine::ReadIssue named = issue;
        named.file = "S";
        EXPECT_EQ(h.engine().lastSceneRead().issues.front(), named);
        EXPECT_TRUE(h.logged(engine::formatIssue(named)));
    }
    // A clean load replaces the stored result, so the refusals of the last case no longer show.
    ASSERT_TRUE(
        h.loadSceneText(R"(<scene name="Good"><object name="A"><Recorder label="A"/></object></scene>)"));
    EXPECT_TRUE(h.engine().lastSceneRead().ok());
}

// The template is still made when one of its fields is bad; the caller learns of the issue from
// the result it passed in.
TEST_F(SceneFiles, ATemplateInstantiatedWithAResultReturnsItsIssues) {
    engine::ReadResult read("ui/entry.prefab");
    SceneObject* made = engine::SceneReader::instantiateText(
        "<object name=\"E\">\n  <Recorder colour=\"red\"/>\n</object>", nullptr, "ui/entry.prefab", read);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(read.issues,
              (std::vector<engine::ReadIssue>{
                  {"ui/entry.prefab", 2, "unknown field 'colour' of Recorder", engine::log::Level::Error}}));
    engine::ReadResult none("ui/none.prefab");
    EXPECT_EQ(engine::SceneReader::instantiateText("<scene/>", nullptr, "ui/none.prefab", none), nullptr);
    ASSERT_EQ(none.issues.size(), 1u);
    // This issue has no line, and its formatted text then goes straight from the file name to the
    // message, without a number between.
    EXPECT_EQ(engine::formatIssue(none.issues[0]),
              "ui/none.prefab: a template must hold one <object> element");
}

TEST_F(SceneFiles, SceneFilesAreFoundInTheContentFolderWithoutRegardToCase) {
    auto dir = std::filesystem::path(h.dataDir()) / "content" / "scenes";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the scene is looked up.
    std::ofstream(dir / "Pano360.scene.xml") << R"(<scene name="Pano360"><object name="Pano"/></scene>)";
    engine::Scenes::setFolder(dir.string());
    engine::Scenes::load("pano360");
    h.frames(1);
    // The request was in lower case; the active name is spelt as in the file.
    EXPECT_EQ(engine::Scenes::activeName(), "Pano360");
    EXPECT_NE(h.find("Pano"), nullptr);
}

// Both copies come from the same text and so carry the same ids. Each reference must lead to the
// Icon of its own copy, not to the first one made.
TEST_F(SceneFiles, TemplatesInstantiateIndependentSubtrees) {
    h.loadSceneText(R"(<scene name="S"><object name="Parent"/></scene>)");
    const std::string prefab = R"(<prefab><object name="Picto" id="root">
        <Recorder label="P" other="#icon"/><object name="Icon" id="icon"/></object></prefab>)";
    auto* parent = h.find("Parent");
    SceneObject* one = engine::SceneReader::instantiateText(prefab, parent, "picto.prefab");
    SceneObject* two = engine::SceneReader::instantiateText(prefab, parent, "picto.prefab");
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(parent->children().size(), 2u);
    EXPECT_EQ(one->getComponent<Recorder>()->other.get(), one->find("Icon"));
    EXPECT_EQ(two->getComponent<Recorder>()->other.get(), two->find("Icon"));
    // Renaming one Icon must not be felt in the other copy, which is still found under the old
    // name.
    one->find("Icon")->name = "Changed";
    EXPECT_NE(two->find("Icon"), nullptr);
}

// A file nested far past the limit (each object on a line of its own, so the
// object at level n sits on line n + 1).
std::string nestedObjects(const std::string& open, const std::string& close, int levels) {
    std::string text = open + "\n";
    for (int i = 0; i < levels; ++i) text += "<object name=\"L" + std::to_string(i + 1) + "\">\n";
    for (int i = 0; i < levels; ++i) text += "</object>";
    return text + close;
}

// Follows first children only, which is enough for the single chains built by nestedObjects. It
// loops instead of recursing, so depth costs no stack, and it returns 0 for a null root.
int deepestLevel(SceneObject* root) {
    int level = 0;
    for (SceneObject* o = root; o; o = o->children().empty() ? nullptr : o->children().front().get()) ++level;
    return level;
}

// The first object past the limit is dropped with all that it contains, so the many levels below
// it add no further lines to the log.
TEST_F(SceneFiles, ObjectsNestedPastTheLimitAreLeftOutWithOneLine) {
    ASSERT_TRUE(h.loadSceneText(nestedObjects("<scene name=\"Deep\">", "</scene>", 200000)));
    EXPECT_EQ(h.countLogged("nest more than"), 1);
    // Level n sits on line n + 1 and the first level left out is the limit + 1, hence line limit +
    // 2.
    EXPECT_TRUE(
        h.logged("Deep:" + std::to_string(engine::kMaxNestingDepth + 2) + ": objects nest more than"));
    EXPECT_EQ(deepestLevel(h.find("L1")), engine::kMaxNestingDepth);
}

TEST_F(SceneFiles, TemplatesCountTheLevelsOfTheObjectTheyGoUnder) {
    h.loadSceneText(R"(<scene name="S"><object name="Top"/></scene>)");
    SceneObject* parent = h.find("Top");
    // Top is level 1, so the chain ends at the limit - 3 and leaves room for exactly three more
    // levels.
    for (int level = 2; level <= engine::kMaxNestingDepth - 3; ++level)
        parent = SceneObject::create("C", parent);
    const std::string prefab = nestedObjects("<prefab>", "</prefab>", 10);
    SceneObject* made = engine::SceneReader::instantiateText(prefab, parent, "deep.prefab");
    ASSERT_NE(made, nullptr);
    // Of the ten levels only L1 to L3 fit. The top lies at limit - 2 and the height is 3, and one
    // is subtracted because the top counts in both.
    EXPECT_EQ(made->depth() + made->height() - 1, engine::kMaxNestingDepth);
    EXPECT_EQ(h.countLogged("deep.prefab:5: objects nest more than"), 1);

    // A tree whose top would already lie past the limit is not made at all.
    for (int level = parent->depth(); level < engine::kMaxNestingDepth; ++level)
        parent = SceneObject::create("C", parent);
    EXPECT_EQ(engine::SceneReader::instantiateText(prefab, parent, "deep.prefab"), nullptr);
    EXPECT_TRUE(parent->children().empty());
}

TEST_F(SceneFiles, CodeCannotNestObjectsPastTheLimitEither) {
    SceneObject* top = SceneObject::create("Top");
    SceneObject* leaf = top;
    for (int level = 2; level <= engine::kMaxNestingDepth; ++level) leaf = SceneObject::create("C", leaf);
    // The object is still created, only without a parent, so the pointer can be used on the next
    // line.
    SceneObject* extra = SceneObject::create("Extra", leaf);
    EXPECT_EQ(extra->parent(), nullptr);
    EXPECT_TRUE(h.logged("engine: object 'Extra' not placed under"));

    SceneObject* pair = SceneObject::create("Pair");
    SceneObject::create("Child", pair);
    // The target lies one level above the limit, so Pair alone would fit, but its child would land
    // one past it. The height of the moved tree counts, and a refused move leaves Pair where it
    // was.
    pair->transform().setParent(&leaf->parent()->transform());
    EXPECT_EQ(pair->parent(), nullptr);
    EXPECT_TRUE(h.logged("engine: cannot parent 'Pair' under"));
    engine::destroyNow(top);  // destruction of a tree at the limit
    EXPECT_EQ(h.find("Top"), nullptr);
}

}  // namespace
