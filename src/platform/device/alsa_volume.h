#pragma once
// The media volume through ALSA's simple mixer: the playback volume of the
// card's "Master" element, or "PCM" when it has no Master (on a desktop with
// PulseAudio or PipeWire, the "default" card is their ALSA plugin and its
// Master is the system's output volume). The element's own range min..max
// becomes the steps 0..max-min. Opened on first use; a machine without a mixer
// says so once in a "device: ..." line and reads as not steerable.

#include "platform/device/device.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::device {

class AlsaVolume : public MediaVolume {
public:
    explicit AlsaVolume(std::string card = "default", std::vector<std::string> elements = {"Master", "PCM"});
    ~AlsaVolume() override;
    AlsaVolume(const AlsaVolume&) = delete;
    AlsaVolume& operator=(const AlsaVolume&) = delete;

    int maxIndex() override;
    int index() override;
    // Index 0 also switches the element off (muted), any other on, as a tablet's
    // media stream is silent at 0.
    bool setIndex(int index) override;

    // The element in use ("Master"), or "" when none.
    const std::string& element() const { return elementName_; }

private:
    struct Handle;  // the ALSA mixer and its element
    bool open();
    std::string card_;
    std::vector<std::string> wanted_;
    std::unique_ptr<Handle> h_;
    std::string elementName_;
    long min_ = 0, max_ = 0;
    bool tried_ = false;
};

}  // namespace engine::device
