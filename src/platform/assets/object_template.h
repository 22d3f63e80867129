#pragma once
// An object template (.prefab): the XML text of an object tree in the scene-file
// object format, parsed once when loaded and instantiated as often as needed.

#include "platform/engine/asset.h"
#include "platform/engine/read_result.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace engine {

class SceneObject;

class ObjectTemplate : public Asset {
public:
    // Null, and `error` filled, when the text is not well-formed XML or has no
    // <object> or <prefab> root.
    static std::shared_ptr<ObjectTemplate> parse(std::string name, std::string text, std::string source,
                                                 std::string* error = nullptr);
    // The same, the refusal an error of `read` naming `source` and the line.
    static std::shared_ptr<ObjectTemplate> parse(std::string name, std::string text, std::string source,
                                                 ReadResult& read);

    ObjectTemplate(std::string name, std::string text, std::string source);

    // The file or "archive/entry" the template came from, for error lines.
    const std::string& source() const { return source_; }
    const std::string& text() const { return text_; }
    // The <object> (or <prefab>) root; empty once unloaded.
    pugi::xml_node root() const { return document_.document_element(); }

    // Builds a fresh copy of the object tree under `parent` (null: a scene root);
    // its objects run their creation steps before this returns. Null when the
    // template was unloaded or has no object.
    SceneObject* instantiate(SceneObject* parent = nullptr) const;

protected:
    void releaseData() override;

private:
    std::string text_;
    std::string source_;
    pugi::xml_document document_;
};

}  // namespace engine
