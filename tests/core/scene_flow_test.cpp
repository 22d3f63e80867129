/*
 * Drives the scene changes of the application headless, from the home scene through the plan,
 * exposition and panorama scenes, and checks what is carried over, rebuilt or released on the way.
 * A call to loadScene with a POI number updates the tags immediately, while the scene itself is
 * replaced during a following frame, so the tests run frames before they look at the new scene.
 * The managers of the home scene outlive it and are reached through static instances. Much of the
 * state checked, such as the POI number, the panel flags and the archive list, is static too and
 * therefore not tied to a scene.
 */
#include "core_test_support.h"
#include "temp_dir.h"

#include "core/custom_scene_manager.h"
#include "core/legacy_player.h"
#include "core/scene_flow.h"
#include "core/scene_names.h"
#include "core/content_files.h"
#include "core/xml_placeholders.h"
#include "core/xml_refresher.h"
#include "platform/assets/assets.h"
#include "platform/engine/camera.h"
#include "platform/engine/registry.h"
#include "platform/engine/scenes.h"
#include "platform/engine/time.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using coretest::CoreTest;
using coretest::FakeStats;
using Kovra::TagManager;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// The long-lived objects of the home scene, as the demo site carries them.
const char* kHome = R"(<scene name="SCENE_ACCUEIL">
  <object name="Managers">
    <TagManager/><Data360Manager/><CustomSceneManager/><dontDestroyOnLoad/>
  </object>
  <object name="Camera"><Camera/></object>
</scene>)";

// One content folder for the whole program, removed when the program ends.
const vestige::testing::TempDir& contentFolder() {
    // Built on the first call and destroyed at program exit, which is what removes the folder;
    // tests must not keep files open in it beyond that.
    static const vestige::testing::TempDir dir;
    return dir;
}

// Writes the files that the tests rely on: a panorama description for POI 4 and a video file whose
// content does not matter. POI 5 gets no description on purpose, since a test needs a POI without
// one.
fs::path makeContentDir() {
    fs::path dir = contentFolder().path();
    fs::create_directories(dir / "POI4");
    std::ofstream(dir / "POI4" / "Pano.xml") << R"(<Pano name="Tour nord" epoques="2"/>)";
    fs::create_directories(dir / "video");
    std::ofstream(dir / "video" / "intro.mp4") << "not decoded headless";
    return dir;
}

// Starts each test in the home scene with its managers alive. Other scenes are registered as text
// under their names, so loading them needs no scene files.
class SceneFlow : public CoreTest {
protected:
    // Static because it supplies the argument of the base class constructor, at a point where the
    // fixture's own members do not exist yet.
    static engine::testing::Harness::Options options() {
        engine::testing::Harness::Options o;
        o.contentDir = contentDir().string();
        return o;
    }
    // The local static makes the files be written once, on the first call, however many tests use
    // the fixture.
    static const fs::path& contentDir() {
        static fs::path dir = makeContentDir();
        return dir;
    }

    // The sources have to be registered before the home scene is loaded by name. That load creates
    // the managers which scenes() and store() dereference without a null check, so neither may be
    // used earlier.
    SceneFlow() : CoreTest(options()) {
        engine::Scenes::addSource("SCENE_ACCUEIL", kHome);
        engine::Scenes::addSource("SCENE_PLAN", R"(<scene name="SCENE_PLAN">
          <object name="Camera"><Camera/></object>
          <object name="Title" tag="PoiName"><Text text="Plan"/></object>
        </scene>)");
        engine::Scenes::addSource(
            "Pano360", R"(<scene name="Pano360"><object name="Camera"><Camera/></object></scene>)");
        engine::Scenes::addSource("SCENE_EXPOSITION", R"(<scene name="SCENE_EXPOSITION"/>)");
        h().loadScene("SCENE_ACCUEIL");
        h().frames(1);
    }

    CustomSceneManager& scenes() { return *CustomSceneManager::instance; }
    // As a member it is built after the base class has made the engine and before the constructor
    // body loads the home scene, so the recorder is already there when the tag store starts and
    // catches its first record, "tablette".
    FakeStats stats;
};

}  // namespace

TEST_F(SceneFlow, LoadSceneOfAPanoramaPoi) {
    scenes().loadScene(3);
    EXPECT_EQ(Data360Manager::POInum, 3);
    EXPECT_EQ(store().GetTag("poinum"), "poi3");
    EXPECT_TRUE(store().ContainTag("poi3_visited"));
    EXPECT_EQ(store().GetTag("epoque"), "epoque1");
    // The records are made in the scene being left, before it is replaced.
    EXPECT_EQ(stats.records(), (Strings{"tablette", "poinum_poi3", "poi3_visited", "epoque_epoque1"}));
    // The tags have changed but the scene has not: the switch waits for the next frame.
    EXPECT_EQ(engine::Scenes::activeName(), "SCENE_ACCUEIL");
    h().frames(1);
    EXPECT_EQ(engine::Scenes::activeName(), "Pano360");

    // Moves to another period first, so that the second visit to POI 3 shows the period going back
    // to epoque1.
    store().AddTag("epoque", "epoque2");
    scenes().loadScene(3);
    h().frames(1);
    // Counted by hand because ContainTag would answer the same for one entry or two; a repeated
    // visit must not add a second one.
    int visited = 0;
    for (const auto& t : store().tags()) visited += t == "poi3_visited";
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(store().GetTag("epoque"), "epoque1");
}

TEST_F(SceneFlow, LoadSceneTargets) {
    struct Case {
        int poi;
        const char* scene;  // expected active scene after the frame
        const char* poinum;
        bool score;
    };
    // A run begins in SCENE_ACCUEIL, so for -2, -3, 8 and 0 the active name comes out as it was
    // before the call, and -1 and 7 end elsewhere. The number is recorded and marked as visited in
    // all six cases, and -3 is the one that asks for the score.
    const Case cases[] = {
        {-1, "SCENE_PLAN", "poi-1", false},    {7, "SCENE_EXPOSITION", "poi7", false},
        {-2, "SCENE_ACCUEIL", "poi-2", false}, {-3, "SCENE_ACCUEIL", "poi-3", true},
        {8, "SCENE_ACCUEIL", "poi8", false},   {0, "SCENE_ACCUEIL", "poi0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poi);
        // Goes back home before each case, because -1 and 7 leave another scene active.
        h().loadScene("SCENE_ACCUEIL");
        h().frames(1);
        // The scene's UI hub, which goes with the scene.
        engine::Ref<coretest::FakeUiHub> hub(
            engine::SceneObject::create("Hub")->addComponent<coretest::FakeUiHub>());
        int scoreShown = 0;
        CustomSceneManager::instance->loadScene(c.poi);
        // Read before any frame runs, while the hub still exists. The reference turns false once
        // its object is gone, and the count then stays 0.
        if (hub)
            scoreShown =
                static_cast<int>(std::count(hub->requests.begin(), hub->requests.end(), "ShowScore"));
        h().frames(2);
        EXPECT_EQ(engine::Scenes::activeName(), c.scene);
        EXPECT_EQ(Data360Manager::POInum, c.poi);
        EXPECT_EQ(store().GetTag("poinum"), c.poinum);
        EXPECT_TRUE(store().ContainTag(std::string(c.poinum) + "_visited"));
        EXPECT_EQ(scoreShown, c.score ? 1 : 0);
    }
}

TEST_F(SceneFlow, KeepAliveCopiesRemoveThemselvesOnReentry) {
    // Raw pointers are enough here, as they are compared for identity with the instances found
    // after the scene changes.
    TagManager* first = TagManager::instance.get();
    Data360Manager* hub = Data360Manager::instance.get();
    store().AddTag("langue", "EN");
    scenes().loadScene(-1);
    h().frames(1);
    ASSERT_EQ(engine::Scenes::activeName(), "SCENE_PLAN");
    EXPECT_EQ(TagManager::instance.get(), first);

    scenes().loadScene(-2);
    h().frames(2);
    ASSERT_EQ(engine::Scenes::activeName(), "SCENE_ACCUEIL");
    EXPECT_EQ(TagManager::instance.get(), first);
    EXPECT_EQ(Data360Manager::instance.get(), hub);
    // A store created afresh with the reloaded scene would not hold EN, so this shows that the
    // surviving store kept its content.
    EXPECT_EQ(store().GetTag("langue"), "EN");
    // Home carries its own Managers object, so re-entry creates a second one. Objects already
    // marked as destroyed are left out of the count, and one must remain.
    int managers = 0;
    for (engine::SceneObject* r : engine::Engine::current().roots())
        managers += r->name == "Managers" && !r->destroyed();
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(engine::SceneObject::findObjectsOfType<TagManager>(true).size(), 1u);
}

TEST_F(SceneFlow, HookFindsCameraAndTitleAndWarnsWithoutCamera) {
    EXPECT_TRUE(Data360Manager::instance->mainCam);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    engine::Scenes::addSource("NoCamera", R"(<scene name="NoCamera"/>)");
    h().clearLog();
    // The kept camera object would be found too: leave it behind.
    engine::destroyNow(h().find("Camera"));
    engine::Scenes::load("NoCamera");
    h().frames(1);
    EXPECT_TRUE(h().logged(" there is no Camera in the scene !"));
    // The old camera was destroyed and the new scene has none, so the reference must be empty
    // rather than point at a former camera.
    EXPECT_FALSE(Data360Manager::instance->mainCam);

    scenes().loadScene(-1);
    h().frames(1);
    // The title is found through the PoiName tag that SCENE_PLAN gives its text object; the home
    // scene has no such object.
    ASSERT_TRUE(Data360Manager::instance->topBarText);
    EXPECT_EQ(Data360Manager::instance->topBarText->text, "Plan");
    EXPECT_TRUE(Data360Manager::instance->mainCam);
    // Plan is not a panorama scene, so no Pano object may appear.
    EXPECT_EQ(engine::SceneObject::findByName("Pano"), nullptr);
}

TEST_F(SceneFlow, PanoramaSceneCreatesThePanoOfTheCurrentPoi) {
    // Set directly and followed by a plain scene load, without CustomSceneManager: the object is
    // created by the reaction to the loaded scene, which reads the POI number from here.
    Data360Manager::POInum = 4;
    engine::Scenes::load("pano360");  // requested in lower case, recognised as "Pano360"
    h().frames(1);
    engine::SceneObject* pano = engine::SceneObject::findByName("Pano");
    ASSERT_NE(pano, nullptr);
    // The component registered as "Pano": the stand-in until the panorama
    // viewer registers its own.
    auto* placeholder = pano->getComponent<Kovra::XMLObject>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(engine::Registry::find("Pano"), engine::Registry::of<Kovra::PanoPlaceholder>());
    ASSERT_TRUE(placeholder->xmlContent());
    EXPECT_EQ(placeholder->xmlContent().attribute("name"), "Tour nord");

    // A POI without a description file: the object exists without content.
    scenes().loadScene(5);
    h().frames(1);
    pano = engine::SceneObject::findByName("Pano");
    ASSERT_NE(pano, nullptr);
    EXPECT_FALSE(pano->getComponent<Kovra::XMLObject>()->xmlContent());
}

TEST_F(SceneFlow, PanoramaSceneIsRecognisedWhateverTheCaseOfItsName) {
    Data360Manager::POInum = 4;
    for (const char* fileName : {"pano360", "PANO360", "scene_3dviewer", "Scene_360_VR"}) {
        SCOPED_TRACE(fileName);
        // Leaves the spelling under test as the sole registered source, so the load cannot pick
        // the "Pano360" registered by the fixture.
        engine::Scenes::clearSources();
        engine::Scenes::addSource(fileName, std::string("<scene name=\"") + fileName + "\"/>");
        engine::Scenes::load(fileName);
        h().frames(1);
        ASSERT_EQ(engine::Scenes::activeName(), fileName);
        EXPECT_NE(engine::SceneObject::findByName("Pano"), nullptr);
    }
    EXPECT_TRUE(Kovra::sameSceneName("Pano360", "pano360"));
    // A shorter name that matches as far as it goes is still a different name.
    EXPECT_FALSE(Kovra::sameSceneName("Pano360", "Pano36"));
    EXPECT_FALSE(Kovra::sameSceneName("SCENE_PLAN", "SCENE_PLAM"));
}

TEST_F(SceneFlow, AnotherSceneOpensWithTheLegacyPlayersPanelsShut) {
    // A POI left with the commentary bar (or another media panel) open.
    LegacyPlayer::isAudioPanelVisible = true;
    LegacyPlayer::isPanelVisible = true;
    scenes().loadScene(-1);
    h().frames(1);
    EXPECT_FALSE(LegacyPlayer::isAudioPanelVisible);
    EXPECT_FALSE(LegacyPlayer::isPanelVisible);
}

TEST_F(SceneFlow, HookReleasesThePreviousScenesArchives) {
    const std::string zip = (contentDir() / "panel.zip").string();
    // The entry is stored as note.txt and asked for below as "note", without its extension.
    ASSERT_TRUE(engine::assets::writeArchive(zip, {{"note.txt", {'h', 'i'}}}));
    auto archive = engine::AssetArchive::open(zip);
    ASSERT_TRUE(archive);
    auto note = archive->loadAsset<engine::TextAsset>("note");
    ASSERT_TRUE(note);
    Data360Manager::AssetToUnload.emplace_back(archive);
    archive.reset();
    Data360Manager::AssetToUnload.emplace_back(nullptr);  // already gone: skipped
    scenes().loadScene(-1);
    h().frames(1);
    // The list must end up empty, the null entry included, so that the next change of scene does
    // not release the same archives again.
    EXPECT_TRUE(Data360Manager::AssetToUnload.empty());
    EXPECT_FALSE(note) << "assets loaded from a released archive read null";
}

TEST_F(SceneFlow, SitePictoManagersJoinTheRefresher) {
    // Has to exist before the pictos are loaded, since the new manager is added to its list during
    // that call.
    auto* refresher = engine::SceneObject::create("Refresher")->addComponent<Kovra::XMLRefresher>();
    const Kovra::XElement plan =
        Kovra::XElement::root(Kovra::parseContentDocument("<Plan><Picto/></Plan>", "plan.xml"));
    auto* parent = engine::SceneObject::create("MapPictos");
    engine::SceneObject* manager =
        Data360Manager::instance->LoadPictosFromXML(plan.elements().front(), parent);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->name, "PictoManager");
    ASSERT_EQ(refresher->xmlToRefresh.size(), 1u);
    auto* placeholder = manager->getComponent<Kovra::PictoListObject>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(engine::Registry::find("PictoManager"), engine::Registry::of<Kovra::PictoManagerPlaceholder>());
    EXPECT_EQ(placeholder->xmlContent().name(), "Picto");
    EXPECT_EQ(placeholder->parent.get(), parent);
    // The refresher lists the very component found on the returned object, so a later refresh
    // reaches that one.
    EXPECT_EQ(refresher->xmlToRefresh[0].get(), placeholder);
    // An empty element still gives the object.
    EXPECT_NE(Data360Manager::instance->LoadPictosFromXML(Kovra::XElement(), parent), nullptr);
}

TEST_F(SceneFlow, PictoParentsByPeriod) {
    auto* hub = Data360Manager::instance.get();
    // The period parents are set by hand, because the home scene used here has none.
    hub->epoque1 = &engine::SceneObject::create("E1")->transform();
    hub->epoque2 = &engine::SceneObject::create("E2")->transform();
    auto* picto = engine::SceneObject::create("Picto");
    picto->transform().setLocalPosition({1, 2, 3});
    hub->SetPictoParent(picto, 2);
    EXPECT_EQ(picto->parent()->name, "E2");
    // The change of parent must leave the picto's local position as it was.
    EXPECT_EQ(picto->transform().localPosition(), (engine::Vec3{1, 2, 3}));
    h().clearLog();
    // Four is beyond the three supported periods: the message is logged, yet the picto still
    // leaves E2 and gets a parent.
    hub->SetPictoParent(picto, 4);
    EXPECT_TRUE(h().logged("ce nombre depoque n'est pas pris en charge par Orlan (maximum 3 époques)"));
    ASSERT_NE(picto->parent(), nullptr);
    EXPECT_NE(picto->parent()->name, "E2");
}

TEST_F(SceneFlow, SecondHubRemovesOnlyItsComponent) {
    auto* o = engine::SceneObject::create("Other");
    auto* copy = o->addComponent<Data360Manager>();
    // The copy is deleted during the frame, so afterwards it may be looked at through this
    // reference but not through the raw pointer.
    engine::Ref<Data360Manager> ref(copy);
    h().frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(o->destroyed());
}

TEST_F(SceneFlow, EventManagerCallsHandlersInOrder) {
    Strings calls;
    // The lambdas refer to the local list, so both connections are cut before the test ends;
    // otherwise a later tap would write to a list that no longer exists.
    auto a = Event_Manager::OnTap().addListener([&](int n) { calls.push_back("a" + std::to_string(n)); });
    auto b = Event_Manager::OnTap().addListener([&](int n) { calls.push_back("b" + std::to_string(n)); });
    Event_Manager::OnTapActions(2);
    EXPECT_EQ(calls, (Strings{"a2", "b2"}));
    a.disconnect();
    b.disconnect();
    Event_Manager::OnTapActions(1);  // nobody listens: nothing happens
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SceneFlow, StartUpComponents) {
    // Registered beforehand because SceneLoader opens this scene by itself, without a call from
    // the test.
    engine::Scenes::addSource("VR menu", R"(<scene name="VR menu"/>)");
    h().loadSceneText(R"(<scene name="Boot">
      <object name="Gear"><GearBuildSettings/><SceneLoader/></object>
      <object name="Quit1"><myOnApplicationQuit/></object>
      <object name="Quit2"><myOnApplicationQuit/></object>
    </scene>)");
    EXPECT_TRUE(Data360Manager::gearBuild);
    // Both Quit objects are loaded, and the first in the scene holds the instance. The second
    // removes its whole object during the next frame.
    EXPECT_EQ(myOnApplicationQuit::instance->object().name, "Quit1");
    h().frames(1);
    EXPECT_EQ(h().find("Quit2"), nullptr);
    h().frames(1);
    EXPECT_EQ(engine::Scenes::activeName(), "VR menu");
}

TEST_F(SceneFlow, TheLoopingClipPlaysOnTheEnginesVideoPlayerFromPicture380) {
    h().loadSceneText(R"(<scene name="Boot">
      <object name="Video"><VideoPlayer path="video/intro.mp4" playOnEnable="true" loop="true"/><frameonstart/></object>
    </scene>)");
    auto* video = h().find("Video")->getComponent<engine::VideoPlayer>();
    ASSERT_NE(video, nullptr);
    // The scene names no player for frameonstart; it takes the one on its own object.
    EXPECT_EQ(h().find("Video")->getComponent<frameonstart>()->player.get(), video);
    h().frames(1);
    // Open now: the clip plays, loops, and went to its picture 380.
    EXPECT_TRUE(video->isPlaying());
    EXPECT_TRUE(video->loop());
    // The cast to a reference throws if the player runs on another backend, so the list of calls
    // is known to be a recording.
    const auto& calls = dynamic_cast<engine::RecordingVideoBackend&>(video->backend()).calls();
    // At 25 pictures a second, picture 380 lies at 380 / 25 = 15.2 s, which the backend receives
    // as 15200 milliseconds.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "seek 15200"), calls.end()) << "25 pictures a second";
    h().seconds(20.0f);
    EXPECT_TRUE(video->isPlaying()) << "it loops";
}
