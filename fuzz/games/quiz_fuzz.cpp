// Feeds arbitrary quiz records to the quiz: the input is a quiz picto's
// template (its media record with the `quizz` list, as the demo's quiz pictos
// write it), then a line "=====" and the digits turned on the number lock.
// The record becomes the current media; the photo and the text panels are
// prepared from its first question, every photo and text answer is chosen in
// turn (and one past the end), and the lock's wheels are turned. Nothing here
// may crash or hang.
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/media_record.h"
#include "core/tag_manager.h"
#include "games/answer.h"
#include "games/quizz_manager.h"
#include "games/quizz_number.h"
#include "games/register_games_types.h"
#include "games/score_manager.h"
#include "media/on_click_functions.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/register_assets_types.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/settings.h"
#include "../fuzz_content_dir.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The quiz picto as its template brings it: the legacy player's media record,
// read with the record's own field table.
class FuzzQuizPicto : public engine::Behaviour {
public:
    // Bound by member pointer when the type is registered, which lets the scene reader fill it
    // from the picto's template.
    std::shared_ptr<Media> pictoMedia;
};

void writeFile(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// A content folder with the demo's picture archives ("Quizz1.assetbundle" with
// three pictures, "Quizz2.assetbundle" missing picture 1) and the text
// answer template.
const fs::path& content() {
    // Built on the first call and kept for the whole process, so later inputs reuse the same
    // archives and template.
    static const fs::path dir = [] {
        fs::path d = fuzzing::contentDir("quiz");
        fs::create_directories(d / "ui");
        engine::image::Image img;
        img.width = 8;
        img.height = 8;
        // 8 * 8 pixels of 4 bytes make 256 bytes, all 180, so alpha is partial as well.
        img.rgba.assign(8 * 8 * 4, 180);
        const auto png = engine::image::encodePng(img);
        engine::assets::writeArchive((d / "Quizz1.assetbundle").string(),
                                     {{"0.png", png}, {"1.png", png}, {"2.png", png}});
        // Leaves out 1.png, so a record that uses this archive meets a gap between two pictures
        // that exist.
        engine::assets::writeArchive((d / "Quizz2.assetbundle").string(), {{"0.png", png}, {"2.png", png}});
        writeFile(d / "ui/answer.prefab",
                  "<prefab><object name=\"A\"><RectTransform/><Image/><Answer/>"
                  "<object name=\"L\"><RectTransform/><Text/></object></object></prefab>");
        return d;
    }();
    return dir;
}

// Three pictures are wired as photo answers but only two as outlines, so answer 2 has a button and
// no outline. The lock's wheels are listed with positions 2, 0 and 1, so object order differs from
// digit order.
constexpr const char* kScene = R"(<scene name="Pano360">
  <object name="Canvas" id="canvas"><Canvas renderMode="overlay"/><RectTransform/><Animator/>
    <OnClickFunctions canvas="#canvas"/>
    <object name="Q" id="q"><RectTransform/><Text/></object>
    <object name="TQ" id="tq"><RectTransform/><Text/></object>
    <object name="R" id="r"><RectTransform/><Text/></object>
    <object name="Answers" id="answers"><RectTransform/></object>
    <object name="P0" id="p0"><RectTransform/><Image/><Answer answerID="0"/></object>
    <object name="P1" id="p1"><RectTransform/><Image/><Answer answerID="1"/></object>
    <object name="P2" id="p2"><RectTransform/><Image/><Answer answerID="2"/></object>
  </object>
  <object name="Quiz"><QuizzManager question="#q/Text" quizTextQuestion="#tq/Text" questionResult="#r/Text"
      quizzTexteButtonTemplate="content:ui/answer.prefab" quizzTexteButtonPanel="#answers/Transform">
    <buttonPictures><item>#p0/Image</item><item>#p1/Image</item><item>#p2/Image</item></buttonPictures>
    <outline><item>#p0/Image</item><item>#p1/Image</item></outline></QuizzManager></object>
  <object name="Score"><ScoreManager flagCount="5"/></object>
  <object name="Lock"><QuizzNumberSelection numberToFind="147" OnWinTagToAdd="poi3unlocked"/>
    <object name="W0"><QuizzNumber numberPosition="2"/></object>
    <object name="W1"><QuizzNumber numberPosition="0"/></object>
    <object name="W2"><QuizzNumber numberPosition="1"/></object></object>
</scene>)";

}  // namespace

// Carries one input through a whole game: split it, load the fixed scene, make the picto's record
// current, play both question kinds in two languages, then turn the lock. One-time registration is
// kept in a static, while the engine and its scene are built anew for each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::log::setConsole(false);
        engine::registerAssetTypes();
        registerGamesTypes();
        engine::assets::install();
        engine::Registry::add<FuzzQuizPicto>("PictoManagerOld", "Behaviour")
            .record("pictoMedia", &FuzzQuizPicto::pictoMedia, mediaFields());
        return true;
    }();
    (void)ready;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find("\n=====\n");
    const std::string_view picto = input.substr(0, cut);
    // The separator is 7 bytes long: in "ab\n=====\n147" it is found at 2 and the digits start at
    // 9. Without a separator the whole input is the picto and no wheel is turned.
    const std::string_view digits =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + 7);
    engine::Settings::set("content_dir", content().string());

    {
        // Lives in an inner block so that the engine is destroyed before the run state is reset
        // and the assets are unloaded below.
        engine::Engine engine;
        engine::SceneObject::create("Managers")->addComponent<Kovra::TagManager>();
        engine::SceneReader::Result scene;
        engine::SceneReader::loadScene(kScene, "fuzz scene", scene);
        engine.frame(1.0f / 60);
        engine::SceneObject* made =
            engine::SceneReader::instantiateText(std::string(picto), nullptr, "fuzz quiz.prefab");
        // Arbitrary text may yield no object, or one without this component; the current media is
        // then left as it was.
        if (auto* p = made ? made->getComponent<FuzzQuizPicto>() : nullptr)
            LegacyPlayer::currentPlayingMedia = p->pictoMedia;
        for (const char* langue : {"FR", "EN"}) {
            Data360Manager::langue = langue;
            if (QuizzManager* quiz = QuizzManager::Instance()) {
                quiz->InitialisePhoto();
                // The scene's photo answers are 0 to 2, so -1 and 3 try the values just outside
                // them.
                for (int a = -1; a <= 3; ++a) quiz->CheckAnswer(a);
                quiz->InitialiseTexte();
                for (const auto& button : quiz->textAnswers())
                    if (engine::SceneObject* b = button.get())
                        if (auto* answer = b->getComponent<Answer>()) answer->setAnswerAndCheck();
                // Larger than the number of answers, for example 5 when there are 4, and 1 when
                // the record gives none.
                quiz->userAnswer = static_cast<std::int32_t>(quiz->textAnswers().size() + 1);
                quiz->CheckTextAnswer();
                if (OnClickFunctions* hub = OnClickFunctions::instance.get()) hub->HideQuizzPhoto();
            }
            // Thirty steps of 1/60 make half a second of game time, letting timed work advance
            // before the language changes.
            for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
        }
        if (ScoreManager* score = ScoreManager::instance.get()) score->updateScore();
        const std::vector<QuizzNumber*> wheels = engine::SceneObject::findObjectsOfType<QuizzNumber>();
        std::size_t w = 0;
        // At most 64 characters are used, and the index wraps, so with three wheels the fourth
        // character turns the first again. Characters need not be digits: 'A' gives 65 - 48 = 17
        // and a newline gives 10 - 48 = -38.
        for (char c : digits.substr(0, 64))
            if (!wheels.empty()) wheels[w++ % wheels.size()]->changeInt(static_cast<unsigned char>(c) - '0');
    }
    // State held outside the engine would otherwise carry over into the next input, and a failure
    // could then depend on inputs run before it.
    engine::RunState::reset();
    engine::Assets::unloadEverything();
    return 0;
}
