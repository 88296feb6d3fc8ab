#include "library/library_row.h"

namespace axo::library {
namespace {

ColumnValue EmptyValue(ValueKind kind) {
  switch (kind) {
    case ValueKind::kReal:
      return 0.0;
    case ValueKind::kInteger:
      return int64_t{0};
    case ValueKind::kText:
      break;
  }
  return std::string();
}

}  // namespace

LibraryRow::LibraryRow() {
  for (int c = 0; c < kTableColumnCount; ++c) values_[c] = EmptyValue(kTableColumnKinds[c]);
}

const std::string& LibraryRow::text(TextColumn column) const {
  return ValueOrEmpty<std::string>(values_[column.column()]);
}

double LibraryRow::real(RealColumn column) const {
  return ValueOrEmpty<double>(values_[column.column()]);
}

int64_t LibraryRow::integer(IntegerColumn column) const {
  return ValueOrEmpty<int64_t>(values_[column.column()]);
}

void LibraryRow::SetText(TextColumn column, const char* text) {
  values_[column.column()] = text ? ColumnValue(std::string(text)) : ColumnValue();
}

}  // namespace axo::library
