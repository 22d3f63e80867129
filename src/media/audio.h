#pragma once
// The panel of a POI's audio track as the media documents describe it: it
// only reports its content in the log when refreshed ("coin " followed by the
// element). It takes the place of a media panel in the media menu's records.

#include "media/panel.h"

namespace Kovra {

class Audio : public Panel {
public:
    static void bind();  // its scene fields and operations, in the registry

    void Refresh() override;
};

}  // namespace Kovra
