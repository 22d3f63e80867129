#pragma once
// Base of the media panels that are built from an element of a content file
// (the slideshow panel, the audio panel): the element is the panel's content
// and Refresh() rebuilds the panel from it. show() and hide() are left to the
// panels that animate themselves; a panel type that does not rebuild itself
// from its content says so in the log when it is asked to.

#include "core/xml_object.h"

namespace Kovra {

class Panel : public XMLObject {
public:
    virtual void show() {}
    virtual void hide() {}
    // Panels in use rebuild themselves; this one only reports the request.
    void Refresh() override;

    static void bind();
};

}  // namespace Kovra
