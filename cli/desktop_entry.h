// The entry of the desktop program's shared library, which the executable loads only when it
// starts the desktop program, so that batch runs load no GUI toolkit.
#pragma once

namespace tintwell {

// The name the entry is exported under, and its type: RunTintwell's.
inline constexpr char kDesktopEntryName[] = "TintwellRunDesktop";
using DesktopEntry = int (*)(int argc, char** argv);

}  // namespace tintwell

extern "C" int TintwellRunDesktop(int argc, char** argv);
