#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "x11/DisplayModes.h"
#include "x11/ModeRecord.h"
#include "x11/XDisplay.h"

namespace x11 {

namespace {

struct FreeResources {
    void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct FreeOutputInfo {
    void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct FreeCrtcInfo {
    void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};
using Resources = std::unique_ptr<XRRScreenResources, FreeResources>;
using OutputInfo = std::unique_ptr<XRROutputInfo, FreeOutputInfo>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, FreeCrtcInfo>;

// Refresh rate in whole hertz from the mode's timings; 0 when they do not say.
uint32_t RefreshRate(const XRRModeInfo& mode) {
    const double pixelsPerFrame = double(mode.hTotal) * double(mode.vTotal);
    if (mode.dotClock == 0 || pixelsPerFrame == 0) {
        return 0;
    }
    return static_cast<uint32_t>(std::lround(double(mode.dotClock) / pixelsPerFrame));
}

const XRRModeInfo* FindModeInfo(const XRRScreenResources& resources, RRMode id) {
    for (int i = 0; i < resources.nmode; ++i) {
        if (resources.modes[i].id == id) {
            return &resources.modes[i];
        }
    }
    return nullptr;
}

// One CRTC's whole configuration, as it is set and as it is restored.
struct CrtcConfig {
    RRCrtc crtc = 0;
    int x = 0;
    int y = 0;
    RRMode mode = 0;
    Rotation rotation = RR_Rotate_0;
    std::vector<RROutput> outputs;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
    int widthMm = 0;
    int heightMm = 0;
};

ModeRecord RecordOf(const CrtcConfig& config, const ScreenSize& size, RRMode setMode) {
    ModeRecord record;
    record.crtc = config.crtc;
    record.x = config.x;
    record.y = config.y;
    record.originalMode = config.mode;
    record.rotation = config.rotation;
    record.outputs.assign(config.outputs.begin(), config.outputs.end());
    record.screenWidth = size.width;
    record.screenHeight = size.height;
    record.screenWidthMm = size.widthMm;
    record.screenHeightMm = size.heightMm;
    record.setMode = setMode;
    return record;
}

class XrandrDisplayModes : public DisplayModeDriver {
  public:
    explicit XrandrDisplayModes(ModeRecordSink* records) : records_(records) {}
    // On a connection of its own, for putting back a recorded mode.
    explicit XrandrDisplayModes(Display* display) : display_(display) {
        root_ = DefaultRootWindow(display_);
        int eventBase = 0;
        int errorBase = 0;
        available_ = XRRQueryExtension(display_, &eventBase, &errorBase);
    }

    std::vector<DisplayMode> Modes() override {
        std::vector<DisplayMode> modes;
        Resources resources = Load();
        if (!resources) {
            return modes;
        }
        OutputInfo output = PrimaryOutput(*resources);
        if (!output) {
            return modes;
        }
        const uint32_t bitsPerPixel = RootBitsPerPixel();
        for (int i = 0; i < output->nmode; ++i) {
            if (const XRRModeInfo* info = FindModeInfo(*resources, output->modes[i])) {
                modes.push_back(DisplayMode{info->width, info->height, bitsPerPixel,
                                            RefreshRate(*info), uint64_t(output->modes[i])});
            }
        }
        return modes;
    }

    bool Change(const DisplayMode& wanted) override {
        Resources resources = Load();
        if (!resources) {
            return false;
        }
        RROutput outputId = 0;
        OutputInfo output = PrimaryOutput(*resources, &outputId);
        if (!output || output->crtc == 0) {
            return false;
        }
        // The mode with the wanted id when the output still has it, else the first listed mode
        // with these values, as Modes() listed it.
        const uint32_t bitsPerPixel = RootBitsPerPixel();
        RRMode modeId = 0;
        const XRRModeInfo* modeInfo = nullptr;
        for (bool byId : {true, false}) {
            for (int i = 0; i < output->nmode && modeInfo == nullptr; ++i) {
                const XRRModeInfo* info = FindModeInfo(*resources, output->modes[i]);
                if (info != nullptr && info->width == wanted.width &&
                    info->height == wanted.height && RefreshRate(*info) == wanted.refreshRate &&
                    bitsPerPixel == wanted.bitsPerPixel &&
                    (!byId || uint64_t(output->modes[i]) == wanted.id)) {
                    modeId = output->modes[i];
                    modeInfo = info;
                }
            }
        }
        if (modeInfo == nullptr) {
            return false;
        }
        CrtcConfig current;
        if (!ReadCrtc(*resources, output->crtc, current)) {
            return false;
        }
        if (!saved_) {
            original_ = current;
            originalSize_ = CurrentScreenSize();
            saved_ = true;
        }
        // Told before the switch, so a run that dies at any moment after it leaves what its
        // guardian, or the next run, needs to give the desktop its mode back.
        ModeRecord record = RecordOf(original_, originalSize_, modeId);
        if (records_ != nullptr && !records_->Switching(record)) {
            return false;
        }
        CrtcConfig next = current;
        next.mode = modeId;
        if (!Apply(next, FittingScreenSize(*resources, next, *modeInfo, originalSize_))) {
            return false;
        }
        // The time that tells this switch from any later setting of the display.
        record.setTime = LastSetTime();
        if (records_ != nullptr) {
            records_->Switched(record);
        }
        return true;
    }

    std::vector<OutputArea> OutputAreas() override {
        std::vector<OutputArea> areas;
        // Asked while outputs change: one may be gone by the time it is asked about.
        XErrorTrap trap;
        // The server's current view, without a probe of every connector, which can take a while.
        Resources resources = Load(Probe::No);
        if (!resources) {
            return areas;
        }
        OutputInfo primary = PrimaryOutput(*resources);
        const RRCrtc primaryCrtc = primary ? primary->crtc : 0;
        for (int i = 0; i < resources->ncrtc; ++i) {
            CrtcInfo info(XRRGetCrtcInfo(display_, resources.get(), resources->crtcs[i]));
            if (!info || info->mode == 0) {
                continue;
            }
            const bool isPrimary = resources->crtcs[i] == primaryCrtc;
            const OutputArea area{info->x, info->y, int(info->width), int(info->height), isPrimary};
            if (isPrimary) {
                areas.insert(areas.begin(), area);
            } else {
                areas.push_back(area);
            }
        }
        return areas;
    }

    void RestoreDefault() override {
        if (!saved_) {
            return;
        }
        if (Restore(original_, originalSize_) && records_ != nullptr) {
            records_->Restored();
        }
    }

    // Puts back the record's configuration while its controller still shows the mode the
    // record says the run set, and, as `trust` asks, nothing has set the display since; a mode
    // the user chose since then stays.
    RecordedRestore RestoreRecord(const ModeRecord& record, RecordTrust trust) {
        Resources resources = Load();
        if (!resources) {
            return RecordedRestore::Failed;
        }
        // A record from an earlier server may name a controller this one does not have; the
        // server's error must not end the program.
        CrtcConfig current;
        bool known = false;
        {
            XErrorTrap trap;
            known = ReadCrtc(*resources, RRCrtc(record.crtc), current);
            XSync(display_, False);
            known = known && !trap.Failed();
        }
        if (!known || current.mode != RRMode(record.setMode)) {
            return RecordedRestore::NotNeeded;
        }
        if (trust == RecordTrust::Unchanged && record.setTime == 0) {
            return RecordedRestore::Undated;
        }
        if (trust == RecordTrust::Unchanged && LastSetTime() != record.setTime) {
            return RecordedRestore::Overridden;
        }
        CrtcConfig original;
        original.crtc = RRCrtc(record.crtc);
        original.x = record.x;
        original.y = record.y;
        original.mode = RRMode(record.originalMode);
        original.rotation = Rotation(record.rotation);
        original.outputs.assign(record.outputs.begin(), record.outputs.end());
        const ScreenSize desktop{record.screenWidth, record.screenHeight, record.screenWidthMm,
                                 record.screenHeightMm};
        return Restore(original, desktop) ? RecordedRestore::Restored : RecordedRestore::Failed;
    }

  private:
    enum class Probe { Yes, No };

    // Binds to the program's display when it is first needed, so the driver may be made
    // before the display is open. Probe::Yes has the server look for outputs plugged in since.
    Resources Load(Probe probe = Probe::Yes) {
        if (display_ == nullptr) {
            display_ = XDisplay();
            if (display_ == nullptr) {
                return nullptr;
            }
            root_ = DefaultRootWindow(display_);
            int eventBase = 0;
            int errorBase = 0;
            available_ = XRRQueryExtension(display_, &eventBase, &errorBase);
        }
        if (!available_) {
            return nullptr;
        }
        return Resources(probe == Probe::Yes ? XRRGetScreenResources(display_, root_)
                                             : XRRGetScreenResourcesCurrent(display_, root_));
    }

    // The primary output, or the first connected one when no primary is set.
    OutputInfo PrimaryOutput(const XRRScreenResources& resources, RROutput* id = nullptr) {
        const RROutput primary = XRRGetOutputPrimary(display_, root_);
        if (primary != 0) {
            OutputInfo info(
                XRRGetOutputInfo(display_, const_cast<XRRScreenResources*>(&resources), primary));
            if (info && info->connection == RR_Connected) {
                if (id != nullptr) {
                    *id = primary;
                }
                return info;
            }
        }
        for (int i = 0; i < resources.noutput; ++i) {
            OutputInfo info(XRRGetOutputInfo(display_, const_cast<XRRScreenResources*>(&resources),
                                             resources.outputs[i]));
            if (info && info->connection == RR_Connected) {
                if (id != nullptr) {
                    *id = resources.outputs[i];
                }
                return info;
            }
        }
        return nullptr;
    }

    // When the display's configuration was last set, by anyone; 0 when it cannot be read.
    uint64_t LastSetTime() {
        Resources current(XRRGetScreenResourcesCurrent(display_, root_));
        return current ? uint64_t(current->timestamp) : 0;
    }

    uint32_t RootBitsPerPixel() {
        const int depth = DefaultDepth(display_, DefaultScreen(display_));
        int count = 0;
        XPixmapFormatValues* formats = XListPixmapFormats(display_, &count);
        uint32_t bits = uint32_t(depth);
        for (int i = 0; i < count; ++i) {
            if (formats[i].depth == depth) {
                bits = uint32_t(formats[i].bits_per_pixel);
            }
        }
        if (formats != nullptr) {
            XFree(formats);
        }
        return bits;
    }

    bool ReadCrtc(const XRRScreenResources& resources, RRCrtc crtc, CrtcConfig& config) {
        CrtcInfo info(XRRGetCrtcInfo(display_, const_cast<XRRScreenResources*>(&resources), crtc));
        if (!info) {
            return false;
        }
        config.crtc = crtc;
        config.x = info->x;
        config.y = info->y;
        config.mode = info->mode;
        config.rotation = info->rotation;
        config.outputs.assign(info->outputs, info->outputs + info->noutput);
        return true;
    }

    // The size in pixels comes from the server: Xlib's copy is only updated by events that
    // the event loop may not have read yet.
    ScreenSize CurrentScreenSize() {
        const int screen = DefaultScreen(display_);
        ScreenSize size{DisplayWidth(display_, screen), DisplayHeight(display_, screen),
                        DisplayWidthMM(display_, screen), DisplayHeightMM(display_, screen)};
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        if (XGetGeometry(display_, root_, &root, &x, &y, &width, &height, &border, &depth)) {
            size.width = int(width);
            size.height = int(height);
        }
        return size;
    }

    // The smallest screen that holds every enabled CRTC once `next` shows `mode`, within the
    // sizes the server allows, with the physical size scaled from `reference` so that the dots
    // per millimetre stay as they were.
    ScreenSize FittingScreenSize(const XRRScreenResources& resources, const CrtcConfig& next,
                                 const XRRModeInfo& mode, const ScreenSize& reference) {
        const bool sideways = (next.rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
        int right = next.x + int(sideways ? mode.height : mode.width);
        int bottom = next.y + int(sideways ? mode.width : mode.height);
        for (int i = 0; i < resources.ncrtc; ++i) {
            if (resources.crtcs[i] == next.crtc) {
                continue;
            }
            CrtcInfo info(XRRGetCrtcInfo(display_, const_cast<XRRScreenResources*>(&resources),
                                         resources.crtcs[i]));
            if (info && info->mode != 0) {
                right = std::max(right, info->x + int(info->width));
                bottom = std::max(bottom, info->y + int(info->height));
            }
        }
        int minWidth = 0;
        int minHeight = 0;
        int maxWidth = 0;
        int maxHeight = 0;
        if (XRRGetScreenSizeRange(display_, root_, &minWidth, &minHeight, &maxWidth, &maxHeight)) {
            right = std::clamp(right, minWidth, std::max(minWidth, maxWidth));
            bottom = std::clamp(bottom, minHeight, std::max(minHeight, maxHeight));
        }
        ScreenSize size{right, bottom, reference.widthMm, reference.heightMm};
        if (reference.width > 0 && reference.height > 0) {
            size.widthMm = std::max(1, reference.widthMm * right / reference.width);
            size.heightMm = std::max(1, reference.heightMm * bottom / reference.height);
        }
        return size;
    }

    // Puts `config` back in a screen that fits the outputs that show a picture now: some may
    // have been turned on, off or moved since `desktop`, the size before the switch, was read.
    bool Restore(const CrtcConfig& config, const ScreenSize& desktop) {
        Resources resources = Load();
        if (!resources) {
            return false;
        }
        const XRRModeInfo* mode = FindModeInfo(*resources, config.mode);
        return Apply(config, mode != nullptr ? FittingScreenSize(*resources, config, *mode, desktop)
                                             : desktop);
    }

    // Sets the CRTC and the screen size. The screen first grows to hold both the old and the
    // new picture, because the server refuses a screen smaller than an enabled CRTC.
    bool Apply(const CrtcConfig& config, const ScreenSize& size) {
        XErrorTrap trap;
        const ScreenSize now = CurrentScreenSize();
        const int growWidth = std::max(now.width, size.width);
        const int growHeight = std::max(now.height, size.height);
        if (growWidth != now.width || growHeight != now.height) {
            XRRSetScreenSize(display_, root_, growWidth, growHeight,
                             std::max(now.widthMm, size.widthMm),
                             std::max(now.heightMm, size.heightMm));
        }
        Resources resources = Load();
        if (!resources) {
            return false;
        }
        const Status status = XRRSetCrtcConfig(
            display_, resources.get(), config.crtc, resources->timestamp, config.x, config.y,
            config.mode, config.rotation, const_cast<RROutput*>(config.outputs.data()),
            int(config.outputs.size()));
        if (status == RRSetConfigSuccess &&
            (size.width != growWidth || size.height != growHeight)) {
            XRRSetScreenSize(display_, root_, size.width, size.height, size.widthMm, size.heightMm);
        }
        // The trap waits for the program's connection only; this may be another one.
        XSync(display_, False);
        return !trap.Failed() && status == RRSetConfigSuccess;
    }

    ModeRecordSink* records_ = nullptr;
    Display* display_ = nullptr;
    Window root_ = 0;
    bool available_ = false;
    bool saved_ = false;
    CrtcConfig original_;
    ScreenSize originalSize_;
};

}  // namespace

std::unique_ptr<DisplayModeDriver> OpenXrandrDisplayModes(ModeRecordSink* records) {
    return std::make_unique<XrandrDisplayModes>(records);
}

RecordedRestore RestoreRecordedMode(_XDisplay* display, const ModeRecord& record,
                                    RecordTrust trust) {
    XrandrDisplayModes driver(display);
    return driver.RestoreRecord(record, trust);
}

RecordedRestore RestoreRecordedMode(_XDisplay* display, const std::string& recordPath) {
    const std::optional<ModeRecord> record = ReadModeRecord(recordPath);
    if (!record) {
        unlink(recordPath.c_str());  // damaged or absent: nothing to act on
        return RecordedRestore::NotNeeded;
    }
    const RecordedRestore result = RestoreRecordedMode(display, *record, RecordTrust::Unchanged);
    switch (result) {
        case RecordedRestore::Overridden:
            std::fprintf(stderr,
                         "Quindle: the display was set again after the saver's switch that %s "
                         "records; the record is dropped and the display left as it is\n",
                         recordPath.c_str());
            break;
        case RecordedRestore::Undated:
            std::fprintf(stderr,
                         "Quindle: the display mode record %s does not say which change was "
                         "the saver's; it is dropped and the display left as it is\n",
                         recordPath.c_str());
            break;
        case RecordedRestore::Failed:
            return result;  // kept for the next run on this display
        case RecordedRestore::Restored:
        case RecordedRestore::NotNeeded:
            break;
    }
    unlink(recordPath.c_str());
    return result;
}

}  // namespace x11
