// Not yet made: the new calls of the toolkit, answering as if they did nothing.
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {

std::int64_t StreamIn(int number, EditStream& stream, const ViewPlace& place) {
    const std::int64_t taken = StreamIn(number, stream);
    RestoreViewPlace(number, place);
    return taken;
}
std::uint32_t StreamInWritten(int /*number*/, const RtfWriter& /*write*/) {
    return 1;
}
std::uint32_t StreamInWritten(int /*number*/, const RtfWriter& /*write*/,
                              const ViewPlace& /*place*/) {
    return 1;
}
void SetViewCopyHandler(int /*number*/, ViewCopyHandler /*handler*/) {}
void SetViewWordWrap(int /*number*/, bool /*wrap*/) {}
bool ViewIsUtf8(int /*number*/) {
    return false;
}
std::u16string ViewShownText(int /*number*/, std::size_t /*start*/, std::size_t /*end*/) {
    return {};
}
void TypeInFindField(int /*number*/, const std::u16string& /*text*/) {}
void SetFindText(int /*number*/, const std::u16string& /*text*/, bool /*matchCase*/) {}
std::u16string ClipboardCharacters(ClipboardFormat /*format*/) {
    return {};
}
PrintResult PrintView(int number, const std::string& dialogTitle, const std::string& documentName,
                      const PrintOptions& /*options*/) {
    return PrintView(number, dialogTitle, documentName);
}
PrintResult WriteViewPdf(int number, const std::string& documentName,
                         const std::function<bool(std::string_view)>& sink,
                         const PrintOptions& /*options*/) {
    return WriteViewPdf(number, documentName, sink) ? PrintResult::Printed : PrintResult::Failed;
}
}  // namespace tintwell
