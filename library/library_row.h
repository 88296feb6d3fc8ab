// One row of the table `metadata`: a file's facts and tags, one value per column in table order,
// then the values of the joined columns (none until a query reads them).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "library/column_names.h"

namespace axo::library {

class LibraryRow {
 public:
  LibraryRow();  // each column's empty value: "", 0.0 or 0; none for the joined columns

  // "" for a text that is missing.
  const std::string& text(TextColumn column) const;
  double real(RealColumn column) const;
  int64_t integer(IntegerColumn column) const;

  // A null text stays missing: the insert of the row then fails, as NOT NULL demands.
  void SetText(TextColumn column, const char* text);
  void SetReal(RealColumn column, double value) { values_[column.column()] = value; }
  void SetInteger(IntegerColumn column, int64_t value) { values_[column.column()] = value; }

  // By place, for the code that treats every column alike.
  const ColumnValue& value(TableColumn column) const { return values_[column]; }
  ColumnValue& value(TableColumn column) { return values_[column]; }
  const ColumnValue& value(RowValue place) const { return values_[place]; }
  ColumnValue& value(RowValue place) { return values_[place]; }

  bool operator==(const LibraryRow& other) const = default;

 private:
  std::array<ColumnValue, kRowValueCount> values_;
};

}  // namespace axo::library
