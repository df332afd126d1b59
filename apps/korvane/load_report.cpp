#include "load_report.h"

#include <cstdio>

#include "model/document.h"
#include "platform/codepage.h"

size_t ReportSkippedOnLoad(const std::string& path, const CKVDoc& doc)
{
    for (const std::string& item : doc.SkippedOnLoad())
        std::fprintf(stderr, "korvane: %s: %s\n", path.c_str(), AnsiToUtf8(item).c_str());
    return doc.SkippedOnLoad().size();
}
