/*
 * Lists a content folder, reads its XML files once, then compares what they say with each other
 * and with the listing. Scene files and templates go through the scene reader, other XML files
 * through the content reader; the roots, texts and POI folders found stay in one Checker. The
 * later steps use that state: the plan is matched with the POI folders, and each match leads on to
 * its periods, face archive and picto list. Findings gather in one report, which runCheck prints
 * and turns into an exit code. So the order in run() is fixed: listing, reading, cross-checks.
 */
#include "tools/check.h"

#include "app/app.h"
#include "content/content_texts.h"
#include "content/translation_check.h"
#include "core/content_files.h"
#include "core/xml_element.h"
#include "media/video_player_manager.h"
#include "panorama/switch360.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/assets.h"
#include "platform/assets/object_template.h"
#include "platform/assets/texture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/settings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

namespace vestige::tools {

namespace {

namespace fs = std::filesystem;
using engine::log::Level;
using Kovra::XElement;

// The messages in checkFaces spell out "six faces" and "face 1 to 6" as plain words, so a change
// of this number has to be made there too.
constexpr int kFacesPerPeriod = 6;
constexpr const char* kPlan = "plan.xml";
// An archive name as archive() takes it: the file may stand in the folder under this bare name or
// with ".zip" after it.
constexpr const char* kTemplates = "pictoprefabs";
// The attributes a picto element is placed by: numbers, "." decimals.
constexpr const char* kPictoNumbers[] = {"theta", "phi", "r", "x", "y", "z"};
// The visit's languages: every text the visitor sees is given in each.
const std::vector<std::string> kLanguages{"FR", "EN", "DE"};

// Joins with ", " and adds no separator before the first item: {"EN", "DE"} gives "EN, DE", and an
// empty list gives an empty string.
std::string listed(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& i : items) s += (s.empty() ? "" : ", ") + i;
    return s;
}

// The whole string must be used up and fit an int: "12", "007" and "-3" pass; "", " 3", "+3", "3a"
// and "99999999999" do not. Callers trim beforehand where blanks are allowed, and rely on the
// range test to call std::stoi afterwards without it throwing.
bool isWholeNumber(std::string_view s) {
    int value = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && p == end && !s.empty();
}

// Uses the parser of the engine's own fields, so a number passes here exactly when a float field
// would take it; the value itself is dropped.
bool isNumber(std::string_view s) {
    float value = 0;
    return engine::fields::parse(s, value);
}

// The length is last - first + 1: for " ab " first is 1 and last is 2, which gives 2 characters. A
// string of blanks alone has no first character to keep and comes back empty.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The first child element of that name, or an empty element.
XElement child(const XElement& e, std::string_view name) {
    for (const XElement& c : e.elements())
        if (c.name() == name) return c;
    // The empty element tests false, which is how callers tell that there was no such child.
    return {};
}

// Splits the comma-separated "tags" attribute: "FR, EN,," gives FR and EN, since items are trimmed
// and empty ones dropped. A missing attribute gives an empty list, which checkPano counts as a
// label of its own.
std::vector<std::string> tagList(const XElement& e) {
    std::vector<std::string> out;
    const std::string tags = e.attribute("tags").value_or("");
    std::stringstream in(tags);
    std::string item;
    while (std::getline(in, item, ',')) {
        item = trimmed(item);
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// A finding at an element's file and line; an error unless said otherwise.
engine::ReadIssue issueAt(const XElement& e, std::string message, Level level = Level::Error) {
    return e.issue(std::move(message), level);
}

// Holds the state of one check. An object serves for a single run(): the lists only grow while it
// works, and the report is moved out at the end.
class Checker {
public:
    explicit Checker(std::string dir) : dir_(std::move(dir)) {}

    CheckReport run() {
        // Must come before the first read: the content reader and the archives are given names
        // relative to the content folder, without the folder itself.
        engine::Settings::set("content_dir", dir_);
        // The scene reader loads the assets that fields name, as a run does:
        // a missing picture, sound or template is its finding.
        engine::assets::install();
        // Fills files_, known_ and folders_. Every later question whether a file exists is
        // answered from these, not from the disk.
        listFiles();
        // A scene's objects are built (never live) in a world of their own.
        engine::Engine world;
        // Files that are neither templates nor XML, such as pictures, are not opened here; they
        // count in the number of files and can be found by name.
        for (const std::string& rel : files_) {
            if (isTemplateFile(rel))
                checkObjects(rel);
            else if (rel.ends_with(".xml"))
                readDocument(rel);
        }
        // Has to wait for the end of the loop: a scene text is compared with the content texts of
        // the whole folder, and those may stand in a file sorted after the scene.
        checkSceneTexts();
        // Fills poiFolders_, which the loop below reads; the other way round no panorama would be
        // checked.
        checkPlan();
        for (const auto& [id, folder] : poiFolders_) checkPano(id, folder);
        report_.files = files_.size();
        // What was opened and loaded for the check goes: a second check (of
        // the folder changed) reads the files anew.
        for (auto& [name, opened] : archives_)
            if (opened) opened->unload(true);
        archives_.clear();
        engine::Assets::unloadEverything();
        // report_ is a member, so it would be copied without the explicit move.
        return std::move(report_);
    }

private:
    // ---------------------------------------------------------------- files

    void listFiles() {
        std::error_code ec;
        // A missing folder leaves the lists empty and the run goes on, so checkPlan adds its own
        // error about plan.xml to this one.
        if (!fs::is_directory(dir_, ec)) {
            report_.found.add(engine::ReadIssue{"", 0, "no content folder '" + dir_ + "'", Level::Error});
            return;
        }
        for (auto it = fs::recursive_directory_iterator(dir_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // Kept with "/" on every platform, as in "POI1/Pano.xml", so that it can be compared
            // with the paths written in the content.
            const std::string rel = fs::relative(it->path(), dir_, ec).generic_string();
            if (it->is_regular_file(ec))
                files_.push_back(rel);
            else if (it->is_directory(ec))
                folders_.insert(rel);
        }
        // A directory is walked in no particular order; sorting makes the findings come out the
        // same way each time.
        std::sort(files_.begin(), files_.end());
        known_.insert(files_.begin(), files_.end());
    }

    // Compares the spelling exactly, case included: "poi1/Pano.xml" does not match
    // "POI1/Pano.xml", even on a disk that would open either.
    bool exists(const std::string& rel) const { return known_.count(rel) > 0; }
    bool folderExists(const std::string& rel) const { return folders_.count(rel) > 0; }

    // A scene counts only under scenes/, a .prefab file anywhere. A ".scene.xml" file elsewhere is
    // read as an ordinary content document.
    static bool isTemplateFile(const std::string& rel) {
        return (rel.starts_with("scenes/") && rel.ends_with(".scene.xml")) || rel.ends_with(".prefab");
    }

    // Null for a file that is missing or did not parse, and also for scene files and templates,
    // whose roots are not kept. Callers return quietly on null where the reason has already been
    // reported.
    const XElement* document(const std::string& rel) const {
        auto it = roots_.find(rel);
        return it == roots_.end() ? nullptr : &it->second;
    }

    // Every content XML file through the content reader: it must parse.
    void readDocument(const std::string& rel) {
        // Takes the relative name; the folder comes from the content_dir setting made in run().
        Kovra::ContentRead read = Kovra::readContentFile(rel);
        // A file the guide cannot read at all is an error here, whatever
        // level the run gives it.
        if (!read.document)
            for (engine::ReadIssue& issue : read.result.issues) issue.level = Level::Error;
        // Appended after the levels were raised above, since the report takes the issues as they
        // are at this moment.
        report_.found.append(read.result);
        if (XElement root = XElement::root(read.document)) {
            // An animator's "path" names an object of the scene, not a file.
            if (!rel.ends_with(".animator.xml")) checkPaths(root);
            if (Kovra::translation::ContentTexts::holdsContentTexts(rel)) {
                texts_.add(root);
                checkLanguages(root);
            }
            roots_.emplace(rel, root);
        }
    }

    // Every "path" attribute names a content file; every <Video> a video
    // with its subtitles in each language.
    void checkPaths(const XElement& e) {
        // An empty path is let through here; checkPano reports it for the Picto element, where a
        // path is required.
        if (auto path = e.attribute("path"); path && !path->empty() && !exists(*path))
            report_.found.add(issueAt(e, "'" + *path + "' is named here but is not in the content folder"));
        // Only a <Video> without child elements holds a video's name as its text; one with
        // children is just walked through like other elements.
        if (e.name() == "Video" && e.elements().empty()) checkVideo(e);
        for (const XElement& c : e.elements()) checkPaths(c);
    }

    // A missing video ends the check of that element, so its subtitles are not reported on top.
    // Missing subtitles give one warning for the languages together: without EN and DE it says
    // "EN, DE" and shows the path of the EN file as the pattern to follow.
    void checkVideo(const XElement& e) {
        const std::string name = trimmed(e.value());
        if (name.empty()) return;
        const std::string video = VideoPlayerManager::videoPath(name);
        if (!exists(video)) {
            report_.found.add(issueAt(e, "the video '" + video + "' is not in the content folder"));
            return;
        }
        std::vector<std::string> missing;
        for (const std::string& l : kLanguages)
            if (!exists(VideoPlayerManager::subtitlePath(name, l))) missing.push_back(l);
        if (!missing.empty())
            report_.found.add(issueAt(e,
                                      "the video '" + video + "' has no subtitles in " + listed(missing) +
                                          " (" + VideoPlayerManager::subtitlePath(name, missing.front()) +
                                          ")",
                                      Level::Warning));
    }

    // ---------------------------------------------------------------- scenes

    // A scene file or a template through the scene reader, and the
    // EventSystem a scene with buttons needs.
    void checkObjects(const std::string& rel) {
        // The bytes are read once and handed to both readers, so the line numbers of the second
        // reading belong to the same text the scene reader judged.
        std::ifstream in(fs::path(dir_) / rel, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        engine::ReadResult read(rel);
        if (!engine::SceneReader::check(text.str(), rel, read)) {
            report_.found.append(read);
            return;
        }
        report_.found.append(read);
        // The reader accepted the text: the same document, read again for
        // its element lines.
        Kovra::ContentRead doc = Kovra::parseContentText(text.str(), rel);
        const XElement root = XElement::root(doc.document);
        if (!root) return;
        // Done for templates as well as scenes, and only for text the scene reader accepted. The
        // EventSystem test below is for scenes alone.
        collectSceneTexts(root);
        if (!rel.ends_with(".scene.xml")) return;
        // The finding is placed at the first control in document order, so a scene with many
        // buttons gets one error, not one for each.
        const XElement control = firstControl(root);
        if (control && !firstElement(root, "EventSystem"))
            report_.found.add(issueAt(
                control, "this scene has buttons but no EventSystem: taps on them are lost", Level::Error));
    }

    // Texts with words written in a scene or template as they stand show in
    // every language alike, unless code replaces them with a content text.
    void collectSceneTexts(const XElement& e) {
        if (auto text = e.attribute("text"); text && Kovra::translation::hasWords(*text))
            sceneTexts_.push_back(e);
        for (const XElement& c : e.elements()) collectSceneTexts(c);
    }

    // A scene text that also exists among the content texts is taken as a placeholder for it and
    // passes; the others get a warning at their own element.
    void checkSceneTexts() {
        for (const XElement& e : sceneTexts_) {
            const std::string text = e.attribute("text").value_or("");
            if (!texts_.find(text))
                report_.found.add(issueAt(e,
                                          "the text '" + text +
                                              "' is written here as it stands: it shows the same in every "
                                              "language; give it from content in " +
                                              listed(kLanguages),
                                          Level::Warning));
        }
    }

    // ---------------------------------------------------------------- languages

    void checkLanguages(const XElement& root) {
        // missingTranslations decides what is incomplete; the message lists the missing languages
        // and names the first of them as the example reader.
        for (const Kovra::translation::MissingTranslation& m :
             Kovra::translation::missingTranslations(root, kLanguages))
            report_.found.add(issueAt(m.text,
                                      "the text <" + m.text.name() + "> is given in " + listed(m.given) +
                                          " but not in " + listed(m.missing) + ": a visitor reading in " +
                                          m.missing.front() + " sees none",
                                      Level::Warning));
    }

    // The first button, toggle, slider or other control the event system serves
    // (a type registered as a Selectable), as the guide looks for when it loads.
    static XElement firstControl(const XElement& e) {
        // Looked up on the first call and kept for the life of the process, so the component types
        // must be registered before any check runs. Without the type no control is ever found.
        static const engine::TypeInfo* const selectable = engine::Registry::find("Selectable");
        // Depth first, in document order: an element is tested before its children, and its
        // children before its next sibling. The element passed in is not tested itself.
        for (const XElement& c : e.elements()) {
            const engine::TypeInfo* type = engine::Registry::find(c.name());
            if (type && selectable && type->isA(selectable)) return c;
            if (XElement found = firstControl(c)) return found;
        }
        return {};
    }

    // Same walk as firstControl, by element name: the element passed in is not a candidate, and an
    // empty element means none was found.
    static XElement firstElement(const XElement& e, std::string_view name) {
        for (const XElement& c : e.elements()) {
            if (c.name() == name) return c;
            if (XElement found = firstElement(c, name)) return found;
        }
        return {};
    }

    // ---------------------------------------------------------------- plan and POIs

    void checkPlan() {
        // No return here: the folder loop below still runs, and with no POI listed it warns about
        // each POI folder.
        if (!exists(kPlan)) {
            report_.found.add(
                engine::ReadIssue{kPlan, 0, "the site has no plan.xml: the map shows no POI", Level::Error});
        }
        // Numbers of the POIs in the plan. Within this method the name hides the function listed()
        // above.
        std::set<int> listed;
        if (const XElement* plan = document(kPlan)) {
            for (const XElement& poi : plan->elements()) {
                if (poi.name() != "poi") continue;
                const std::string id = poi.attribute("id").value_or("");
                // Tested before the id, so that a POI with a bad coordinate and a bad id gets both
                // findings in one run.
                for (const char* coordinate : {"x", "y"}) {
                    const std::string v = poi.attribute(coordinate).value_or("");
                    if (!isNumber(v))
                        report_.found.add(issueAt(poi, "the POI's " + std::string(coordinate) + " '" + v +
                                                           "' is not a number (degrees, \".\" decimals)"));
                }
                if (!isWholeNumber(id)) {
                    report_.found.add(issueAt(poi, "the POI's id '" + id + "' is not a whole number"));
                    continue;
                }
                // Cannot throw: isWholeNumber has just accepted the same text as an int.
                const int n = std::stoi(id);
                // Recorded before the onMap test, so that a folder belonging to a POI off the map
                // is not reported below as unreachable.
                listed.insert(n);
                // A POI off the map (the exhibition) has no panorama of its own.
                if (poi.attribute("onMap").value_or("true") == "false") continue;
                // Uses the id as written, while the maps use its number: id "01" asks for the
                // folder "POI01" and is stored as 1.
                const std::string folder = "POI" + id;
                if (!exists(folder + "/Pano.xml")) {
                    report_.found.add(
                        issueAt(poi, "POI " + id + " has no folder " + folder + " with its Pano.xml"));
                    continue;
                }
                // emplace keeps the first entry, so a number listed twice in the plan has its
                // panorama checked once.
                poiFolders_.emplace(n, folder);
            }
        }
        for (const std::string& folder : folders_) {
            // Subfolders drop out here as well: "POI1/image" leaves "1/image" after the prefix,
            // which is not a whole number. The prefix test comes first, so substr(3) stays within
            // the string.
            if (!folder.starts_with("POI") || !isWholeNumber(std::string_view(folder).substr(3))) continue;
            const int n = std::stoi(folder.substr(3));
            if (!listed.count(n))
                report_.found.add(
                    engine::ReadIssue{folder + (exists(folder + "/Pano.xml") ? "/Pano.xml" : ""), 0,
                                      "the folder " + folder + " has no POI " + std::to_string(n) +
                                          " in plan.xml: no visitor reaches it",
                                      Level::Warning});
        }
    }

    // Works through one panorama; a bad north angle or picto list does not stop it, but without a
    // usable archive number there are no faces to look at.
    void checkPano(int id, const std::string& folder) {
        const std::string rel = folder + "/Pano.xml";
        const XElement* pano = document(rel);
        if (!pano) return;  // it did not parse, already said
        // The periods: as many as the labels of one language (or of none).
        std::map<std::string, int> labels;
        // Counts the epoque elements per language. Two periods written as six elements, one per
        // language, give FR 2, EN 2, DE 2; two elements tagged "FR,EN,DE" give the same. Both mean
        // two periods.
        for (const XElement& e : pano->elements()) {
            if (e.name() != "epoque") continue;
            const std::vector<std::string> tags = tagList(e);
            if (tags.empty()) ++labels[""];
            for (const std::string& t : tags) ++labels[t];
        }
        // Starts at 1, so a POI without any epoque still needs one full set of faces. The largest
        // count is taken, not the sum, because the languages describe the same periods.
        int periods = 1;
        for (const auto& [language, count] : labels) periods = std::max(periods, count);

        if (XElement north = child(*pano, "angleToNorth"); north && !isNumber(trimmed(north.value())))
            report_.found.add(
                issueAt(north, "angleToNorth '" + north.value() + "' is not a number (degrees)"));

        // A path that names no existing file is passed over here: checkPaths has already reported
        // it while Pano.xml was read.
        if (XElement picto = child(*pano, "Picto")) {
            const std::string list = picto.attribute("path").value_or("");
            if (list.empty())
                report_.found.add(issueAt(picto, "the Picto element names no path"));
            else if (exists(list))
                checkPictos(list);
        }

        const XElement bundle = child(*pano, "assetbundle");
        if (!bundle) {
            report_.found.add(engine::ReadIssue{
                rel, 0,
                "POI " + std::to_string(id) + " names no face archive (<assetbundle>): its sky is black",
                Level::Error});
            return;
        }
        const std::string n = trimmed(bundle.value());
        if (!isWholeNumber(n)) {
            report_.found.add(issueAt(bundle, "assetbundle '" + bundle.value() + "' is not a whole number"));
            return;
        }
        // The archive is chosen by the number in the element, not by the POI's id, so several POIs
        // may share one.
        checkFaces(bundle, "poi_" + n, periods);
    }

    // An archive of the content folder, opened once; null when it is missing
    // or damaged (with a finding at `where`).
    engine::AssetArchive* archive(const std::string& name, const XElement& where) {
        // A null kept from a failed opening is returned too, so an archive that is missing is
        // reported once, at the first element that asked for it, however many pictos need it.
        if (auto it = archives_.find(name); it != archives_.end()) return it->second.get();
        std::shared_ptr<engine::AssetArchive> opened;
        if (exists(name) || exists(name + ".zip")) opened = engine::AssetArchive::openFromContent(name);
        if (!opened)
            report_.found.add(
                issueAt(where, exists(name) || exists(name + ".zip")
                                   ? "the archive '" + name + "' is damaged (not a readable zip file)"
                                   : "the archive '" + name + "' is not in the content folder"));
        // The pointer belongs to archives_ and holds until run() clears that map at the end.
        return archives_.emplace(name, opened).first->second.get();
    }

    void checkFaces(const XElement& where, const std::string& name, int periods) {
        engine::AssetArchive* faces = archive(name, where);
        if (!faces) return;
        // Pairs of period and face found in the archive.
        std::set<std::pair<int, int>> present;
        for (const std::string& entry : faces->entryNames()) {
            // Entries that do not hold a picture are skipped without a finding.
            if (!faces->contains(entry, typeid(engine::Texture))) continue;
            // Drops folder and extension, so "POI1_2_3.jpg" is judged as "POI1_2_3". The name is
            // tested first because periodOf and faceOf are meant for face names.
            const std::string stem = fs::path(entry).stem().string();
            if (Kovra::Switch360::isFaceName(stem))
                present.emplace(Kovra::Switch360::periodOf(stem), Kovra::Switch360::faceOf(stem));
            else
                report_.found.add(issueAt(where,
                                          "the face '" + entry + "' of '" + name +
                                              "' is not named <POI>_<period>_<face 1 to 6>: it is left out",
                                          Level::Warning));
        }
        // One finding per incomplete period. With two periods and faces 1, 2 and 4 present in the
        // second, it reads "lacks face 3, 5, 6 of period 2". Periods in the archive beyond the
        // count are not reported.
        for (int p = 1; p <= periods; ++p) {
            std::string missing;
            for (int f = 1; f <= kFacesPerPeriod; ++f)
                if (!present.count({p, f})) missing += (missing.empty() ? "" : ", ") + std::to_string(f);
            if (!missing.empty())
                report_.found.add(issueAt(where, "the face archive '" + name + "' lacks face " + missing +
                                                     " of period " + std::to_string(p) +
                                                     " (six faces per period, " + std::to_string(periods) +
                                                     (periods == 1 ? " period" : " periods") + ")"));
        }
    }

    // ---------------------------------------------------------------- pictos

    void checkPictos(const std::string& rel) {
        // Several panoramas can name the same list; only the first one has it checked, so its
        // findings appear once.
        if (!checkedLists_.insert(rel).second) return;
        const XElement* list = document(rel);
        if (!list) return;
        checkPictoGroup(*list);
    }

    // A groupe can hold further groups and is only a container; any other element is taken as a
    // picto, whatever its name.
    void checkPictoGroup(const XElement& group) {
        for (const XElement& e : group.elements()) {
            if (e.name() == "groupe") {
                checkPictoGroup(e);
                continue;
            }
            checkPicto(e);
        }
    }

    // The element's name picks the template: <Image> needs "pictoImage". Without the archive only
    // that test is left out, and the numbers are still checked. An absent attribute is accepted.
    void checkPicto(const XElement& e) {
        if (engine::AssetArchive* templates = archive(kTemplates, e)) {
            const std::string name = "picto" + e.name();
            if (!templates->contains(name, typeid(engine::ObjectTemplate)))
                report_.found.add(issueAt(e, std::string(kTemplates) + " has no template '" + name +
                                                 "' for the picto <" + e.name() + ">: it is not shown"));
        }
        for (const char* a : kPictoNumbers)
            if (auto v = e.attribute(a); v && !isNumber(*v))
                report_.found.add(issueAt(
                    e, "the picto's " + std::string(a) + " '" + *v + "' is not a number (\".\" decimals)"));
    }

    std::string dir_;
    std::vector<std::string> files_;
    // The same paths as files_, kept as a set for exists().
    std::set<std::string> known_;
    std::set<std::string> folders_;
    // Root elements by relative path, for the documents that the content reader could parse.
    std::map<std::string, XElement> roots_;
    // POI number to folder, only for POIs on the map whose Pano.xml exists.
    std::map<int, std::string> poiFolders_;
    // A null value marks an archive that could not be opened, which is why run() tests before
    // unloading.
    std::map<std::string, std::shared_ptr<engine::AssetArchive>> archives_;
    std::set<std::string> checkedLists_;
    Kovra::translation::ContentTexts texts_;
    std::vector<XElement> sceneTexts_;
    CheckReport report_;
};

}  // namespace

CheckReport checkContent(const std::string& dir) { return Checker(dir).run(); }

std::string formatFinding(const std::string& dir, const engine::ReadIssue& issue) {
    std::string place;
    if (!issue.file.empty()) {
        place = dir.empty() || dir == "." ? issue.file : (fs::path(dir) / issue.file).generic_string();
        if (issue.line > 0) place += ":" + std::to_string(issue.line);
        place += ": ";
    }
    return place + (issue.level == Level::Error ? "error: " : "warning: ") + issue.message;
}

// Types are registered before the check because the scene reader and firstControl look them up by
// name. Console logging is turned off and stays off after the return.
int runCheck(const std::string& dir, bool warningsAreErrors, std::ostream& out) {
    registerAllTypes();
    // The readers log nothing themselves; what the asset library says while
    // archives open would only repeat the findings.
    engine::log::setConsole(false);
    const CheckReport report = checkContent(dir);
    std::set<std::string> withFindings;
    for (const engine::ReadIssue& issue : report.found.issues) {
        // Issues below warning level are neither printed nor counted in the summary.
        if (issue.level < Level::Warning) continue;
        out << formatFinding(dir, issue) << "\n";
        // A set, so a file with several findings counts once.
        withFindings.insert(issue.file);
    }
    const std::size_t errors = report.errors();
    const std::size_t warnings = report.warnings();
    out << errors << (errors == 1 ? " error, " : " errors, ") << warnings
        << (warnings == 1 ? " warning" : " warnings") << " in " << withFindings.size() << " of "
        << report.files << " files\n";
    // Three warnings and no error give 0, or 1 when warnings count as errors. The condition before
    // the question mark is taken as a whole.
    return errors > 0 || (warningsAreErrors && warnings > 0) ? 1 : 0;
}

}  // namespace vestige::tools
