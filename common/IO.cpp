/*
 * Gives the camera tools file access confined to the data folder, plus pure text helpers for
 * paths. Each operation that touches the disk first passes its path through Resolve, which turns
 * backslashes into slashes, rejects rooted names and "..", then asks Inside to compare the
 * link-resolved result with the data folder. Both writers share WriteBytes, and RenameFile builds
 * its target beside the source before resolving either. File system calls take an error_code, so
 * disk errors do not throw filesystem_error.
 */
#include "common/IO.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace camera {
namespace {
namespace fs = std::filesystem;

// Compares whole path components, not text: with base /data/app, the candidate /data/app2/x fails
// at app2, though its text starts with the base. A path equal to the base counts as inside. If
// either path cannot be resolved the answer is false.
bool Inside(const fs::path& base, const fs::path& candidate) {
    std::error_code ec;
    // weakly_canonical follows links in the part that exists and tolerates a missing tail, so a
    // file about to be created can be checked too.
    const fs::path b = fs::weakly_canonical(base, ec);
    if (ec) return false;
    const fs::path c = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    auto bi = b.begin(), ci = c.begin();
    for (; bi != b.end(); ++bi, ++ci) {
        if (bi->empty()) continue;  // a trailing separator
        if (ci == c.end() || *bi != *ci) return false;
    }
    return true;
}

// The file under the data folder that `name` means, or none (logged) when it would lie outside.
std::optional<fs::path> Resolve(std::string_view name, bool allowFolderItself = false) {
    const std::string text = IO::ConvertFileSeparators(name);
    const fs::path rel(text);
    // Joining a rooted path with operator/ could replace the base. is_absolute alone is not
    // enough: on Windows "/x" and "C:x" are not absolute, yet still have a root.
    bool refused = text.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory();
    for (const auto& part : rel)
        if (part == "..") refused = true;
    const fs::path base(engine::Application::PersistentDataPath());
    fs::path full = base / rel;
    if (!refused && !Inside(base, full)) refused = true;
    // The name "." passes Inside but means the data folder itself, which DeleteDir must never
    // receive.
    if (!refused && !allowFolderItself) {
        std::error_code ec;
        if (fs::weakly_canonical(full, ec) == fs::weakly_canonical(base, ec)) refused = true;
    }
    if (refused) {
        engine::Log::Error("IO: refused the path '" + std::string(name) + "': files stay inside the data folder");
        return std::nullopt;
    }
    return full;
}

bool WriteBytes(std::string_view path, const char* data, size_t size) {
    auto full = Resolve(path);
    if (!full) return false;
    std::error_code ec;
    // The error is ignored here because a folder that could not be made shows up as a failed open
    // below.
    if (full->has_parent_path()) fs::create_directories(full->parent_path(), ec);
    std::ofstream out(*full, std::ios::binary | std::ios::trunc);
    if (!out) {
        engine::Log::Error("IO: cannot write '" + std::string(path) + "'");
        return false;
    }
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}
}  // namespace

std::optional<std::string> IO::ReadTextFile(std::string_view path) {
    auto full = Resolve(path);
    if (!full) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*full, ec)) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // Inserting an empty buffer sets failbit on text, but str() still returns "", so an empty file
    // differs from a missing one.
    text << in.rdbuf();
    return text.str();
}

bool IO::WriteTextFile(std::string_view path, std::string_view content) {
    return WriteBytes(path, content.data(), content.size());
}

bool IO::WriteBinaryFile(std::string_view path, const std::vector<uint8_t>& bytes) {
    return WriteBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool IO::FileExists(std::string_view path) {
    auto full = Resolve(path);
    std::error_code ec;
    return full && fs::is_regular_file(*full, ec);
}

bool IO::DeleteFile(std::string_view path) {
    auto full = Resolve(path);
    std::error_code ec;
    if (!full || !fs::is_regular_file(*full, ec)) return false;
    return fs::remove(*full, ec);
}

void IO::DeleteDir(std::string_view path) {
    auto full = Resolve(path);
    if (!full) return;
    std::error_code ec;
    if (fs::is_regular_file(*full, ec)) fs::remove(*full, ec);
    else if (fs::is_directory(*full, ec)) fs::remove_all(*full, ec);
}

bool IO::CopyFile(std::string_view src, std::string_view dst, bool overwrite) {
    auto from = Resolve(src);
    auto to = Resolve(dst);
    std::error_code ec;
    if (!from || !to || !fs::is_regular_file(*from, ec)) return false;
    if (fs::exists(*to, ec) && !overwrite) return false;
    if (to->has_parent_path()) fs::create_directories(to->parent_path(), ec);
    return fs::copy_file(*from, *to, fs::copy_options::overwrite_existing, ec);
}

bool IO::CopyDirs(std::string_view src, std::string_view dst) {
    auto from = Resolve(src);
    auto to = Resolve(dst);
    std::error_code ec;
    if (!from || !to || !fs::is_directory(*from, ec)) return false;
    // Makes missing parents too, which fs::copy would not. An existing destination is merged: its
    // files of the same name are replaced, its others stay.
    fs::create_directories(*to, ec);
    // Links are not followed, so a copy never pulls in what lies outside the folder.
    fs::copy(*from, *to, fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                             fs::copy_options::skip_symlinks, ec);
    return !ec;
}

bool IO::RenameFile(std::string_view path, std::string_view newName) {
    const std::string name = ConvertFileSeparators(newName);
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        engine::Log::Error("IO: '" + std::string(newName) + "' is not a file name");
        return false;
    }
    // Only the last component changes: "shots\a.png" with "b.png" becomes "shots/b.png".
    const std::string from = ConvertFileSeparators(path);
    const size_t slash = from.find_last_of('/');
    const std::string target = slash == std::string::npos ? name : from.substr(0, slash) + "/" + name;
    auto a = Resolve(from);
    auto b = Resolve(target);
    std::error_code ec;
    if (!a || !b || !fs::exists(*a, ec)) return false;
    fs::rename(*a, *b, ec);
    return !ec;
}

std::string IO::ConvertFileSeparators(std::string_view path) {
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string IO::GetFileName(std::string_view path) {
    const std::string s = ConvertFileSeparators(path);
    const size_t slash = s.find_last_of('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

std::string IO::GetFileNameWithoutExtension(std::string_view path) {
    const std::string name = GetFileName(path);
    const size_t dot = name.find_last_of('.');
    // "a.tar.gz" gives "a.tar", since only the last dot counts; ".config" keeps its whole name.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string IO::GetExtension(std::string_view path) {
    const std::string name = GetFileName(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return "";
    std::string ext = name.substr(dot);
    // tolower is undefined for negative values other than EOF, so the parameter is unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace camera
