#include "support/command_documents.h"

#include <gtest/gtest.h>

#include "data/variable.h"
#include "model/document.h"

namespace kvtest {

bool PrintInCommandLanguage(const std::string& path)
{
    CKVDoc doc;
    std::string error;
    if (!doc.OpenDocument(path, &error, false)) {
        ADD_FAILURE() << "cannot open " << path << ": " << error;
        return false;
    }
    doc.m_format.SetProperty(LFP_WINDOWS_DRIVER, "");
    if (!doc.SaveDocument(path, &error)) {
        ADD_FAILURE() << "cannot save " << path << ": " << error;
        return false;
    }
    return true;
}

std::string StoredVariable(const std::string& path, const std::string& name)
{
    CKVDoc doc;
    std::string error;
    if (!doc.OpenDocument(path, &error, false)) {
        ADD_FAILURE() << "cannot open " << path << ": " << error;
        return std::string();
    }
    const CVariable* v = doc.FindVariable(name);
    return v ? v->m_strData : std::string();
}

}  // namespace kvtest
