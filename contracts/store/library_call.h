/*
** One call of the library above the store (a value object's operation), which may make several
** store calls on the same database: the span of a hold of the store (zy_store_hold up to the
** matching zy_store_release), during which no other thread's store call runs.
**
** A write checks that the database file is still the one its connection was made to (a stat of
** the file), so that it never lands in a file that no name reaches any more. Within one library
** call the answer of the first check stands for the later ones: the store calls of one
** operation follow each other at once, and a file replaced between two of them is no different
** from one replaced just after the operation. A failed check is never kept, and outside a
** library call every write checks afresh.
**
** Library calls nest (an operation calling another); the outermost one numbers the check. The
** numbers come from one counter for the process, so that a check made in one thread's call
** never stands for another thread's.
*/
#ifndef ZYBASE_CONTRACTS_STORE_LIBRARY_CALL_H
#define ZYBASE_CONTRACTS_STORE_LIBRARY_CALL_H

namespace zystore {

// The start and end of a library call on the calling thread; each start is matched by one end.
void EnterLibraryCall();
void LeaveLibraryCall();

// The number of the calling thread's outermost library call; 0 outside one.
unsigned long CurrentLibraryCall();

}  // namespace zystore

#endif
