// The desktop program's current document.
#include "shell/commands/current_document.h"

namespace tintwell {

DocumentState& Documents() {
    static DocumentState state;
    return state;
}

SourceDocument* WritableDocument() {
    std::shared_ptr<SourceDocument>& document = Documents().document;
    // A count of 2 means another holder, such as a clipboard copy, which keeps the old object
    // unchanged.
    if (document && document.use_count() > 1) {
        document = std::make_shared<SourceDocument>(*document);
    }
    return document.get();
}

// The result is stored, not worked out on reading, so a changed document or choice needs another
// call.
void ResolveEncoding() {
    DocumentState& state = Documents();
    state.encoding = state.document ? EncodingOf(*state.document, state.encodingChoice)
                                    : TextEncoding::Windows1252;
}

}  // namespace tintwell
