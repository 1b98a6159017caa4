#pragma once

#include <cstdint>
#include <string>

#include "base/HardwareRequirements.h"
#include "base/StringList.h"

class GLV;
struct Bitmap;

// The one door between the shell and a saver module. The saver window, host mode and the
// off-screen renderer each hold a module through this interface and drive a run through the same
// frame loop; a build links one module, and tests bring modules of their own. A module draws
// through the GL view it is handed and knows nothing of windows or of the shell.
class SaverModule {
  public:
    virtual ~SaverModule() = default;

    // The name that the data folder, the settings key, the data file ("<name>.dat") and the
    // settings window's caption are made from.
    virtual std::string SaverName() const = 0;
    // True: saver mode captures the desktop and hands it to the effect.
    virtual bool WantsScreenshot() const = 0;
    // True: a missing data file fails the effect's set-up.
    virtual bool NeedsDataFile() const = 0;
    // True: the settings window shows the customisation box.
    virtual bool HasCustomOptions() const = 0;
    // True: the settings window shows the sound check box.
    virtual bool HasSound() const = 0;

    // Fills the numeric minima; may append extension names. The shell raises the result to its
    // own minima afterwards.
    virtual void DefaultRequirements(HardwareRequirements& requirements) const = 0;

    // Replaces the customisation lines with the module's defaults.
    virtual void DefaultCustomization(StringList& lines) const = 0;

    // Lets the module read its customisation; called once per start, after loading.
    virtual void ApplyCustomization(StringList& lines) = 0;

    // A run, in the order the frame loop calls it, with the view's context current throughout.

    // The effect's set-up after a passed qualification. Borrows the view and the screenshot
    // (null when the module wants none) until DestroySaver. Throws "Can't find <name>.dat" when
    // the module needs its data file and it is missing, or the data file's own load error.
    virtual void CreateSaver(GLV& view, const Bitmap* screenshot, int32_t benchmarkScore) = 0;

    // Sets up the intro, once, on the first turn. Throws when it cannot; the intro is then
    // skipped and RenderIntroFrame is never called.
    virtual void InitIntro(GLV& view) = 0;

    // Draws and presents one intro frame and returns 1, or ends the intro (presenting nothing
    // and giving back every GL attribute it changed) and returns 0.
    virtual int RenderIntroFrame() = 0;

    // Once, right before the first effect frame.
    virtual void AfterIntro() = 0;

    // Draws and presents one effect frame.
    virtual void RenderFrame() = 0;

    // Releases the effect and whatever the intro still holds, while the view's context is still
    // current; the teardown calls it before the view goes.
    virtual void DestroySaver() = 0;
};
