// The 41 user-interface strings L0 to L40 and the language files that supply them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tintwell {

inline constexpr std::size_t kLanguageStringCount = 41;
using LanguageTable = std::array<std::string, kLanguageStringCount>;

// The table of the language loaded last; all empty before the first load.
LanguageTable& Language();
// Slot i of the table; "" for an index outside 0 to 40.
const std::string& L(std::size_t i);

// "Language\" + name + ".txt" (a backslash: the file functions turn it into '/').
std::string LanguageFilePath(const std::string& name);

// The file part of LoadLanguage: when the file can be opened for reading, fills the table ("|"
// becomes LF), sets languageName and returns true; otherwise changes nothing (not even the open
// preferences file) and returns false. Applying the texts to the windows is the shell's.
bool ReadLanguageFile(const std::string& name);

// Names (without ".txt") of the entries of the folder "Language" matching "*.txt", in listing
// order; empty when the folder cannot be listed.
std::vector<std::string> ListLanguages();

}  // namespace tintwell
