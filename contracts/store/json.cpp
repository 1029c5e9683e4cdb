#include "contracts/store/json.h"

#include <cstdlib>
#include <cstring>

namespace zystore {

namespace {

// Depth counts from 0 at the outermost value, so a value at depth 64 is still read and one at 65
// is refused.
constexpr int kMaxDepth = 64;

// Holds pointers into the text it is given, which must outlive it. Its reading methods share the
// cursor p_ and return false as soon as one fails, so a failure passes up through the recursion
// with the cursor left where it happened.
class Parser {
 public:
  explicit Parser(const std::string& text)
      : begin_(text.c_str()), p_(text.c_str()), end_(text.c_str() + text.size()) {}

  bool Document(JsonValue& out) {
    if (!Value(out, 0)) return false;
    SkipBlanks();
    // Anything but blanks after the one value is an error, so two values in a row do not parse.
    return p_ == end_ || Fail("end of the document expected");
  }

  // Where and why parsing failed; meaningful after a false result.
  std::size_t failedAt() const { return failedAt_; }
  const char* why() const { return why_; }

 private:
  // Notes the first failure, at the current byte; always false.
  bool Fail(const char* why) {
    if (why_ == nullptr) {
      why_ = why;
      // The offset comes from the cursor, which is why a method that has already taken the wrong
      // byte steps back before calling Fail.
      failedAt_ = static_cast<std::size_t>(p_ - begin_);
    }
    return false;
  }

  void SkipBlanks() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  // Compares only as many bytes as the word has. In "truex" the word is accepted, and the caller
  // then fails at the x, where a separator or the end should stand.
  bool Literal(const char* word) {
    size_t length = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) {
      return Fail("a value expected");
    }
    p_ += length;
    return true;
  }

  // The next byte is c (blanks skipped), which is taken.
  bool Take(char c, const char* why) {
    SkipBlanks();
    if (p_ == end_ || *p_ != c) return Fail(why);
    ++p_;
    return true;
  }

  // Chooses the method by the first byte after the blanks. Whatever is not a known opening goes to
  // Number, which reports it when it is no number either.
  bool Value(JsonValue& out, int depth) {
    SkipBlanks();
    if (depth > kMaxDepth) return Fail("nested more than 64 levels deep");
    if (p_ == end_) return Fail("a value expected, the document ends");
    out.offset = static_cast<std::size_t>(p_ - begin_);
    switch (*p_) {
      case '{': return Object(out, depth);
      case '[': return Array(out, depth);
      case '"': out.kind = JsonValue::kString; return String(out.text);
      case 't':
        out.kind = JsonValue::kBool;
        out.boolean = true;
        return Literal("true");
      case 'f':
        out.kind = JsonValue::kBool;
        out.boolean = false;
        return Literal("false");
      case 'n': out.kind = JsonValue::kNull; return Literal("null");
      default: return Number(out);
    }
  }

  // Duplicate names are all kept, in order. After a comma the loop demands a quote again, so a
  // trailing comma is refused.
  bool Object(JsonValue& out, int depth) {
    out.kind = JsonValue::kObject;
    ++p_;
    SkipBlanks();
    if (p_ < end_ && *p_ == '}') return ++p_, true;
    while (true) {
      SkipBlanks();
      std::pair<std::string, JsonValue> member;
      if (p_ == end_ || *p_ != '"') return Fail("a member name in quotes expected");
      if (!String(member.first)) return false;
      if (!Take(':', "':' expected after the member name")) return false;
      if (!Value(member.second, depth + 1)) return false;
      out.members.push_back(std::move(member));
      SkipBlanks();
      if (p_ < end_ && *p_ == '}') return ++p_, true;
      if (!Take(',', "',' or '}' expected")) return false;
    }
  }

  bool Array(JsonValue& out, int depth) {
    out.kind = JsonValue::kArray;
    ++p_;
    SkipBlanks();
    if (p_ < end_ && *p_ == ']') return ++p_, true;
    while (true) {
      // The item is made in place and filled through a reference. Nested values grow the item's
      // own vectors, not this one, so the reference stays valid meanwhile.
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
      SkipBlanks();
      if (p_ < end_ && *p_ == ']') return ++p_, true;
      if (!Take(',', "',' or ']' expected")) return false;
    }
  }

  bool Number(JsonValue& out) {
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    auto digits = [&] {
      const char* from = p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      return p_ > from;
    };
    if (!digits()) {
      // Back to the start, so that a lone '-' is reported at the sign and not after it.
      p_ = start;
      return Fail("a value expected");
    }
    // The comma expression steps over the point and then requires a digit: "1." fails, "1.5" goes
    // on.
    if (p_ < end_ && *p_ == '.' && (++p_, !digits())) return Fail("a digit expected");
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return Fail("a digit expected");
    }
    out.kind = JsonValue::kNumber;
    // strtod gets a copy of just the checked bytes. On the document itself it could read further
    // than the grammar allows: in "0x10" the number here is 0, while strtod would take the whole
    // as hexadecimal.
    out.number = std::strtod(std::string(start, p_).c_str(), nullptr);
    return true;
  }

  // Reads four digits, most significant first: "00e9" gives 0xE9. A wrong digit is given back, so
  // that the error points at it.
  bool Hex4(unsigned& code) {
    if (end_ - p_ < 4) return Fail("four hex digits expected");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      unsigned digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return --p_, Fail("four hex digits expected");
      code = code * 16 + digit;
    }
    return true;
  }

  // Splits the code point into groups of six bits, lowest last, under a lead byte that tells the
  // length: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29). Escape has already ruled out lone
  // surrogates.
  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Entered with the backslash already taken; appends the decoded bytes to out.
  bool Escape(std::string& out) {
    if (p_ == end_) return Fail("the document ends inside a text");
    char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/': out += c; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return --p_, Fail("an unknown escape after '\\'");
    }
    unsigned code;
    if (!Hex4(code)) return false;
    if (code >= 0xD800 && code < 0xDC00) {
      unsigned low;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
        return Fail("the second half of a surrogate pair expected");
      }
      p_ += 2;
      if (!Hex4(low)) return false;
      if (low < 0xDC00 || low >= 0xE000)
        return Fail("the second half of a surrogate pair expected");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code < 0xE000) {
      return Fail("half a surrogate pair");
    }
    // texts end at a zero byte: refuse rather than cut
    if (code == 0) return Fail("\\u0000: a text must not hold a zero byte");
    AppendUtf8(out, code);
    return true;
  }

  // Bytes from 0x80 up are copied without checking that they form UTF-8. The text is appended, so
  // out must be empty on entry to hold this string alone.
  bool String(std::string& out) {
    ++p_;  // the opening quote
    while (p_ < end_) {
      char c = *p_++;
      if (c == '"') return true;
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        return --p_, Fail("a control character inside a text (write it as an escape)");
      } else {
        out += c;
      }
    }
    return Fail("the document ends inside a text");
  }

  const char* begin_;
  // The next byte to read; it stays between begin_ and end_.
  const char* p_;
  const char* end_;
  // Null until the first failure, which later ones do not replace.
  const char* why_ = nullptr;
  std::size_t failedAt_ = 0;
};

}  // namespace

// Searches from the front, one member after another. The pointer leads into this value and is good
// only while its members stay unchanged.
const JsonValue* JsonValue::Member(const char* name) const {
  if (kind != kObject) return nullptr;
  for (const auto& member : members) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

JsonPlace PlaceOf(const std::string& document, std::size_t offset) {
  JsonPlace place;
  for (std::size_t i = 0; i < offset && i < document.size(); ++i) {
    if (document[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}

bool ParseJson(const std::string& document, JsonValue& out, JsonError* error) {
  // Earlier contents are dropped first. After a failed parse, out may hold the part read so far,
  // so use it only when the result is true.
  out = JsonValue();
  JsonError ignored;
  JsonError& report = error != nullptr ? *error : ignored;
  // A text holding a zero byte would be cut short by every C string that receives it.
  const void* zero = std::memchr(document.data(), '\0', document.size());
  if (zero != nullptr) {
    report.place = PlaceOf(
        document, static_cast<std::size_t>(static_cast<const char*>(zero) - document.data()));
    report.what = "a zero byte";
    return false;
  }
  Parser parser(document);
  if (parser.Document(out)) return true;
  report.place = PlaceOf(document, parser.failedAt());
  report.what = parser.why() != nullptr ? parser.why() : "not JSON";
  return false;
}

namespace {

// The code points U+F0080 to U+F00FF, which stand for the bytes 0x80 to 0xFF, are in UTF-8
// F3 B0 82 80 to F3 B0 83 BF.
constexpr unsigned char kByteCodeLead[] = {0xF3, 0xB0};

// Past the end it answers 0, which is no valid continuation byte, so a sequence cut off by the end
// of the text fails the range checks without a length test.
unsigned char At(const std::string& text, std::size_t i) {
  return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence that begins at i (no overlong forms, no
// surrogates, nothing past U+10FFFF); 0 when none begins there.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const unsigned char lead = At(text, i);
  if (lead < 0x80) return 1;
  // The second byte's range narrows for four leads: E0 and F0 exclude overlong forms, ED excludes
  // surrogates, F4 excludes what lies past U+10FFFF. Leads C0 and C1 could only begin overlong
  // forms and fall through to 0.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  std::size_t length = 0;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (!InRange(At(text, i + 1), low, high)) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!InRange(At(text, i + k), 0x80, 0xBF)) return 0;
  }
  return length;
}

// Whether the four bytes at i are one of the code points that stand for a byte.
bool IsByteCode(const std::string& text, std::size_t i) {
  // Two third bytes times 64 fourth bytes make the 128 code points.
  return At(text, i) == kByteCodeLead[0] && At(text, i + 1) == kByteCodeLead[1] &&
         InRange(At(text, i + 2), 0x82, 0x83) && InRange(At(text, i + 3), 0x80, 0xBF);
}

// The length of the UTF-8 sequence at i that is written as it is; 0 when its bytes are to be
// written as the code points that stand for them.
std::size_t PlainLength(const std::string& text, std::size_t i) {
  std::size_t length = Utf8Length(text, i);
  return length == 4 && IsByteCode(text, i) ? 0 : length;
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  // No step in the loop head: an escaped byte advances by one, a plain sequence by its whole
  // length.
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = PlainLength(text, i);
    if (length == 0) {
      out += "\\udb80\\udc";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          // Copies the whole sequence, so its continuation bytes are not examined again as leads.
          out.append(text, i, length);
        }
    }
    i += length;
  }
  out += '"';
}

bool NeedsByteCodes(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = PlainLength(text, i);
    if (length == 0) return true;
    i += length;
  }
  return false;
}

// Expects text already parsed, where the escapes have become UTF-8. F3 B0 83 A9 gives 0x80 + 1 *
// 0x40 + 0x29 = 0xE9; other bytes are copied.
std::string DecodeJsonBytes(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsByteCode(text, i)) {
      // F3 B0 82 xx stands for 0x80 + (xx - 0x80), F3 B0 83 xx for 0xC0 + (xx - 0x80).
      bytes += static_cast<char>(0x80 + (At(text, i + 2) - 0x82) * 0x40 + (At(text, i + 3) - 0x80));
      // Together with the loop's own step this passes all four bytes.
      i += 3;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

}  // namespace zystore
