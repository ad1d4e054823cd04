// Tests of loading a shared library from the program's own folder, whatever the working folder.
#include "platform/program_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/processors.h"
#include "tests/support/test_files.h"

namespace tintwell {
namespace {

using SampleFunction = int (*)(int);

TEST(ProgramLibrary, FindsTheLibraryBesideTheProgramAndItsFunction) {
    // Another working folder: the library is looked for beside the program, not here.
    const test::WorkingFolder elsewhere("tintwell-library");
    std::string error;
    const auto function = reinterpret_cast<SampleFunction>(
        LoadProgramFunction(TINTWELL_SAMPLE_LIBRARY, "TintwellSampleTwiceAndOne", error));
    ASSERT_NE(function, nullptr) << error;
    EXPECT_EQ(function(20), 41);
}

TEST(ProgramLibrary, MissingLibraryOrFunctionGivesNothingAndTheReason) {
    std::string error;
    EXPECT_EQ(LoadProgramFunction("no-such-library.so", "TintwellSampleTwiceAndOne", error),
              nullptr);
    EXPECT_NE(error.find("no-such-library"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(LoadProgramFunction(TINTWELL_SAMPLE_LIBRARY, "NoSuchFunction", error), nullptr);
    EXPECT_NE(error.find("NoSuchFunction"), std::string::npos) << error;
}

TEST(ProgramLibrary, ProgramFolderHoldsTheProgramWhateverTheWorkingFolder) {
    const test::WorkingFolder elsewhere("tintwell-program-folder");
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(FolderPart(folder), folder) << "ends in a separator";
    // The sample library is built beside this test program.
    EXPECT_TRUE(CanOpenForReading(folder + TINTWELL_SAMPLE_LIBRARY)) << folder;
}

TEST(Processors, AtLeastOne) {
    EXPECT_GE(ProcessorCount(), 1u);
}

}  // namespace
}  // namespace tintwell
