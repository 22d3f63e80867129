#pragma once
// Base of every component built from an element of a content file (panorama,
// picto manager, panels, media items). The element is its whole description:
// `Refresh()` rebuilds the object from it, and the XML refresher calls that
// when something the content depends on changes (a new period, for instance).

#include "core/tag_object.h"
#include "core/xml_element.h"

namespace Kovra {

class XMLObject : public TAGObject {
public:
    static void bind();  // its scene fields and operations, in the registry

    ~XMLObject() override = 0;

    const XElement& xmlContent() const { return m_xmlContent; }
    // A missing element is ignored: the object keeps the content it had, so a
    // failed read never blanks a screen that was already built.
    void setXmlContent(const XElement& content) {
        if (!content) return;
        m_xmlContent = content;
        onXmlContentChanged();
    }

    void load() {}
    void unLoad() {}

    void Refresh() override {}

protected:
    // Called after new content was accepted; subclasses that build themselves
    // at once from their content override it.
    virtual void onXmlContentChanged() {}

    XElement m_xmlContent;
};

inline XMLObject::~XMLObject() = default;

}  // namespace Kovra
