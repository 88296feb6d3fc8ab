#include "library/row_inserter.h"

#include "library/debug_trace.h"
#include "library/library_sql.h"

namespace axo::library {

RowInserter::RowInserter(SqliteConnection& db) : statement_(db.Prepare(kInsertSql)) {
  if (!statement_.valid()) DebugTrace("cannot prepare statement %s\n", kInsertSql);
}

RowInserter::Result RowInserter::Insert(const LibraryRow& row) {
  for (int c = 0; c < kTableColumnCount; ++c) Bind(c + 1, row.value(TableColumn(c)));
  const SqliteStatement::Step step = statement_.StepOnce();
  const bool inserted = step == SqliteStatement::Step::kDone;
  if (!inserted) {
    DebugTrace("cannot insert statement %s\n", statement_.error().c_str());
    if (step != SqliteStatement::Step::kConstraint) failure_ = statement_.error();
  }
  if (!statement_.Reset() && inserted)
    DebugTrace("cannot bind value %s\n", statement_.error().c_str());
  if (inserted) return Result::kInserted;
  return step == SqliteStatement::Step::kConstraint ? Result::kLeftOut : Result::kFailed;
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

std::string RowsNotStored(const std::string& reason) { return "cannot store the rows: " + reason; }

}  // namespace axo::library
