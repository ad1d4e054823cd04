// The toolkit's calls that only fill in a default for another, the same on both implementations.
#include "toolkit/toolkit_overloads.h"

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

}  // namespace tintwell
