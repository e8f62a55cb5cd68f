/*
 * Examines a module file before the loader hands it to dlopen, and gives the German reason why it
 * cannot be used, or nothing when it passes. ModuleFile reads through one descriptor with bounds
 * checks; module_file_fault goes from the ELF header to the segments, the sections and the dynamic
 * symbols, and ends with the mark and the entry point. Each step relies on the ones before it, so
 * their order matters. The reasons are sentence endings: the loader puts the module's name and
 * path in front.
 */
#include "app/module_check.hpp"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

// The program's own ELF header, as the linker places it: the machine and class a module must have.
extern "C" const ElfW(Ehdr) __ehdr_start;  // NOLINT(bugprone-reserved-identifier)

namespace tavo {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);
using Symbol = ElfW(Sym);

// The file, opened once and read in parts: what is checked is what was opened.
class ModuleFile {
 public:
  // After a failure `size` stays 0 and error() holds the errno of the call that failed; callers
  // ask it before anything else.
  explicit ModuleFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) {
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) {
      error_ = errno;
    } else {
      regular_ = S_ISREG(status.st_mode);
      size = static_cast<std::uint64_t>(status.st_size);
    }
  }
  // The object owns the descriptor; a copy would close it a second time.
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;
  ~ModuleFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  int error() const { return error_; }
  bool regular() const { return regular_; }

  // `count` items of T at `offset`; false when they do not lie within the file.
  template <typename T>
  bool read(std::uint64_t offset, std::uint64_t count, std::vector<T>& items) const {
    // Dividing first keeps the product from overflowing, and the subtraction then cannot wrap. In
    // a file of 100 bytes, 4 items of 24 bytes fit (100 / 24 = 4) and may start at offset 4 at
    // most.
    if (count > size / sizeof(T) || offset > size - count * sizeof(T)) return false;
    items.resize(static_cast<std::size_t>(count));
    const std::size_t bytes = items.size() * sizeof(T);
    // A short read counts as failure too, so on true the items are filled completely. A count of 0
    // succeeds with an empty vector if the offset is within the file.
    return ::pread(fd_, items.data(), bytes, static_cast<off_t>(offset)) ==
           static_cast<ssize_t>(bytes);
  }

  std::uint64_t size = 0;

 private:
  int fd_;
  int error_ = 0;
  bool regular_ = false;
};

// The kind of a symbol (function, object …), the same in both ELF classes.
constexpr unsigned symbol_type(unsigned char info) {
  // The type is in the low four bits, the binding in the high ones: 0x12 is a global (1) function
  // (2).
  return info & 0xFU;
}

std::string cut_short(std::uint64_t size, std::uint64_t needed) {
  return "ist gekürzt: die Datei hat " + std::to_string(size) +
         " Byte, ihr Inhalt reicht bis Byte " + std::to_string(needed);
}

// The symbol's bytes in the file: where its section holds them.
std::optional<std::uint64_t> file_offset(const Symbol& symbol,
                                         const std::vector<SectionHeader>& sections) {
  // Index 0 means that the symbol is defined elsewhere; an index past the table names no section
  // that could hold it.
  if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx >= sections.size()) return std::nullopt;
  const SectionHeader& section = sections[symbol.st_shndx];
  // A NOBITS section takes up no bytes in the file. The comparisons run in this order so that
  // neither subtraction can wrap below zero.
  if (section.sh_type == SHT_NOBITS || symbol.st_value < section.sh_addr ||
      symbol.st_value - section.sh_addr > section.sh_size ||
      symbol.st_size > section.sh_size - (symbol.st_value - section.sh_addr)) {
    return std::nullopt;
  }
  // Moves from address to file position: for a section at address 0x2000 and file offset 0x1000, a
  // symbol at 0x2010 lies at 0x1010.
  return section.sh_offset + (symbol.st_value - section.sh_addr);
}

}  // namespace

std::optional<std::string> module_file_fault(const std::string& path,
                                             const FrontEndMark& expected) {
  const ModuleFile file(path);
  if (file.error() == EACCES) return "lässt sich nicht lesen (keine Berechtigung)";
  if (file.error() != 0)
    return "lässt sich nicht lesen (Fehler " + std::to_string(file.error()) + ")";
  // Asked only after the errors, because a file that could not be opened is not regular either.
  if (!file.regular()) return "ist keine gewöhnliche Datei";

  std::vector<Header> header;
  if (!file.read(0, 1, header)) return cut_short(file.size, sizeof(Header));
  const Header& elf = header[0];
  if (std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0) return "ist keine Bibliothek (kein ELF)";
  // The running program is the measure: a 64-bit one turns away a 32-bit module, and a plain
  // object file fails by its type.
  if (elf.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS] ||
      elf.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA] ||
      elf.e_machine != __ehdr_start.e_machine || elf.e_type != ET_DYN) {
    return "ist keine Bibliothek für diesen Rechner";
  }
  // The tables below are read as arrays of these structures; with another entry size every entry
  // after the first would be misread.
  if (elf.e_phentsize != sizeof(ProgramHeader) || elf.e_shentsize != sizeof(SectionHeader)) {
    return "ist beschädigt (falsche Kopfgrößen)";
  }

  // Every part that loading maps lies within the file.
  std::vector<ProgramHeader> segments;
  if (!file.read(elf.e_phoff, elf.e_phnum, segments)) {
    return cut_short(file.size, elf.e_phoff + std::uint64_t{elf.e_phnum} * sizeof(ProgramHeader));
  }
  for (const ProgramHeader& segment : segments) {
    if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC) continue;
    // Compared by subtraction, as in read(), so that a huge offset cannot wrap round and seem to
    // fit.
    if (segment.p_filesz > file.size || segment.p_offset > file.size - segment.p_filesz) {
      return cut_short(file.size, segment.p_offset + segment.p_filesz);
    }
  }

  // The dynamic symbols: the entry point and the mark.
  std::vector<SectionHeader> sections;
  if (!file.read(elf.e_shoff, elf.e_shnum, sections)) {
    return cut_short(file.size, elf.e_shoff + std::uint64_t{elf.e_shnum} * sizeof(SectionHeader));
  }
  // These point into `symbols`, which must not be refilled while they are in use; the loop
  // therefore stops after the first dynamic symbol table.
  const Symbol* entry = nullptr;
  const Symbol* mark = nullptr;
  std::vector<Symbol> symbols;
  std::vector<char> names;
  for (const SectionHeader& section : sections) {
    if (section.sh_type != SHT_DYNSYM) continue;
    // sh_link is the index of the string table that holds the symbols' names.
    if (section.sh_link >= sections.size()) return "ist beschädigt (Symboltabelle)";
    const SectionHeader& strings = sections[section.sh_link];
    if (!file.read(section.sh_offset, section.sh_size / sizeof(Symbol), symbols)) {
      return cut_short(file.size, section.sh_offset + section.sh_size);
    }
    if (!file.read(strings.sh_offset, strings.sh_size, names)) {
      return cut_short(file.size, strings.sh_offset + strings.sh_size);
    }
    for (const Symbol& symbol : symbols) {
      // An undefined symbol is one the module wants from elsewhere, so its name alone proves
      // nothing.
      if (symbol.st_name >= names.size() || symbol.st_shndx == SHN_UNDEF) continue;
      // The length is bounded by the table's end, since the last name may lack its terminating
      // zero.
      const std::string_view name(
          names.data() + symbol.st_name,
          ::strnlen(names.data() + symbol.st_name, names.size() - symbol.st_name));
      if (name == front_end_entry) entry = &symbol;
      if (name == front_end_mark_symbol) mark = &symbol;
    }
    break;
  }
  if (mark == nullptr) return "ist kein Modul von TAVO (ohne dessen Kennung)";
  const std::optional<std::uint64_t> mark_at = file_offset(*mark, sections);
  std::vector<FrontEndMark> found;
  // Kind and size are settled before the bytes are fetched, so the comparison below covers exactly
  // one whole mark.
  if (symbol_type(mark->st_info) != STT_OBJECT || mark->st_size != sizeof(FrontEndMark) ||
      !mark_at || !file.read(*mark_at, 1, found)) {
    return "ist kein Modul von TAVO (seine Kennung ist keine)";
  }
  if (std::memcmp(&found[0], &expected, sizeof(FrontEndMark)) != 0) {
    return "gehört zu einem anderen TAVO (seine Kennung passt nicht zu diesem Programm)";
  }
  if (entry == nullptr) return std::string("hat keinen Einstieg ") + front_end_entry;
  const std::optional<std::uint64_t> entry_at = file_offset(*entry, sections);
  // file_offset has already shown that the section index is valid, so `sections` may be indexed
  // once entry_at is set. The section must also be executable, as the loader calls this address.
  if (symbol_type(entry->st_info) != STT_FUNC || !entry_at ||
      (sections[entry->st_shndx].sh_flags & SHF_EXECINSTR) == 0) {
    return std::string("hat keinen Einstieg ") + front_end_entry + " (keine Funktion)";
  }
  return std::nullopt;
}

}  // namespace tavo
