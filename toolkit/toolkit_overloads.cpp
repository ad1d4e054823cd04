// The toolkit's calls that only fill in a default for another, the same on both implementations,
// and the steps both take alike.
#include "toolkit/toolkit_overloads.h"

#include <memory>
#include <string>
#include <utility>

namespace tintwell {

std::int64_t StreamIn(int number, EditStream& stream) {
    return StreamInAt(number, stream, nullptr);
}

std::int64_t StreamIn(int number, EditStream& stream, const ViewPlace& place) {
    return StreamInAt(number, stream, &place);
}

std::uint32_t StreamInWritten(int number, const RtfWriter& write) {
    return StreamInWrittenAt(number, write, nullptr);
}

std::uint32_t StreamInWritten(int number, const RtfWriter& write, const ViewPlace& place) {
    return StreamInWrittenAt(number, write, &place);
}

PrintResult PrintView(int number, const std::string& dialogTitle, const std::string& documentName) {
    return PrintView(number, dialogTitle, documentName, PrintOptions{});
}

bool WriteViewPdf(int number, const std::string& documentName,
                  const std::function<bool(std::string_view)>& sink) {
    return WriteViewPdf(number, documentName, sink, PrintOptions{}) == PrintResult::Printed;
}

CopyFormatMaker CopyFormatMakerOf(const ViewCopyHandler& handler, const ViewCopyFormats& formats,
                                  std::size_t start, std::size_t end) {
    if (handler) return handler(start, end);
    if (!formats) return {};
    // Made at the copy, and handed out as they were made.
    auto made = std::make_shared<std::pair<std::string, std::string>>();
    formats(start, end, made->first, made->second);
    return [made](CopyFormat format) {
        return format == CopyFormat::Html ? made->first : made->second;
    };
}

}  // namespace tintwell
