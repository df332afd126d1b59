#pragma once
// What a document load read but could not use. A damaged file (one flipped
// byte is enough) or one written by a newer program may name objects or
// variables it does not hold, or hold values no part of this program knows;
// the load goes on without them, and says so here, one line each (ANSI),
// so that nobody prints a label with content silently missing.
#include <string>
#include <vector>

class CDrawObj;
class CVariable;

// Values of the objects (groups searched) and variables that this program
// does not know: a variable's kind, a barcode's symbology, a text's layout
// or alignment, a line's direction, a shape, a picture's source, a
// rotation.
std::vector<std::string> UnknownValues(const std::vector<CDrawObj*>& objects, const std::vector<CVariable*>& variables);
