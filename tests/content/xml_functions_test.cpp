// Selection of content elements by tags, and reading of content files.
#include "content/xml_functions.h"

#include "platform/engine/limits.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Kovra::XElement;
using Kovra::XMLfunctions;

namespace {

// Values without their keys: "FR" is here but "langue" is not, which is why an element tagged
// `langue` fails the filter. Tags absent from this list, such as EN, guide, epoque2 or casque, are
// what the tests use for failing conditions.
const std::vector<std::string> kActive = {"FR", "ludique", "epoque1", "tablette"};

// The document pointer is a temporary that ends with this statement, so the returned element has
// to hold the document itself. The name "test.xml" is what the depth test later looks for in the
// log.
XElement parse(const std::string& text) {
    return XElement::root(XMLfunctions::parseDocument(text, "test.xml"));
}

// An element without an id appears as "?" instead of being dropped, so an unexpected element still
// makes a list comparison fail.
std::vector<std::string> ids(const std::vector<XElement>& elements) {
    std::vector<std::string> out;
    for (const auto& e : elements) out.push_back(e.attribute("id").value_or("?"));
    return out;
}

}  // namespace

TEST(ParseComma, SplitsOnBareCommaOnlyKeepingSpacesAndEmptyItems) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // The number of items is the number of commas plus one: ",," has two commas and gives three
    // empty items, and an empty text gives one empty item rather than an empty list. Content
    // written with a space after the comma therefore yields an item that starts with that space.
    const Case cases[] = {
        {"EN,FR", {"EN", "FR"}},
        {"FR, ludique", {"FR", " ludique"}},
        {"", {""}},
        {"FR,", {"FR", ""}},
        {",,", {"", "", ""}},
        {" FR ", {" FR "}},
        {"FR;EN", {"FR;EN"}},
    };
    for (const auto& c : cases) EXPECT_EQ(XMLfunctions::ParseComma(c.text), c.items) << "'" << c.text << "'";
}

TEST(TagFilter, ElementMatchesByAnyListedTagWithExactComparison) {
    struct Case {
        const char* element;
        bool taken;
    };
    const Case cases[] = {
        {"<e/>", true},               // no condition
        {"<e tags='EN,FR'/>", true},  // bare comma: second item is FR
        {"<e tags='EN'/>", false},
        {"<e tags='FR, ludique'/>", true},   // taken through FR
        {"<e tags='EN, ludique'/>", false},  // " ludique" is not "ludique"
        {"<e tags='fr'/>", false},           // case-sensitive
        {"<e tags='EN,ludique'/>", true},    // any-of
        {"<e tags=''/>", false},             // one empty item, no empty tag active
        {"<e tags='EN,'/>", false},
        {"<e tags='FR ,EN'/>", false},  // "FR " is not "FR"
        {"<e tags='langue'/>", false},  // keys are not tags
    };
    // Each element is parsed into its own document and compared with the same four active values,
    // so a case depends on nothing but its `tags` attribute.
    for (const auto& c : cases)
        EXPECT_EQ(XMLfunctions::Matches(parse(c.element), kActive), c.taken) << c.element;
}

TEST(TagFilter, EmptyTagsAttributeMatchesOnlyAnEmptyActiveTag) {
    const XElement e = parse("<e tags=''/>");
    EXPECT_FALSE(XMLfunctions::Matches(e, kActive));
    // The attribute splits into one empty item, and exact comparison finds it as soon as the
    // active list holds an empty string. A present but empty attribute is thus a condition, unlike
    // an absent one.
    EXPECT_TRUE(XMLfunctions::Matches(e, {"FR", ""}));
}

TEST(IsStringIncluded, EmptyActiveListAcceptsWithOneLogLineAndEmptyItemsNever) {
    engine::log::startCapture();
    // The log capture is shared by the whole process, so it is emptied here for the count of one
    // line below to cover this test alone.
    engine::log::clearCapture();
    // An empty active list lets EN through, where a filled list without EN would refuse it. Code
    // that passes no tags therefore gets elements under all conditions, plus a log line saying so.
    EXPECT_TRUE(XMLfunctions::IsStringIncluded({"EN"}, {}));
    EXPECT_EQ(engine::log::captured().size(), 1u);
    EXPECT_TRUE(engine::log::capturedContains("IsStringIncluded : la liste en sortie est null ou vide"));
    // Nothing to look for: no item can be found, not even in an empty list.
    EXPECT_FALSE(XMLfunctions::IsStringIncluded({}, {}));
    EXPECT_FALSE(XMLfunctions::IsStringIncluded({}, kActive));
    engine::log::stopCapture();
}

// The group's condition is tested before its children are looked at. Picto 3 carries FR, which is
// active, but its group needs guide, which is not, so neither 2 nor 3 is reached.
TEST(GetChildsElements, FailingGroupHidesAllItsChildrenEvenThoseWithoutTags) {
    const XElement root = parse(R"(<r>
        <Picto id="1"/>
        <groupe tags="guide"><Picto id="2"/><Picto id="3" tags="FR"/></groupe>
        <Picto id="4"/>
    </r>)");
    EXPECT_EQ(ids(XMLfunctions::GetChildsElements(root, "Picto", kActive)),
              (std::vector<std::string>{"1", "4"}));
    // The form without a name applies the same filter; it gives the same list here because the
    // elements outside groups are all Picto.
    EXPECT_EQ(ids(XMLfunctions::GetChildsElements(root, kActive)), (std::vector<std::string>{"1", "4"}));
}

TEST(GetChildsElements, GroupsFlattenInDocumentOrder) {
    const XElement root = parse(R"(<r>
        <Picto id="1"/>
        <groupe><Picto id="2"/><Picto id="3"/></groupe>
        <Picto id="4"/>
    </r>)");
    // Children of a group take the group's place in the order, so 2 and 3 come between 1 and 4
    // rather than after the direct children.
    EXPECT_EQ(ids(XMLfunctions::GetChildsElements(root, "Picto", kActive)),
              (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST(GetChildsElements, NestedGroupsCombineTheirConditions) {
    // A group inside a group requires both: that is how content says "and".
    const XElement root = parse(R"(<r>
        <groupe tags="FR">
            <Picto id="1"/>
            <groupe tags="guide"><Picto id="2"/></groupe>
            <groupe tags="ludique"><Picto id="3"/><groupe tags="epoque2,epoque1"><Picto id="4"/></groupe></groupe>
            <Picto id="5"/>
        </groupe>
        <groupe tags="EN"><groupe tags="ludique"><Picto id="6"/></groupe></groupe>
    </r>)");
    // Commas mean "or" and nesting means "and". Picto 4 needs FR, then ludique, then epoque2 or
    // epoque1, and passes through epoque1. Picto 6 sits under ludique, which is active, but the EN
    // group around it fails first. Picto 5 shows that the walk returns to the outer group after
    // the inner ones.
    EXPECT_EQ(ids(XMLfunctions::GetChildsElements(root, "Picto", kActive)),
              (std::vector<std::string>{"1", "3", "4", "5"}));
    EXPECT_EQ(ids(XMLfunctions::GetChildsElements(root, kActive)),
              (std::vector<std::string>{"1", "3", "4", "5"}));
}

// Groups are the one kind of element the search goes through. `inner` is left out because its
// parent is already a result, and `hidden` because Other is not a group; Picto 3 is found since
// its group passes through FR.
TEST(GetChildsElements, ByNameIgnoresOtherElementsAndDoesNotSearchInsideMatches) {
    const XElement root = parse(R"(<r>
        <Picto id="1"><Picto id="inner"/></Picto>
        <Other id="x"><Picto id="hidden"/></Other>
        <Picto id="2" tags="EN"/>
        <groupe tags="FR,EN"><Text id="t"/><Picto id="3"/></groupe>
    </r>)");
    EXPECT_EQ(ids(XMLfunctions::GetChildsElements(root, "Picto", kActive)),
              (std::vector<std::string>{"1", "3"}));
}

TEST(GetChildsElements, AllChildrenNeverReturnsGroupsButKeepsOtherKinds) {
    const XElement root = parse(R"(<r>
        text is not an element
        <Text id="a"/>
        <!-- a comment -->
        <groupe><assetbundle id="b"/><groupe tags="EN"><Text id="no"/></groupe><Text id="c" tags="tablette"/></groupe>
        <Text id="d" tags="casque"/>
    </r>)");
    // Text nodes and comments are skipped, and groups give way to their children. `no` falls with
    // its EN group, `c` passes by its own tablette, and `d` fails because casque is not active.
    EXPECT_EQ(ids(XMLfunctions::GetChildsElements(root, kActive)), (std::vector<std::string>{"a", "b", "c"}));
}

// This differs from GetChildsElements, which carries on after a group. Here the walk passes X 1
// (EN), enters the FR group, finds just a Y, and stops with nothing although X 2 has no condition.
// Content that needs a fallback after a matching group cannot rely on this method.
TEST(GetFirstChildElement, MatchingGroupEndsTheWalkEvenWithoutMatch) {
    const XElement root = parse(R"(<r>
        <X id="1" tags="EN"/>
        <groupe tags="FR"><Y/></groupe>
        <X id="2"/>
    </r>)");
    EXPECT_FALSE(XMLfunctions::GetFirstChildElement(root, "X", kActive));
}

TEST(GetFirstChildElement, SkipsNonMatchingElementsAndGroups) {
    struct Case {
        const char* xml;
        const char* expected;  // id, or "" for nothing
    };
    // A group whose condition fails is stepped over, so the first case reaches X 3. A group that
    // passes decides the result: in the fourth case its X needs EN, and the search ends empty
    // without trying X 2.
    const Case cases[] = {
        {"<r><X id='1' tags='EN'/><groupe tags='guide'><X id='2'/></groupe><X id='3'/></r>", "3"},
        {"<r><groupe><groupe tags='ludique'><X id='1'/></groupe></groupe><X id='2'/></r>", "1"},
        {"<r><Y id='0'/><X id='1'/><X id='2'/></r>", "1"},
        {"<r><groupe tags='FR'><X id='1' tags='EN'/></groupe><X id='2'/></r>", ""},
        {"<r/>", ""},
    };
    for (const auto& c : cases) {
        const XElement found = XMLfunctions::GetFirstChildElement(parse(c.xml), "X", kActive);
        // Nothing found becomes an empty string while a found element without an id becomes "?",
        // so the two outcomes cannot be confused.
        EXPECT_EQ(found ? found.attribute("id").value_or("?") : std::string(), c.expected) << c.xml;
    }
}

TEST(XElement, ValueIsAllTextBelowTheElementUntrimmed) {
    const XElement e = parse("<TextUI name='a'>  Bonjour <b>le</b> monde <![CDATA[[b]!]]>  </TextUI>");
    // Text from nested elements and CDATA is joined in document order, and the leading spaces
    // stay. The two spaces after the CDATA section are absent from the result: they form a piece
    // of text made of white space alone.
    EXPECT_EQ(e.value(), "  Bonjour le monde [b]!");
    EXPECT_EQ(e.attribute("name"), "a");
    // An absent attribute is nullopt, not an empty string; the tag filter depends on that
    // difference to tell "no condition" from `tags=''`.
    EXPECT_EQ(e.attribute("missing"), std::nullopt);
}

TEST(XElement, ElementsKeepTheirDocumentAlive) {
    std::vector<XElement> kept;
    {
        // Both `root` and the document pointer end with this block. The elements in `kept` must
        // share ownership of the document, or reading their text afterwards would touch freed
        // memory.
        const XElement root = parse("<r><Picto id='1'>texte</Picto></r>");
        kept = XMLfunctions::GetChildsElements(root, "Picto", kActive);
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].value(), "texte");
}

// Reading files from a content folder made for the test.
class ContentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's name, so two tests of this fixture do not share
        // files.
        dir_ = std::filesystem::temp_directory_path() /
               ("vestige_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an interrupted run would otherwise be read as part of the test.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "content" / "POI1");
        // The content folder is one level below `dir_`, which leaves room for files beside it that
        // a content path must not reach.
        engine::Settings::set("content_dir", (dir_ / "content").string());
        engine::log::startCapture();
        engine::log::clearCapture();
    }
    // Settings and log capture are global, so both are reset here; a later test would otherwise
    // still point at the folder removed on the last line.
    void TearDown() override {
        engine::log::stopCapture();
        engine::Settings::clear();
        std::filesystem::remove_all(dir_);
    }
    // `rel` starts at `dir_`, not at the content folder, and its parent folder must exist already.
    // Binary mode keeps bytes and line ends exactly as given, which the line numbers and encoding
    // tests need. The temporary stream closes at the end of the statement, so the file is complete
    // before it is read.
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(ContentFiles, ReadsAFileByContentRelativePathWithEitherSeparator) {
    write("content/POI1/Pano.xml", "<Pano name='Porte'/>");
    for (const char* path : {"POI1/Pano.xml", "POI1\\Pano.xml"}) {
        const auto doc = XMLfunctions::getXDocumentAtPath(path);
        ASSERT_TRUE(doc) << path;
        EXPECT_EQ(XElement::root(doc).attribute("name"), "Porte");
    }
    EXPECT_TRUE(engine::log::captured().empty());
}

// An element says where it stands: the file as content paths name it, its
// line, and the conditions it was chosen under, outermost first.
TEST_F(ContentFiles, ElementsKnowTheirFileLineAndConditions) {
    write("content/POI1/Pano.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Pano tags="tablette">
  <nom tags="FR">La porte</nom>
  <groupe tags="ludique">
    <groupe>
      <nom tags="EN,DE">The gate</nom>
    </groupe>
  </groupe>
  <epoque>1450</epoque>
</Pano>)");
    const XElement root = XElement::root(XMLfunctions::getXDocumentAtPath("POI1\\Pano.xml"));
    ASSERT_TRUE(root);
    const std::vector<std::string> english{"EN", "ludique", "tablette"};
    struct Case {
        XElement element;
        int line;
        std::vector<std::string> conditions;
    };
    // Conditions are the `tags` texts as written: "EN,DE" stays one entry instead of being split.
    // The inner group without tags adds no entry, which is why the third case has three conditions
    // and not four.
    const Case cases[] = {
        {root, 2, {"tablette"}},
        {XMLfunctions::GetFirstChildElement(root, "nom", kActive), 3, {"tablette", "FR"}},
        {XMLfunctions::GetChildsElements(root, "nom", english).back(), 6, {"tablette", "ludique", "EN,DE"}},
        {root.elements().back(), 9, {"tablette"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(c.element);
        const engine::Origin o = c.element.origin();
        // The path was given with a backslash, but the origin has the forward slash form, so one
        // file has one name in messages.
        EXPECT_EQ(o.file, "POI1/Pano.xml");
        EXPECT_EQ(o.line, c.line);
        EXPECT_EQ(o.conditions, c.conditions);
    }
    // Text parsed under a name keeps that name; an element of no document has no place.
    EXPECT_EQ(XElement::root(XMLfunctions::parseDocument("<a>\n<b/></a>", "picto x"))
                  .elements()[0]
                  .origin()
                  .place(),
              "picto x:2");
    EXPECT_FALSE(XElement().origin().known());
}

TEST_F(ContentFiles, MissingEmptyAndMalformedFilesGiveNothingWithOneClearLine) {
    write("content/empty.xml", "");
    write("content/bad.xml", "<r>\n  <a>\n  <b></a>\n</r>\n");
    struct Case {
        const char* path;
        const char* fragment;
    };
    const Case cases[] = {
        {"missing.xml", "missing.xml"},
        {"empty.xml", "empty.xml' is empty"},
        {"bad.xml", "line 3"},
        {"POI1", "POI1"},  // a folder is not a file
    };
    for (const auto& c : cases) {
        engine::log::clearCapture();
        EXPECT_FALSE(XMLfunctions::getXDocumentAtPath(c.path)) << c.path;
        // An assertion that stops the test, because the next check reads the first captured line.
        ASSERT_EQ(engine::log::captured().size(), 1u) << c.path;
        EXPECT_NE(engine::log::captured()[0].text.find(c.fragment), std::string::npos)
            << engine::log::captured()[0].text;
    }
    engine::log::clearCapture();
    XMLfunctions::getXDocumentAtPath("bad.xml");
    // The log gives the full path on disk, although the caller passed a path relative to the
    // content folder.
    EXPECT_TRUE(engine::log::capturedContains((dir_ / "content" / "bad.xml").string()));
}

// The reader returns its issues with the content path and the line; it logs
// nothing itself, and the logging form writes exactly the issues' texts.
TEST_F(ContentFiles, TheReaderReturnsEachIssueWithFileAndLine) {
    write("content/empty.xml", "");
    write("content/POI1/bad.xml", "<r>\n  <a>\n  <b></a>\n</r>\n");
    write("content/latin.xml", "<r>\n\n<a>ch\xE2teau</a></r>");
    std::string deep = "<r>\n";
    for (int i = 0; i < engine::kMaxNestingDepth + 2; ++i) deep += "<g>";
    write("content/deep.xml", deep);  // not closed: read as far as it goes
    write("content/nothing.xml", "<!-- no element -->");
    struct Case {
        const char* path;
        bool read;
        const char* file;
        int line;
        const char* message;  // the start of it
        engine::log::Level level;
    };
    using L = engine::log::Level;
    const Case cases[] = {
        {"missing.xml", false, "missing.xml", 0, "Cannot read content file '", L::Info},
        {"empty.xml", false, "empty.xml", 0, "Content file '", L::Info},
        {"POI1\\bad.xml", false, "POI1/bad.xml", 3, "Content file '", L::Error},
        {"nothing.xml", false, "nothing.xml", 1, "Content file '", L::Error},
        {"latin.xml", true, "latin.xml", 3, "Content file '", L::Warning},
        {"../secret.xml", false, "../secret.xml", 0, "Refused content path '../secret.xml'", L::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::log::clearCapture();
        const Kovra::ContentRead got = Kovra::readContentFile(c.path);
        EXPECT_EQ(got.document != nullptr, c.read);
        ASSERT_EQ(got.result.issues.size(), 1u) << got.result.text();
        const engine::ReadIssue& issue = got.result.issues[0];
        EXPECT_EQ(issue.file, c.file);
        EXPECT_EQ(issue.line, c.line);
        // Finding the text at position 0 makes this a "starts with" check, so the rest of the
        // message may change freely.
        EXPECT_EQ(issue.message.rfind(c.message, 0), 0u) << issue.message;
        EXPECT_EQ(issue.level, c.level);
        EXPECT_TRUE(engine::log::captured().empty());

        // The same path is read again through the logging form, whose single line must equal the
        // formatted issue that the reader returned silently.
        XMLfunctions::getXDocumentAtPath(c.path);
        ASSERT_EQ(engine::log::captured().size(), 1u);
        EXPECT_EQ(engine::log::captured()[0].text, engine::formatIssue(issue));
    }
    const Kovra::ContentRead cut = Kovra::readContentFile("deep.xml");
    EXPECT_FALSE(cut.document) << "an element left open does not parse";
    const Kovra::ContentRead text = Kovra::parseContentText("<a>\n<b>\n</a>", "picto x");
    ASSERT_EQ(text.result.issues.size(), 1u);
    EXPECT_EQ(engine::formatIssue(text.result.issues[0])
                  .rfind("picto x:3: Content file 'picto x' does not parse", 0),
              0u)
        << text.result.issues[0];
    EXPECT_TRUE(Kovra::readContentFile("POI1/../empty.xml").result.issues.size() == 1u);
}

TEST_F(ContentFiles, PathsLeavingTheContentFolderAreRefused) {
    // The file really exists beside the content folder, so a null result for it comes from the
    // refusal and not from a missing file.
    write("secret.xml", "<secret/>");
    write("content/ok.xml", "<ok/>");
    // Separators of both kinds count when climbing: "POI1/../../secret.xml" enters one folder and
    // leaves two, ending outside. Absolute paths, drive letters and the empty path are refused as
    // well.
    const char* refused[] = {
        "../secret.xml",
        "..\\secret.xml",
        "POI1/../../secret.xml",
        "POI1\\..\\..\\secret.xml",
        "..",
        "/etc/hostname",
        "\\etc\\hostname",
        "C:/secret.xml",
        "",
    };
    for (const char* path : refused) {
        engine::log::clearCapture();
        EXPECT_FALSE(XMLfunctions::getXDocumentAtPath(path)) << path;
        EXPECT_EQ(engine::log::captured().size(), 1u) << path;
    }
    // The capture is emptied for each path, so this looks at the line left by the last one, the
    // empty path.
    EXPECT_TRUE(engine::log::capturedContains("Refused content path"));
    // Names that merely contain dots are ordinary files.
    write("content/..ok.xml", "<ok/>");
    EXPECT_TRUE(XMLfunctions::getXDocumentAtPath("..ok.xml"));
    EXPECT_TRUE(XMLfunctions::getXDocumentAtPath("./ok.xml"));
}

namespace {

// A root, `groups` nested groups, and a Picto with a text at the bottom.
std::string nested(int groups) {
    std::string xml = "<r>";
    for (int i = 0; i < groups; ++i) xml += "<groupe>";
    xml += "<Picto id='deep'>fond</Picto>";
    for (int i = 0; i < groups; ++i) xml += "</groupe>";
    return xml + "</r>";
}

}  // namespace

TEST(ContentDepth, ElementsPastTheDepthLimitAreCutWithOneLine) {
    engine::log::startCapture();
    struct Case {
        int groups;
        bool kept;
    };
    // The root is at depth 1, so the Picto is at depth groups + 2.
    const Case cases[] = {
        {engine::kMaxNestingDepth - 2, true}, {engine::kMaxNestingDepth - 1, false}, {50000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        engine::log::clearCapture();
        const XElement root = parse(nested(c.groups));
        ASSERT_TRUE(root);
        EXPECT_EQ(ids(XMLfunctions::GetChildsElements(root, "Picto", kActive)),
                  c.kept ? std::vector<std::string>{"deep"} : std::vector<std::string>{});
        // When nothing is found, the attribute is read from an empty element, which must answer
        // nullopt rather than fail.
        EXPECT_EQ(XMLfunctions::GetFirstChildElement(root, "Picto", kActive).attribute("id"),
                  c.kept ? std::optional<std::string>("deep") : std::nullopt);
        // The cut removes the elements from the document, so their text is gone from the root's
        // value too.
        EXPECT_EQ(root.value(), c.kept ? "fond" : "");
        EXPECT_EQ(engine::log::captured().size(), c.kept ? 0u : 1u);
        if (!c.kept) {
            EXPECT_TRUE(engine::log::capturedContains("test.xml', line 1"));
        }
    }
    engine::log::stopCapture();
}

TEST(ContentDepth, WalksStopAtTheLimitOnDocumentsTheReaderDidNotCut) {
    // Built directly with the XML library: nothing cut, yet nothing recurses
    // past the limit.
    auto doc = std::make_shared<Kovra::ContentDocument>();
    const std::string xml = nested(50000);
    // Loading directly bypasses parseDocument and its cut, so all 50,000 groups are present and
    // the walks must apply the depth limit themselves.
    ASSERT_TRUE(doc->load_buffer(xml.data(), xml.size()));
    const XElement root = XElement::root(doc);
    EXPECT_TRUE(XMLfunctions::GetChildsElements(root, "Picto", kActive).empty());
    EXPECT_TRUE(XMLfunctions::GetChildsElements(root, kActive).empty());
    EXPECT_FALSE(XMLfunctions::GetFirstChildElement(root, "Picto", kActive));
    EXPECT_EQ(root.value(), "fond");  // text is gathered without recursion
}

TEST_F(ContentFiles, BytesThatAreNotUtf8GiveOneWarningWithTheFirstBadLine) {
    struct Case {
        const char* name;
        std::string text;
        int warnings;
    };
    const std::string body =
        "<textes>\n  <a>ok</a>\n  <TextUI>Entr\xE9"
        "e</TextUI>\n  <b>ch\xE2teau</b>\n</textes>\n";
    // The same bytes are fine when the file declares ISO-8859-1, so the check depends on the
    // declared encoding and treats a file without a declaration as UTF-8.
    const Case cases[] = {
        {"declared.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body, 1},
        {"undeclared.xml", "\n" + body, 1},
        {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + body, 0},
        {"utf8.xml",
         "\n<textes>\n  <TextUI>Entr\xC3\xA9"
         "e</TextUI>\n</textes>\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(std::string("content/") + c.name, c.text);
        engine::log::clearCapture();
        const auto doc = XMLfunctions::getXDocumentAtPath(c.name);
        ASSERT_TRUE(doc) << "the file is still read";
        ASSERT_EQ(engine::log::captured().size(), static_cast<std::size_t>(c.warnings));
        if (c.warnings) {
            EXPECT_TRUE(engine::log::capturedContains(c.name));
            EXPECT_TRUE(engine::log::capturedContains("line 4")) << engine::log::captured()[0].text;
        }
    }
    // The declared encoding is honoured: the Latin-1 letter reads as itself.
    const XElement latin1 = XElement::root(XMLfunctions::getXDocumentAtPath("latin1.xml"));
    // Values come out as UTF-8 whatever the file's encoding: the single byte E9 has become C3 A9.
    EXPECT_EQ(latin1.elements()[1].value(),
              "Entr\xC3\xA9"
              "e");
}

TEST(Utf8, FirstInvalidLine) {
    struct Case {
        std::string text;
        int line;
    };
    // The result is 0 for valid text, the empty one included, and otherwise the line counted from
    // 1. The second case has valid sequences of one to four bytes.
    const Case cases[] = {
        {"", 0},
        {"abc\n\xC3\xA9\n\xE2\x82\xAC\n\xF0\x9F\x98\x80", 0},
        {"a\nb\xE9", 2},
        {"\xC0\xAF", 1},          // over-long "/"
        {"\n\xED\xA0\x80", 2},    // surrogate
        {"\xC3", 1},              // cut short
        {"\xF4\x90\x80\x80", 1},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(Kovra::firstInvalidUtf8Line(c.text), c.line);
}
