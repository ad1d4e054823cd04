// The names proposed for the outputs of a source file, and the name a page gives its source.
#include "document/output_names.h"

#include "platform/files.h"

namespace tintwell {

std::string ProposeOutputName(const std::string& currentFile, std::string_view extension) {
    const std::string fileName = FilePart(currentFile);
    const std::size_t dot = fileName.rfind('.');
    const std::size_t old = dot == std::string::npos ? 0 : fileName.size() - dot - 1;
    return currentFile.substr(0, currentFile.size() - old) + std::string(extension);
}

std::string ProposeHtmlName(const std::string& currentFile) {
    return ProposeOutputName(currentFile, "html");
}

std::string PageTitleOf(const std::string& path) {
    return FilePart(path);
}

}  // namespace tintwell
