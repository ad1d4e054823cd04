// The registry query for the IDE's open command; outside Windows it finds nothing.
#include "platform/file_associations.h"

#include <algorithm>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace tintwell {

IdeCommandKey IdeOpenCommandKey(std::uint32_t versionValue) {
    if (((versionValue >> 16) & 0xFFu) != 0) {
        return {true, "Applications\\Zanthic.exe\\shell\\open\\command"};
    }
    return {false, "Software\\Classes\\Zanthic.exe\\shell\\open\\command"};
}

#ifdef _WIN32

std::uint32_t PlatformVersionValue() {
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
    return static_cast<std::uint32_t>(GetVersion());
}

std::optional<std::string> ReadIdeOpenCommand() {
    const IdeCommandKey where = IdeOpenCommandKey(PlatformVersionValue());
    HKEY key = nullptr;
    if (RegOpenKeyExA(where.classesRoot ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE, where.key, 0,
                      KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::string text(size + 1, '\0');
        DWORD got = size;
        if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()),
                             &got) == ERROR_SUCCESS &&
            got <= size) {
            // The value is text: it ends at its first zero byte, or at its stored size when it
            // has none.
            text.resize(std::min<std::size_t>(got, text.find('\0')));
            result = std::move(text);
        }
    }
    RegCloseKey(key);
    return result;
}

#else

std::uint32_t PlatformVersionValue() {
    return 0;
}

std::optional<std::string> ReadIdeOpenCommand() {
    return std::nullopt;
}

#endif

}  // namespace tintwell
