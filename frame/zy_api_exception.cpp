/*
** CzyApiException: three inline texts and a code; every text goes through setString, which
** never writes past its target.
*/
#include "frame/zy_api_exception.h"

#include <cstdio>
#include <cstring>

namespace {

// A line number as the decimal text the record holds.
struct LineText {
  explicit LineText(int line) { std::snprintf(text, sizeof text, "%d", line); }
  char text[16];
};

}  // namespace

CzyApiException::CzyApiException() : CzyApiException(nullptr, nullptr, nullptr, 0) {}

CzyApiException::CzyApiException(const char* file, const char* line, const char* message,
                                 int code) {
  Init();
  SetFile(file);
  SetLine(line);
  SetErrorCode(code);
  SetMessage(message);
}

CzyApiException::CzyApiException(const char* file, int line, const char* message, int code)
    : CzyApiException(file, LineText(line).text, message, code) {}

void CzyApiException::SetFile(const char* file) { setString(m_file, file, kTextSize); }
void CzyApiException::SetLine(const char* line) { setString(m_line, line, kTextSize); }
void CzyApiException::SetLine(int line) { SetLine(LineText(line).text); }

void CzyApiException::SetMessage(const char* message) { setString(m_message, message, kTextSize); }
void CzyApiException::SetErrorCode(int code) { m_errorCode = code; }

const char* CzyApiException::File() const { return m_file; }
const char* CzyApiException::Line() const { return m_line; }
const char* CzyApiException::Message() const { return m_message; }
int CzyApiException::ErrorCode() { return m_errorCode; }

void CzyApiException::Init() {
  m_file[0] = m_line[0] = m_message[0] = '\0';
  m_errorCode = 0;
}

int CzyApiException::setString(char* target, const char* text, int size) {
  if (target == nullptr || size < 1) return 0;
  if (text == nullptr) {
    target[0] = '\0';
    return 1;
  }
  // memmove: text may lie in target itself (a record's own text set again).
  const std::size_t length = strnlen(text, static_cast<std::size_t>(size) - 1);
  std::memmove(target, text, length);
  target[length] = '\0';
  return 1;
}
