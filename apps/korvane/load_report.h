#pragma once
// What the commands say about a document that loaded with something
// skipped (CKVDoc::SkippedOnLoad): every item on standard error, so that a
// label with content missing never passes in silence.
#include <string>

class CKVDoc;

// One line "korvane: PATH: ITEM" per skipped item; the number of items.
size_t ReportSkippedOnLoad(const std::string& path, const CKVDoc& doc);
