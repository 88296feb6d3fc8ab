#include "platform/sorted_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace axo {
namespace {

std::vector<int> Keys(const SortedTable<int, std::string>& table) {
  std::vector<int> keys;
  for (const auto& pair : table) keys.push_back(pair.first);
  return keys;
}

TEST(SortedTableTest, KeepsPairsInKeyOrderWhateverTheInsertionOrder) {
  SortedTable<int, std::string> table;
  for (int key : {5, -3, 12, 0, 7}) EXPECT_TRUE(table.Insert(key, std::to_string(key)));
  EXPECT_EQ(Keys(table), (std::vector<int>{-3, 0, 5, 7, 12}));
  ASSERT_NE(table.Find(7), nullptr);
  EXPECT_EQ(*table.Find(7), "7");
  EXPECT_EQ(table.Find(6), nullptr);
  EXPECT_EQ(table.Find(13), nullptr);
}

TEST(SortedTableTest, InsertingAnExistingKeyReplacesItsValueAndDestroysTheOldOne) {
  SortedTable<int, std::shared_ptr<int>> table;
  auto first = std::make_shared<int>(1);
  std::weak_ptr<int> watch = first;
  table.Insert(4, std::move(first));
  EXPECT_FALSE(table.Insert(4, std::make_shared<int>(2)));
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(**table.Find(4), 2);
  EXPECT_TRUE(watch.expired());
}

TEST(SortedTableTest, RemoveTakesOnlyThePresentKey) {
  SortedTable<int, std::string> table;
  table.Insert(1, "a");
  table.Insert(2, "b");
  EXPECT_FALSE(table.Remove(3));
  EXPECT_TRUE(table.Remove(1));
  EXPECT_EQ(Keys(table), (std::vector<int>{2}));
  table.Clear();
  EXPECT_TRUE(table.empty());
}

TEST(SortedTableTest, StringKeysCompareAsUnsignedBytes) {
  SortedTable<std::string, int> table;
  table.Insert("\xC3\xA9", 1);  // a byte above 0x7F sorts after every ASCII byte
  table.Insert("z", 2);
  table.Insert("Z", 3);
  std::vector<std::string> keys;
  for (const auto& pair : table) keys.push_back(pair.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"Z", "z", "\xC3\xA9"}));
}

}  // namespace
}  // namespace axo
