/*
** CzyApiException: an error record for applications to throw and catch: where (source file
** and line, as texts) and what (message and code). The library itself never throws it. Texts
** are held inline, each cut to 511 characters, so a copy never shares anything.
*/
#ifndef ZYBASE_FRAME_ZY_API_EXCEPTION_H
#define ZYBASE_FRAME_ZY_API_EXCEPTION_H

#include "../zybase_export.h"

class ZYBASE_API CzyApiException {
 public:
  // Empty texts, code 0.
  CzyApiException();
  // Init, then SetFile, SetLine, SetErrorCode, SetMessage; null texts are stored empty.
  CzyApiException(const char* file, const char* line, const char* message, int code);
  CzyApiException(const char* file, int line, const char* message, int code);
  CzyApiException(const CzyApiException& other) = default;
  CzyApiException& operator=(const CzyApiException& other) = default;
  ~CzyApiException() {}

  // Store the text cut to 511 characters; null stores an empty text.
  void SetFile(const char* file);
  void SetLine(const char* line);
  // The number as decimal text.
  void SetLine(int line);
  virtual void SetMessage(const char* message);
  virtual void SetErrorCode(int code);

  // The stored texts, never null.
  const char* File() const;
  const char* Line() const;
  virtual const char* Message() const;
  virtual int ErrorCode();

  // Empties the three texts and sets the code to 0.
  void Init();

 protected:
  // Copies text into target of size characters, cut to size - 1 and terminated; null text
  // empties the target. 1, or 0 (nothing written) for a null target or a size below 1.
  int setString(char* target, const char* text, int size);

 private:
  static const int kTextSize = 512;
  char m_file[kTextSize];
  char m_line[kTextSize];
  char m_message[kTextSize];
  int m_errorCode;
};

#endif
