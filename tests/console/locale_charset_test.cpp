/*
 * Checks which character set is reported for different settings of the locale variables, and how
 * the name of a UTF-8 locale is recognised. The settings are made in the environment of the test
 * process itself, so a guard object saves the old values before each case and puts them back after
 * it.
 */
#include "console/locale_charset.hpp"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support.hpp"

namespace tavo::testing {
namespace {

// The three variables that name the locale, set for one case and put back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      // The value is copied into a string, because a later setenv or unsetenv may invalidate the
      // pointer from getenv. A variable that is not set leaves its entry empty, and the destructor
      // then unsets it again.
      if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
    }
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;
  ~LocaleEnvironment() {
    for (std::size_t i = 0; i < kNames.size(); ++i) set(kNames[i], saved_[i]);
  }

  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  static constexpr std::array<const char*, 3> kNames{"LC_ALL", "LC_CTYPE", "LANG"};

 private:
  std::array<std::optional<std::string>, 3> saved_;
};

struct LocaleCase {
  const char* what;
  // In these three fields nullopt means not set, while "" means set but empty; the table tells the
  // two apart.
  std::optional<std::string> lc_all;
  std::optional<std::string> lc_ctype;
  std::optional<std::string> lang;
  const char* expected;
};

// The C library's name of ASCII, the set of the "C" locale and of every name it cannot load.
constexpr const char* kAscii = "ANSI_X3.4-1968";

TEST(LocaleCharacterSet, FollowsTheVariableTheCLibraryWouldTake) {
  const LocaleCase cases[] = {
      {"nothing set: the C locale", std::nullopt, std::nullopt, std::nullopt, kAscii},
      {"LANG names UTF-8", std::nullopt, std::nullopt, "C.UTF-8", "UTF-8"},
      {"a UTF-8 locale that is not installed", std::nullopt, std::nullopt, "xx_YY.UTF-8", "UTF-8"},
      {"written utf8, as locale -a lists it", std::nullopt, std::nullopt, "C.utf8", "UTF-8"},
      {"LC_ALL C over a UTF-8 LANG", "C", std::nullopt, "C.UTF-8", kAscii},
      {"LC_CTYPE C over a UTF-8 LANG", std::nullopt, "C", "C.UTF-8", kAscii},
      {"an empty LC_ALL is passed over", "", "C.UTF-8", "C", "UTF-8"},
      {"LC_ALL UTF-8 over LC_CTYPE C", "C.UTF-8", "C", "C", "UTF-8"},
      {"another set that is not installed", std::nullopt, std::nullopt, "xx_YY.ISO-8859-1", kAscii},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Must be built before the first set below, or it would save the values of the case. It is
    // destroyed at the end of each round.
    const LocaleEnvironment restore;
    LocaleEnvironment::set("LC_ALL", c.lc_all);
    LocaleEnvironment::set("LC_CTYPE", c.lc_ctype);
    LocaleEnvironment::set("LANG", c.lang);
    EXPECT_EQ(locale_character_set(), c.expected);
  }
}

TEST(LocaleCharacterSet, NamesUtf8InAnyCase) {
  EXPECT_TRUE(names_utf8("UTF-8"));
  EXPECT_TRUE(names_utf8("de_DE.Utf8"));
  // The set may stand inside a longer name, here between the territory and a modifier.
  EXPECT_TRUE(names_utf8("en_US.utf-8@euro"));
  EXPECT_FALSE(names_utf8("UTF-16"));
  EXPECT_FALSE(names_utf8("ISO-8859-15"));
  EXPECT_FALSE(names_utf8(""));
}

}  // namespace
}  // namespace tavo::testing
