#include <cstdio>

#include "library/column_table.h"
#include "library/library_query.h"
#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/library_database.h"
#include "tools/per_file_runner.h"

namespace axo::tool {
namespace {

void AddValue(JsonLine& line, const char* key, const library::ColumnValue& value) {
  std::visit(library::Overloaded{[&](std::monostate) { line.Null(key); },
                                 [&](const std::string& text) { line.String(key, text); },
                                 [&](double real) { line.Number(key, real); },
                                 [&](int64_t integer) { line.Integer(key, integer); }},
             value);
}

// Every column of the table in its order, under its JSON key.
std::string RowLine(const library::LibraryRow& row) {
  JsonLine line;
  for (int c = 0; c < library::kTableColumnCount; ++c) {
    AddValue(line, library::kTableColumns[c].json_key, row.value(library::TableColumn(c)));
  }
  return line.Text();
}

}  // namespace

int RunLibrary(const ToolHost& host, const ToolArguments& arguments) {
  std::optional<library::ListColumn> sort_column;
  if (!arguments.sort_column.empty()) {
    sort_column = library::ColumnOfSortName(arguments.sort_column);
    if (!sort_column) {
      std::fprintf(
          stderr,
          "axo-tool: option '--sort' needs a column name, not '%s'\nTry 'axo-tool --help'.\n",
          arguments.sort_column.c_str());
      return 2;
    }
  }
  const std::string db_path = LibraryDatabasePath(arguments);
  library::LibraryQuery query(
      db_path, arguments.limit.value_or(host.preferences().media_library_query_limit()));
  if (db_path.empty() || !query.Open()) {
    ReportFileError(db_path, "cannot open the library database");
    return 1;
  }
  if (arguments.search) {
    query.QuerySearch(*arguments.search);
  } else {
    query.QueryAll();
  }
  if (sort_column) query.QuerySorted(*sort_column, !arguments.descending);
  bool printed = true;
  query.ReadRows([&](size_t, const library::LibraryRow& row) {
    printed = PrintResultLine(RowLine(row)) && printed;
  });
  // A damaged file ends the rows part-way: what was printed is not the library.
  if (!query.error().empty()) {
    ReportFileError(db_path, "cannot read the library database: " + query.error());
    return 1;
  }
  return printed ? 0 : 1;
}

}  // namespace axo::tool
