#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fileio.h"

bool MayWriteOutput(const std::string& path, bool force, const std::vector<std::string>& inputs, std::string& error)
{
    if (path == "-") return true;
    error = OutputRefusal(path, force, inputs);
    return error.empty();
}

bool WriteOutput(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    if (path == "-") {
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
        if (!ok) error = std::string("cannot write to standard output: ") + std::strerror(errno);
        return ok;
    }
    std::string reason;
    const bool ok = ExamineOutput(path) == OutputSpot::Device ? WriteToDevice(path, bytes, &reason)
                                                               : WriteFileSafely(path, bytes, &reason);
    if (!ok) error = "cannot write " + path + ": " + reason;
    return ok;
}
