/*
 * Names, finds, reads and writes the files of the site cache. Keys and file names are checked as
 * text before they are used or accepted, so that a key stays one path component and a stored name
 * has the form of a 16-digit hash with an expected ending. Reads and size queries treat a failure
 * as nothing stored, while a write reports its error text.
 */
#include "browser/site_cache/store.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "browser/data_folders.h"
#include "common/atomic_file.h"
#include "common/c_ptr.h"

namespace orvi {
namespace {

constexpr std::uint64_t FNV_OFFSET_BASIS = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;
constexpr std::size_t HASH_DIGITS = 16;
constexpr std::string_view INLINE_SCRIPT_PREFIX = "inline-";
constexpr std::array<std::string_view, 12> ASSET_EXTENSIONS{"png",   "jpg",  "gif", "webp", "svg", "ico",
                                                            "woff2", "woff", "ttf", "css",  "js",  "bin"};

// A key becomes a folder or file name: a slash or a dot name would lead to another folder, and a
// NUL byte would end the path early in the system calls.
bool is_key(std::string_view key) {
  return !key.empty() && key != "." && key != ".." && key.find('/') == std::string_view::npos &&
         key.find('\0') == std::string_view::npos;
}

// Lower case only, as fnv1a_hex prints; upper-case digits are refused.
bool is_hash(std::string_view text) {
  if (text.size() != HASH_DIGITS) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string fnv1a_hex(std::string_view text) {
  std::uint64_t hash = FNV_OFFSET_BASIS;
  for (char c : text) {
    // Through unsigned char, because a signed char from 0x80 up would be sign-extended and flip
    // the upper bits of the hash too.
    hash ^= static_cast<unsigned char>(c);
    // The product wraps modulo 2^64, which the hash relies on. Empty text skips the loop and gives
    // cbf29ce484222325.
    hash *= FNV_PRIME;
  }
  std::array<char, HASH_DIGITS + 1> digits{};
  // Padded with zeros so that a small hash still has 16 digits; the array's extra byte takes the
  // terminating NUL.
  std::snprintf(digits.data(), digits.size(), "%016llx", static_cast<unsigned long long>(hash));
  return std::string(digits.data(), HASH_DIGITS);
}

std::optional<std::string> site_domain_key(std::string_view host) {
  auto key = sanitize_domain(host);
  if (!key || !is_key(*key)) return std::nullopt;
  return key;
}

Result<std::filesystem::path> css_cache_dir(App& app) { return app_data_folder(app, CSS_CACHE_FOLDER); }

Result<std::filesystem::path> site_folder(App& app, std::string_view key) {
  if (!is_key(key)) return error("Invalid domain");
  auto root = app_data_root(app);
  if (!root) return root;
  return *root / SITE_CACHE_FOLDER / key;
}

std::optional<std::filesystem::path> css_cache_copy(const std::filesystem::path& css_cache, std::string_view key) {
  if (!is_key(key)) return std::nullopt;
  return css_cache / (std::string(key) + ".css");
}

bool is_script_file_name(std::string_view name) {
  if (name.starts_with(INLINE_SCRIPT_PREFIX)) name.remove_prefix(INLINE_SCRIPT_PREFIX.size());
  // The 3 is the length of ".js": a name has 19 characters, or 26 with the inline prefix.
  return name.size() == HASH_DIGITS + 3 && name.ends_with(".js") && is_hash(name.substr(0, HASH_DIGITS));
}

bool is_asset_file_name(std::string_view name) {
  // The shortest length let through is 18: the hash, the dot and one more character. The length
  // has to be tested first, as the dot is read by index.
  if (name.size() < HASH_DIGITS + 2 || name[HASH_DIGITS] != '.' || !is_hash(name.substr(0, HASH_DIGITS))) {
    return false;
  }
  const std::string_view extension = name.substr(HASH_DIGITS + 1);
  for (auto known : ASSET_EXTENSIONS) {
    if (extension == known) return true;
  }
  return false;
}

std::optional<std::string> read_stored_file(const std::filesystem::path& file) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return std::nullopt;
  const GCharPtr owned(contents);
  // Built with the length, so that NUL bytes in the content do not cut it short.
  return std::string(contents, length);
}

bool stored_file_exists(const std::filesystem::path& file) {
  struct stat status {};
  // An empty file counts as not stored.
  return stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

std::uint64_t stored_file_size(const std::filesystem::path& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

Status write_stored_file(const std::filesystem::path& file, std::string_view content) {
  // Written beside it and renamed over it, without waiting for the disk: a
  // file lost in a crash is fetched again by the next run.
  std::string temporary = file.string() + ".tmp-XXXXXX";
  // Replaces the X's in `temporary` with the name really made, which the rename and unlink below
  // need. The umask narrows the mode.
  const int fd = g_mkstemp_full(temporary.data(), O_WRONLY, 0666);
  if (fd < 0) return error(os_error_text(errno));
  int failure = 0;
  for (std::string_view rest = content; !rest.empty() && failure == 0;) {
    const ssize_t written = write(fd, rest.data(), rest.size());
    if (written < 0) {
      // An interrupted write is tried again with the same rest; a short write goes on after the
      // bytes taken.
      if (errno != EINTR) failure = errno;
      continue;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  // Closing can report a write error that came late; an earlier failure keeps its own code.
  if (close(fd) != 0 && failure == 0) failure = errno;
  // Only a completely written file replaces the old one, so a reader finds the old content or the
  // new, never a part.
  if (failure == 0 && rename(temporary.c_str(), file.c_str()) != 0) failure = errno;
  if (failure != 0) {
    (void)unlink(temporary.c_str());
    return error(os_error_text(failure));
  }
  return {};
}

}  // namespace orvi
