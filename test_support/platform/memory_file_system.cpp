/*
 * Keeps a file tree as one flat, sorted map from host path to a shared node; directories have
 * nodes of their own, and the empty path stands for the current directory. An operation on a
 * caller's name first turns it into an entry's spelling with Resolve, then looks the path up with
 * Find and checks what it found before it changes the map. Open files share the node, so bytes and
 * stamps written through one handle show through others on the same file. WriteFile, ReadFile, Has
 * and Entries skip Resolve and use the name as the map spells it.
 */
#include "test_support/platform/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_name.h"
#include "platform/file_op.h"

namespace testing_support {
namespace {

using platform::FileOp;
using platform::Status;

constexpr char kBusy[] = "another run is using this directory";
constexpr char kNamesNothing[] = "the name names nothing in memory";

Status Failure(FileOp op, std::string_view name, int error_number) {
  return Status::FromErrno(platform::FileOpName(op), name, error_number);
}

Status Missing(FileOp op, std::string_view name) {
  return Status::NoSuchFile(platform::FileOpName(op), name);
}

// The failure of a name that resolves to nothing; `shown` is how the error line names the files.
Status NamesNothing(const char* operation, std::string_view shown) {
  return Status::Failure(platform::StatusKind::kNotFound, operation, shown, kNamesNothing);
}

std::string Join(const std::string& directory, const std::string& part) {
  return directory.empty() ? part : directory + "/" + part;
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// One open handle: its position and closed flag are its own, the bytes and stamp are the node's.
// Holding the node by shared_ptr is what keeps the bytes alive once Erase has dropped the map
// entry.
class MemoryFile : public platform::File {
 public:
  MemoryFile(std::shared_ptr<MemoryFileSystem::Node> node, std::string name,
             const MemoryFileSystem::FileSettings* settings)
      : node_(std::move(node)), name_(std::move(name)), settings_(settings) {}

  const std::string& name() const override { return name_; }

  Status Read(void* buffer, std::size_t size, std::size_t* transferred) override {
    // ReadAt zeroes *transferred before it can fail, so a failed read leaves the position where it
    // was, and a short one moves it by just what was handed over.
    Status status = ReadAt(position_, buffer, size, transferred);
    position_ += *transferred;
    return status;
  }
  Status ReadAt(std::uint64_t offset, void* buffer, std::size_t size,
                std::size_t* transferred) override {
    *transferred = 0;
    if (closed_) return Failure(FileOp::kRead, name_, EBADF);
    const std::string& bytes = node_->bytes;
    // The end of the file is success with 0 bytes. Past this test the remainder below is at least
    // 1: with 7 bytes, offset 4, a chunk of 5 and a request for 8, the read gives 3.
    if (offset >= bytes.size()) return Status::Ok();
    *transferred = std::min({size, settings_->read_chunk,
                             bytes.size() - static_cast<std::size_t>(offset)});
    std::memcpy(buffer, bytes.data() + offset, *transferred);
    return Status::Ok();
  }
  Status Write(const void* buffer, std::size_t size, std::size_t* transferred) override {
    Status status = WriteAt(position_, buffer, size, transferred);
    position_ += *transferred;
    return status;
  }
  Status WriteAt(std::uint64_t offset, const void* buffer, std::size_t size,
                 std::size_t* transferred) override {
    *transferred = 0;
    if (closed_) return Failure(FileOp::kWrite, name_, EBADF);
    std::string& bytes = node_->bytes;
    auto at = static_cast<std::size_t>(offset);
    // A write past the end fills the gap with zeros: 3 bytes written at offset 5 of a 2-byte file
    // make it 8 bytes long, with 2 to 4 zero.
    if (bytes.size() < at + size) bytes.resize(at + size, '\0');
    if (size > 0) std::memcpy(bytes.data() + at, buffer, size);
    // A write replaces a stamp given earlier by SetStamp, so a caller that wants its own stamp
    // must set it after the last write.
    node_->stamp = settings_->now;
    *transferred = size;
    return Status::Ok();
  }
  Status Size(std::uint64_t* size) override {
    if (closed_) return Failure(FileOp::kSize, name_, EBADF);
    *size = node_->bytes.size();
    return Status::Ok();
  }
  Status GetStamp(platform::DosStamp* stamp) override {
    if (closed_) return Failure(FileOp::kGetStamp, name_, EBADF);
    *stamp = node_->stamp;
    return Status::Ok();
  }
  Status SetStamp(platform::DosStamp stamp) override {
    if (closed_) return Failure(FileOp::kSetStamp, name_, EBADF);
    node_->stamp = stamp;
    return Status::Ok();
  }
  Status Close() override {
    closed_ = true;
    return Status::Ok();
  }

 private:
  std::shared_ptr<MemoryFileSystem::Node> node_;
  std::string name_;
  // A pointer and not a copy, so that SetNow and SetReadChunk also reach files already open.
  const MemoryFileSystem::FileSettings* settings_;
  std::uint64_t position_ = 0;
  bool closed_ = false;
};

// Clears the lock flag when the run lets the lock go.
class MemoryLock : public platform::DirectoryLock {
 public:
  // The flag belongs to the file system, so the lock must be destroyed before the file system is.
  explicit MemoryLock(bool* locked) : locked_(locked) { *locked_ = true; }
  ~MemoryLock() override { *locked_ = false; }
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;

 private:
  bool* locked_;
};

}  // namespace

// Walks the name once and builds two results: path, joined with "/" for the map, and spelled,
// which keeps the caller's separators for error lines. With an entry "lists", the name
// "LISTS\.\A.KEY" gives the path "lists/A.KEY" and the spelling "lists\.\A.KEY". Leading and
// doubled separators add nothing to path. A part that matches no entry is kept as given, so
// success here does not mean that the file exists.
bool MemoryFileSystem::Resolve(std::string_view name, Resolved* resolved) const {
  if (platform::HasDrivePrefix(name) || name.find('\0') != std::string_view::npos) return false;
  *resolved = Resolved{};
  std::string path;
  std::size_t at = 0;
  while (at < name.size()) {
    if (name[at] == '\\' || name[at] == '/') {
      resolved->spelled += name[at++];
      continue;
    }
    std::size_t end = std::min(name.find_first_of("\\/", at), name.size());
    std::string part(name.substr(at, end - at));
    std::string entry = part == "." ? part : MatchEntry(path, part);
    // Overwritten for each part, so after the loop these two describe the last one; Exists needs
    // them for its wildcard search.
    resolved->directory = path;
    resolved->last_part = part;
    resolved->spelled += entry;
    if (entry != ".") path = Join(path, entry);  // "." is the directory it is in
    at = end;
  }
  resolved->path = path;
  return true;
}

// The exact and upper-case lookups must come before the scan, which takes the first variant in
// byte order: with "A.txt" and "a.txt" both there, the scan alone would answer "a.txt" with
// "A.txt".
std::string MemoryFileSystem::MatchEntry(const std::string& directory,
                                         const std::string& part) const {
  if (entries_.count(Join(directory, part)) != 0) return part;
  std::string upper = platform::UpperCaseName(part);
  if (entries_.count(Join(directory, upper)) != 0) return upper;
  for (const std::string& child : Children(directory)) {  // in byte order
    if (platform::SameNameIgnoringCase(child, part)) return child;
  }
  return part;
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Find(const std::string& path) const {
  auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : found->second;
}

bool MemoryFileSystem::IsDirectory(const std::string& path) const {
  if (path.empty()) return true;  // the current directory
  std::shared_ptr<Node> node = Find(path);
  return node != nullptr && node->directory;
}

std::vector<std::string> MemoryFileSystem::Children(const std::string& directory) const {
  std::vector<std::string> names;
  std::string prefix = directory.empty() ? std::string() : directory + "/";
  // Paths with a common prefix are neighbours in the sorted map, so the walk starts at the first
  // and stops at the first that differs. A "/" in the rest marks a deeper entry: for "lists",
  // "lists/a" gives "a" and "lists/a/b" is passed over.
  for (auto entry = entries_.lower_bound(prefix); entry != entries_.end(); ++entry) {
    if (entry->first.compare(0, prefix.size(), prefix) != 0) break;
    std::string rest = entry->first.substr(prefix.size());
    if (!rest.empty() && rest.find('/') == std::string::npos) names.push_back(rest);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Status MemoryFileSystem::OpenRead(std::string_view name, std::unique_ptr<platform::File>* file) {
  Resolved resolved;
  if (!Resolve(name, &resolved)) return NamesNothing("open", name);
  std::shared_ptr<Node> node = Find(resolved.path);
  if (node == nullptr) return Missing(FileOp::kOpen, resolved.spelled);
  if (node->directory) return Failure(FileOp::kOpen, resolved.spelled, EISDIR);
  *file = std::make_unique<MemoryFile>(node, resolved.spelled, &settings_);
  return Status::Ok();
}

Status MemoryFileSystem::OpenMapped(std::string_view name, std::uint64_t largest,
                                    std::unique_ptr<platform::MappedFile>* file) {
  Resolved resolved;
  if (!Resolve(name, &resolved)) return NamesNothing("open", name);
  std::shared_ptr<Node> node = Find(resolved.path);
  if (node == nullptr) return Failure(FileOp::kOpen, resolved.spelled, ENOENT);
  if (node->directory) return Failure(FileOp::kOpen, resolved.spelled, EISDIR);
  // For a file larger than `largest` the real size is still passed on, but with an empty view in
  // place of the bytes.
  const std::string& bytes = node->bytes;
  *file = platform::NewMappedCopy(resolved.spelled, bytes.size(),
                                  bytes.size() > largest ? std::string_view() : bytes);
  return Status::Ok();
}

Status MemoryFileSystem::Create(std::string_view name, std::unique_ptr<platform::File>* file) {
  Resolved resolved;
  if (!Resolve(name, &resolved)) return NamesNothing("create", name);
  const std::string& shown = resolved.spelled;
  // An empty name or "." resolves to the current directory, which cannot be created as a file.
  if (resolved.path.empty()) return Missing(FileOp::kCreate, shown);
  if (!IsDirectory(ParentOf(resolved.path))) return Missing(FileOp::kCreate, shown);
  std::shared_ptr<Node> node = Find(resolved.path);
  if (node != nullptr && node->directory) return Failure(FileOp::kCreate, shown, EISDIR);
  // An entry that is found keeps its node and its key, so creating "A.KEY" over "a.key" leaves the
  // name "a.key", and handles already open on it see the truncation.
  if (node == nullptr) {
    node = std::make_shared<Node>();
    entries_[resolved.path] = node;
  }
  node->bytes.clear();  // an older file is truncated in place, as O_TRUNC does
  node->stamp = settings_.now;
  *file = std::make_unique<MemoryFile>(node, shown, &settings_);
  return Status::Ok();
}

Status MemoryFileSystem::Erase(std::string_view name) {
  Resolved resolved;
  if (!Resolve(name, &resolved)) return NamesNothing("erase", name);
  std::shared_ptr<Node> node = Find(resolved.path);
  if (node == nullptr) return Missing(FileOp::kErase, resolved.spelled);
  if (node->directory) return Failure(FileOp::kErase, resolved.spelled, EISDIR);
  entries_.erase(resolved.path);
  return Status::Ok();
}

Status MemoryFileSystem::Rename(std::string_view from, std::string_view to) {
  Resolved source, target;
  if (!Resolve(from, &source) || !Resolve(to, &target)) {
    return NamesNothing("rename", platform::RenameText(from, to));
  }
  return MovePath(source, target.path, target.spelled);
}

Status MemoryFileSystem::RenameOnto(std::string_view from, std::string_view host_name) {
  Resolved source;
  std::string target;
  // The target is joined from its parts without MatchEntry, which is the difference from Rename:
  // with "a.key" present, a rename to "A.KEY" replaces "a.key", while this adds a second entry
  // "A.KEY".
  for (const std::string& part : platform::NameComponents(host_name, nullptr)) {
    if (part != ".") target = Join(target, part);
  }
  if (!Resolve(from, &source) || target.empty() || platform::HasDrivePrefix(host_name)) {
    return NamesNothing("rename", platform::RenameText(from, host_name));
  }
  return MovePath(source, target, std::string(host_name));
}

Status MemoryFileSystem::MovePath(const Resolved& source, const std::string& target,
                                  const std::string& target_shown) {
  std::string both = platform::RenameText(source.spelled, target_shown);
  std::shared_ptr<Node> node = Find(source.path);
  if (node == nullptr) return Missing(FileOp::kRename, both);
  // Both ends are checked before the map changes, so a failed rename leaves it as it was. An empty
  // target counts as a directory and is refused here too.
  if (node->directory || IsDirectory(target)) return Failure(FileOp::kRename, both, EISDIR);
  if (!IsDirectory(ParentOf(target))) return Missing(FileOp::kRename, both);
  if (source.path == target) return Status::Ok();
  // The local `node` holds the file while it is in neither place. Assigning over the target drops
  // the map's hold on an older file there, which lives on only in handles open on it.
  entries_.erase(source.path);
  entries_[target] = node;
  return Status::Ok();
}

bool MemoryFileSystem::Exists(std::string_view pattern) {
  Resolved resolved;
  if (!Resolve(pattern, &resolved) || resolved.path.empty()) return false;
  // Without wildcards the resolved path answers directly. With them only the directory is taken
  // from Resolve, and the last part as given is matched against each child: "LISTS\*.TXT" looks
  // for "*.TXT" among the children of "lists".
  if (!platform::HasWildcards(resolved.last_part)) return Find(resolved.path) != nullptr;
  if (!IsDirectory(resolved.directory)) return false;
  std::vector<std::string> children = Children(resolved.directory);
  return std::any_of(children.begin(), children.end(), [&](const std::string& child) {
    return platform::WildcardMatch(resolved.last_part, child);
  });
}

Status MemoryFileSystem::LockCurrentDirectory(std::unique_ptr<platform::DirectoryLock>* lock) {
  if (locked_) return Status::Failure(platform::StatusKind::kBusy, "lock", ".", kBusy);
  *lock = std::make_unique<MemoryLock>(&locked_);
  return Status::Ok();
}

bool MemoryFileSystem::SameFile(std::string_view name, std::string_view other_name) {
  Resolved first, second;
  if (!Resolve(name, &first) || !Resolve(other_name, &second)) return false;
  std::shared_ptr<Node> node = Find(first.path);
  // Two names are the same file when they lead to the same node; the null test keeps two missing
  // names from comparing equal.
  return node != nullptr && node == Find(second.path);
}

std::string MemoryFileSystem::ResolveName(std::string_view name) {
  Resolved resolved;
  return Resolve(name, &resolved) ? resolved.spelled : std::string(name);
}

std::string MemoryFileSystem::TemporaryName(std::string_view final_name) {
  // The counter runs on across all names, so no number comes twice: "A.KEY" first gives
  // "A.KEY.0-1.TMP", and a following "B.KEY" gives "B.KEY.0-2.TMP".
  return std::string(final_name) + ".0-" + std::to_string(++temporaries_) + ".TMP";
}

void MemoryFileSystem::WriteFile(std::string_view name, std::string_view bytes) {
  // The parent is neither checked nor made: after WriteFile("lists/a") alone there is no entry
  // "lists", and OpenRead("LISTS/a") finds nothing. Call MakeDirectory first for a file in a
  // directory.
  std::shared_ptr<Node>& node = entries_[std::string(name)];
  if (node == nullptr) node = std::make_shared<Node>();
  node->bytes = std::string(bytes);  // in place, so a file that is open sees the new bytes
  node->stamp = settings_.now;
}

std::string MemoryFileSystem::ReadFile(std::string_view name) const {
  std::shared_ptr<Node> node = Find(std::string(name));
  // A missing file and an empty one both give ""; Has tells them apart.
  return node == nullptr ? std::string() : node->bytes;
}

bool MemoryFileSystem::Has(std::string_view name) const {
  return Find(std::string(name)) != nullptr;
}

std::vector<std::string> MemoryFileSystem::Entries(std::string_view directory) const {
  return Children(std::string(directory));
}

void MemoryFileSystem::MakeDirectory(std::string_view name) {
  std::string path;
  for (const std::string& part : platform::NameComponents(name, nullptr)) {
    path = Join(path, part);
    auto& node = entries_[path];
    // Entries already there are left as they are, so a directory may be asked for again without
    // losing what it holds.
    if (node == nullptr) {
      node = std::make_shared<Node>();
      node->directory = true;
    }
  }
}

}  // namespace testing_support
