// The rendering library's side of the language loader: it needs the texts of the job (the
// language word, the no-magnetic-data message) and leaves the record's units and the navigation
// captions alone.
#include "common/language_core.h"

namespace {
void NothingMore(const WCHAR*, CardDevmode*) {}
} // namespace

BOOL LoadLanguageLibrary(LPCWSTR modulePath, CardDevmode* record) {
    (void)modulePath;
    return LoadLanguageLibraryWith(record, NothingMore);
}
