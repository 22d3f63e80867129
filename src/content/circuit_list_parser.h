#pragma once
// Keeps the circuit catalogue (one circuit per language version of the visit)
// in step with an XML list of circuits. The catalogue is a built-in data asset;
// the language screen reads it to show or hide the install button.

#include "content/data_records.h"
#include "content/xml_functions.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"

#include <cstdint>
#include <string>
#include <vector>

class CircuitListParser : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // The catalogue, loaded from the built-in resources on the first frame.
    static engine::AssetRef<ListData> myListData;
    // The circuits being built by the list reader, in file order.
    static std::vector<Circuit> xmlCircuits;
    // The circuit being read. An attribute missing from an element keeps the
    // value of the previous element, as list files rely on.
    static std::int32_t Id;
    static std::string Name;
    static std::int32_t Version;
    static std::string Preview;
    static std::string File;
    static std::string Lang;
    static bool IsDownloaded;
    static std::string Langcode;

    void onFirstFrame() override;

    // Rebuilds `myListData.CircuitList` from the list file at `path` (relative
    // to the content folder). False, with the catalogue unchanged, when there
    // is no catalogue or the file cannot be read.
    static bool ParseXML(const std::string& path);
    // The same from a document already read.
    static bool ParseXML(const Kovra::XDocument& document);
    // The same, with a value that is not a number an issue in `read` (at its
    // element's line) instead of a log line.
    static bool ParseXML(const Kovra::XDocument& document, engine::ReadResult& read);
};
