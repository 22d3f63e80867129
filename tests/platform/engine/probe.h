/*
 * Provides a component that writes its hook calls and operations to a shared journal, together
 * with the registration that lets scene texts create it. Its fields cover the kinds a scene text
 * can fill: plain values, references, lists, an event with bound calls, and nested records. A test
 * calls registerProbeTypes first, runs the engine, then reads the journal.
 */
#pragma once
// Test components that record what the engine calls on them.

#include "platform/engine/component.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

#include <memory>
#include <string>
#include <vector>

namespace probe {

// Plain records a component holds: a deck of cards, written inside the
// component's element.
struct Card {
    enum class Suit { Hearts, Spades };
    std::string title;
    int count = 0;
    Suit suit = Suit::Hearts;
    std::vector<std::string> marks;
    engine::Ref<engine::SceneObject> holder;
};
struct Deck {
    std::string name;
    Card top;
    std::vector<Card> cards;
};

// Used for both the single top card and the list of cards, so the two accept the same fields.
inline engine::RecordFields<Card> cardFields() {
    engine::RecordFields<Card> f;
    f.field("title", &Card::title)
        .field("count", &Card::count)
        .field("suit", &Card::suit, {{"Hearts", Card::Suit::Hearts}, {"Spades", Card::Suit::Spades}})
        .field("marks", &Card::marks)
        .field("holder", &Card::holder);
    return f;
}

// One list for the whole process, since the static lives in an inline function. Tests must clear
// it themselves.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Behaviour {
public:
    std::string label = "R";
    int number = 0;
    float ratio = 0;
    engine::Ref<engine::SceneObject> other;
    std::vector<std::string> words;
    engine::Event<float> changed;
    // Null until something sets it; reading a deck element in a scene text fills it.
    std::shared_ptr<Deck> deck;
    int frames = 0;

    // The label is read at the time of the call, so entries made before it is set carry "R". With
    // label "B", Count(7) gives "B:count 7".
    void note(const std::string& what) { journal().push_back(label + ":" + what); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override {
        ++frames;
        note("frame");
    }
    void onLateFrame() override { note("late"); }
    void onDestroy() override { note("destroy"); }
    void onQuit() override { note("quit"); }
    void Say(const std::string& s) { note("say " + s); }
    void Count(int n) { note("count " + std::to_string(n)); }
};

// Registers the test types once.
inline void registerProbeTypes() {
    engine::registerEngineTypes();
    // Each fixture calls this for every test, and the registry keeps its types in between, so a
    // second call stops here.
    if (engine::Registry::find("Recorder")) return;
    engine::Registry::add<Recorder>("Recorder", "Behaviour")
        .field("label", &Recorder::label)
        .field("number", &Recorder::number)
        .field("ratio", &Recorder::ratio)
        .field("other", &Recorder::other)
        .field("words", &Recorder::words)
        .field("changed", &Recorder::changed)
        .record("deck", &Recorder::deck,
                engine::RecordFields<Deck>()
                    .field("name", &Deck::name)
                    .record("top", &Deck::top, cardFields())
                    .record("cards", &Deck::cards, cardFields()))
        .op("Say", &Recorder::Say)
        .op("Count", &Recorder::Count);
}

}  // namespace probe
