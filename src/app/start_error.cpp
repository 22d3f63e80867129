/*
 * Loads the first scene while listening to the log, then decides from the load result, the scene's
 * roots and the reader's own report whether it opened. On failure one reason is picked, logged and
 * passed to the code that builds the error screen from engine UI objects. The screen needs nothing
 * from the content folder, so it can still appear when the content is what failed.
 */
#include "app/start_error.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vestige {

const char* const kStartErrorVisitorText =
    "Désolé, ce guide ne peut pas démarrer. Merci de vous adresser à l'accueil.\n"
    "Sorry, this guide cannot start. Please ask at the desk.\n"
    "Leider kann dieser Guide nicht starten. Bitte fragen Sie am Empfang.";

namespace {

// With no size delta the rectangle is exactly the area between its anchors: 8% to 92% of the
// parent's width, and the given fractions of its height.
engine::RectTransform& band(engine::SceneObject& o, float bottom, float top) {
    engine::RectTransform& r = o.makeRect();
    r.anchorMin = {0.08f, bottom};
    r.anchorMax = {0.92f, top};
    r.sizeDelta = {};
    r.anchoredPosition = {};
    return r;
}

engine::Text* label(engine::SceneObject& parent, const char* name, float bottom, float top) {
    engine::SceneObject* o = engine::SceneObject::createUI(name, &parent);
    band(*o, bottom, top);
    auto* t = o->addComponent<engine::Text>();
    t->alignment = engine::TextAlignment::Center;
    t->wrap = true;
    // The detail can quote names taken from a scene file, so the text is shown as written, not
    // read as markup.
    t->supportRichText = false;
    t->raycastTarget = false;
    return t;
}

// The staff reads the reader's line without the engine's area ("scenes: "), as
// the file and line it names are what matters on this screen.
std::string withoutArea(const std::string& line) {
    // Only a run of 1 to 12 lowercase letters followed by ": " is cut. "scenes: home.xml:3" stops
    // at i = 6 and gives "home.xml:3"; a line that starts with a capital or a digit comes back
    // whole.
    std::size_t i = 0;
    while (i < line.size() && i < 12 && line[i] >= 'a' && line[i] <= 'z') ++i;
    return i > 0 && line.compare(i, 2, ": ") == 0 ? line.substr(i + 2) : line;
}

}  // namespace

engine::SceneObject* showStartError(const std::string& scene, const std::string& detail) {
    engine::SceneObject* root = engine::SceneObject::createUI("StartError");
    auto* canvas = root->addComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::Overlay;
    canvas->scaleMode = engine::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortOrder = 32767;  // above anything the broken scene did build

    engine::SceneObject* bg = engine::SceneObject::createUI("Background", root);
    engine::RectTransform& full = bg->makeRect();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {};
    auto* image = bg->addComponent<engine::Image>();
    image->color = {0.12f, 0.12f, 0.14f, 1};

    engine::Text* visitor = label(*root, "Visitor", 0.42f, 0.86f);
    visitor->text = kStartErrorVisitorText;
    visitor->fontSize = 42;
    visitor->lineSpacing = 1.3f;
    visitor->color = engine::Color::white();

    engine::Text* staff = label(*root, "Detail", 0.1f, 0.36f);
    staff->text = "For the staff: the first scene " + scene + " cannot be read.\n" + detail;
    staff->fontSize = 28;
    staff->color = {0.75f, 0.75f, 0.78f, 1};
    return root;
}

bool openFirstScene(engine::Engine& engine, const std::string& scene) {
    // The reader says what is wrong in its own error lines (file and line);
    // the first of them is what the screen shows.
    std::string firstError;
    bool found = false;
    {
        // The listener writes to a local through a reference, so the connection lives only in this
        // block, around the load. Later errors do not replace the first, which is usually nearest
        // the cause.
        const engine::Connection listening = engine::log::addListener([&](const engine::log::Line& l) {
            if (l.level == engine::log::Level::Error && firstError.empty()) firstError = withoutArea(l.text);
        });
        found = engine.loadSceneNow(scene);
    }
    // A scene that loads but leaves no root object counts as a failure too, since the visitor
    // would face an empty screen.
    if (found && !engine.roots().empty()) return true;
    // The reader's own report wins over the captured log line, which serves when the report has no
    // error; the fixed sentence is the last resort.
    if (!engine.lastSceneRead().ok()) firstError = engine.lastSceneRead().firstText();
    if (firstError.empty()) firstError = "the scene has no objects";
    engine::log::error("The first scene " + scene + " cannot be read (" + firstError +
                       "); showing the error screen");
    showStartError(scene, firstError);
    return false;
}

}  // namespace vestige
