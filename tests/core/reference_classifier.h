// The plain, rule-by-rule classifier that the fast ClassifySource is checked against.
#pragma once

#include "core/source_document.h"

namespace tintwell::reference {

// Same contract as ClassifySource: paints document.styleBytes from document.sourceBytes in one
// pass, leaving unpainted bytes as they are; an empty or mismatched document is left alone.
// LoadKeywordTables must have run. Written for clarity, not speed.
void ReferenceClassify(SourceDocument& document, bool asmEnabled);

}  // namespace tintwell::reference
