// Columns named in the source ("title", "file_path"), found in the column table when compiled.
#pragma once

#include <string_view>

#include "library/library_columns.h"

namespace axo::library {

// The list column of a name of table `metadata`; a name it lacks fails to compile.
consteval ListColumn ListColumnNamed(std::string_view name) {
  for (int c = 0; c < kListColumnCount; ++c) {
    if (kLibraryColumns[c].in_table() && name == kLibraryColumns[c].name) return ListColumn(c);
  }
  NoLibraryColumnOfThisNameAndKind();
  return {};
}

// A column of table `metadata` named in the source, holding values of `kKind`. A name the table
// lacks, or one of a column of another kind, fails to compile.
template <ValueKind kKind>
class NamedColumn {
 public:
  // Not explicit, so that a name can stand for its column: row.text("title").
  consteval NamedColumn(const char* name) : column_(Find(name)) {}
  constexpr TableColumn column() const { return column_; }

 private:
  static consteval TableColumn Find(std::string_view name) {
    for (int c = 0; c < kTableColumnCount; ++c) {
      if (name == kTableColumns[c].name && kTableColumnKinds[c] == kKind) return TableColumn(c);
    }
    NoLibraryColumnOfThisNameAndKind();
    return {};
  }

  TableColumn column_;
};

using TextColumn = NamedColumn<ValueKind::kText>;
using RealColumn = NamedColumn<ValueKind::kReal>;
using IntegerColumn = NamedColumn<ValueKind::kInteger>;

}  // namespace axo::library
