#include "contracts/store/json.h"

#include <cstdlib>
#include <cstring>

namespace zystore {

namespace {

constexpr int kMaxDepth = 64;

class Parser {
 public:
  explicit Parser(const std::string& text) : p_(text.c_str()), end_(text.c_str() + text.size()) {}

  bool Document(JsonValue& out) {
    if (!Value(out, 0)) return false;
    SkipBlanks();
    return p_ == end_;
  }

 private:
  void SkipBlanks() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  bool Literal(const char* word) {
    size_t length = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
    p_ += length;
    return true;
  }

  bool Value(JsonValue& out, int depth) {
    if (depth > kMaxDepth) return false;
    SkipBlanks();
    if (p_ == end_) return false;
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

  bool Object(JsonValue& out, int depth) {
    out.kind = JsonValue::kObject;
    ++p_;
    SkipBlanks();
    if (p_ < end_ && *p_ == '}') return ++p_, true;
    while (true) {
      SkipBlanks();
      std::pair<std::string, JsonValue> member;
      if (p_ == end_ || *p_ != '"' || !String(member.first)) return false;
      SkipBlanks();
      if (p_ == end_ || *p_++ != ':') return false;
      if (!Value(member.second, depth + 1)) return false;
      out.members.push_back(std::move(member));
      SkipBlanks();
      if (p_ == end_) return false;
      char c = *p_++;
      if (c == '}') return true;
      if (c != ',') return false;
    }
  }

  bool Array(JsonValue& out, int depth) {
    out.kind = JsonValue::kArray;
    ++p_;
    SkipBlanks();
    if (p_ < end_ && *p_ == ']') return ++p_, true;
    while (true) {
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
      SkipBlanks();
      if (p_ == end_) return false;
      char c = *p_++;
      if (c == ']') return true;
      if (c != ',') return false;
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
    if (!digits()) return false;
    if (p_ < end_ && *p_ == '.' && (++p_, !digits())) return false;
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
    }
    out.kind = JsonValue::kNumber;
    out.number = std::strtod(std::string(start, p_).c_str(), nullptr);
    return true;
  }

  bool Hex4(unsigned& code) {
    if (end_ - p_ < 4) return false;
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
        return false;
      code = code * 16 + digit;
    }
    return true;
  }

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

  bool Escape(std::string& out) {
    if (p_ == end_) return false;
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
      default: return false;
    }
    unsigned code;
    if (!Hex4(code)) return false;
    if (code >= 0xD800 && code < 0xDC00) {
      unsigned low;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code < 0xE000) {
      return false;
    }
    if (code == 0) return false;  // texts end at a zero byte: refuse rather than cut
    AppendUtf8(out, code);
    return true;
  }

  bool String(std::string& out) {
    ++p_;  // the opening quote
    while (p_ < end_) {
      char c = *p_++;
      if (c == '"') return true;
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        return false;
      } else {
        out += c;
      }
    }
    return false;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

const JsonValue* JsonValue::Member(const char* name) const {
  if (kind != kObject) return nullptr;
  for (const auto& member : members) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

bool ParseJson(const std::string& document, JsonValue& out) {
  out = JsonValue();
  // A text holding a zero byte would be cut short by every C string that receives it.
  if (std::memchr(document.data(), '\0', document.size()) != nullptr) return false;
  return Parser(document).Document(out);
}

void AppendJsonString(std::string& out, const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace zystore
