#pragma once
// Whole-file reading and safe whole-file writing.
#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; false with a reason ("No such file or directory",
// "it is a folder"...) when it cannot.
bool ReadFileToBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string* reason);

// Writes a complete temporary file in the same folder, then renames it over
// path, so a failed write leaves the old file as it was. Keeps the old
// file's permissions. A device or FIFO at path is written to as it is,
// never replaced.
bool WriteFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason);

// The two halves, for outputs made in parts: a new temporary file beside
// path (".NAME.XXXXXX") holding bytes, complete and synced (temp gets its
// name; on failure nothing is left), and the rename of such a file over
// path, with path's permissions (0644 for a new file); a failed rename
// removes the temporary file. False with the system's reason.
bool WriteTempBeside(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& temp,
                     std::string* reason);
bool ReplaceWithTemp(const std::string& temp, const std::string& path, std::string* reason);
// A new temporary file beside path opened for writing (its descriptor, -1
// with the reason), and the end of such a file: synced, given path's
// permissions, closed and renamed over path; false with the reason, the
// temporary file removed.
int OpenTempBeside(const std::string& path, std::string& temp, std::string* reason);
bool FinishTemp(int fd, const std::string& temp, const std::string& path, std::string* reason);

// Writes bytes to a device or FIFO as they are; false with the reason.
bool WriteToDevice(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason);

// What is where an output is to go.
enum class OutputSpot {
    Free,         // nothing
    RegularFile,  // a file: replaced through a temporary file, and only when asked
    Device,       // a device, FIFO or socket: written to as it is (a printer's port)
    Folder,
};
OutputSpot ExamineOutput(const std::string& path);
// True when path is one of files, under any name (same device and inode).
bool IsOneOf(const std::string& path, const std::vector<std::string>& files);
// Why an output may not go to path, "" when it may: it is one of keep (the
// files being read; never written), a folder, or a file that is there when
// replace is off ("PATH exists; --force writes over it").
std::string OutputRefusal(const std::string& path, bool replace, const std::vector<std::string>& keep);
