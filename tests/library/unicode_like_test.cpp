#include "library/unicode_like.h"

#include <gtest/gtest.h>

namespace axo::library {
namespace {

TEST(UnicodeLikeTest, FoldsCaseForEveryScriptAndKeepsTheWildcards) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      // Letters beyond ASCII, either way round.
      {"%über%", "Über alles", true},
      {"%CAFÉ%", "café noir", true},
      {"%ΣΟΦΙΑ%", "σοφια", true},
      // Final and other sigma fold alike.
      {"%σ", "ΟΔΥΣΣΕΥΣ ς", true},
      {"%ς%", "Σ", true},
      // Simple folding: ß stays one letter (capital ẞ folds to it), never "ss".
      {"%ß%", "STRASSE", false},
      {"%ẞ%", "straße", true},
      // Turkish dotted capital I and dotless i fold to themselves, not to i.
      {"%i%", "İ", false},
      {"%ı%", "I", false},
      {"%I%", "i", true},
      // "_" is one character, not one byte; "%" any run, the empty one included.
      {"_ber", "über", true},
      {"caf_", "CAFÉ", true},
      {"caf__", "CAFÉ", false},
      {"%", "", true},
      {"a%b%c", "AxxBxxC", true},
      {"a%b%c", "AxxCxxB", false},
      {"%10%%", "top 100 songs", true},
      // An ASCII pattern still folds the letters of a text beyond ASCII: the Kelvin sign is k,
      // the long s is s.
      {"%k%", "5 \u212A", true},
      {"%mas%", "Ma\u017F", true},
      // After "%", a text where the next letter comes often and the rest late.
      {"%song 42%", "song song 4 song 42", true},
      {"%song 42%", "SONG SONG 4 SONG 43", false},
      {"%s_ng%", "sxsing", true},
      // A byte that is not UTF-8 matches itself only.
      {"%bad\xff%", "BAD\xffname", true},
      {"%bad\xfe%", "BAD\xffname", false},
      {"%bad_n%", "bad\xffname", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LikeIgnoringCase(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
  }
}

}  // namespace
}  // namespace axo::library
