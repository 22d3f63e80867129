// Every text of the demo visit in the visitor's language: for FR, EN and DE
// the whole visit is walked as the guide shows it (the home screen and its
// choice of the visit, the map and its menu, every POI in every period with
// every picto opened, the quizzes answered right and wrong, every feedback
// text of the games, the side buttons, the exhibition, the recognition scene,
// the headset's menu and panorama) and, at the end of each screen, every
// panel of the scene is switched on. Each text with a word in it that is
// shown (active, enabled) must come from content chosen for that language
// (Kovra::translation): the failure names the content file and line of the
// text that is shown instead, or of the scene line that writes it as it
// stands. A label that shows a text in one language and none in another
// lacks that translation: the failure names the file and line of the text
// the other languages show.
#include "app/app.h"

#include "content/content_text.h"
#include "content/content_texts.h"
#include "content/translation_check.h"
#include "core/content_files.h"
#include "core/custom_scene_manager.h"
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/tag_manager.h"
#include "core/xml_refresher.h"
#include "games/game_manager.h"
#include "games/quizz_manager.h"
#include "map/map_controller.h"
#include "map/map_manager.h"
#include "map/geoloc_manager.h"
#include "media/on_click_functions.h"
#include "panorama/input_manager.h"
#include "panorama/molette_manager.h"
#include "panorama/mouse_look.h"
#include "panorama/picto.h"
#include "panorama/picto_audio.h"
#include "panorama/picto_links.h"
#include "panorama/picto_manager.h"
#include "panorama/picto_poi.h"
#include "platform/assets/assets.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/headless/harness.h"
#include "platform/ui/text.h"
#include "platform/xr/xr.h"

#include "content_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::testing::Harness;
using Kovra::translation::chosenFor;
using Kovra::translation::hasWords;

const std::vector<std::string> kLanguages{"FR", "EN", "DE"};

// ---------------------------------------------------------------- texts

std::string conditionsOf(const engine::Origin& o) {
    if (o.conditions.empty()) return "no condition";
    std::string s;
    for (const std::string& c : o.conditions) s += (s.empty() ? "tags \"" : "\", \"") + c;
    return s + "\"";
}

// What one label shows, and the verdict for the visit's language ("" when it
// is fine).
struct Shown {
    std::string text;
    std::string place;  // where the text comes from, for the messages
    std::string problem;
};

// A place in the content folder as its authors name it ("scenes/Pano360.scene.xml:12").
std::string placeOf(const engine::Origin& o) {
    std::string place = o.place();
    const std::string folder = vestige::testing::demoContentDir() + "/";
    if (place.starts_with(folder)) place.erase(0, folder.size());
    return place;
}

Shown judge(const std::string& text, const engine::Origin* origin, const std::string& langue,
            const Kovra::translation::ContentTexts& index) {
    Shown s{text, "", ""};
    if (origin && origin->known()) {
        s.place = placeOf(*origin);
        if (chosenFor(*origin, langue)) return s;
        if (origin->conditions.empty() && origin->file.find("scenes/") != std::string::npos)
            s.problem = s.place + " writes it as it stands, not from content in " + langue;
        else
            s.problem = s.place + " gives it with " + conditionsOf(*origin) + ", none for " + langue;
        return s;
    }
    // Written by code: the content text it shows, if there is one.
    const std::vector<engine::Origin>* candidates = index.find(text);
    if (!candidates) {
        s.place = "code";
        s.problem = "written by code, and no content file holds it";
        return s;
    }
    s.place = placeOf(candidates->front());
    for (const engine::Origin& o : *candidates)
        if (chosenFor(o, langue)) {
            s.place = placeOf(o);
            return s;
        }
    s.problem = s.place + " gives it with " + conditionsOf(candidates->front()) + ", none for " + langue;
    return s;
}

// ---------------------------------------------------------------- the walk

// What every screen of one language's walk shows: step name -> label -> text.
using Screens = std::map<std::string, std::map<std::string, Shown>>;

class Walk {
public:
    Walk(const std::string& langue, const Kovra::translation::ContentTexts& index)
        : langue_(langue), index_(index) {}

    Screens run() {
        engine::xr::XR::reset();
        h_ = vestige::testing::demoHarness();
        visit();
        h_.reset();
        engine::Assets::unloadEverything();
        engine::xr::XR::reset();
        return std::move(screens_);
    }

private:
    void visit() {
        // The home screen opens in French, the guide's first language; the
        // visitor's flag changes it where it stands.
        ASSERT_TRUE(h_->loadScene("SCENE_ACCUEIL"));
        h_->frames(3);
        ASSERT_TRUE(h_->tap("Canvas/Accueil/Langues/" + langue_));
        h_->frames(30);
        snapshot("home, the choice of the visit");
        revealAll("home");
        ASSERT_TRUE(h_->tap("Canvas/ChoixMode/Ludique"));
        h_->frames(3);
        ASSERT_EQ(h_->engine().activeSceneName(), "SCENE_PLAN");
        snapshot("map");
        revealAll("map");

        for (int poi = 1; poi <= 5; ++poi) visitPoi(poi);

        load(7);
        snapshot("exhibition");
        revealAll("exhibition");

        ASSERT_TRUE(h_->loadScene("SCENE_RECONNAISSANCE"));
        h_->frames(3);
        snapshot("recognition");
        revealAll("recognition");

        ASSERT_TRUE(h_->loadScene("VR menu"));
        h_->frames(3);
        snapshot("headset menu");
        Data360Manager::POInum = 2;
        ASSERT_TRUE(h_->loadScene("SCENE_360_VR"));
        h_->frames(5);
        snapshot("headset panorama");
        revealAll("headset panorama");
    }

    void load(int poi) {
        CustomSceneManager* flow = CustomSceneManager::instance.get();
        ASSERT_TRUE(flow);
        flow->loadScene(poi);
        h_->frames(6);
    }

    // The panorama of `poi` at `period`, as the dial leaves it.
    void enter(int poi, int period) {
        load(poi);
        if (period > 1) {
            // As the dial does: the tag, then every XML-bound object rebuilt.
            Kovra::TagManager::instance->AddTag("epoque", "epoque" + std::to_string(period));
            if (Kovra::XMLRefresher* r = Kovra::XMLRefresher::instance.get())
                for (const auto& x : r->xmlToRefresh)
                    if (Kovra::TAGObject* object = x.get()) object->Refresh();
            h_->frames(3);
        }
    }

    void visitPoi(int poi) {
        load(poi);
        ASSERT_EQ(h_->engine().activeSceneName(), "Pano360");
        const std::string where = "POI " + std::to_string(poi);
        snapshot(where);
        const int periods = Data360Manager::instance ? Data360Manager::instance->epoqueCount : 1;
        for (int period = 1; period <= periods; ++period) {
            const std::string step = where + " period " + std::to_string(period);
            enter(poi, period);
            snapshot(step);
            // Each picto on a panorama of its own, so that no panel another
            // picto left open stands in the way.
            const std::size_t count = Kovra::PictoManager::pictos.size();
            for (std::size_t k = 0; k < count; ++k) {
                if (k > 0) enter(poi, period);
                if (k < Kovra::PictoManager::pictos.size())
                    openPicto(Kovra::PictoManager::pictos[k].get(),
                              step + ", picto " + std::to_string(k + 1));
            }
        }
        // The panorama's own buttons: the siege sequence, the game of the POI.
        for (const char* button : {"Canvas/Siege", "Canvas/Games/GameButton"}) {
            enter(poi, 1);
            if (h_->tap(button)) h_->frames(30);
            snapshot(where + ", " + button);
            feedbackTexts(where + ", " + button);
            openLabels(where + ", " + button);
        }
        revealAll(where);
    }

    void openPicto(Kovra::Picto* picto, const std::string& step) {
        // The ways to other scenes are walked as scenes of their own.
        if (!picto || dynamic_cast<Kovra::PictoPOI*>(picto) || dynamic_cast<Kovra::PictoSiege*>(picto) ||
            dynamic_cast<Kovra::PictoVuforia*>(picto))
            return;
        const std::string at = step + " " + picto->object().name;
        const bool commentary = dynamic_cast<Kovra::PictoAudio*>(picto) != nullptr;
        LegacyPlayer::currentPlayingMedia.reset();
        tapObject(picto->object());
        h_->frames(30);
        snapshot(at);
        answerQuiz(at);
        feedbackTexts(at);
        openLabels(at);
        // The commentary's reading panel and its slideshow, page by page.
        int pages = 0;
        if (commentary)
            for (const char* button : {"Canvas/AudioPanel/Texte", "Canvas/AudioPanel/Diapo",
                                       "Canvas/Diaporama/Next", "Canvas/Diaporama/Next"}) {
                if (h_->tap(button)) h_->frames(30);
                snapshot(at + ", " + button + " " + std::to_string(++pages));
            }
    }

    // A tap as the event system gives it: to every tap handler of the object
    // (a picto and the legacy player beside it), wherever it is on screen.
    static void tapObject(engine::SceneObject& o) {
        std::vector<engine::TapHandler*> handlers;
        for (const auto& c : o.components())
            if (auto* h = dynamic_cast<engine::TapHandler*>(c.get())) handlers.push_back(h);
        for (engine::TapHandler* h : handlers) {
            engine::PointerEvent tap;
            h->onTap(tap);
        }
    }

    // A quiz that a picto opened: a wrong answer, then the right one.
    void answerQuiz(const std::string& at) {
        const std::shared_ptr<Media> media = LegacyPlayer::currentPlayingMedia;
        QuizzManager* quiz = QuizzManager::Instance();
        if (!media || media->quizz.empty() || !quiz) return;
        const Quizz q = media->quizz.front();
        const int right = q.correctAnswer;
        if (q.quizzType == Quizz::Type::PHOTO) {
            quiz->CheckAnswer(right == 0 ? 1 : 0);
            snapshot(at + ", a wrong answer");
            quiz->CheckAnswer(right);
            snapshot(at + ", the right answer");
        } else if (q.quizzType == Quizz::Type::TEXTE) {
            quiz->userAnswer = right == 1 ? 2 : 1;
            quiz->CheckTextAnswer();
            snapshot(at + ", a wrong answer");
            quiz->userAnswer = right;
            quiz->CheckTextAnswer();
            snapshot(at + ", the right answer");
        }
        h_->frames(30);
    }

    // Every feedback text of the game document open now.
    void feedbackTexts(const std::string& at) {
        GameManager* games = GameManager::instance.get();
        if (!games || !games->gameXml || games->gameXml == lastGame_) return;
        lastGame_ = games->gameXml;
        std::set<std::string> names;
        for (const Kovra::XElement& e : games->gameXml.elements()) {
            std::string name = e.name();
            if (name == "consigne" || name == "id" || name == "groupe" || !names.insert(name).second)
                continue;
            games->showFeedback(name);
            h_->frames(1);
            snapshot(at + ", feedback " + name);
        }
    }

    // The labels an image picto placed on its picture, each opened.
    void openLabels(const std::string& at) {
        int k = 0;
        for (PictoCartel* label : engine::SceneObject::findObjectsOfType<PictoCartel>()) {
            tapObject(label->object());
            h_->frames(2);
            snapshot(at + ", label " + std::to_string(++k));
        }
    }

    // Every object of the scene switched on: what the panels hold shows.
    void revealAll(const std::string& where) {
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<engine::SceneObject*> pending = h_->engine().roots();
            while (!pending.empty()) {
                engine::SceneObject* o = pending.back();
                pending.pop_back();
                if (!o->activeSelf()) o->setActive(true);
                for (const auto& c : o->children()) pending.push_back(c.get());
            }
            h_->frames(3);  // the XML-bound texts of the panels now shown
        }
        snapshot(where + ", every panel");
    }

    void snapshot(const std::string& step) {
        auto& shown = screens_[step];
        std::map<std::string, int> seen;
        auto add = [&](const engine::SceneObject& o, const std::string& text, const engine::Origin* origin) {
            if (Kovra::translation::withoutMarkup(text).find_first_not_of(" \t\r\n") == std::string::npos)
                return;
            std::string path = o.path();
            if (const int n = seen[path]++; n > 0) path += " #" + std::to_string(n + 1);
            // Texts without a word ("11. Jh.", "0.00") are the same in every
            // language, but they count as shown for the comparison of languages.
            shown[path] = hasWords(text) ? judge(text, origin, langue_, index_) : Shown{text, "", ""};
        };
        for (engine::Text* t : engine::SceneObject::findObjectsOfType<engine::Text>())
            if (t->isActiveAndEnabled()) add(t->object(), t->text, t->textOrigin());
        for (engine::RichText* t : engine::SceneObject::findObjectsOfType<engine::RichText>())
            if (t->isActiveAndEnabled()) add(t->object(), t->text, t->textOrigin());
    }

    std::string langue_;
    const Kovra::translation::ContentTexts& index_;
    std::unique_ptr<Harness> h_;
    Screens screens_;
    Kovra::XElement lastGame_;
};

TEST(Translation, EveryTextOfTheDemoVisitIsInTheVisitorsLanguage) {
    vestige::registerAllTypes();
    engine::Settings::set("content_dir", vestige::testing::demoContentDir());
    const Kovra::translation::ContentTexts index(vestige::testing::demoContentDir());

    std::map<std::string, Screens> walks;
    for (const std::string& langue : kLanguages) {
        walks[langue] = Walk(langue, index).run();
        ASSERT_FALSE(HasFatalFailure()) << "the " << langue << " visit stopped";
        ASSERT_FALSE(walks[langue].empty());
    }

    // One line per label and problem, with the first screen that shows it.
    struct Seen {
        std::string first;
        int screens = 0;
    };
    std::map<std::string, Seen> problems;
    auto note = [&](const std::string& problem, const std::string& step) {
        Seen& seen = problems[problem];
        if (seen.screens++ == 0) seen.first = step;
    };
    for (const std::string& langue : kLanguages)
        for (const auto& [step, labels] : walks[langue])
            for (const auto& [path, s] : labels) {
                if (!s.problem.empty())
                    note(langue + ": " + path + " shows \"" + s.text + "\": " + s.problem, step);
                // The same label in the other languages.
                if (!hasWords(s.text)) continue;
                for (const std::string& other : kLanguages)
                    if (other != langue && !walks[other][step].count(path))
                        note(other + ": " + path + " shows nothing where " + langue + " shows \"" + s.text +
                                 "\" (" + s.place + "): no " + other + " translation",
                             step);
            }
    std::ostringstream report;
    for (const auto& [problem, seen] : problems)
        report << "\n  " << problem << " (" << seen.screens << (seen.screens == 1 ? " screen" : " screens")
               << ", first: " << seen.first << ")";
    EXPECT_TRUE(problems.empty()) << problems.size()
                                  << " text(s) not in the visitor's language:" << report.str();
}

}  // namespace
