#pragma once
// The base of every hotspot the picto manager creates: the picto's description
// as XML text (the element of the picto list, or the document its "path"
// names) and its media number. A subclass reads the description in init(), on
// its first frame, after the manager has set the description, id and place,
// and decides what a tap does.

#include "core/picto_identity.h"
#include "core/xml_element.h"
#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Media;

namespace Kovra {

class Picto : public engine::Behaviour, public engine::TapHandler, public PictoIdentity {
public:
    // Media number from the element's "id"; -1 means none.
    std::int32_t id = -1;

    const std::string& xmlFile() const { return _xmlFile; }
    // A null description is ignored: the picto keeps what it had.
    void setXmlFile(const std::string* text) {
        if (text) _xmlFile = *text;
    }

    void onFirstFrame() override { init(); }

    // Reads the description.
    virtual void init() = 0;
    // The base tap marks the picto's media as visited: the keyless tag
    // "media_" + id + "_visited", and the visited sprite of its ChangeUISprite.
    void onTap(engine::PointerEvent& e) override;
    virtual std::int32_t getPoiIndex() { return 0; }
    virtual void setPoiIndex(std::int32_t) {}

    std::int32_t pictoId() const override { return id; }

    // Appends to m.infos the title, legend and credit of every "image" of
    // `diaporama` that the tags select, in order, "" for each one missing, so
    // the three lists keep one length.
    static void loadDiapoInfos(Media& m, const XElement& diaporama, const std::vector<std::string>& tags);

    static void bind();

protected:
    void baseTap();

    std::string _xmlFile;
};

}  // namespace Kovra
