// Where the writers hand their texts as they build them, in pieces, and writing a file that way.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace tintwell {

// Takes the next piece of a text; false when it could not, and the writer then stops.
using OutputSink = std::function<bool(std::string_view)>;

// Writes the file at path with what write hands its sink, through a temporary file that replaces
// the target only once complete (see AtomicFileWriter; a device or FIFO is written through), so
// that a failure midway keeps the old file. The text is never held whole. Not flushed to the disk
// before the rename: outputs can be written again. A symbolic link at path is treated as links
// says. True only when write returned true, every piece reached the file and the file was put in
// place; LastFileError then says why not, where the file system gave the reason.
bool WriteOutputFile(const std::string& path, const std::function<bool(const OutputSink&)>& write,
                     LinkAtPath links = LinkAtPath::Follow);

}  // namespace tintwell
