// The operating-system class and the four requirement checks of start-up.
// The pure functions take the facts as arguments (table tests); the check
// functions read the setup data file and the machine through kv::platform()
// and show their message through the engine's InstallUi.
#pragma once

#include <cstdint>
#include <string>

#include "common/project.h"
#include "platform/platform.h"
#include "setup/core/install_ui.h"

namespace kv::install {

// "NT", "2000", "95", "98", "" for any other NT version (every Windows after
// XP included), "ERRO" when the version query fails.
std::string osClassFor(bool queryOk, const OsVersion& v);
std::string osClass();  // of the running machine

// The message of the platform check; empty when `osClass` is accepted.
std::string platformMessage(const std::string& requirement, const std::string& osClass);

// Width and height of a resolution requirement such as "800x600", taken by
// the length of the text; 0, 0 for any other length.
void resolutionParts(const std::string& requirement, int& width, int& height);
bool resolutionBelow(const std::string& requirement, int screenWidth, int screenHeight);
// The bits per pixel under which the colour-depth requirement warns; 0 for no check.
int colorDepthMinimum(const std::string& requirement);
bool memoryBelow(const std::string& requirementKb, uint64_t physicalBytes);

// The requirements of the setup data file (`[SYSTEM]`), read once for all
// the checks; a missing file reads as empty values.
project::System loadRequirements(const std::string& dataFile);

// The checks against the requirements and the machine. Each shows its
// message when the requirement is not met and returns false then.
bool checkPlatform(const project::System& s, InstallUi& ui);    // fatal for every engine
bool checkResolution(const project::System& s, InstallUi& ui);  // always only a warning
bool checkColorDepth(const project::System& s, InstallUi& ui);
bool checkMemory(const project::System& s, InstallUi& ui);

// The full engine's order and split: the platform check ends the run, the
// other three only warn. True when the run may go on.
bool runRequirementChecks(const std::string& dataFile, InstallUi& ui);

}  // namespace kv::install
