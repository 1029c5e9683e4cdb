/*
** LineAppender: see line_appender.h.
*/
#include "contracts/text/line_appender.h"

#include <cstring>

#include "contracts/text/text_split.h"

namespace zytext {

void LineAppender::Line(const char* row) {
  if (row == nullptr) return;
  if (rows_++ == 0 && row[0] == '\0') {
    emptyFirstRow_ = true;
    return;
  }
  if (emptyFirstRow_) {
    list_.AppendNode("", 0);
    emptyFirstRow_ = false;
  }
  if (std::strchr(row, '\n') == nullptr) {
    list_.AppendNode(row, 0);  // an empty row between others is one empty item
    return;
  }
  SplitText(row, "\n", [this](std::string_view found) {
    piece_.assign(found);
    list_.AppendNode(piece_.c_str(), 0);
  });
}

}  // namespace zytext
