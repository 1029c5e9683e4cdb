// The page walk of tree_walk.h, after SQLite's file format: a header of 100 bytes on page 1,
// b-tree pages with a cell pointer array, records of a header of serial types and the column
// bodies, and payloads that spill over a chain of overflow pages. Every offset read is checked
// against the page or payload it lies in.
#include "contracts/store/sqlite/tree_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <unordered_set>

namespace zystore {
namespace sqlite {

namespace {

constexpr unsigned char kInteriorIndexPage = 2;
constexpr unsigned char kLeafIndexPage = 10;
constexpr size_t kFileHeaderSize = 100;  // page 1 begins with it

unsigned Big16(const std::string& bytes, size_t at) {
  return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

std::uint32_t Big32(const std::string& bytes, size_t at) {
  return (static_cast<std::uint32_t>(Big16(bytes, at)) << 16) | Big16(bytes, at + 2);
}

// Reads the variable-length integer at pos, which must end before end; false when it does not.
bool ReadVarint(const std::string& bytes, size_t& pos, size_t end, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < 9; ++i) {
    if (pos >= end) return false;
    unsigned char byte = static_cast<unsigned char>(bytes[pos++]);
    if (i == 8) {
      value = (value << 8) | byte;
      break;
    }
    value = (value << 7) | (byte & 0x7f);
    if ((byte & 0x80) == 0) break;
  }
  return true;
}

// The pages of a database file, as its header sizes them.
class PageFile {
 public:
  explicit PageFile(const std::string& file) : fd_(open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    std::string header;
    struct stat info;
    if (fd_ < 0 || fstat(fd_, &info) != 0 || !ReadAt(0, kFileHeaderSize, header)) return;
    size_t size = Big16(header, 16);
    if (size == 1) size = 65536;
    size_t reserved = static_cast<unsigned char>(header[20]);
    // A page size is a power of two from 512 to 65536, and at least 480 bytes of it are used.
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0 || size - reserved < 480) return;
    pageSize_ = size;
    usable_ = size - reserved;
    pages_ = static_cast<long long>(info.st_size) / static_cast<long long>(size);
  }
  ~PageFile() {
    if (fd_ >= 0) close(fd_);
  }
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // The bytes of a page that hold content.
  size_t usable() const { return usable_; }
  // The most content the file's pages hold: no payload is longer.
  std::uint64_t capacity() const {
    return static_cast<std::uint64_t>(pages_) * static_cast<std::uint64_t>(usable_);
  }

  // The page numbered from 1 into page; false when the file has no such page.
  bool Read(long long number, std::string& page) const {
    if (number < 1 || number > pages_) return false;
    return ReadAt(static_cast<off_t>(number - 1) * static_cast<off_t>(pageSize_), usable_, page);
  }

 private:
  bool ReadAt(off_t offset, size_t length, std::string& out) const {
    out.assign(length, '\0');
    size_t done = 0;
    while (done < length) {
      ssize_t got = pread(fd_, &out[done], length - done, offset + static_cast<off_t>(done));
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

  int fd_;
  size_t pageSize_ = 0;
  size_t usable_ = 0;
  long long pages_ = 0;
};

// The payload of one cell: its bytes on the page, and the rest read from its overflow chain
// only as far as a reader asks.
class Payload {
 public:
  Payload(const PageFile& file, std::string local, std::uint64_t total, std::uint32_t overflow)
      : file_(file), bytes_(std::move(local)), total_(total), next_(overflow) {}

  const std::string& bytes() const { return bytes_; }
  std::uint64_t total() const { return total_; }

  // Reads on until the payload holds want bytes (or all of it); false when the chain ends
  // first.
  bool Extend(std::uint64_t want) {
    if (want > total_) want = total_;
    std::string page;
    while (bytes_.size() < want) {
      if (next_ == 0 || !file_.Read(next_, page)) return false;
      next_ = Big32(page, 0);
      std::uint64_t rest = total_ - bytes_.size();
      size_t take = page.size() - 4;
      bytes_.append(page, 4, rest < take ? static_cast<size_t>(rest) : take);
    }
    return true;
  }

 private:
  const PageFile& file_;
  std::string bytes_;
  std::uint64_t total_;
  std::uint32_t next_;
};

// The body length of a column of serial type type; false for the two reserved types.
bool BodyLength(std::uint64_t type, std::uint64_t& length) {
  static const unsigned char kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
  if (type == 10 || type == 11) return false;
  length = type < 10 ? kFixed[type] : (type - 12) / 2;
  return true;
}

// Decodes up to wanted leading columns of the record in payload; false when the record is
// malformed or its chain ends before them.
bool DecodeColumns(Payload& payload, int wanted, std::vector<WalkField>& fields) {
  const std::string& bytes = payload.bytes();
  if (!payload.Extend(9)) return false;
  size_t pos = 0;
  std::uint64_t headerSize = 0;
  if (!ReadVarint(bytes, pos, bytes.size(), headerSize) || headerSize > payload.total() ||
      !payload.Extend(headerSize)) {
    return false;
  }
  std::vector<std::uint64_t> types;
  while (pos < headerSize && static_cast<int>(types.size()) < wanted) {
    std::uint64_t type = 0;
    if (!ReadVarint(bytes, pos, static_cast<size_t>(headerSize), type)) return false;
    types.push_back(type);
  }
  std::uint64_t body = headerSize;
  for (std::uint64_t type : types) {
    std::uint64_t length = 0;
    if (!BodyLength(type, length) || body + length > payload.total()) return false;
    if (!payload.Extend(body + length)) return false;
    WalkField field;
    field.isText = type >= 13 && type % 2 == 1;
    if (field.isText)
      field.text = bytes.substr(static_cast<size_t>(body), static_cast<size_t>(length));
    fields.push_back(std::move(field));
    body += length;
  }
  return true;
}

// How much of a payload of total bytes an index page keeps on itself.
size_t LocalSize(std::uint64_t total, size_t usable) {
  const size_t most = (usable - 12) * 64 / 255 - 23;
  const size_t least = (usable - 12) * 32 / 255 - 23;
  if (total <= most) return static_cast<size_t>(total);
  size_t kept = least + static_cast<size_t>((total - least) % (usable - 4));
  return kept <= most ? kept : least;
}

class Walk {
 public:
  Walk(const PageFile& file, int wanted,
       const std::function<void(const std::vector<WalkField>&)>& each)
      : file_(file), wanted_(wanted), each_(each) {}

  bool Run(long long root) {
    std::vector<long long> pending{root};
    std::unordered_set<long long> seen;
    std::string page;
    while (!pending.empty()) {
      long long number = pending.back();
      pending.pop_back();
      // In a sound tree each page has one parent: a page reached again is damage.
      if (!seen.insert(number).second || !file_.Read(number, page)) {
        damaged_ = true;
        continue;
      }
      Page(page, number == 1 ? kFileHeaderSize : 0, pending);
    }
    return !damaged_;
  }

 private:
  void Page(const std::string& page, size_t header, std::vector<long long>& pending) {
    const unsigned char kind = static_cast<unsigned char>(page[header]);
    const bool interior = kind == kInteriorIndexPage;
    if (!interior && kind != kLeafIndexPage) {
      damaged_ = true;
      return;
    }
    const size_t pointers = header + (interior ? 12 : 8);
    const unsigned cells = Big16(page, header + 3);
    if (interior) pending.push_back(Big32(page, header + 8));
    for (unsigned i = 0; i < cells; ++i) {
      const size_t at = pointers + 2 * i;
      if (at + 2 > page.size()) {
        damaged_ = true;
        return;
      }
      if (!Cell(page, Big16(page, at), interior, pending)) damaged_ = true;
    }
  }

  bool Cell(const std::string& page, size_t at, bool interior, std::vector<long long>& pending) {
    if (interior) {
      if (at + 4 > page.size()) return false;
      pending.push_back(Big32(page, at));
      at += 4;
    }
    std::uint64_t total = 0;
    // A length past what the whole file holds is garbage; a longer chain would only loop.
    if (!ReadVarint(page, at, page.size(), total) || total > file_.capacity()) return false;
    const size_t local = LocalSize(total, file_.usable());
    const bool spills = local < total;
    if (at + local + (spills ? 4 : 0) > page.size()) return false;
    Payload payload(file_, page.substr(at, local), total, spills ? Big32(page, at + local) : 0);
    std::vector<WalkField> fields;
    const bool whole = DecodeColumns(payload, wanted_, fields);
    if (!fields.empty()) each_(fields);
    return whole;
  }

  const PageFile& file_;
  const int wanted_;
  const std::function<void(const std::vector<WalkField>&)>& each_;
  bool damaged_ = false;
};

}  // namespace

bool WalkIndexTree(const std::string& file, long long root, int wanted,
                   const std::function<void(const std::vector<WalkField>&)>& each) {
  PageFile pages(file);
  if (pages.usable() == 0) return false;
  return Walk(pages, wanted, each).Run(root);
}

}  // namespace sqlite
}  // namespace zystore
