#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camera {

// Text and file helpers of the camera tools. Every path is relative to the application's data
// folder (Application::PersistentDataPath); a path that would leave it (absolute, "..", a link
// pointing out) is refused with a logged error and the operation does nothing.
class IO {
public:
    // The whole text of the file; none when it does not exist or the path is refused.
    static std::optional<std::string> ReadTextFile(std::string_view path);
    // Creates (with its folders) or overwrites the file; false when refused or not written.
    [[nodiscard]] static bool WriteTextFile(std::string_view path, std::string_view content);
    [[nodiscard]] static bool WriteBinaryFile(std::string_view path, const std::vector<uint8_t>& bytes);
    static bool FileExists(std::string_view path);
    // True when the file existed (and is now gone).
    static bool DeleteFile(std::string_view path);
    // Deletes the folder with everything in it, or the file of that name when there is one.
    static void DeleteDir(std::string_view path);
    // False when src is missing or dst exists and overwrite is off.
    static bool CopyFile(std::string_view src, std::string_view dst, bool overwrite);
    // Copies the folder with everything in it.
    static bool CopyDirs(std::string_view src, std::string_view dst);
    // Renames within the same folder; newName is a plain file name.
    static bool RenameFile(std::string_view path, std::string_view newName);

    // Path text helpers (no file access).
    static std::string GetFileName(std::string_view path);
    static std::string GetFileNameWithoutExtension(std::string_view path);
    // The extension with its dot, in lower case ("" when none).
    static std::string GetExtension(std::string_view path);
    static std::string ConvertFileSeparators(std::string_view path);
};

}  // namespace camera
