// Recognising the documents whose bytes go to the printer unchanged.
#pragma once

#include "common/raw_document_names.h"
#include "plat/types.h"

// Exact, case-sensitive comparison with either name.
BOOL IsRawDocumentName(LPCWSTR name);
