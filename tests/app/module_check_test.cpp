/*
 * Gives module_file_fault a module as it was built, then copies of it that are cut short or
 * changed in one place, and compares the German fault text it returns; std::nullopt means that the
 * module is taken. SetUp reads the module into original_, the tests change copies of those bytes,
 * and fault_of writes a copy to path_ before asking for the verdict. Folders and ready-made
 * foreign libraries are passed by their own paths, without the fixture.
 */
#include "app/module_check.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tavo::testing {
namespace {

namespace fs = std::filesystem;

std::vector<char> bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The window's module of this build (in a build without it, the module made for the tests),
// changed by `change`, written to a file of the test's own.
class ModuleCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = bytes_of(TAVO_SAMPLE_MODULE);
    // The cut at 4096 bytes needs a longer file: with a shorter one its end iterator would lie
    // beyond original_.
    ASSERT_GT(original_.size(), 4096U);
    // The process number keeps test processes running at the same time apart; tests within one
    // process use the same path one after the other.
    path_ = fs::temp_directory_path() / ("tavo-module-check-" + std::to_string(::getpid()) + ".so");
  }
  void TearDown() override { fs::remove(path_); }

  std::optional<std::string> fault_of(const std::vector<char>& bytes,
                                      const FrontEndMark& expected = front_end_mark) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the check opens it. Opening truncates, so nothing of an earlier, longer copy remains.
    std::ofstream(path_, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return module_file_fault(path_.string(), expected);
  }

  // Where the module's mark lies in its file.
  std::size_t mark_offset() const {
    // Views with an explicit length, because zero bytes in the module must not end the search.
    const std::string_view file(original_.data(), original_.size());
    const std::string_view name(front_end_mark.name, sizeof front_end_mark.name);
    const std::size_t at = file.find(name);
    EXPECT_NE(at, std::string_view::npos);
    // A second match would leave open which one is the mark, and the test below changes a byte
    // counted from this offset.
    EXPECT_EQ(file.find(name, at + 1), std::string_view::npos) << "the mark's name twice";
    return at;
  }

  std::vector<char> original_;
  fs::path path_;
};

TEST_F(ModuleCheck, TheBuildsModuleIsTaken) {
  EXPECT_EQ(fault_of(original_), std::nullopt);
}

// Cut short anywhere: in its header, its table of parts, in a part that loading maps, or just
// before its end (the section table): never loaded.
TEST_F(ModuleCheck, EveryCutShortFileIsRefused) {
  // 10 and 63 end within the 64-byte header of a 64-bit ELF file, 100 after it; the last size
  // drops a single byte. An empty file also counts as cut short, not as a file of another kind.
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{10}, std::size_t{63}, std::size_t{100}, std::size_t{4096},
        original_.size() / 4, original_.size() / 2, original_.size() - 1}) {
    const std::vector<char> cut(original_.begin(),
                                original_.begin() + static_cast<std::ptrdiff_t>(size));
    const std::optional<std::string> fault = fault_of(cut);
    ASSERT_TRUE(fault.has_value()) << size;
    EXPECT_TRUE(fault->starts_with("ist gekürzt: die Datei hat " + std::to_string(size) + " Byte"))
        << size << ": " << *fault;
  }
}

TEST_F(ModuleCheck, ForeignFilesAndMarksAreRefused) {
  struct Case {
    const char* what;
    std::function<void(std::vector<char>&)> change;
    const char* fault;
  };
  const std::size_t mark = mark_offset();
  // Offsets in the ELF header: byte 4 is the class (1 is 32-bit), bytes 16 and 18 start the file
  // type (2 is an executable) and the machine.
  const Case cases[] = {
      {"a text", [](std::vector<char>& b) { b.assign(5000, 'x'); },
       "ist keine Bibliothek (kein ELF)"},
      {"another machine", [](std::vector<char>& b) { b[18] = static_cast<char>(b[18] ^ 0x40); },
       "ist keine Bibliothek für diesen Rechner"},
      {"another class", [](std::vector<char>& b) { b[4] = 1; },
       "ist keine Bibliothek für diesen Rechner"},
      {"a program, not a library", [](std::vector<char>& b) { b[16] = 2; },
       "ist keine Bibliothek für diesen Rechner"},
      {"another seam",
       [mark](std::vector<char>& b) { b[mark + 8] = static_cast<char>(b[mark + 8] + 1); },
       "gehört zu einem anderen TAVO (seine Kennung passt nicht zu diesem Programm)"},
      {"no mark",
       [](std::vector<char>& b) {
         // The mark's symbol renamed in the string table.
         const std::string_view file(b.data(), b.size());
         // The closing zero byte makes the match end where the string ends, so a longer name that
         // merely begins alike is passed over.
         const std::size_t name = file.find(std::string(front_end_mark_symbol) + '\0');
         ASSERT_NE(name, std::string_view::npos);
         // Changing one letter keeps the length, so no offset in the file moves.
         b[name] = 'x';
       },
       "ist kein Modul von TAVO (ohne dessen Kennung)"},
  };
  for (const Case& c : cases) {
    std::vector<char> bytes = original_;
    c.change(bytes);
    EXPECT_EQ(fault_of(bytes), std::optional<std::string>(c.fault)) << c.what;
  }
  // The other way round: the file is untouched and the expected mark differs, which gives the same
  // fault as a changed file.
  FrontEndMark other = front_end_mark;
  other.cxx_abi += 1;
  EXPECT_EQ(fault_of(original_, other),
            "gehört zu einem anderen TAVO (seine Kennung passt nicht zu diesem Programm)");
}

TEST(ModuleCheckFiles, FoldersAndForeignLibrariesAreRefused) {
  EXPECT_EQ(module_file_fault(fs::temp_directory_path().string()), "ist keine gewöhnliche Datei");
  const fs::path foreign(TAVO_FOREIGN_MODULE_DIR);
  EXPECT_EQ(module_file_fault((foreign / "foreign_module_1.so").string()),
            "ist kein Modul von TAVO (ohne dessen Kennung)");
  EXPECT_EQ(module_file_fault((foreign / "foreign_module_2.so").string()),
            "gehört zu einem anderen TAVO (seine Kennung passt nicht zu diesem Programm)");
  EXPECT_EQ(module_file_fault((foreign / "foreign_module_3.so").string()),
            "hat keinen Einstieg tavo_open_front_end (keine Funktion)");
}

}  // namespace
}  // namespace tavo::testing
