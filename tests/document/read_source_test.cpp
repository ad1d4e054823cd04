// Reading a file into a new document: sizes, bytes kept as they are, and files that cannot be read.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "document/classify_document.h"
#include "document/document_part.h"
#include "document/read_source.h"
#include "document/spill_file.h"
#include "tests/document/document_test_support.h"
#include "tests/support/test_files.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

class ReadSource : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = test::MakeTempFolder("tintwell-read"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder_ / name).string();
        EXPECT_TRUE(testing::WriteFileBytes(path, bytes));
        return path;
    }
    std::filesystem::path folder_;
};

TEST_F(ReadSource, MissingFileGivesNothing) {
    EXPECT_FALSE(ReadSourceDocument((folder_ / "missing.zt").string()).has_value());
}

TEST_F(ReadSource, FolderGivesNothing) {
    EXPECT_FALSE(ReadSourceDocument(folder_.string()).has_value());
}

#ifndef _WIN32
TEST_F(ReadSource, PipeGivesNothingInsteadOfWaitingForAWriter) {
    const std::filesystem::path pipe = folder_ / "pipe.zt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(ReadSourceDocument(pipe.string()).has_value());
}
#endif

TEST_F(ReadSource, EmptyFileIsOneZeroByteEach) {
    const auto document = ReadSourceDocument(Write("empty.zt", ""));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->sourceBytes, std::vector<std::uint8_t>{0});
    EXPECT_EQ(document->styleBytes, std::vector<std::uint8_t>{0});
}

TEST_F(ReadSource, EveryByteValueIsKeptAndStylesStartAtZero) {
    std::string bytes;
    for (int b = 255; b >= 0; --b)
        bytes += static_cast<char>(b);
    bytes += std::string("\0\0\r\n\r", 5);
    const auto document = ReadSourceDocument(Write("bytes.zt", bytes));
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->sourceBytes.size(), bytes.size() + 1);
    EXPECT_EQ(testing::SourceText(*document), bytes);
    EXPECT_EQ(document->sourceBytes.back(), 0);
    EXPECT_EQ(document->styleBytes, std::vector<std::uint8_t>(bytes.size() + 1, 0));
}

// Larger than the piece the file is read through, and not a multiple of it.
TEST_F(ReadSource, LargeFileIsReadWhole) {
    std::string bytes;
    std::uint32_t state = 99;
    for (std::size_t i = 0; i < (std::size_t{3} << 20) + 4099; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>((state >> 16) & 0xFF);
    }
    const auto document = ReadSourceDocument(Write("large.zt", bytes));
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(testing::SourceText(*document) == bytes);
    EXPECT_EQ(document->sourceBytes.back(), 0);
    EXPECT_EQ(document->styleBytes, std::vector<std::uint8_t>(bytes.size() + 1, 0));
}

// The path is the platform's name: a backslash separates folders on Windows only.
TEST_F(ReadSource, BackslashesInThePathAreSeparatorsOnWindowsOnly) {
    std::filesystem::create_directories(folder_ / "sub");
    Write("sub/a.zt", "x");
#ifndef _WIN32
    Write("sub\\a.zt", "one name");
#endif
    const auto document = ReadSourceDocument(folder_.string() + "/sub\\a.zt");
    ASSERT_TRUE(document.has_value());
#ifdef _WIN32
    EXPECT_EQ(testing::SourceText(*document), "x");
#else
    EXPECT_EQ(testing::SourceText(*document), "one name");
#endif
}

// A file far larger than memory can hold must give a clear failure, not a crash. The file is
// sparse, so it takes no disk space.
TEST_F(ReadSource, FileTooLargeToHoldGivesNothing) {
    const std::filesystem::path path = folder_ / "huge.zt";
    if (const std::string why = testing::MakeFileTooLargeToHold(path); !why.empty()) {
        GTEST_SKIP() << why;
    }
    EXPECT_FALSE(ReadSourceDocument(path.string()).has_value());
}

// A file changed by another program while it is read gives nothing and says so, whether it is
// cut short midway, grown or cut after its last piece, or rewritten at the same size; a file read
// the same way but left alone gives its bytes.
TEST_F(ReadSource, FileChangedWhileReadGivesNothingAndSaysSo) {
    namespace fs = std::filesystem;
    const std::string text = GenerateZanthicSource((std::size_t{1} << 20) + 5, 3);
    using Change = std::function<void(const fs::path&)>;
    struct Case {
        const char* name;
        std::uint64_t at;  // the bytes read when the file is changed
        Change change;
    };
    const Case cases[] = {
        {"cut short midway", 256 << 10, [](const fs::path& p) { fs::resize_file(p, 1000); }},
        {"grown after its last piece", text.size(),
         [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::app) << "x"; }},
        {"cut after its last piece", text.size(),
         [&](const fs::path& p) { fs::resize_file(p, text.size() - 1); }},
        {"rewritten at the same size", 256 << 10,
         [&](const fs::path& p) {
             std::fstream file(p, std::ios::binary | std::ios::in | std::ios::out);
             file << std::string(text.size(), 'x');
         }},
        {"left alone", 256 << 10, [](const fs::path&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Write("changing.zt", text);
        // An hour back, so that a change now shows in the time, whatever its resolution.
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
        bool changed = false;
        SetSourceReadHookForTesting([&](std::uint64_t bytesRead) {
            if (changed || bytesRead != c.at) return;
            changed = true;
            c.change(path);
        });
        SourceReadError error = SourceReadError::None;
        const auto document = ReadSourceDocument(path.string(), &error);
        SetSourceReadHookForTesting({});
        EXPECT_TRUE(changed) << "the file was not changed while it was read";
        if (std::string_view(c.name) == "left alone") {
            ASSERT_TRUE(document.has_value());
            EXPECT_TRUE(testing::SourceText(*document) == text);
            EXPECT_EQ(error, SourceReadError::None);
        } else {
            EXPECT_FALSE(document.has_value());
            EXPECT_EQ(error, SourceReadError::ChangedWhileReading);
        }
    }
}

TEST_F(ReadSource, MissingFileSaysItCannotBeRead) {
    SourceReadError error = SourceReadError::None;
    EXPECT_FALSE(ReadSourceDocument((folder_ / "missing.zt").string(), &error).has_value());
    EXPECT_EQ(error, SourceReadError::CannotRead);
}

// A stream is read to its end through a temporary copy, every byte as it came, in pieces larger
// than the one it is read through; the copy is gone afterwards.
TEST_F(ReadSource, StreamIsReadWholeThroughATemporaryCopy) {
    std::string bytes = GenerateZanthicSource((std::size_t{2} << 20) + 17, 5);
    bytes += std::string("\0\r\xFF", 3);
    const std::string path = Write("stream.zt", bytes);
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    SourceReadError error = SourceReadError::CannotRead;
    const auto document = ReadSourceStream(stream, &error);
    std::fclose(stream);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(error, SourceReadError::None);
    EXPECT_TRUE(testing::SourceText(*document) == bytes);
    EXPECT_EQ(document->styleBytes, std::vector<std::uint8_t>(bytes.size() + 1, 0));
}

TEST(SpillFile, GivesBackWhatWasAppendedAndLeavesNothingBehind) {
    namespace fs = std::filesystem;
    // A folder of its own: other tests running beside this one spill into the system's.
    const test::TempFolder folder("tintwell-spill");
    const auto left = [&folder] {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()));
    };
    std::string expected;
    {
        SpillFile spill;
        ASSERT_TRUE(spill.Open(folder.path()));
        for (int k = 0; k < 40; ++k) {
            const std::string piece(std::size_t{70000} + static_cast<std::size_t>(k),
                                    char('a' + k % 26));
            ASSERT_TRUE(spill.Append(piece));
            expected += piece;
        }
        EXPECT_EQ(spill.Size(), expected.size());
        std::string replayed;
        ASSERT_TRUE(spill.Replay([&replayed](std::string_view piece) {
            replayed.append(piece);
            return true;
        }));
        EXPECT_TRUE(replayed == expected);
        // A refusing sink stops the replay.
        EXPECT_FALSE(spill.Replay([](std::string_view) { return false; }));
    }
    EXPECT_EQ(left(), 0u);
}

TEST(DocumentPart, IsTheRangeWithItsStyleBytesAndAZeroByte) {
    const SourceDocument document = testing::MakeDocument("If a=1", {67, 67, 0, 1, 8, 7});
    const SourceDocument part = DocumentPart(document, 1, 4);
    EXPECT_EQ(part.sourceBytes, (std::vector<std::uint8_t>{'f', ' ', 'a', 0}));
    EXPECT_EQ(part.styleBytes, (std::vector<std::uint8_t>{67, 0, 1, 0}));
    // Clamped to the document, its own zero byte included once.
    const SourceDocument tail = DocumentPart(document, 4, 100);
    EXPECT_EQ(tail.sourceBytes, (std::vector<std::uint8_t>{'=', '1', 0, 0}));
    EXPECT_EQ(DocumentPart(document, 9, 3).sourceBytes, (std::vector<std::uint8_t>{0}));
}

// Pieces on several threads give the bytes of one pass: texts of many lines, of one long line,
// of lines that all start where no border may be (after a comment, an asterisk), and of lines
// painted up to the next piece.
TEST(ClassifyDocument, OnThreadsPaintsWhatOnePassPaints) {
    LoadKeywordTables();
    std::string starLines;
    std::string commentLines;  // a paint that ends right before every border
    while (starLines.size() < (std::size_t{3} << 20)) {
        starLines += "*p = 1 ; d\n";
        commentLines += "a ; c\n";
    }
    const std::pair<const char*, std::string> texts[] = {
        {"irregular", GenerateIrregularSource(std::size_t{5} << 20, 9)},
        {"one line", std::string(std::size_t{3} << 20, 'a') + " = 1\nb(2)"},
        {"asterisk lines", starLines},
        {"comment lines", commentLines},
        {"short", "a = 1\n"},
    };
    for (const auto& [what, text] : texts) {
        SourceDocument expected = MakeSourceDocument(text);
        ClassifySource(expected, true);
        for (unsigned threads : {2u, 5u, 8u}) {
            SourceDocument document = MakeSourceDocument(text);
            ClassifyDocument(document, true, threads);
            EXPECT_TRUE(document.styleBytes == expected.styleBytes)
                << what << " on " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace tintwell
