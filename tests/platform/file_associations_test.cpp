// Tests of the registry key choice and the query outside Windows.
#include "platform/file_associations.h"

#include <gtest/gtest.h>

#include <string>

namespace tintwell {
namespace {

TEST(IdeOpenCommandKey, BitsSixteenToTwentyThreeChooseTheRoot) {
    struct Case {
        std::uint32_t version;
        bool classesRoot;
    };
    const Case cases[] = {
        {0x23F00206u, true},   // NT family: low byte of the build number
        {0x00010000u, true},   // lowest bit of the range
        {0x00FF0000u, true},   // highest bit of the range
        {0x80000004u, false},  // only bit 31 set
        {0xFF00FFFFu, false},  // everything but the range
        {0u, false},
    };
    for (const Case& c : cases) {
        const IdeCommandKey where = IdeOpenCommandKey(c.version);
        EXPECT_EQ(where.classesRoot, c.classesRoot) << std::hex << c.version;
        EXPECT_STREQ(where.key, c.classesRoot
                                    ? "Applications\\Zanthic.exe\\shell\\open\\command"
                                    : "Software\\Classes\\Zanthic.exe\\shell\\open\\command");
    }
}

#ifndef _WIN32
TEST(ReadIdeOpenCommand, FindsNothingWithoutARegistry) {
    EXPECT_EQ(PlatformVersionValue(), 0u);
    EXPECT_FALSE(ReadIdeOpenCommand().has_value());
}
#endif

}  // namespace
}  // namespace tintwell
