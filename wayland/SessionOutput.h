#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct wl_output;

namespace wayland {

class SaverSurface;

// One output of the compositor as its events describe it, with the saver's surface on it. The
// mode gives the size a full-screen window falls back on, the scale the surface's buffer scale,
// the name the one that messages use.
class SessionOutput {
  public:
    // The highest version of wl_output whose events the listener handles.
    static constexpr uint32_t kOutputVersion = 4;

    // `described` is called when the output has said all there is about it for the first time
    // (its first "done"), and again at every later one while it has no surface; an output of
    // the first version sends no "done", so its owner does not wait for it. `name` stands for
    // the output's own until it gives one.
    SessionOutput(wl_output* output, uint32_t registryName, std::string name,
                  std::function<void(SessionOutput&)> described);
    // Destroys the surface, then the output's proxy unless Release gave it back already.
    ~SessionOutput();
    SessionOutput(const SessionOutput&) = delete;
    SessionOutput& operator=(const SessionOutput&) = delete;

    // Tells the compositor that the output is no longer used (where its version can).
    void Release();

    wl_output* output() const { return output_; }
    uint32_t registryName() const { return registryName_; }
    int32_t scale() const { return scale_; }
    int32_t modeWidth() const { return modeWidth_; }
    int32_t modeHeight() const { return modeHeight_; }
    const std::string& name() const { return name_; }

    // The saver's surface on the output, once its session started one.
    std::unique_ptr<SaverSurface> surface;

  private:
    struct Listener;

    void Done();

    wl_output* output_;
    uint32_t registryName_;
    std::function<void(SessionOutput&)> described_;
    int32_t scale_ = 1;
    int32_t modeWidth_ = 0;
    int32_t modeHeight_ = 0;
    std::string name_;
};

}  // namespace wayland
