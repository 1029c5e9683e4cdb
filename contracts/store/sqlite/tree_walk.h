/*
** The keys of an index b-tree of a damaged store file, read page by page.
**
** SQL reaches a row of a damaged file only along a path that meets no damage: a scan stops at
** the first damaged page or cell, and a lookup needs the row's key. The walk reads the file's
** pages itself, from the tree's root through every child that each interior page names, and
** decodes the leading columns of every cell it reaches, so that it finds every row a lookup
** of its own could find, whatever damage lies beside it. A page that is no page of the tree
** (lost, zeroed, or garbage), a cell that does not decode, and an overflow chain that ends
** early are passed over and noted. The walk reads each page at most once, so a damaged page
** that points back up the tree cannot make it loop.
**
** The file must be complete on disk: the write-ahead log checkpointed into it (the walk does
** not read the log) and no other connection writing.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SQLITE_TREE_WALK_H
#define ZYBASE_CONTRACTS_STORE_SQLITE_TREE_WALK_H

#include <functional>
#include <string>
#include <vector>

namespace zystore {
namespace sqlite {

// One decoded column of a record: a text, or something else (a number, a null, a blob).
struct WalkField {
  bool isText = false;
  std::string text;
};

// Hands the first columns of each cell of the index b-tree rooted at page root (counted from
// 1) to each: as many columns, up to wanted, as the cell's readable bytes hold whole. True when
// the walk met no damage.
bool WalkIndexTree(const std::string& file, long long root, int wanted,
                   const std::function<void(const std::vector<WalkField>&)>& each);

}  // namespace sqlite
}  // namespace zystore

#endif
