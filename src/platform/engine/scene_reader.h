#pragma once
// Builds scene objects from the XML object format shared by scene files and
// object templates:
//
//   <scene name="SCENE_PLAN">
//     <object name="Canvas" id="canvas" tag="" active="true">
//       <Canvas renderMode="overlay"/>
//       <object name="Back"> <Button><onClick><call target="#canvas" method="OnClickFunctions.OnAccueilClick"/></onClick></Button> </object>
//     </object>
//   </scene>
//
// Unknown types, fields, operations and ids are reported with file, line and
// name; the rest of the file still loads.

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace engine {

class SceneObject;

class SceneReader {
public:
    struct Result {
        std::string name;  // the scene's canonical name
        std::vector<SceneObject*> roots;
        int errors = 0;
    };

    // Builds every object of a scene document as roots of the running world.
    // False when the text is not a scene document at all.
    static bool loadScene(const std::string& text, const std::string& source, Result& out);

    // Instantiates an object tree (an <object> element, or a document whose root
    // is <object> or <prefab> holding one) under `parent` (null: a scene root).
    // The new objects run their creation steps before this returns.
    static SceneObject* instantiate(const pugi::xml_node& objectNode, SceneObject* parent,
                                    const std::string& source, const std::string& documentText = {});
    static SceneObject* instantiateText(const std::string& text, SceneObject* parent,
                                        const std::string& source);
};

}  // namespace engine
