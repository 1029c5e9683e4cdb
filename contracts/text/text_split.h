/*
** The one splitter of texts at a separator inside the text and list library, so that lists,
** token counts and dictionary texts agree on what the pieces of a text are: an empty text has
** no pieces; otherwise there is one piece more than there are separators, and two separators
** in a row give an empty piece. An empty separator leaves the whole text as one piece.
** Internal to the library; not exported.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_TEXT_SPLIT_H
#define ZYBASE_CONTRACTS_TEXT_TEXT_SPLIT_H

#include <string_view>

namespace zytext {

// Calls onPiece(std::string_view) for each piece of text in order; returns the number of pieces.
template <class OnPiece>
int SplitText(std::string_view text, std::string_view separator, OnPiece&& onPiece) {
  if (text.empty()) return 0;
  if (separator.empty()) {
    onPiece(text);
    return 1;
  }
  int count = 0;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(separator, from);
    ++count;
    if (at == std::string_view::npos) {
      onPiece(text.substr(from));
      return count;
    }
    onPiece(text.substr(from, at - from));
    from = at + separator.size();
  }
}

}  // namespace zytext

#endif
