#pragma once
// The siege sequence: a guided series of items read from the document at
// `xmlPath` (the root's children that the active tags select, groups
// flattened), each a picture with labels on the image panel and a video. init()
// shows the first item; playVideo() plays the current item's video on the video
// panel; when that video ends the video player calls nextPicture(), which shows
// the next item, read again with the tags in force now. After the last item's
// video the key "siege", which marks a running sequence, is removed; so it is
// when the scene is left with the sequence under way.
//
//   <SiegeManager xmlPath="POI3/siege.xml"/>
//   <siege>
//     <item><assetbundle>siege1</assetbundle><Text x="10" y="20">Le bélier</Text>
//           <Video>siege1</Video></item>
//   </siege>
//
// A missing document, or an item without its Video, is one line naming the
// file; the sequence stays where it was.

#include "core/xml_element.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SiegeManager : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // The first one created while none is live.
    static engine::Ref<SiegeManager> instance;

    std::string xmlPath;
    // The item shown, from 1; 0 before init().
    std::int32_t currentSiegeStep = 0;
    // The document's items as last read.
    std::vector<Kovra::XElement> siegeItems;
    // What the last read of the document, and the items played since, found
    // wrong, each issue at its line (logged as it was met).
    engine::ReadResult lastRead;

    // Starts the sequence at its first item, shown with the image panel's
    // show animation.
    void init();
    // The next item, without the animation; past the last one, removes "siege".
    void nextPicture();
    // Plays the current item's video.
    void playVideo();

    // How an item is laid out: by default on the image panel (its picture, its
    // labels, and with `withAnimation` the panel's show animation); tests
    // install their own to watch the items go by. Null restores the default.
    using ItemLayout = std::function<void(const Kovra::XElement& item, bool withAnimation)>;
    static void setItemLayout(ItemLayout layout);

    void onCreate() override;
    // Leaving the scene ends a sequence under way: the key "siege" goes.
    void onDestroy() override;

private:
    bool readItems();
    void layOut(bool withAnimation);
};
