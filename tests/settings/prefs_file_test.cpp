// Tests of the preferences format: reading rules, writing rules, saved layout, hostile files.
#include "settings/prefs_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "platform/files.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// The tests drive the preferences code from both ends: ParsePrefs turns bytes into lines that are
// compared as PrefsLine lists, and OpenPrefs, SelectGroup, the read and write calls and ClosePrefs
// work on a real file whose bytes are compared afterwards. Those calls share one current file,
// reached through CurrentPrefs(), and one selected group, so a file is opened first, then a group
// is selected, then its keys are read or written. Changes reach the disk only at ClosePrefs or
// when the next file is opened. The fixture gives each test its own temporary folder and clears
// the shared state behind it.
const std::string kBom = "\xEF\xBB\xBF";

class PrefsFileTest : public testing::Test {
  protected:
    // Empties the shared slot directly instead of calling ClosePrefs, so a test that stopped early
    // at an ASSERT leaves no open file to the next one. The hook has to go too: the one set in
    // InterruptedSaveLeavesTheOldFile captures locals by reference, which are gone by now.
    void TearDown() override {
        CurrentPrefs().reset();
        SetAtomicWriteHookForTesting({});
    }

    // Lists what lies in the folder, so a temporary file left behind by a save shows up. Directory
    // order is unspecified, and the result is not sorted; compare it only with lists of at most
    // one name.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // The file at path_ after loading bytes (nothing: no file), running the writes and closing.
    std::string SavedAfter(const std::optional<std::string>& bytes,
                           const std::function<void()>& writes) {
        if (bytes) WriteBytes(path_, *bytes);
        // OpenPrefs reports whether there was a file to load, so its result has to agree with
        // whether bytes were given. A missing file still becomes the current one and can be
        // written to.
        EXPECT_EQ(OpenPrefs(path_), bytes.has_value());
        writes();
        ClosePrefs();
        return ReadBytes(path_);
    }

    test::TempFolder temp_{"tintwell-prefs"};
    // Members are initialised in the order they are declared: folder_ reads temp_, and path_ reads
    // folder_, so the three must stay in this order.
    const fs::path folder_ = temp_.path();
    const std::string path_ = (folder_ / "test.prefs").string();
};

// A header's name goes into the text field; key and value stay empty, and the comparison covers
// them as well.
PrefsLine Header(const std::string& name) {
    return {PrefsLineKind::GroupHeader, name, {}, {}};
}
PrefsLine Comment(const std::string& text) {
    return {PrefsLineKind::Comment, text, {}, {}};
}
// Key and value are given as the parser stores them, which means that blanks at the end of a value
// belong to the expected text.
PrefsLine Entry(const std::string& key, const std::string& value) {
    return {PrefsLineKind::Entry, {}, key, value};
}

// Takes the literal as an array because a conversion from const char* would stop at the first NUL.
// N counts the terminator as well: "a\0b" has N = 4 and gives a string of 3 bytes.
template <std::size_t N>
std::string WithNuls(const char (&bytes)[N]) {
    return std::string(bytes, N - 1);
}

// The quotes around each field make leading and trailing blanks visible in a failure message; the
// line kind appears as its number.
std::string Describe(const std::vector<PrefsLine>& lines) {
    std::string out;
    for (const PrefsLine& line : lines) {
        out += "{" + std::to_string(static_cast<int>(line.kind)) + " text'" + line.text + "' key'" +
               line.key + "' value'" + line.value + "'} ";
    }
    return out;
}

TEST(PrefsParse, EveryLineKindAndTrimmingRule) {
    struct Case {
        std::string line;
        std::vector<PrefsLine> expected;
    };
    // The first character that is not a blank decides the kind: ";" starts a comment, "[" a
    // header, anything else an entry that is split at its first "=". Keys lose the blanks on both
    // sides, values only the leading ones. A comment loses exactly one space after the ";", so two
    // spaces leave one and a tab stays. A header ends at the first "]" or at the end of the line,
    // and its inner blanks belong to the name.
    const Case cases[] = {
        {"key = value", {Entry("key", "value")}},
        {" \t key \t= \t value \t", {Entry("key", "value \t")}},  // trailing blanks stay
        {"key=value", {Entry("key", "value")}},
        {"key", {Entry("key", "")}},
        {"key  ", {Entry("key", "")}},
        {"key =", {Entry("key", "")}},
        {"= value", {Entry("", "value")}},
        {"a = b = c", {Entry("a", "b = c")}},
        {"path = C:\\x ; not a comment", {Entry("path", "C:\\x ; not a comment")}},
        {"key [x] = v", {Entry("key [x]", "v")}},
        {";comment", {Comment("comment")}},
        {"; comment", {Comment("comment")}},
        {";  two blanks", {Comment(" two blanks")}},
        {";\ttab", {Comment("\ttab")}},
        {"\t ; indented", {Comment("indented")}},
        {";", {Comment("")}},
        {"; key = value", {Comment("key = value")}},
        {"[Editor]", {Header("Editor")}},
        {"[ Editor ]", {Header(" Editor ")}},
        {"  [Editor] trailing = 1", {Header("Editor")}},
        {"[Open", {Header("Open")}},
        {"[a]b]", {Header("a")}},
        {"[]", {Header("")}},
        {"[;x]", {Header(";x")}},
        {"", {}},
        {" \t \t", {}},
    };
    for (const Case& c : cases) {
        const PrefsFile file = ParsePrefs("p", c.line);
        EXPECT_EQ(PrefsLines(file), c.expected)
            << "line '" << c.line << "' gave " << Describe(PrefsLines(file));
    }
}

// CR and LF each end a line by themselves, so CR LF yields an empty line in between, and dropping
// empty lines is what makes all the forms read alike. Lines holding nothing but blanks vanish the
// same way.
TEST(PrefsParse, LineEndsOfEveryKindSplitLinesAndEmptyLinesVanish) {
    const std::vector<PrefsLine> expected = {Header("G"), Entry("a", "1"), Entry("b", "")};
    for (const std::string bytes : {"[G]\r\na = 1\r\nb\r\n", "[G]\na = 1\nb\n", "[G]\ra = 1\rb\r",
                                    "\r\n\n[G]\n\r\r\na = 1\n\n  \nb", "[G]\r\n\t\r\na = 1\n\rb"}) {
        EXPECT_EQ(PrefsLines(ParsePrefs("p", bytes)), expected) << bytes;
    }
}

TEST_F(PrefsFileTest, GroupsAndKeysMatchIgnoringAsciiCaseAndFirstOccurrenceWins) {
    // X stands in every section with a different number, so each read below tells which section it
    // came from.
    WriteBytes(path_,
               "X = 1\n[ Editor ]\nX = 9\n[g]\nX = 2\nkey = first\nKEY = second\n[G]\nX = 3\n"
               "[\xC9t\xE9]\nX = 4\n");
    ASSERT_TRUE(OpenPrefs(path_));
    EXPECT_EQ(ReadNumber("X", -1), 1) << "before any header";
    // The blanks inside the brackets are part of the name, and the requested name is not trimmed
    // either; only the spelling with both blanks matches.
    EXPECT_FALSE(SelectGroup("Editor"));
    EXPECT_TRUE(SelectGroup(" EDITOR "));
    EXPECT_EQ(ReadNumber("x", -1), 9);
    EXPECT_TRUE(SelectGroup("G"));
    EXPECT_EQ(ReadNumber("X", -1), 2);
    EXPECT_EQ(ReadText("Key", ""), "first");
    EXPECT_FALSE(SelectGroup("\xE9t\xE9")) << "only A-Z fold";
    EXPECT_TRUE(SelectGroup("\xC9T\xE9"));
    EXPECT_EQ(ReadNumber("X", -1), 4);

    EXPECT_TRUE(SelectGroup("g"));
    // The write goes to the first matching line, and that line takes over the caller's spelling of
    // the key. The duplicate "KEY = second" and the second [G] stay as they were.
    WriteText("KeY", "changed");
    ClosePrefs();
    EXPECT_EQ(ReadBytes(path_),
              "X = 1\r\n[ Editor ]\r\nX = 9\r\n[g]\r\nX = 2\r\nKeY = changed\r\nKEY = second\r\n"
              "[G]\r\nX = 3\r\n[\xC9t\xE9]\r\nX = 4\r\n");
}

// Before any SelectGroup, lookups cover only the lines ahead of the first header. Here there are
// none, so the entry in [Editor] must not be found.
TEST_F(PrefsFileTest, NoKeyIsFoundBeforeAGroupIsSelectedWhenTheFileStartsWithAHeader) {
    WriteBytes(path_, "[Editor]\nL0 = text\n");
    ASSERT_TRUE(OpenPrefs(path_));
    EXPECT_EQ(ReadText("L0", "default"), "default");
}

TEST_F(PrefsFileTest, NumbersReadAsDecimalWithClamp) {
    struct Case {
        std::string value;
        std::int32_t expected;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Reading skips leading white space, takes at most one sign and then digits up to the first
    // other character: "12abc" gives 12, and "0x1F" gives 0 because it stops at the x. A value
    // without digits gives 0, not the default. Numbers outside the 32-bit range stop at its
    // nearest end, however many digits they have.
    const Case cases[] = {
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {"007", 7},
        {"\v\f 12", 12},
        {"12abc", 12},
        {"3 4", 3},
        {"16777215", 16777215},
        {"abc", 0},
        {"", 0},
        {"0x1F", 0},
        {"-", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"-2147483648", kMin},
        {"-2147483649", kMin},
        {"99999999999999999999999", kMax},
        {"-99999999999999999999999", kMin},
    };
    for (const Case& c : cases) {
        // From the second round on, the previous file is still open while its bytes are replaced
        // here. It holds no changes, so the next OpenPrefs saves nothing over the new bytes.
        WriteBytes(path_, "[G]\nN = " + c.value + "\n");
        ASSERT_TRUE(OpenPrefs(path_));
        ASSERT_TRUE(SelectGroup("G"));
        // The default -99 is none of the expected numbers, so a present key that wrongly fell back
        // to the default would show.
        EXPECT_EQ(ReadNumber("N", -99), c.expected) << "'" << c.value << "'";
        EXPECT_EQ(ReadNumber("Missing", -99), -99);
    }
    ClosePrefs();
    EXPECT_EQ(ReadBytes(path_), "[G]\nN = -99999999999999999999999\n") << "reads never save";
}

// The parser keeps the blanks at the end of a value, and ReadText is what takes them off. A key
// that exists with an empty value reads as empty; the default is used only when the key is
// missing, and it is returned untouched.
TEST_F(PrefsFileTest, TextValuesAreTrimmedAndDefaultsAreNot) {
    WriteBytes(path_, "[G]\nT = \t value with  blanks \t \nEmpty =\nSemi = a;b ; c\n");
    ASSERT_TRUE(OpenPrefs(path_));
    ASSERT_TRUE(SelectGroup("g"));
    EXPECT_EQ(ReadText("T", ""), "value with  blanks");
    EXPECT_EQ(ReadText("Empty", "default"), "");
    EXPECT_EQ(ReadText("Semi", ""), "a;b ; c");
    EXPECT_EQ(ReadText("Missing", "  default\t"), "  default\t");
}

TEST_F(PrefsFileTest, Utf8ValuesDecodeToSingleBytes) {
    struct Case {
        std::string value;
        std::string expected;
    };
    // A sequence is decoded to its code point and kept as one byte if that is at most 0xFF: C3 A9
    // gives 3 * 64 + 0x29 = 0xE9. One character beyond that range, or one malformed byte, empties
    // the whole value, so "ok " is lost along with U+0100. A sequence cut off by the end of the
    // value is different: only the incomplete part is dropped.
    const Case cases[] = {
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xC3\xA9\xC3\xBF\xC2\x80", "\xE9\xFF\x80"},
        {"\xE0\x83\xA9", "\xE9"},   // three-byte form of a small code point
        {"\xC3\xA9 \t ", "\xE9"},   // trimmed after decoding
        {"\xE4\xB8\xAD", ""},       // U+4E2D: beyond U+00FF
        {"ok \xC4\x80", ""},        // U+0100
        {"\xF0\x9F\x98\x80", ""},   // U+1F600
        {"a\x80", ""},              // continuation byte as lead
        {"a\xF8\x80\x80\x80", ""},  // lead byte out of range
        {"\xFF", ""},
        {"\xC3\x41", ""},  // bad continuation
        {"ab\xC3", "ab"},  // cut off by the end of the value
        {"x\xE3\x81", "x"},
    };
    for (const Case& c : cases) {
        // The byte-order mark is what turns decoding on; the last check of this test reads the
        // same kind of bytes without it and gets them back unchanged.
        WriteBytes(path_, kBom + "[G]\r\nV = " + c.value + "\r\n");
        ASSERT_TRUE(OpenPrefs(path_));
        ASSERT_TRUE(SelectGroup("G"));
        EXPECT_EQ(ReadText("V", "default"), c.expected) << c.value;
    }
    WriteBytes(path_, "V = caf\xC3\xA9\r\n");
    ASSERT_TRUE(OpenPrefs(path_));
    EXPECT_EQ(ReadText("V", ""), "caf\xC3\xA9") << "a plain file is not decoded";
}

// Callers work with single-byte text throughout, while the file holds UTF-8, so names and keys
// have to be converted for the lookup as well as for the save.
TEST_F(PrefsFileTest, Utf8FileEncodesNamesKeysAndValues) {
    // "\x65" and "\x45" are e and E, spelled so that they do not join the escape before them.
    const auto writes = [] {
        // Only the ASCII letters R and E differ in case from the file's header; the two bytes
        // above 0x7F have to match exactly.
        EXPECT_TRUE(SelectGroup("GR\xFC\xDF\x45"));
        EXPECT_EQ(ReadNumber("sch\xF6n", 0), 1);
        WriteText("Sch\xF6n", "\xE9t\xE9");
        EXPECT_EQ(ReadText("SCH\xF6N", ""), "\xE9t\xE9");
        EXPECT_FALSE(SelectGroup("\xC4nderung"));
        WriteNumber("N", -5);
    };
    // The saved file has a line end straight after the byte-order mark, before the first header.
    // It reads back as an empty line and so vanishes.
    EXPECT_EQ(SavedAfter(kBom + "[Gr\xC3\xBC\xC3\x9F\x65]\r\nSch\xC3\xB6n = 1\r\n", writes),
              kBom +
                  "\r\n[Gr\xC3\xBC\xC3\x9F\x65]\r\nSch\xC3\xB6n = \xC3\xA9t\xC3\xA9\r\n"
                  "[\xC3\x84nderung]\r\nN = -5\r\n");
}

// Lookups go through tables that hold only part of a large group or list of headers; what they
// do not hold is found by walking on: the first occurrence wins wherever it stands.
TEST_F(PrefsFileTest, ManyNamesAreFoundWhereverTheyStand) {
    struct Shape {
        int keys;
        int groups;
    };
    // The first shape puts the load on the keys of one group, the second on the list of headers.
    for (const Shape shape : {Shape{50000, 50}, Shape{50, 40000}}) {
        SCOPED_TRACE(std::to_string(shape.keys) + " keys, " + std::to_string(shape.groups) +
                     " groups");
        const int keys = shape.keys;
        const int groups = shape.groups;
        const std::string lastKey = "K" + std::to_string(keys - 1);
        std::string original = "[Many]\n";
        std::string saved = "[Many]\r\n";
        for (int i = 0; i < keys; ++i) {
            const std::string key = "K" + std::to_string(i);
            original += key + " = " + std::to_string(i) + "\n";
            saved += key + " = " + (key == lastKey ? "-1" : std::to_string(i)) + "\r\n";
        }
        // Every seventh key gets a second entry in lower case after all the first ones. A lookup
        // that ignores case could land on it, and would then read "later" as 0 instead of the
        // key's number.
        for (int i = 0; i < keys; i += 7) {
            original += "k" + std::to_string(i) + " = later\n";
            saved += "k" + std::to_string(i) + " = later\r\n";
        }
        // A new key goes behind the last line of its group, here after the "later" entries and
        // before [G0].
        saved += "New = 5\r\n";
        for (int i = 0; i < groups; ++i) {
            original += "[G" + std::to_string(i) + "]\nk = " + std::to_string(i) + "\n";
            saved += "[G" + std::to_string(i) + "]\r\nk = " + std::to_string(i) + "\r\n";
        }
        // These groups repeat earlier names in another case. They must neither answer a lookup nor
        // receive a write, and they have to survive the save.
        original += "[many]\nK1 = shadowed\n[g1]\nk = shadowed\n";
        saved += "[many]\r\nK1 = shadowed\r\n[g1]\r\nk = shadowed\r\n";

        const std::string written = SavedAfter(original, [&] {
            // An ASSERT in here leaves only the lambda; SavedAfter still closes the file, and the
            // comparison below still runs.
            ASSERT_TRUE(SelectGroup("MANY"));
            // Samples from the end backwards to keep the run short: 50000 keys give a step of 1251
            // and 40 reads, 50 keys a step of 2 and 25 reads.
            for (int i = keys - 1; i >= 0; i -= keys / 40 + 1) {
                EXPECT_EQ(ReadNumber("k" + std::to_string(i), -1), i);
            }
            EXPECT_EQ(ReadNumber("k0", -1), 0);
            EXPECT_EQ(ReadText("K" + std::to_string(keys), "none"), "none");
            // The requested key is not trimmed, so the trailing blank keeps it from matching K1.
            EXPECT_EQ(ReadText("K1 ", "none"), "none");
            WriteNumber(lastKey, -1);
            WriteNumber("New", 5);
            EXPECT_EQ(ReadNumber("NEW", 0), 5);
            for (int i = groups - 1; i >= 0; i -= groups / 40 + 1) {
                ASSERT_TRUE(SelectGroup("g" + std::to_string(i)));
                EXPECT_EQ(ReadNumber("K", -1), i);
            }
            ASSERT_TRUE(SelectGroup("g1"));
            EXPECT_EQ(ReadNumber("K", -1), 1);
            // This leaves a pending group name. The successful select that follows drops it, which
            // is why no such header is in the expected file.
            EXPECT_FALSE(SelectGroup("G" + std::to_string(groups)));
            EXPECT_TRUE(SelectGroup("Many"));
            EXPECT_EQ(ReadNumber(lastKey, 0), -1);
        });
        // EXPECT_EQ would print both files in full on a mismatch, and they have tens of thousands
        // of lines.
        EXPECT_TRUE(written == saved);
    }
}

TEST_F(PrefsFileTest, MissingFileIsCreatedPlainInTheOrderWritten) {
    const std::string saved = SavedAfter(std::nullopt, [] {
        // The false result does not stop the writes: the name is kept as pending, and the first
        // write adds its header and selects it.
        EXPECT_FALSE(SelectGroup("Style"));
        EXPECT_EQ(ReadNumber("UseOwnStyle", 7), 7);
        WriteNumber("UseOwnStyle", 0);
        WriteText("IDEPrefsPath", "..\\Zanthic.prefs");
        EXPECT_EQ(ReadNumber("UseOwnStyle", 7), 0) << "the written group is now selected";
        EXPECT_FALSE(SelectGroup("Editor"));
        WriteNumber("BackgroundColor", 16777215);
        // The smallest 32-bit number is written as a difference because 2147483648 alone does not
        // fit an int.
        WriteNumber("EditorFontSize", -2147483647 - 1);
        WriteText("EditorFontName", "");
    });
    EXPECT_EQ(saved,
              "[Style]\r\nUseOwnStyle = 0\r\nIDEPrefsPath = ..\\Zanthic.prefs\r\n"
              "[Editor]\r\nBackgroundColor = 16777215\r\nEditorFontSize = -2147483648\r\n"
              "EditorFontName = \r\n");
}

// A failed SelectGroup does not fall back to the group selected before it. Until something is
// written, reads find nothing; the first write then puts the new header after all existing groups.
TEST_F(PrefsFileTest, PendingGroupHidesThePreviousOneAndGoesToTheEnd) {
    const std::string saved = SavedAfter("[A]\nX = 1\n[B]\nY = 2\n", [] {
        EXPECT_TRUE(SelectGroup("A"));
        EXPECT_FALSE(SelectGroup("New"));
        EXPECT_EQ(ReadNumber("X", -1), -1) << "A is not looked at while New is pending";
        WriteNumber("X", 3);
        EXPECT_EQ(ReadNumber("X", -1), 3);
        // Nothing is written while "Other" is pending, so no header of that name reaches the file.
        EXPECT_FALSE(SelectGroup("Other"));
        EXPECT_TRUE(SelectGroup("new")) << "a successful select drops the pending name";
        WriteNumber("Z", 4);
    });
    EXPECT_EQ(saved, "[A]\r\nX = 1\r\n[B]\r\nY = 2\r\n[New]\r\nX = 3\r\nZ = 4\r\n");
}

// A group reaches up to the next header and includes its comments, so in A the new key follows ";
// end of A". Without a selected group it goes in front of the first header.
TEST_F(PrefsFileTest, NewKeyGoesAfterTheLastLineOfItsGroup) {
    const std::string original = "[A]\nk = 1\n; end of A\n[B]\nk = 2\n[C]\n";
    struct Case {
        std::optional<std::string> group;
        std::string expected;
    };
    const Case cases[] = {
        {"A", "[A]\r\nk = 1\r\n; end of A\r\nnew = v\r\n[B]\r\nk = 2\r\n[C]\r\n"},
        {"B", "[A]\r\nk = 1\r\n; end of A\r\n[B]\r\nk = 2\r\nnew = v\r\n[C]\r\n"},
        {"C", "[A]\r\nk = 1\r\n; end of A\r\n[B]\r\nk = 2\r\n[C]\r\nnew = v\r\n"},
        {std::nullopt, "new = v\r\n[A]\r\nk = 1\r\n; end of A\r\n[B]\r\nk = 2\r\n[C]\r\n"},
    };
    for (const Case& c : cases) {
        const std::string saved = SavedAfter(original, [&] {
            if (c.group) {
                EXPECT_TRUE(SelectGroup(*c.group));
            }
            WriteText("new", "v");
        });
        EXPECT_EQ(saved, c.expected) << c.group.value_or("(no group)");
    }
}

TEST_F(PrefsFileTest, ChangedFileIsSavedInTheExactLayout) {
    // A line of no known shape (no "=") is not the program's: it stays as it stood.
    const std::string original =
        "  ;no blank\n;  two blanks\n; one\n\n[Editor]   junk\n\t  key=value  \nnoequals\n"
        "Same = 5\r\r\n\n";
    // The comment that lacked a blank after its ";" gains one, text after a header's "]" is
    // dropped, and entries take the form "key = value" with the value's trailing blanks kept.
    // Lines end in CR LF, except "noequals", which keeps its lone LF. Empty lines disappear.
    const std::string saved = SavedAfter(original, [] {
        EXPECT_TRUE(SelectGroup("Editor"));
        WriteNumber("Same", 5);  // an unchanged value still counts as a change
    });
    EXPECT_EQ(saved,
              "; no blank\r\n;  two blanks\r\n; one\r\n[Editor]\r\nkey = value  \r\nnoequals\n"
              "Same = 5\r\n");
    EXPECT_EQ(SavedAfter(kBom, [] { WriteText("k", "v"); }), kBom + "\r\nk = v\r\n");
}

TEST_F(PrefsFileTest, NothingIsWrittenUnlessSomethingWasWritten) {
    // None of this is in the layout a save would produce, so any rewriting would change the bytes.
    const std::string odd = "  ; odd\n\n[Editor]  \nkey=value\r";
    EXPECT_EQ(SavedAfter(odd,
                         [] {
                             EXPECT_TRUE(SelectGroup("Editor"));
                             EXPECT_EQ(ReadText("key", ""), "value");
                             // A pending group that gets no key does not count as a change.
                             EXPECT_FALSE(SelectGroup("Missing"));
                         }),
              odd);
    EXPECT_FALSE(OpenPrefs(path_ + ".missing"));
    EXPECT_EQ(ReadNumber("k", 1), 1);
    ClosePrefs();
    EXPECT_FALSE(PathExists(path_ + ".missing"));
}

// There is only one current file, so opening another must first save the changes made to the old
// one, or they would be lost.
TEST_F(PrefsFileTest, OpeningTheNextFileSavesTheCurrentOne) {
    const std::string other = (folder_ / "other.prefs").string();
    EXPECT_FALSE(OpenPrefs(path_));
    WriteText("k", "v");
    EXPECT_FALSE(OpenPrefs(other));
    EXPECT_EQ(ReadBytes(path_), "k = v\r\n");
    EXPECT_EQ(CurrentPrefs()->path, other);
    EXPECT_TRUE(PrefsLines(*CurrentPrefs()).empty());
}

// CR and LF in a value each turn into one blank, so "/x\r\n[Style]" becomes "/x  [Style]" with two
// blanks. Written as they are, they would read back as a second header and a UseOwnStyle setting.
TEST_F(PrefsFileTest, WrittenLineBreaksCannotAddLines) {
    const std::string saved = SavedAfter(std::nullopt, [] {
        SelectGroup("Style");
        WriteText("IDEPrefsPath", "/x\r\n[Style]\nUseOwnStyle = 1/Zanthic.prefs");
    });
    EXPECT_EQ(saved, "[Style]\r\nIDEPrefsPath = /x  [Style] UseOwnStyle = 1/Zanthic.prefs\r\n");
}

TEST_F(PrefsFileTest, WithoutAnOpenFileEverythingIsANoOp) {
    EXPECT_FALSE(SelectGroup("G"));
    WriteNumber("k", 1);
    EXPECT_EQ(ReadNumber("k", 3), 3);
    EXPECT_EQ(ReadText("k", "d"), "d");
    ClosePrefs();
    EXPECT_FALSE(CurrentPrefs().has_value());
    EXPECT_TRUE(FolderNames().empty());
}

// A stored path's backslashes are separators once its caller has made it the platform's form.
TEST_F(PrefsFileTest, BackslashPathsOpenWithTheirSeparatorKept) {
    fs::create_directories(folder_ / "Language");
    WriteBytes((folder_ / "Language" / "German.txt").string(), "L0 = Hallo\n");
    const std::string windowsStyle =
        StoredPathForOpening(folder_.string() + "\\Language\\German.txt");
    ASSERT_TRUE(OpenPrefs(windowsStyle));
    // The current file records the path exactly as OpenPrefs got it, without normalising it.
    EXPECT_EQ(CurrentPrefs()->path, windowsStyle);
    EXPECT_EQ(ReadText("l0", ""), "Hallo");
}

TEST_F(PrefsFileTest, SaveFailuresAreSilentAndLoseOnlyTheChanges) {
    // The parent folder does not exist, so the save at ClosePrefs has nowhere to write. It must
    // not create the folder, and the file has to count as closed all the same.
    EXPECT_FALSE(OpenPrefs((folder_ / "no-folder" / "x.prefs").string()));
    WriteText("k", "v");
    ClosePrefs();
    EXPECT_FALSE(CurrentPrefs().has_value());
    EXPECT_TRUE(FolderNames().empty());

    fs::create_directories(folder_ / "a-folder");
    // A folder of that name cannot be loaded as a file, and the save must not replace it.
    EXPECT_FALSE(OpenPrefs((folder_ / "a-folder").string()));
    WriteText("k", "v");
    ClosePrefs();
    EXPECT_TRUE(fs::is_directory(folder_ / "a-folder"));
}

TEST_F(PrefsFileTest, FileLoadedReadOnlyKeepsItsContent) {
    // Loaded read-only, writable by the time of closing: still untouched.
    WriteBytes(path_, "[G]\nk = old\n");
    ASSERT_TRUE(OpenPrefs(path_));
    // Set by hand, so the file on disk stays writable and only this flag can hold the save back.
    CurrentPrefs()->access = PrefsAccess::ReadOnly;
    ASSERT_TRUE(SelectGroup("G"));
    WriteText("k", "new");
    ClosePrefs();
    EXPECT_EQ(ReadBytes(path_), "[G]\nk = old\n");
}

#ifndef _WIN32
TEST_F(PrefsFileTest, ProtectedFileIsNotReplacedBySaving) {
    fs::permissions(folder_, fs::perms::all);  // the folder would allow a rename over the file
    WriteBytes(path_, "[Editor]\nBackgroundColor = 1\n");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The child gives up root for good, which the test process itself must not do; the group has
    // to change first, since an ordinary user may not change it. It reports by exit code: 2 if it
    // could not switch user, 3 if the file did not load as read-only. Leaving through _exit skips
    // the destructors and exit handlers inherited from the parent, which would otherwise clean up
    // the parent's folder.
    const pid_t child = ::fork();
    if (child == 0) {
        // Root may write any file; the protection only shows for an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        if (!OpenPrefs(path_) || CurrentPrefs()->access != PrefsAccess::ReadOnly) ::_exit(3);
        SelectGroup("Editor");
        WriteNumber("BackgroundColor", 2);
        ClosePrefs();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code to look at, so this has to hold first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(path_), "[Editor]\nBackgroundColor = 1\n");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"test.prefs"});
}
#endif

TEST_F(PrefsFileTest, InterruptedSaveLeavesTheOldFile) {
    const std::string original = "[Editor]\nBackgroundColor = 1\n; keep me\n";
    WriteBytes(path_, original);
    ASSERT_TRUE(OpenPrefs(path_));
    ASSERT_TRUE(SelectGroup("Editor"));
    WriteNumber("BackgroundColor", 2);
    bool interrupted = false;
    // The hook runs once the temporary file is complete and before it takes the place of the old
    // one. Returning false abandons the save at that point, as a crash would, except that the
    // temporary file is still removed.
    SetAtomicWriteHookForTesting([&](const std::string& temp, const std::string&) {
        interrupted = true;
        EXPECT_EQ(ReadBytes(temp), "[Editor]\r\nBackgroundColor = 2\r\n; keep me\r\n");
        EXPECT_EQ(ReadBytes(path_), original);
        return false;
    });
    ClosePrefs();
    // Without this check, a save that never called the hook would skip the expectations inside it
    // unnoticed.
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(ReadBytes(path_), original);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"test.prefs"});
}

// Each hostile file reads to a defined result; a write to a new group then keeps every line, or
// leaves the file as it was when it holds no settings.
TEST_F(PrefsFileTest, HostileFilesReadDefinedAndSaveEveryKeptLine) {
    const std::string bigValue(1 << 20, 'v');
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> group;
        std::string key;
        std::string expected;  // ReadText with default "<default>"
        bool isUtf8;
        bool holdsNoSettings = false;  // no header and no "=": never rewritten
    };
    // The byte-order mark counts only at the very start and only when complete: after a blank it
    // becomes part of the key, and its first two bytes alone are an ordinary key without "=". A
    // single entry without "=" and without any header marks a file that is never rewritten,
    // whereas the same entry below [G] is saved. The empty file holds no line at all and is
    // written normally.
    const Case cases[] = {
        {"empty file", "", std::nullopt, "k", "<default>", false},
        {"only line ends", "\r\n\n\r\r\r\n", std::nullopt, "k", "<default>", false},
        {"1 MB line", "[G]\nBig = " + bigValue + "\nAfter = 1\n", "G", "Big", bigValue, false},
        {"1 MB key without =", std::string(1 << 20, 'k'), std::nullopt, std::string(1 << 20, 'K'),
         "", false, true},
        {"1 MB key without = in a group", "[G]\n" + std::string(1 << 20, 'k'), "G",
         std::string(1 << 20, 'K'), "", false},
        {"NUL bytes", WithNuls("[G\0]\nk\0ey = va\0lue\0\n\0\n"), std::string("G\0", 2),
         std::string("K\0EY", 4), std::string("va\0lue\0", 7), false},
        {"invalid UTF-8", kBom + "bad = \xFF\xFE\xC3\r\ngood = \xC3\xA9\r\n", std::nullopt, "bad",
         "", true},
        {"invalid UTF-8, valid neighbour", kBom + "bad = \xFF\xFE\r\ngood = \xC3\xA9\r\n",
         std::nullopt, "good", "\xE9", true},
        {"lone byte-order mark", kBom, std::nullopt, "k", "<default>", true},
        {"cut byte-order mark", "\xEF\xBB", std::nullopt, "\xEF\xBB", "", false, true},
        {"mark after a blank", " \xEF\xBB\xBFk = v", std::nullopt, "\xEF\xBB\xBFk", "v", false},
        {"byte-order mark then text", kBom + "k = v", std::nullopt, "k", "v", true},
        {"CR only", "[G]\rk = 1\r; c\rj\r", "G", "j", "", false},
        {"LF only", "[G]\nk = 1\n; c\nj\n", "G", "k", "1", false},
        {"no final line end", "[G]\nk = last", "G", "k", "last", false},
        {"duplicate groups and keys", "[G]\nk = 1\nK = 2\n[g]\nk = 3\n", "g", "K", "1", false},
        {"high bytes in a plain file", "k = \xC3\xA9\xFF\x80\n", std::nullopt, "k",
         "\xC3\xA9\xFF\x80", false},
        {"header without ]", "[Open\nk = 1\n", "open", "k", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path_, c.bytes);
        ASSERT_TRUE(OpenPrefs(path_));
        EXPECT_EQ(CurrentPrefs()->isUtf8, c.isUtf8);
        // Taken before the write, as the lines that have to come back after saving and parsing
        // again.
        const std::vector<PrefsLine> kept = PrefsLines(*CurrentPrefs());
        if (c.group) {
            EXPECT_TRUE(SelectGroup(*c.group));
        }
        EXPECT_EQ(ReadText(c.key, "<default>"), c.expected);

        EXPECT_FALSE(SelectGroup("Added"));
        // One byte as the caller sees it. A file with a byte-order mark stores it as C3 A9, a
        // plain file as it is, and the expected entry below follows isUtf8 accordingly.
        WriteText("NewKey", "\xE9");
        ClosePrefs();
        const std::string saved = ReadBytes(path_);
        if (c.holdsNoSettings) {
            EXPECT_TRUE(saved == c.bytes) << "a file without settings was rewritten";
            continue;
        }
        const PrefsFile reloaded = ParsePrefs(path_, saved);
        std::vector<PrefsLine> expected = kept;
        expected.push_back(Header("Added"));
        expected.push_back(Entry("NewKey", c.isUtf8 ? "\xC3\xA9" : "\xE9"));
        EXPECT_EQ(reloaded.isUtf8, c.isUtf8);
        // Some lines hold a megabyte, so the message is cut to 400 characters and EXPECT_TRUE
        // keeps the lists themselves out of it.
        EXPECT_TRUE(PrefsLines(reloaded) == expected)
            << Describe(PrefsLines(reloaded)).substr(0, 400);
    }
}

}  // namespace
}  // namespace tintwell
