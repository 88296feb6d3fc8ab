#include "library/row_inserter.h"

#include "library/debug_trace.h"
#include "library/library_sql.h"

namespace axo::library {

RowInserter::RowInserter(SqliteConnection& db) : statement_(db.Prepare(kInsertSql)) {
  if (!statement_.valid()) DebugTrace("cannot prepare statement %s\n", kInsertSql);
}

bool RowInserter::Insert(const LibraryRow& row) {
  for (int c = 0; c < kTableColumnCount; ++c) Bind(c + 1, row.value(TableColumn(c)));
  const bool inserted = statement_.StepOnce() == SqliteStatement::Step::kDone;
  if (!inserted) DebugTrace("cannot insert statement %s\n", statement_.error().c_str());
  if (!statement_.Reset() && inserted)
    DebugTrace("cannot bind value %s\n", statement_.error().c_str());
  return inserted;
}

// A missing text is bound as NULL.
void RowInserter::Bind(int index, const ColumnValue& value) {
  SqliteStatement& s = statement_;
  const bool bound =
      std::visit(Overloaded{[&](std::monostate) { return s.BindNull(index); },
                            [&](const std::string& text) { return s.BindText(index, text); },
                            [&](double real) { return s.BindDouble(index, real); },
                            [&](int64_t integer) { return s.BindInt64(index, integer); }},
                 value);
  if (!bound) DebugTrace("cannot bind value %s\n", statement_.error().c_str());
}

}  // namespace axo::library
