#pragma once
// What the command-line print tests of every printer language do to a
// saved label document: make it print in its printer's command language
// rather than through a system driver, and read a variable's stored value
// (a run saves the next serial number in the document).
#include <string>

namespace kvtest {

// Opens the document at path, clears "print through the system driver" and
// saves it back; false (with a test failure naming why) when either fails.
bool PrintInCommandLanguage(const std::string& path);

// The stored value of the document's variable `name`; "" when the document
// cannot be opened (a test failure) or has no such variable.
std::string StoredVariable(const std::string& path, const std::string& name = "Parcel");

}  // namespace kvtest
