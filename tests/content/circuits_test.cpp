// The circuit catalogue kept in step with a list file, and the installer that
// copies a circuit's media names into the POI catalogue.
#include "content/circuit_list_parser.h"
#include "content/circuit_parser.h"
#include "core/media_record.h"

#include "content_fixture.h"

namespace {

// Runs two content readers on small XML files written into a temporary content folder and checks
// what they leave in shared catalogues. The list tests hand CircuitListParser a three-record
// ListData through its static reference, parse, and compare the records flattened to strings by
// summary(). The installer tests put a two-POI catalogue into Data360Manager::POIData, let a
// CircuitParser component run for two frames and read the pictos back. Both catalogues are reached
// through static members, so each SetUp assigns its own after the base SetUp has reset the
// run-wide values. Captured log lines serve as the second thing to check.
std::vector<std::string> summary(const std::vector<Circuit>& list) {
    std::vector<std::string> out;
    for (const Circuit& c : list)
        out.push_back(std::to_string(c.id) + " " + c.name + " v" + std::to_string(c.version) + " " +
                      c.preview + " " + c.file + " " + c.lang + " " + c.langcode +
                      (c.isDownloaded ? " downloaded" : ""));
    return out;
}

}  // namespace

class CircuitList : public ContentScene {
protected:
    void SetUp() override {
        ContentScene::SetUp();
        catalogue = std::make_shared<ListData>();
        // The three records cover the merge cases: one whose id and version come back unchanged,
        // one that comes back with a newer version, and one (9) that the list file below does not
        // name. All are marked downloaded, so a record that loses the mark must have been built
        // afresh.
        catalogue->CircuitList = {
            Circuit(1, "Visite", 3, "fr.png", "fr.zip", "Français", true, "FR"),
            Circuit(2, "Tour", 1, "uk.png", "uk.zip", "English", true, "UK"),
            Circuit(9, "Ancien", 1, "", "", "", true, "FR"),
        };
        // The parser's reference and the fixture's pointer share one ListData, so the tests see a
        // parse through catalogue without fetching it again. This has to come after
        // ContentScene::SetUp, whose reset would otherwise undo it.
        CircuitListParser::myListData = engine::AssetRef<ListData>(catalogue);
    }
    std::shared_ptr<ListData> catalogue;
};

TEST_F(CircuitList, MergesByIdAndVersionCarryingMissingAttributesOver) {
    // Circuit 1 has a new name, preview and file but still version 3, so none of the three may
    // reach the stored record. The note element is no circuit: its id 7 must neither create a
    // record nor become a carried-over value. Circuit 9 is not listed and drops out of the
    // catalogue.
    write("circuits.xml", R"xml(<circuits>
        <circuit id="1" name="Visite (nouveau nom)" version="3" preview="x.png" file="x.zip" langue="Français"/>
        <circuit id="2" name="Tour" version="2" preview="uk2.png" file="uk2.zip" langue="English"/>
        <note id="7"/>
        <circuit id="3" name="Rundgang" version="1" langue="Deutsch"/>
        <circuit id="12"/>
    </circuits>)xml");
    ASSERT_TRUE(CircuitListParser::ParseXML("circuits.xml"));
    EXPECT_EQ(summary(catalogue->CircuitList),
              (std::vector<std::string>{
                  // same id and version: the record stays as it was, downloaded
                  "1 Visite v3 fr.png fr.zip Français FR downloaded",
                  // new version: a fresh record, not downloaded
                  "2 Tour v2 uk2.png uk2.zip English UK",
                  // preview and file carried over from the previous element
                  "3 Rundgang v1 uk2.png uk2.zip Deutsch DE",
                  // every attribute but id carried over; 12 names no language
                  "12 Rundgang v1 uk2.png uk2.zip Deutsch DE",
              }));
    // Four circuit elements were read, the unchanged circuit 1 among them; the note is not
    // counted.
    EXPECT_EQ(CircuitListParser::xmlCircuits.size(), 4u);
    // One line per attribute read: 6 + 6 + 4 + 1.
    EXPECT_EQ(linesContaining("in xml"), 17);
}

TEST_F(CircuitList, LanguageCodeFollowsTheCircuitNumber) {
    // No element has a langue attribute, so the codes can only follow from the ids. The shuffled
    // ids also show that the catalogue takes the order of the file: 4, 2, 1, 3 gives IT, UK, FR,
    // DE.
    write("circuits.xml", R"(<l><circuit id="4"/><circuit id="2"/><circuit id="1"/><circuit id="3"/></l>)");
    ASSERT_TRUE(CircuitListParser::ParseXML("circuits.xml"));
    std::vector<std::string> codes;
    for (const Circuit& c : catalogue->CircuitList) codes.push_back(c.langcode);
    EXPECT_EQ(codes, (std::vector<std::string>{"IT", "UK", "FR", "DE"}));
}

TEST_F(CircuitList, ReadingTheSameListTwiceGivesTheSameCatalogue) {
    write("circuits.xml",
          R"(<l><circuit id="1" name="Visite" version="3"/><circuit id="3" name="R" version="1"/></l>)");
    ASSERT_TRUE(CircuitListParser::ParseXML("circuits.xml"));
    const auto first = summary(catalogue->CircuitList);
    // On the second pass circuit 3, created by the first, is matched by id and version like any
    // stored record. Elements left over from the first pass would show up as more than two
    // records.
    ASSERT_TRUE(CircuitListParser::ParseXML("circuits.xml"));
    EXPECT_EQ(summary(catalogue->CircuitList), first);
    EXPECT_EQ(catalogue->CircuitList.size(), 2u);
}

TEST_F(CircuitList, BadInputLeavesTheCatalogueAsItWas) {
    const auto before = summary(catalogue->CircuitList);
    write("empty.xml", "");
    write("bad.xml", "<l><circuit id='1'></l>");
    // The four paths stand for a file that does not exist, a file without content, XML with an
    // unclosed circuit element and a path that climbs above the content folder. The capture is
    // cleared on each turn, so the single expected log line belongs to that path alone.
    for (const char* path : {"absent.xml", "empty.xml", "bad.xml", "../circuits.xml"}) {
        engine::log::clearCapture();
        EXPECT_FALSE(CircuitListParser::ParseXML(path)) << path;
        EXPECT_EQ(engine::log::captured().size(), 1u) << path;
        EXPECT_EQ(summary(catalogue->CircuitList), before) << path;
    }
    // Only the parser's reference is dropped; the fixture still holds the list. The file written
    // next is well-formed, which leaves the absent catalogue as the only reason for the failure.
    CircuitListParser::myListData.reset();
    write("ok.xml", "<l/>");
    engine::log::clearCapture();
    EXPECT_FALSE(CircuitListParser::ParseXML("ok.xml"));
    EXPECT_EQ(linesContaining("Le fichier asset 'ListData' doit être créé !"), 1);
}

TEST_F(CircuitList, NumberAttributesThatAreNotNumbersKeepThePreviousValue) {
    // In the second element 'deux' leaves the id at 2 and 'v6' leaves the version at 5, while the
    // name X is read normally. The result is two records with the same id and version: elements of
    // one file are not merged with each other.
    write("circuits.xml",
          R"(<l><circuit id="2" version="5"/><circuit id="deux" version="v6" name="X"/></l>)");
    ASSERT_TRUE(CircuitListParser::ParseXML("circuits.xml"));
    // Empty fields still get their separating blank in summary(). Two blanks after the id mean an
    // empty name, and four before the code mean that preview, file and language are empty.
    EXPECT_EQ(summary(catalogue->CircuitList), (std::vector<std::string>{"2  v5    UK", "2 X v5    UK"}));
    EXPECT_EQ(linesContaining("is not a number"), 2);
}

TEST_F(CircuitList, NumbersBetweenWhiteSpaceAreRead) {
    // White space around a number is ignored, so ' 2 ' reads as 2 and ' 5' as 5. Inside a number
    // it is not: '1 0' is refused rather than read as 1 or 10, and circuit 3 carries over version
    // 5.
    write("circuits.xml", R"(<l><circuit id=" 2 " version=" 5"/><circuit id="3" version="1 0"/></l>)");
    ASSERT_TRUE(CircuitListParser::ParseXML("circuits.xml"));
    EXPECT_EQ(summary(catalogue->CircuitList), (std::vector<std::string>{"2  v5    UK", "3  v5    DE"}));
    EXPECT_EQ(linesContaining("version '1 0' is not a number"), 1);
}

TEST_F(CircuitList, ANumberThatIsNotOneIsAnIssueAtItsLine) {
    write("circuits.xml", "<l>\n<circuit id=\"2\"/>\n\n<circuit id=\"deux\" version=\"v6\"/></l>");
    engine::ReadResult read;
    // This overload takes an already loaded document and hands its issues back in the ReadResult.
    // The overload taking a path, used in the tests above, writes them to the log instead.
    ASSERT_TRUE(CircuitListParser::ParseXML(Kovra::XMLfunctions::getXDocumentAtPath("circuits.xml"), read));
    using L = engine::log::Level;
    EXPECT_EQ(read.issues,
              (std::vector<engine::ReadIssue>{
                  {"circuits.xml", 4, "Circuit list: id 'deux' is not a number; the previous id is kept",
                   L::Warning},
                  {"circuits.xml", 4,
                   "Circuit list: version 'v6' is not a number; the previous version is kept", L::Warning}}));
    EXPECT_EQ(linesContaining("is not a number"), 0) << "returned, not logged";
}

TEST_F(CircuitList, FirstFrameWithoutTheBuiltInCatalogueSaysSo) {
    // This folder is never created, so the lookup of the built-in catalogue finds nothing. The
    // root has to be set and the reference dropped before the component sees its first frame.
    engine::Resources::setRoot((dir_ / "no-resources").string());
    CircuitListParser::myListData.reset();
    engine::SceneObject::create("Circuits")->addComponent<CircuitListParser>();
    frames(2);
    EXPECT_FALSE(CircuitListParser::myListData);
    EXPECT_EQ(linesContaining("Le fichier asset 'ListData' doit être créé !"), 1);
    // Two frames have run and the capture holds one line in all, so the complaint is not repeated
    // on each frame.
    EXPECT_EQ(engine::log::captured().size(), 1u);
    engine::Resources::setRoot("");
}

TEST_F(CircuitList, FirstFrameLoadsTheBuiltInCatalogueInFrench) {
    write("resources/DataBases/ListData.xml", R"(<ListData currentLanguage="DE">
        <Circuit id="1" name="Visite" version="3" preview="fr.png" file="circuit.xml" lang="Français"
                 isDownloaded="true" langcode="FR"/>
    </ListData>)");
    engine::Resources::setRoot((dir_ / "resources").string());
    CircuitListParser::myListData.reset();
    engine::SceneObject::create("Circuits")->addComponent<CircuitListParser>();
    frames(2);
    ASSERT_TRUE(CircuitListParser::myListData);
    // The file says DE, yet French is the current language after loading: the stored choice is
    // overridden at the start.
    EXPECT_EQ(CircuitListParser::myListData->currentLanguage, "FR");
    EXPECT_EQ(CircuitListParser::myListData->CircuitList.size(), 1u);
    engine::Resources::setRoot("");
}

// ------------------------------------------------------------ installer

class CircuitInstall : public ContentScene {
protected:
    void SetUp() override {
        ContentScene::SetUp();
        auto catalogue = std::make_shared<POICatalogue>();
        // Each POI gets one period with six pictos named old0 to old5 and no media. A name that
        // still starts with 'old' therefore marks a position the installer did not touch. Six
        // leaves one position spare after the three audio and two video entries of the first test.
        for (int p = 0; p < 2; ++p) {
            Epoque period;
            period.pictoTransforms.resize(6);
            for (int i = 0; i < 6; ++i) period.pictoTransforms[i].name = "old" + std::to_string(i);
            catalogue->POIList.push_back(POI(p + 1, nullptr, {period}));
        }
        Data360Manager::POIData = catalogue;
    }
    // The media file of each picto of a POI's first period ("-" for none).
    std::vector<std::string> files(int poi) const {
        // The argument counts from zero while the ids in the XML count from one: files(0) shows
        // what <poi id="1"> received.
        std::vector<std::string> out;
        for (const PictoOld& p : Data360Manager::POIData->POIList[poi].epoques[0].pictoTransforms)
            out.push_back(p.media ? p.media->mediaPath : "-");
        return out;
    }
    std::vector<std::string> names(int poi) const {
        std::vector<std::string> out;
        for (const PictoOld& p : Data360Manager::POIData->POIList[poi].epoques[0].pictoTransforms)
            out.push_back(p.name);
        return out;
    }
    // The circuit file and the catalogue must be in place before this call, since the component
    // does its work within these two frames. Each call adds another installer to the same engine.
    void run() {
        engine::SceneObject::create("Installer")->addComponent<CircuitParser>();
        frames(2);
    }
};

TEST_F(CircuitInstall, AudioFillsTheFirstPositionsAndVideosFollow) {
    // An audio entry goes to position id - 1, so ids 1 to 3 fill 0 to 2. Videos continue behind
    // the audio: id 1 lands at 3 and id 2 at 4, leaving old5. The image group is skipped, and the
    // second poi is ignored because it is not under map.
    write("circuit.xml", R"(<circuit>
      <map>
        <poi id="1">
          <media type="audio">
            <audio id="1" name="Accueil" filename="a1.mp3"/>
            <audio id="2" name="Porte" filename="a2.mp3"/>
            <audio id="3" name="Tour" filename="a3.mp3"/>
          </media>
          <media type="video">
            <video id="1" name="Siege" filename="v1.mp4"/>
            <video id="2" name="Pont" filename="v2.mp4"/>
          </media>
          <media type="image"><image id="1" name="ignored"/></media>
        </poi>
      </map>
      <other><poi id="2"><media type="audio"><audio id="1" name="no"/></media></poi></other>
    </circuit>)");
    run();
    EXPECT_EQ(names(0), (std::vector<std::string>{"Accueil", "Porte", "Tour", "Siege", "Pont", "old5"}));
    EXPECT_EQ(names(1), (std::vector<std::string>{"old0", "old1", "old2", "old3", "old4", "old5"}));
    EXPECT_EQ(files(0), (std::vector<std::string>{"a1.mp3", "a2.mp3", "a3.mp3", "v1.mp4", "v2.mp4", "-"}));
    EXPECT_EQ(files(1), (std::vector<std::string>(6, "-")));
    EXPECT_EQ(linesContaining("poimediaindex 2"), 1);
    EXPECT_EQ(linesContaining("poi index 0"), 3);
    EXPECT_EQ(linesContaining("value Porte"), 1);
}

TEST_F(CircuitInstall, TheFileGoesIntoThePictosOwnMediaRecordAndAMissingOneKeepsIt) {
    auto& pictos = Data360Manager::POIData->POIList[0].epoques[0].pictoTransforms;
    auto media = std::make_shared<Media>();
    media->mediaPath = "before.mp3";
    media->audioName = "commentaire";
    pictos[0].media = media;
    pictos[1].media = media;  // two pictos may share one record
    write("circuit.xml", R"(<c><map><poi id="1"><media type="audio">
        <a id="1" name="A1" filename="a1.mp3"/>
        <a id="2" name="A2"/>
    </media></poi></map></c>)");
    run();
    EXPECT_EQ(pictos[0].media.get(), media.get()) << "the record is filled, not replaced";
    EXPECT_EQ(media->mediaPath, "a1.mp3");
    EXPECT_EQ(media->audioName, "commentaire");
    EXPECT_EQ(pictos[1].name, "A2");
    // Both pictos point at one record, so writing an empty path for the entry without a filename
    // would also have wiped the file just given to the first picto.
    EXPECT_EQ(pictos[1].media->mediaPath, "a1.mp3") << "no filename: the record keeps its file";
}

TEST_F(CircuitInstall, VideosOfAPoiWithoutAudioStartAtTheFirstPosition) {
    // The single audio entry has id 4 and lands at index 3, so the id and not the order of
    // elements gives the position. The offset for videos belongs to one POI: the audio of the
    // first must not push V1 of the second away from index 0.
    write("circuit.xml", R"(<c><map>
        <poi id="1"><media type="audio"><a id="4" name="A4"/></media></poi>
        <poi id="2"><media type="video"><v id="1" name="V1"/><v id="2" name="V2"/></media></poi>
    </map></c>)");
    run();
    EXPECT_EQ(names(0)[3], "A4");
    EXPECT_EQ(names(1), (std::vector<std::string>{"V1", "V2", "old2", "old3", "old4", "old5"}));
}

TEST_F(CircuitInstall, PositionsOutsideTheCatalogueAndBadNumbersChangeNothing) {
    // With two POIs and six pictos, ids 3 and 7 lie one past the end and id 0 would give index -1.
    // These are dropped without the whole-number message, which appears only for 'un' and 'deux'.
    write("circuit.xml", R"(<c><map>
        <poi id="3"><media type="audio"><a id="1" name="X"/></media></poi>
        <poi id="0"><media type="audio"><a id="1" name="X"/></media></poi>
        <poi id="1"><media type="audio"><a id="7" name="X"/><a id="0" name="X"/><a id="un" name="X"/></media></poi>
        <poi id="deux"><media type="audio"><a id="1" name="X"/></media></poi>
    </map></c>)");
    run();
    EXPECT_EQ(names(0), (std::vector<std::string>{"old0", "old1", "old2", "old3", "old4", "old5"}));
    EXPECT_EQ(names(1), (std::vector<std::string>{"old0", "old1", "old2", "old3", "old4", "old5"}));
    EXPECT_EQ(linesContaining("needs a whole number"), 2);
}

TEST_F(CircuitInstall, ABadNumberIsAnIssueOfTheFileAtItsLine) {
    write("circuit.xml",
          "<c><map>\n<poi id=\"deux\"/>\n<poi id=\"1\"><media type=\"audio\">\n<a id=\"un\"/>"
          "</media></poi></map></c>");
    // The installer is created here rather than through run() because the test needs the component
    // itself to read lastRead.
    auto* installer = engine::SceneObject::create("Installer")->addComponent<CircuitParser>();
    frames(2);
    using L = engine::log::Level;
    EXPECT_EQ(
        installer->lastRead.issues,
        (std::vector<engine::ReadIssue>{
            {"circuit.xml", 2, "<poi> needs a whole number in 'id', got 'deux'; element skipped", L::Warning},
            {"circuit.xml", 4, "<a> needs a whole number in 'id', got 'un'; element skipped", L::Warning}}));
    // The installer both keeps its issues and logs them, each exactly once in the form formatIssue
    // gives.
    for (const engine::ReadIssue& issue : installer->lastRead.issues)
        EXPECT_EQ(linesContaining(engine::formatIssue(issue)), 1);
}

TEST_F(CircuitInstall, WithoutACatalogueOrAFileNothingIsInstalled) {
    run();  // no circuit.xml: one line from the reader
    EXPECT_EQ(linesContaining("circuit.xml"), 1);
    Data360Manager::POIData.reset();
    write("circuit.xml",
          R"(<c><map><poi id="1"><media type="audio"><a id="1" name="X"/></media></poi></map></c>)");
    run();
    // Without a catalogue the entry is still read and logged before the missing catalogue is
    // reported. The count of one also shows that the first installer, which found no file, does
    // not try again in later frames.
    EXPECT_EQ(linesContaining("value X"), 1);
    EXPECT_EQ(linesContaining("null"), 1);
}
