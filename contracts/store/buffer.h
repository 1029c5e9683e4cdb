/*
** Filling a caller's buffer of a given size. Nothing is written at or past buffer[size]; a
** text that does not fit, terminator included, leaves the buffer empty (when size > 0) and
** reports ZY_LD_TOO_SMALL, so that no caller ever sees a silently shortened text. The size
** that the whole text needs is counted all the same, so that the caller may ask again. The
** library's own callers read into strings that grow instead (StringSink).
*/
#ifndef ZYBASE_CONTRACTS_STORE_BUFFER_H
#define ZYBASE_CONTRACTS_STORE_BUFFER_H

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "contracts/store/engine.h"
#include "contracts/store/zy_status.h"
#include "contracts/text/bounded_copy.h"

namespace zystore {

// Lines appended one by one, line feeds between them.
class BufferWriter {
 public:
  BufferWriter(char* buffer, int size) : buffer_(buffer), size_(size) { Clear(); }

  void Line(const char* text) {
    if (lines_++ > 0) Append("\n", 1);
    Append(text, static_cast<int>(std::strlen(text)));
  }
  void Append(const char* text, int length) {
    if (length >= 0) needed_ += length;
    if (overflow_) return;
    if (length < 0 || !zytext::CopyIfFits(std::string_view(text, static_cast<size_t>(length)),
                                          buffer_ + used_, size_ - used_)) {
      overflow_ = true;
      Clear();
      return;
    }
    used_ += length;
  }
  // ZY_LD_OK, or ZY_LD_TOO_SMALL when something did not fit (the buffer is then empty).
  int status() const { return overflow_ || size_ <= 0 ? ZY_LD_TOO_SMALL : ZY_LD_OK; }
  // The buffer size, terminator included, that holds everything appended; INT_MAX at most.
  int needed() const { return needed_ < INT_MAX ? static_cast<int>(needed_ + 1) : INT_MAX; }

 private:
  void Clear() {
    if (size_ > 0) buffer_[0] = '\0';
  }

  char* buffer_;
  int size_;
  int used_ = 0;
  int lines_ = 0;
  long long needed_ = 0;
  bool overflow_ = false;
};

// A read's text into a caller's buffer.
class BufferSink : public TextSink {
 public:
  BufferSink(char* buffer, int size) : writer_(buffer, size) {}
  int Take(const char* text, int length) override {
    writer_.Append(text, length);
    return writer_.status();
  }
  int needed() const { return writer_.needed(); }

 private:
  BufferWriter writer_;
};

// A read's text into a string; a text that a caller's buffer of size bytes would not hold with
// its terminator is refused with ZY_LD_TOO_SMALL.
class StringSink : public TextSink {
 public:
  explicit StringSink(std::string& out, int size = INT_MAX) : out_(out), size_(size) {}
  int Take(const char* text, int length) override {
    if (length >= size_) return ZY_LD_TOO_SMALL;
    out_.assign(text, length);
    return ZY_LD_OK;
  }

 private:
  std::string& out_;
  int size_;
};

}  // namespace zystore

#endif
