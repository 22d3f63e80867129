// `vestige check` on the demo site and on a broken copy of it: the demo is
// clean (no error, no warning, even with --werror); the copy holds one fault
// of each kind the checker knows, each in a file of its own or far from the
// others, and every fault must come out once, at its file and line, and
// nothing else.
#include "tools/check.h"

#include "platform/assets/asset_archive.h"
#include "platform/assets/assets.h"
#include "platform/engine/settings.h"

#include "demo_content.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vestige::testing::readFile;
using vestige::testing::TempDir;
using vestige::testing::writeFile;

// Carries one run of the checker to the assertions: `check` fills it and each test reads it.
// `lines` keeps the order of printing, so `lines.back()` is the summary and whatever stands before
// it is a finding.
struct Checked {
    int code = 0;
    std::vector<std::string> lines;  // every line printed, the summary last
};

// Runs the checker in this process with its output caught in a string, then cuts that into lines.
// A newline at the very end gives no extra empty entry, so a run that prints only its summary
// yields exactly one line.
Checked check(const std::string& dir, bool werror) {
    std::ostringstream out;
    Checked run;
    run.code = vestige::tools::runCheck(dir, werror, out);
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    // Settings are shared by the whole process, and one test calls `check` twice; clearing here
    // keeps what one run left in them from reaching the next.
    engine::Settings::clear();
    return run;
}

// Used for failure messages, so that a failed expectation shows the whole output of the run.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// With `werror` on, a single warning would also change the exit code. The one line allowed is the
// summary; its text after "of " is left open, so the demo may grow without touching this test.
TEST(ContentCheck, DemoSiteIsCleanEvenWithWarningsAsErrors) {
    const Checked run = check(vestige::testing::demoContentDir(), true);
    EXPECT_EQ(run.code, 0) << joined(run.lines);
    ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
    EXPECT_TRUE(run.lines[0].starts_with("0 errors, 0 warnings in 0 of ")) << run.lines[0];
}

// One fault: in `file`, the first `from` becomes `to`; the finding must name
// `file` at the line where `at` stands in the changed file (`to` when empty;
// no line when `noLine`) and hold `says`.
struct Fault {
    // The last three parameters have defaults, so a plain error found at its `to` text needs only
    // five strings. An entry that sets `warning_` must fill `at_` first, with `{}` when `to`
    // already marks the line.
    Fault(std::string kind_, std::string file_, std::string from_, std::string to_, std::string says_,
          std::string at_ = {}, bool warning_ = false, bool noLine_ = false)
        : kind(std::move(kind_)),
          file(std::move(file_)),
          from(std::move(from_)),
          to(std::move(to_)),
          says(std::move(says_)),
          at(std::move(at_)),
          warning(warning_),
          noLine(noLine_) {}
    std::string kind;
    std::string file;
    // Empty means that no text is edited: the fault then comes from `breakFiles`.
    std::string from;
    std::string to;
    std::string says;
    std::string at;
    // Picks the word looked for in the finding, and is counted for the totals expected in the
    // summary.
    bool warning;
    bool noLine;
};

// Edits are applied in this order, and several entries share a file, so a later `from` must still
// be found after the earlier edits. An entry whose `to` is empty needs `at` or `noLine`: removing
// `<EventSystem/>` leaves nothing to look for, so that entry points at the first `<Button`
// instead.
const std::vector<Fault> kFaults = {
    {"XML that does not parse", "POI1/Maquette.xml", "</Objet>", "</Objte>", "does not parse"},
    {"POI of plan.xml without its folder", "plan.xml", "</plan>",
     "<poi id=\"8\" x=\"45.78\" y=\"3.08\"><nom tags=\"FR,EN,DE\">Le puits</nom></poi>\n</plan>",
     "POI 8 has no folder POI8", "<poi id=\"8\""},
    {"POI coordinate that is no number", "plan.xml", "x=\"45.77930\"", "x=\"45,77930\"",
     "the POI's x '45,77930' is not a number"},
    {"missing face of a period", "POI3/Pano.xml", "", "", "the face archive 'poi_3' lacks face 4 of period 2",
     "<assetbundle>"},
    {"missing face archive", "POI4/Pano.xml", "<assetbundle>4<", "<assetbundle>44<",
     "the archive 'poi_44' is not in the content folder"},
    {"angle that is no number", "POI1/Pano.xml", "<angleToNorth>35.5", "<angleToNorth>35;5",
     "angleToNorth '35;5' is not a number"},
    {"picto without a template", "POI1/pictos.xml", "<Vuforia theta", "<Vuforio theta",
     "pictoprefabs has no template 'pictoVuforio'"},
    {"picto angle that is no number", "POI2/pictos.xml", "theta=\"10\"", "theta=\"1O\"",
     "the picto's theta '1O' is not a number"},
    {"file named by a path", "POI2/pictos.xml", "path=\"POI2/jeu.xml\"", "path=\"POI2/jeux.xml\"",
     "'POI2/jeux.xml' is named here but is not in the content folder"},
    {"unknown component type", "scenes/SCENE_RECONNAISSANCE.scene.xml", "<CanvasGroup alpha",
     "<CanvasGrup alpha", "unknown component type 'CanvasGrup'"},
    {"unknown field", "scenes/SCENE_RECONNAISSANCE.scene.xml", "renderMode=\"overlay\"",
     "rendreMode=\"overlay\"", "unknown field 'rendreMode' of Canvas"},
    {"argument of the wrong kind", "scenes/SCENE_RECONNAISSANCE.scene.xml",
     "method=\"CustomSceneManager.loadScene\" arg=\"-1\"",
     "method=\"CustomSceneManager.loadScene\" arg=\"back\"", "argument 'back' of"},
    {"unknown operation", "scenes/SCENE_PLAN.scene.xml", "method=\"SceneObject.SetActive\"",
     "method=\"SceneObject.SetActiv\"", "unknown operation 'SceneObject.SetActiv'"},
    {"unknown id", "scenes/SCENE_EXPOSITION.scene.xml", "target=\"#flow\"", "target=\"#flaw\"",
     "unknown id '#flaw'"},
    {"scene with buttons and no EventSystem", "scenes/SCENE_ACCUEIL.scene.xml", "<EventSystem/>", "",
     "this scene has buttons but no EventSystem", "<Button"},
    {"missing picture", "scenes/Pano360.scene.xml", "", "",
     "cannot load asset 'content:jeux/mistakes_scene.png'", "content:jeux/mistakes_scene.png"},
    {"missing sound", "scenes/SCENE_PLAN.scene.xml", "", "", "cannot load asset 'content:ui/poi_chime.wav'",
     "content:ui/poi_chime.wav"},
    {"missing archive entry", "scenes/Pano360.scene.xml", "pictoprefabs/icons/slideshow.png",
     "pictoprefabs/icons/slideshaw.png", "cannot load asset 'archive:pictoprefabs/icons/slideshaw.png'"},
    {"text without one of its languages", "POI5/Pano.xml", "<nom tags=\"DE\">", "<nom tags=\"de\">",
     "the text <nom> is given in FR, EN but not in DE", "<nom tags=\"FR\">", true},
    {"scene text written as it stands",
     "scenes/SCENE_360_VR.scene.xml",
     "<Text text=\"\"",
     "<Text text=\"Bienvenue\"",
     "the text 'Bienvenue' is written here as it stands",
     {},
     true},
    {"missing video", "POI1/siege.xml", "<Video>siege1</Video>", "<Video>siege3</Video>",
     "the video 'video/siege3.mp4' is not in the content folder"},
    {"missing subtitles", "POI1/siege.xml", "", "", "the video 'video/siege2.mp4' has no subtitles in DE",
     "<Video>siege2</Video>", true},
    {"POI folder without its plan.xml entry", "POI9/Pano.xml", "", "",
     "the folder POI9 has no POI 9 in plan.xml", "", true, true},
};

// The faults that are no edit of a text: files taken away or added.
void breakFiles(const std::string& dir) {
    // Must run before the text edits: POI9 gets its Pano.xml from POI1, and a later copy would
    // carry the broken `angleToNorth` along and bring a second, unexpected finding.
    fs::remove(fs::path(dir) / "jeux/mistakes_scene.png");
    fs::remove(fs::path(dir) / "ui/poi_chime.wav");
    fs::remove(fs::path(dir) / "video/siege2_DE.srt");
    fs::create_directories(fs::path(dir) / "POI9");
    fs::copy_file(fs::path(dir) / "POI1/Pano.xml", fs::path(dir) / "POI9/Pano.xml");
    // The keep's archive without face 4 of its second period.
    const std::string archive = (fs::path(dir) / "poi_3").string();
    // The archive is rebuilt rather than edited: every entry but one is read into memory, then
    // written back under the same path.
    std::vector<engine::assets::ArchiveEntry> entries;
    {
        auto faces = engine::AssetArchive::open(archive);
        ASSERT_TRUE(faces);
        for (const std::string& name : faces->entryNames())
            if (name != "POI3_2_4.jpg") entries.push_back({name, faces->readEntry(name).value()});
        // The archive is unloaded before `writeArchive` replaces the file it was opened from.
        faces->unload(true);
    }
    ASSERT_TRUE(engine::assets::writeArchive(archive, entries));
}

int lineOf(const std::string& text, const std::string& what) {
    const std::size_t at = text.find(what);
    if (at == std::string::npos) return -1;
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

TEST(ContentCheck, EachFaultOfABrokenCopyIsFoundAtItsFileAndLine) {
    TempDir tmp;
    const std::string dir = tmp.file("site");
    // Works on a copy, so the demo that the other tests read stays as it is.
    fs::copy(vestige::testing::demoContentDir(), dir, fs::copy_options::recursive);
    breakFiles(dir);
    for (const Fault& f : kFaults) {
        if (f.from.empty()) continue;
        const std::string path = dir + "/" + f.file;
        std::string text = readFile(path);
        const std::size_t at = text.find(f.from);
        // Stops the test when the demo has changed under an entry; otherwise the fault would never
        // be planted and the failure would look like the checker's.
        ASSERT_NE(at, std::string::npos)
            << f.kind << ": the demo's " << f.file << " no longer holds " << f.from;
        text.replace(at, f.from.size(), f.to);
        writeFile(path, text);
    }

    // One run covers all faults together, after the last edit. The expected lines are worked out
    // below from the finished files, since an edit may add a line, as the new POI in plan.xml
    // does.
    const Checked run = check(dir, false);
    EXPECT_EQ(run.code, 1);
    // Holds the printed lines that some fault accounts for; the checks after the loop compare it
    // with the whole output.
    std::set<std::string> expected;
    for (const Fault& f : kFaults) {
        std::string place = dir + "/" + f.file;
        if (!f.noLine) {
            const int line = lineOf(readFile(dir + "/" + f.file), f.at.empty() ? f.to : f.at);
            ASSERT_GT(line, 0) << f.kind;
            place += ":" + std::to_string(line);
        }
        // With a line number the head ends like "plan.xml:12: error: "; with `noLine` it is
        // "POI9/Pano.xml: warning: ", with no number between.
        const std::string head = place + (f.warning ? ": warning: " : ": error: ");
        bool found = false;
        for (const std::string& l : run.lines)
            if (l.starts_with(head) && l.find(f.says) != std::string::npos) {
                // The search goes on after a match, so a fault reported in two different wordings
                // puts two lines in the set and the size check below fails.
                found = true;
                expected.insert(l);
            }
        EXPECT_TRUE(found) << f.kind << ": no \"" << head << "..." << f.says << "\" in\n"
                           << joined(run.lines);
    }
    // Nothing else: each fault once, and the summary.
    ASSERT_FALSE(run.lines.empty());
    std::vector<std::string> others;
    // The bound `i + 1` leaves out the summary.
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i)
        if (!expected.count(run.lines[i])) others.push_back(run.lines[i]);
    EXPECT_TRUE(others.empty()) << joined(others);
    // The 23 entries must match 23 different lines; one finding that served two faults would leave
    // the set short.
    EXPECT_EQ(expected.size(), kFaults.size()) << joined(run.lines);
    const auto warnings =
        std::count_if(kFaults.begin(), kFaults.end(), [](const Fault& f) { return f.warning; });
    // Four of the 23 entries are warnings, so the summary must begin "19 errors, 4 warnings in ".
    // The plural words are fixed here, while a count of one is printed as "1 warning", as the next
    // test shows.
    EXPECT_TRUE(
        run.lines.back().starts_with(std::to_string(kFaults.size() - static_cast<std::size_t>(warnings)) +
                                     " errors, " + std::to_string(warnings) + " warnings in "))
        << run.lines.back();
}

// A POI9 folder that plan.xml does not know is the only fault, and it is a warning, so the two
// runs over the same folder differ in nothing but the flag.
TEST(ContentCheck, WarningsFailOnlyWithWerror) {
    TempDir tmp;
    const std::string dir = tmp.file("site");
    fs::copy(vestige::testing::demoContentDir(), dir, fs::copy_options::recursive);
    fs::create_directories(fs::path(dir) / "POI9");
    fs::copy_file(fs::path(dir) / "POI1/Pano.xml", fs::path(dir) / "POI9/Pano.xml");
    const Checked lenient = check(dir, false);
    EXPECT_EQ(lenient.code, 0) << joined(lenient.lines);
    // One line for the finding and one for the summary.
    ASSERT_EQ(lenient.lines.size(), 2u) << joined(lenient.lines);
    EXPECT_TRUE(lenient.lines.back().starts_with("0 errors, 1 warning in 1 of ")) << lenient.lines.back();
    EXPECT_EQ(check(dir, true).code, 1);
}

// Nothing creates "nowhere" here. The exit code must be 1 even without `werror`, and the message
// is looked for anywhere in the first line, whatever is printed before it.
TEST(ContentCheck, AMissingFolderIsAnError) {
    TempDir tmp;
    const Checked run = check(tmp.file("nowhere"), false);
    EXPECT_EQ(run.code, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines[0].find("error: no content folder"), std::string::npos) << joined(run.lines);
}

}  // namespace
