#pragma once
// Installs a circuit: copies the media names and file names of "circuit.xml"
// into the POI catalogue of the legacy viewers (Data360Manager::POIData).
// Nothing assigns that catalogue in the app, so at run time the installer
// reads the file and changes nothing; a catalogue given to it is filled.

#include "content/xml_functions.h"
#include "platform/engine/component.h"

#include <cstdint>
#include <string>

class CircuitParser : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    Kovra::XDocument circuitDoc;
    std::int32_t poiIndex = 0;
    std::int32_t poiMediaIndex = 0;
    std::int32_t videoIndex = 0;
    // What the last read of "circuit.xml" found wrong, each with its line
    // (logged as it was read).
    engine::ReadResult lastRead;

    void onFirstFrame() override;
    void parseAndInstall();

private:
    // Installs the media of `circuitDoc`, its issues added to `lastRead`.
    void install();
    void install(std::int32_t poi, std::int32_t picto, const Kovra::XElement& medium);
};
