#pragma once
// Builds scene objects from the XML object format shared by scene files and
// object templates:
//
//   <scene name="SCENE_PLAN">
//     <object name="Canvas" id="canvas" tag="" active="true">
//       <Canvas renderMode="overlay"/>
//       <object name="Back"> <Button><onClick><call target="#canvas"
//       method="OnClickFunctions.OnAccueilClick"/></onClick></Button> </object>
//     </object>
//   </scene>
//
// Unknown types, fields, operations and ids are reported with file, line and
// name; the rest of the file still loads. The reader fills components through
// the registry's tables; the text forms of values (below) are its own, shared
// with the other XML readers of the engine (animator controllers).

#include "platform/engine/math.h"
#include "platform/engine/read_result.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace engine {

class Component;
class SceneObject;
struct TypeInfo;

// What the reader knows while it fills one file: where it is, the objects by id,
// the references to resolve once every object exists, and what it found wrong.
class ReadContext {
public:
    ReadContext() = default;
    // `source` names the file in the issues; `text` is the document, for lines.
    // The text outlives the context (it is the reader's own argument).
    ReadContext(const std::string& source, std::string_view text)
        : source(source), result(source), text_(text) {}

    std::string source;  // file name for messages
    std::map<std::string, SceneObject*> ids;
    std::vector<std::function<void()>> fixups;
    ReadResult result;

    // The line of a node of the document; the text's lines are indexed at the
    // first issue, since most reads (every template a picto is made from) have none.
    int lineOf(const pugi::xml_node& node) const {
        if (lines_.empty() && !text_.empty()) lines_ = TextLines(text_);
        return lines_.lineOf(node);
    }
    // An error "source:line: message" in `result`.
    void error(const pugi::xml_node& node, const std::string& message);
    // "#id" → object; null (with an error) when unknown.
    SceneObject* object(const pugi::xml_node& node, std::string_view ref);
    // "#id/Type" → component of that registered type (or of `wanted` when no type is given).
    Component* component(const pugi::xml_node& node, std::string_view ref, const TypeInfo* wanted);

private:
    std::string_view text_;
    mutable TextLines lines_;
};

// The text forms of field values: numbers with "." decimals, vectors and colours
// as numbers separated by spaces, true/false. False when the text is not one.
namespace fields {
bool parse(std::string_view s, bool& out);
bool parse(std::string_view s, int& out);
bool parse(std::string_view s, float& out);
bool parse(std::string_view s, double& out);
bool parse(std::string_view s, std::string& out);
bool parse(std::string_view s, Vec2& out);
bool parse(std::string_view s, Vec3& out);
bool parse(std::string_view s, Vec4& out);
bool parse(std::string_view s, Color& out);  // "r g b [a]" in 0..1, or "#RRGGBB[AA]"
bool parse(std::string_view s, Quat& out);   // Euler degrees "x y z"
bool parse(std::string_view s, Rect& out);   // "x y width height"
// The same forms written: what parse() reads back (numbers in their shortest
// exact form, a rotation as its Euler degrees).
std::string format(bool v);
std::string format(int v);
std::string format(float v);
std::string format(double v);
std::string format(const std::string& v);
std::string format(Vec2 v);
std::string format(Vec3 v);
std::string format(Vec4 v);
std::string format(Color v);
std::string format(Quat v);
std::string format(Rect v);
}  // namespace fields

// The reader returns what it found wrong (`ReadResult`, every issue with the
// file and line) and logs nothing itself: the engine logs a scene's issues as
// it loads it; the forms without a result log theirs.
class SceneReader {
public:
    struct Result {
        std::string name;  // the scene's canonical name
        std::vector<SceneObject*> roots;
        ReadResult read;  // every refusal with its file and line
    };

    // Builds every object of a scene document as roots of the running world.
    // False when the text is not a scene document at all.
    static bool loadScene(const std::string& text, const std::string& source, Result& out);

    // Instantiates an object tree (an <object> element, or a document whose root
    // is <object> or <prefab> holding one) under `parent` (null: a scene root).
    // The new objects run their creation steps before this returns. Its issues
    // are added to `read`.
    static SceneObject* instantiate(const pugi::xml_node& objectNode, SceneObject* parent,
                                    const std::string& source, const std::string& documentText,
                                    ReadResult& read);
    static SceneObject* instantiateText(const std::string& text, SceneObject* parent,
                                        const std::string& source, ReadResult& read);
    // The same, logging the issues.
    static SceneObject* instantiate(const pugi::xml_node& objectNode, SceneObject* parent,
                                    const std::string& source, const std::string& documentText = {});
    static SceneObject* instantiateText(const std::string& text, SceneObject* parent,
                                        const std::string& source);

    // Reads a scene document or a template (root <scene>, <object> or
    // <prefab>) as loadScene and instantiate do, without bringing anything
    // to life: every object is built and its references resolved, then
    // thrown away. Nothing runs, nothing is loaded. The content check uses
    // it; the issues are the same as a load would find. False when the text
    // is neither a scene nor a template.
    static bool check(const std::string& text, const std::string& source, ReadResult& read);
};

}  // namespace engine
