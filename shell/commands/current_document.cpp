// The desktop program's current document.
#include "shell/commands/current_document.h"

namespace tintwell {

DocumentState& Documents() {
    static DocumentState state;
    return state;
}

}  // namespace tintwell
