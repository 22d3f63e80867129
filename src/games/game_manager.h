#pragma once
// What every game shares in the panorama scene: the current game document with
// its feedback texts (GameManager), the label of a game's instructions
// (ConsigneJeu), and the object that hosts the game pictos' components
// (PoiGame). Each is reached through its `instance`, the first one created.
//
// A game document names its texts by element: <erreurs><consigne>…</consigne>
// <rate tags="FR">Non, cherchez encore.</rate>…</erreurs>; showFeedback("rate")
// writes the first one the visit's tags select into the feedback panel and sets
// "GameFeedback" to "Feedback", which shows the panel until the scene removes
// the tag.

#include "core/xml_element.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

#include <string>

class GameManager : public engine::Behaviour {
public:
    static engine::Ref<GameManager> instance;

    // Root element of the current game document (set by a game picto when
    // tapped, or by a drag-and-drop game that reads its own).
    Kovra::XElement gameXml;
    engine::Ref<engine::RichText> feedBackText;

    // Shows the document text named `text`; a missing or empty one is one info
    // line and leaves the panel and its tag as they were.
    void showFeedback(const std::string& text);

    void onCreate() override;
    static void bind();
};

class ConsigneJeu : public engine::Behaviour {
public:
    static engine::Ref<ConsigneJeu> instance;

    engine::Ref<engine::RichText> consigne;

    void onCreate() override;
    static void bind();
};

class PoiGame : public engine::Behaviour {
public:
    static engine::Ref<PoiGame> instance;

    void onCreate() override;
    static void bind();
};
