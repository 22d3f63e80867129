/*
 * Steers one ALSA mixer element as a volume counted from 0. Nothing is opened until the first
 * volume call; each of them goes through open(), which tries once and remembers the outcome. On
 * success the element and its range stay fixed, and the range's lower end is the offset between
 * ALSA's values and the indexes given out.
 */
#include "platform/device/alsa_volume.h"

#include "platform/engine/log.h"

#include <alsa/asoundlib.h>

#include <algorithm>

namespace engine::device {

// Closing the mixer also frees its elements, so elem is borrowed and needs no release of its own.
// mixer stays null when snd_mixer_open fails.
struct AlsaVolume::Handle {
    snd_mixer_t* mixer = nullptr;
    snd_mixer_elem_t* elem = nullptr;
    ~Handle() {
        if (mixer) snd_mixer_close(mixer);
    }
};

namespace {

// libasound prints its own errors on stderr (no card, no "default" device) on top
// of the one line we log for the failure; the library's handler is process-wide,
// so this also quiets the sound output that opens the same library.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaVolume::AlsaVolume(std::string card, std::vector<std::string> elements)
    : card_(std::move(card)), wanted_(std::move(elements)) {
    snd_lib_error_set_handler(quietAlsa);
}

AlsaVolume::~AlsaVolume() = default;

bool AlsaVolume::open() {
    // A failure is final for this object: h_ is null by then, and later calls return false without
    // trying or logging again.
    if (tried_) return h_ != nullptr;
    tried_ = true;
    h_ = std::make_unique<Handle>();
    auto fail = [this](const std::string& why) {
        h_.reset();
        log::info("device: no media volume control on ALSA card " + card_ + " (" + why +
                  "); the volume stays as the system sets it");
        return false;
    };
    // The order matters: the simple-element class is registered on an attached mixer, and there
    // are no elements to find before the load.
    int err = snd_mixer_open(&h_->mixer, 0);
    if (err < 0) return fail(snd_strerror(err));
    if ((err = snd_mixer_attach(h_->mixer, card_.c_str())) < 0) return fail(snd_strerror(err));
    if ((err = snd_mixer_selem_register(h_->mixer, nullptr, nullptr)) < 0) return fail(snd_strerror(err));
    if ((err = snd_mixer_load(h_->mixer)) < 0) return fail(snd_strerror(err));
    snd_mixer_selem_id_t* sid = nullptr;
    snd_mixer_selem_id_alloca(&sid);
    // The first wanted name that fits wins. An element whose range holds a single value is passed
    // over, as it has no steps to offer.
    for (const auto& name : wanted_) {
        snd_mixer_selem_id_set_index(sid, 0);
        snd_mixer_selem_id_set_name(sid, name.c_str());
        snd_mixer_elem_t* e = snd_mixer_find_selem(h_->mixer, sid);
        if (!e || !snd_mixer_selem_has_playback_volume(e)) continue;
        long lo = 0, hi = 0;
        if (snd_mixer_selem_get_playback_volume_range(e, &lo, &hi) < 0 || hi <= lo) continue;
        h_->elem = e;
        elementName_ = name;
        min_ = lo;
        max_ = hi;
        return true;
    }
    std::string names;
    for (const auto& n : wanted_) names += (names.empty() ? "" : " or ") + n;
    return fail("no " + names + " element with a playback volume");
}

// open() runs first because it fills min_ and max_. The cap keeps a huge range within an int.
int AlsaVolume::maxIndex() { return open() ? static_cast<int>(std::min<long>(max_ - min_, 1 << 30)) : 0; }

int AlsaVolume::index() {
    if (!open()) return -1;
    snd_mixer_handle_events(h_->mixer);  // take changes made elsewhere since the last call
    long v = 0;
    if (snd_mixer_selem_get_playback_volume(h_->elem, SND_MIXER_SCHN_FRONT_LEFT, &v) < 0) return -1;
    // The front left channel speaks for all. With a range of 10..74, a value of 42 reads as index
    // 32.
    return static_cast<int>(std::clamp(v, min_, max_) - min_);
}

bool AlsaVolume::setIndex(int index) {
    if (!open()) return false;
    // With a range of 10..74, index 100 is clamped to 64 and sets 74.
    const long v = min_ + std::clamp<long>(index, 0, max_ - min_);
    if (snd_mixer_selem_set_playback_volume_all(h_->elem, v) < 0) return false;
    // Not every element has a mute switch. Its result is ignored, since the volume itself has
    // already been set.
    if (snd_mixer_selem_has_playback_switch(h_->elem))
        snd_mixer_selem_set_playback_switch_all(h_->elem, v > min_ ? 1 : 0);
    return true;
}

}  // namespace engine::device
