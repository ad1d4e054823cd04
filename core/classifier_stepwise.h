// The classifier's rules applied one position at a time over a whole document (internal to core
// and its tests): the plain pass that the fast ClassifySource must match byte for byte.
#pragma once

#include "core/source_document.h"

namespace tintwell {

// Same contract as ClassifySource.
void ClassifySourceStepwise(SourceDocument& document, bool asmEnabled);

}  // namespace tintwell
