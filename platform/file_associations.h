// The IDE's open command from the platform's registry of file associations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tintwell {

// The packed version value: major in bits 0-7, minor in 8-15, build information in 16-31.
// Outside Windows there is no such value; it reads as 0.
std::uint32_t PlatformVersionValue();

// Where the IDE's shell-open command is registered for a given version value: under
// HKEY_CLASSES_ROOT at "Applications\Zanthic.exe\shell\open\command" when bits 16-23 are not all
// zero, else under HKEY_LOCAL_MACHINE at "Software\Classes\Zanthic.exe\shell\open\command".
struct IdeCommandKey {
    bool classesRoot;  // true: HKEY_CLASSES_ROOT; false: HKEY_LOCAL_MACHINE
    const char* key;
};
IdeCommandKey IdeOpenCommandKey(std::uint32_t versionValue);

// The default value of the IDE's shell-open command key (chosen by IdeOpenCommandKey for
// PlatformVersionValue), read as text without its terminating zero, or nothing when the key or
// its text value is missing. Always nothing outside Windows.
std::optional<std::string> ReadIdeOpenCommand();

}  // namespace tintwell
