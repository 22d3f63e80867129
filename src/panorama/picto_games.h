#pragma once
// Game hotspots. A game picto in a picto list never shows on the panorama: on
// its first frame it hands its game, by the name of its description's root, to
// the scene's game object (a tap on that object starts the game) and removes
// itself.
//
//   <Jeux path="POI1/jeu.xml"/>      template "pictoJeux", the document being
//       <erreurs><consigne>Trouvez les [b]7[/b] erreurs</consigne>...</erreurs>
//       <DragAndDrop><id>2</id><consigne>...</consigne>...</DragAndDrop>
//       <ImageZoom>...</ImageZoom>

#include "games/drag_and_drop.h"
#include "panorama/picto.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Animator;
class AssetArchive;
}  // namespace engine

namespace Kovra {

class PictoJeux : public Picto {
public:
    bool isDone() const { return _isDone; }
    void setIsDone(bool done) { _isDone = done; }

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    // Makes the game document the game manager's current one.
    void initGameManager(const std::string& xmlFile);

    static void bind();

protected:
    // What every game tap does first: the legacy commentary panel closes and
    // the main audio source stops.
    void silence();
    // Sets "consigneJeu" when the game has an instruction ("consigne").
    void consigne(bool logged);

    bool _isDone = false;
};

class PictoJeux7erreurs : public PictoJeux {
public:
    // Root of the game document.
    XElement xml;

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

class PictoJeuxDragAndDrop : public PictoJeux {
public:
    // The number of the drag-and-drop game, from the document's "id".
    std::int32_t id = 0;
    // Root of the game document.
    XElement xml;
    // The game panel with the same number, found on set-up.
    engine::Ref<DragAndDropGameManager> gameManager;

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

// The zoom-into-the-picture challenge: its canvas, the template "Canvas Defi
// Image" of the archive "zoomimage", is made on set-up and shown on a tap.
class PictoJeuxZoomImage : public PictoJeux {
public:
    // The challenge canvas's animator; none when the canvas has none.
    engine::Ref<engine::Animator> animator;

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();

private:
    std::shared_ptr<engine::AssetArchive> archive_;
};

}  // namespace Kovra
