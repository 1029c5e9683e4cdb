#!/usr/bin/env bash
# Prints the exported interface of a built libzybase: its defined dynamic symbols, demangled,
# one a line, sorted. Functions (T), data (D, B, R) and the vtables and typeinfo of the
# exported classes (V) count; weak template instantiations (W) and unique statics (u) of the
# standard library are left out, since which of them the compiler emits out of line depends on
# the optimisation level and not on the interface; so are the typeinfo and vtables of the
# standard library's own classes, which come along with whatever templates the code uses.
# Symbols of the sanitizers' runtimes, which an instrumented build adds, are left out for the
# same reason.
set -euo pipefail
lib=${1:?usage: abi_symbols.sh LIBRARY}
nm -D --defined-only "$lib" |
  awk '$2 ~ /^[TDBRV]$/ { print $3 }' |
  grep -Ev '^_*(asan|ubsan|sanitizer|lsan|odr_asan)' |
  c++filt |
  grep -Ev '^(typeinfo|typeinfo name|vtable|VTT|construction vtable) for std::' |
  LC_ALL=C sort -u
