/*
** Appends to a list the lines of a text that arrives line by line, a listing's rows for
** instance, exactly as AddTextList(text, '\n') appends the lines of the whole text once it is
** joined, but without joining it first: a listing of any length is then one pass that makes no
** copy of the text. Each row is one more line of the joined text and may itself hold line feeds
** (each gives one more item); an empty text has no lines, so a listing of one empty row appends
** nothing. Internal to the library; not exported.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_LINE_APPENDER_H
#define ZYBASE_CONTRACTS_TEXT_LINE_APPENDER_H

#include <string>

#include "contracts/text/zy_str_list.h"

namespace zytext {

class LineAppender {
 public:
  explicit LineAppender(CStrList& list) : list_(list) {}
  LineAppender(const LineAppender&) = delete;
  LineAppender& operator=(const LineAppender&) = delete;

  // The row as the next line of the text.
  void Line(const char* row);

 private:
  CStrList& list_;
  int rows_ = 0;
  bool emptyFirstRow_ = false;  // an item only once a second row shows the text is not empty
  std::string piece_;
};

}  // namespace zytext

#endif
