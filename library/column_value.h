// One value of a library row, of the kind its column's SQL type names.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace axo::library {

enum class ValueKind { kText, kReal, kInteger };

// None only for a text a tag reader answered with null: the insert of such a row fails, as NOT
// NULL demands.
using ColumnValue = std::variant<std::monostate, std::string, double, int64_t>;

// The value when it is a T, else T's empty value: "", 0.0 or 0 (a text that is missing, or a
// value of another kind than its column's, which the scan never stores).
template <typename T>
const T& ValueOrEmpty(const ColumnValue& value) {
  static const T kEmpty{};
  const T* held = std::get_if<T>(&value);
  return held ? *held : kEmpty;
}

// A visitor made of one lambda per kind of value: std::visit(Overloaded{...}, value).
template <typename... Lambdas>
struct Overloaded : Lambdas... {
  using Lambdas::operator()...;
};
template <typename... Lambdas>
Overloaded(Lambdas...) -> Overloaded<Lambdas...>;

}  // namespace axo::library
