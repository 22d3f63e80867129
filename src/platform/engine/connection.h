#pragma once
// A listener's registration that ends itself: an event or the log hands one back
// for every listener, and destroying it (or calling disconnect()) removes the
// listener. A component keeps its connections as members, so nothing it
// registered outlives it. Move-only; the source may go first, after which the
// connection does nothing.
//
//   class Hub : public Behaviour {
//       Connection loaded_;
//       void onCreate() override { loaded_ = Scenes::loaded().addListener([this](std::string n) { ... }); }
//   };

#include <functional>
#include <utility>

namespace engine {

class [[nodiscard]] Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> remove) : remove_(std::move(remove)) {}
    Connection(Connection&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            remove_ = std::exchange(other.remove_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    // Removes the listener now; nothing when it is gone already.
    void disconnect() {
        if (auto remove = std::exchange(remove_, nullptr)) remove();
    }
    bool connected() const { return remove_ != nullptr; }

private:
    std::function<void()> remove_;
};

}  // namespace engine
