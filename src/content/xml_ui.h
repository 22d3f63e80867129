#pragma once
// Fills the texts of a UI subtree from a content file: each `TextUI` element
// names a scene object below this one and gives its text; elements are chosen
// by the active tags, so one file holds every language. With "langue" in the
// watch list the texts follow a language change while the screen stays open.

#include "content/xml_functions.h"
#include "core/tag_object.h"
#include "platform/engine/ref.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace Kovra {

class XMLUI : public DynamicTAGObject {
public:
    static void bind();  // its scene fields and operations, in the registry

    // Path of the text file, relative to the content folder.
    std::string xmlPath;
    // This object and its descendants that were active when the component was
    // created, in hierarchy order; only these ever receive texts.
    std::vector<engine::Ref<engine::Transform>> childs;
    // Root element of the file, once read.
    XElement xml;
    // What reading the file found wrong, each issue at its line (logged as it
    // was read).
    engine::ReadResult lastRead;

    void onCreate() override;
    void onFirstFrame() override;

    void on() override;
    void off() override {}

    // Puts the element's text into the rich-text label and the plain text of `t`.
    void setUIElement(engine::Transform* t, const XElement& e);
};

}  // namespace Kovra
