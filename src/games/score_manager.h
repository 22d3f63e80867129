#pragma once
// The score of the playful visit: one flag per quiz, set when it is solved and
// never cleared, kept by the first ScoreManager for the whole run (a later one,
// in a later scene, is destroyed and hands it its own score panel's markers),
// and the score panel's markers, each showing one flag: updateScore() paints
// the markers of the solved flags green and writes in the panel's score label
// how many of its markers are solved, as "1 / 2" (the words around it are the
// panel's own texts, in the visit's language).
//
//   <object name="Score">
//     <ScoreManager greenScore="content:ui/score_green.png" flagCount="5" scoreText="#points/Text">
//       <imageTarget><item>#mark1/ScoreTarget</item>…</imageTarget>
//     </ScoreManager>
//   </object>
//   <object name="Mark1" id="mark1"><Image/><ScoreTarget id="2"/></object>

#include "platform/assets/sprite.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

#include <cstdint>
#include <vector>

class ScoreTarget : public engine::Behaviour {
public:
    // The score flag this marker shows.
    std::int32_t id = 0;

    static void bind();
};

class ScoreManager : public engine::Behaviour {
public:
    static engine::Ref<ScoreManager> instance;

    // How many score flags the scene keeps (four unless it says otherwise);
    // they start unset.
    std::int32_t flagCount = 4;
    std::vector<bool> isGameDone = std::vector<bool>(4, false);
    std::vector<engine::Ref<ScoreTarget>> imageTarget;
    engine::AssetRef<engine::Sprite> greenScore;
    // Where the panel shows the count of its solved markers; may be missing.
    engine::Ref<engine::Text> scoreText;

    // Sets flag `index` (one line when the scene holds no such flag).
    void setGameDone(std::int32_t index);
    // Paints the markers of the solved flags (the others keep their picture)
    // and writes their count out of the markers in `scoreText`.
    void updateScore();

    void onCreate() override;
    void onDestroy() override;
    static void bind();
};
