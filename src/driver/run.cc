#include "driver/run.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/declaration_scanner.h"
#include "analysis/narrow_types.h"
#include "conditions/condition.h"
#include "conditions/macro_table.h"
#include "convert/conversion.h"
#include "convert/included_headers.h"
#include "driver/options.h"
#include "driver/usage.h"
#include "output/printer.h"
#include "output/writer.h"
#include "reader/input_stream.h"
#include "reader/reader_state.h"

namespace {

// Large enough that the read calls cost little next to the reading itself: on a large file, 20 KiB
// blocks took about twice the system time that 128 KiB blocks take.
constexpr size_t INPUT_BUFFER_SIZE = 131072;

// One buffer, lent in turn to every input.
unsigned char input_buffer[INPUT_BUFFER_SIZE];

// The error line for an input, as perror writes it: the name and ": " (both left out when the name
// is empty), then the system's message.
void report_input_error(const char* name, int error) {
  if (name[0] != '\0') fprintf(stderr, "%s: ", name);
  fprintf(stderr, "%s\n", strerror(error));
}

// Ends a run that failed on an input: what was written so far stays.
int fail_on_input(const char* name, int error) {
  report_input_error(name, error);
  flush_output();
  return 1;
}

// Scans one open input from a freshly reset reader, handing its definitions to `consumer`.
// Returns the errno of a failed read, or 0.
int scan_input(int fd, const ScanSettings& settings, const DefinitionConsumer* consumer) {
  InputStream in;
  open_input_stream(in, fd, input_buffer, INPUT_BUFFER_SIZE);
  reset_reader_state();
  macro_table.start_input();  // each input is compiled on its own, from the configuration
  scan_declarations(in, settings, consumer);
  return in.error;
}

// The temporary file an in-place conversion writes, removed where the run fails. While it is
// there, `temporary_for_signal` names it too, for a signal that ends the run.
std::string temporary_path;
const char* volatile temporary_for_signal = nullptr;
void remove_temporary_file() {
  temporary_for_signal = nullptr;
  if (!temporary_path.empty()) unlink(temporary_path.c_str());
  temporary_path.clear();
}

// A signal that ends an in-place run takes its temporary file with it, then ends the run as it
// would have.
void end_on_signal(int signal_number) {
  if (const char* path = temporary_for_signal) unlink(path);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM, SIGPIPE};

void remove_temporary_file_on_signals() {
  for (int signal_number : ENDING_SIGNALS) {
    struct sigaction action {};
    // One that the run was started with ignored stays so.
    if (sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action.sa_handler = end_on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
  }
}

// Ends an in-place conversion that failed on `name`: its temporary file goes, the file stays as
// it was.
int fail_in_place(const char* name, int error) {
  remove_temporary_file();
  return fail_on_input(name, error);
}

// An input of the conversion: a named file, or standard input kept in an in-memory file so that
// it can be read twice; so is a named one that is no regular file (a pipe, `/dev/stdin`), which
// a second opening would find empty or waiting.
struct ConversionInput {
  const char* name;
  int fd = -1;  // the in-memory copy; a named regular file is opened for each reading
  bool named = true;  // not standard input
};

// Opens the input for a reading, from its start. Returns the descriptor, or -1 with errno set.
int open_for_reading(const ConversionInput& input) {
  if (input.fd < 0) return open(input.name, O_RDONLY | O_CLOEXEC);
  if (lseek(input.fd, 0, SEEK_SET) < 0) return -1;
  return input.fd;
}

void close_after_reading(const ConversionInput& input, int fd) {
  if (fd != input.fd) close(fd);
}

// What `from` holds, read whole into an in-memory file. Returns it, or -1 with errno set.
int copy_input(int from) {
  int copy = memfd_create("declmine-input", MFD_CLOEXEC);
  if (copy < 0) return -1;
  auto fail = [copy] {  // the copy goes, the error stays
    int error = errno;
    close(copy);
    errno = error;
    return -1;
  };
  for (;;) {
    ssize_t n = read(from, input_buffer, INPUT_BUFFER_SIZE);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail();
    if (n == 0) return copy;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(copy, input_buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return fail();
      done += w;
    }
  }
}

// Writes the input converted in place: to a new file in the same folder, which takes the
// original's permissions and is renamed over it; a file with nothing to convert is left alone.
// Returns 0, or 1 after the message of a failure, which leaves the file as it was.
int convert_in_place(Conversion& conversion, size_t index, const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail_on_input(name, errno);
  if (!conversion.changes(index)) {  // read only for the lines of its messages
    int error = conversion.write(index, fd, name, stderr, input_buffer, INPUT_BUFFER_SIZE, false, false);
    close(fd);
    return error != 0 ? fail_on_input(name, error) : 0;
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    int error = errno;
    close(fd);
    return fail_on_input(name, error);
  }
  // A symbolic link stays one: the file it leads to is rewritten, in that file's folder.
  std::string path = name;
  struct stat link_status;
  if (lstat(name, &link_status) == 0 && S_ISLNK(link_status.st_mode)) {
    char* resolved = realpath(name, nullptr);
    if (resolved == nullptr) {
      int error = errno;
      close(fd);
      return fail_on_input(name, error);
    }
    path = resolved;
    free(resolved);
  }
  size_t slash = path.rfind('/');
  temporary_path =
      (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".declmine-XXXXXX";
  // A signal that comes while the file is made waits until the handler can name it.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int signal_number : ENDING_SIGNALS) sigaddset(&ending, signal_number);
  sigprocmask(SIG_BLOCK, &ending, &before);
  int out = mkstemp(temporary_path.data());
  int made = errno;
  if (out >= 0) temporary_for_signal = temporary_path.c_str();
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (out < 0) {
    temporary_path.clear();
    close(fd);
    return fail_on_input(name, made);
  }
  set_output_descriptor(out, name, remove_temporary_file);
  int error = conversion.write(index, fd, name, stderr, input_buffer, INPUT_BUFFER_SIZE, true, false);
  close(fd);
  if (error == 0) flush_output();  // ends the run itself where the write fails
  set_output_descriptor(STDOUT_FILENO);
  // The original's owner and group where the run may give them, or its group alone; else the
  // new file stays the run's own. Then its permissions, which a change of owner may clear.
  if (error == 0 && fchown(out, status.st_uid, status.st_gid) != 0) {
    int group_only = fchown(out, static_cast<uid_t>(-1), status.st_gid);
    static_cast<void>(group_only);
  }
  if (error == 0 && (fchmod(out, status.st_mode & 07777) != 0 || fsync(out) != 0)) error = errno;
  if (close(out) != 0 && error == 0) error = errno;
  if (error != 0) return fail_in_place(name, error);
  if (rename(temporary_path.c_str(), path.c_str()) != 0) return fail_in_place(name, errno);
  temporary_for_signal = nullptr;
  temporary_path.clear();
  return 0;
}

// For each input, the first of those that name the same file as it does (the same path once
// links and "." and ".." are resolved), or of them the first whose own name is no link: itself
// where it names a file no other does, or one that cannot be resolved (which its opening reports).
std::vector<size_t> same_files(const std::vector<ConversionInput>& inputs) {
  std::vector<size_t> same_as(inputs.size());
  // Those of one file (device and inode) first, one call each; then of those, the ones of one
  // path: hard links to one file are names of their own.
  std::map<std::pair<dev_t, ino_t>, std::vector<size_t>> by_file;
  for (size_t i = 0; i < inputs.size(); ++i) {
    same_as[i] = i;
    struct stat status;
    if (inputs[i].named && stat(inputs[i].name, &status) == 0) by_file[{status.st_dev, status.st_ino}].push_back(i);
  }
  auto is_link = [&](size_t i) {
    struct stat status;
    return lstat(inputs[i].name, &status) == 0 && S_ISLNK(status.st_mode);
  };
  for (const auto& [file, named] : by_file) {
    if (named.size() < 2) continue;
    std::map<std::string, std::vector<size_t>> by_path;
    for (size_t i : named) {
      if (char* resolved = realpath(inputs[i].name, nullptr)) {
        by_path[resolved].push_back(i);
        free(resolved);
      }
    }
    for (const auto& [path, same] : by_path) {
      size_t chosen = same.front();
      for (size_t i : same) {
        if (is_link(chosen) && !is_link(i)) chosen = i;
      }
      for (size_t i : same) same_as[i] = chosen;
    }
  }
  return same_as;
}

// declmine --convert [-i][files ...]: the files (or standard input) with their old-style
// definitions in prototype form, to standard output one after another, or in place. Every input
// is read first, headers before the others, and then each is written.
int run_conversion(int argc, char** argv) {
#if defined(__GLIBC__)
  // What the run learns of every input is kept to its end, in tables that grow by doubling: taken
  // from the heap and kept there, the memory one gives up serves the next, where a table of its
  // own mapped for each (and given back) has every page of it faulted in afresh.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
#endif
  int next = 2;
  bool in_place = false;
  for (; next < argc && argv[next][0] == '-'; ++next) {
    for (const char* letter = argv[next] + 1; *letter != '\0'; ++letter) {
      if (*letter != 'i') return report_usage();
      in_place = true;
    }
  }
  if (in_place && next == argc) return report_usage();  // -i needs files to rewrite
  if (in_place) remove_temporary_file_on_signals();
  std::vector<ConversionInput> inputs;
  if (next == argc) {
    int copy = copy_input(STDIN_FILENO);
    if (copy < 0) return fail_on_input("standard input", errno);
    inputs.push_back(ConversionInput{"standard input", copy, false});
  }
  for (int i = next; i < argc; ++i) inputs.push_back(ConversionInput{argv[i]});

  // A file named more than once (`a.c ./a.c`, or through a link) is one input, read and planned
  // once: in place, a second write would rewrite from the first reading's plan the bytes that the
  // first write changed. It goes by the name that is no link where one is not, so the file itself
  // is rewritten; to standard output, it is written for each name.
  std::vector<size_t> same_as = same_files(inputs);
  std::vector<size_t> last_named(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) last_named[same_as[i]] = i;

  // What the run learnt lasts to the process's end, which gives its memory back at once: taken
  // apart piece by piece, its tables would cost a few percent of the run for nothing.
  static Conversion* learnt = nullptr;
  delete learnt;  // that of a run before, where the process makes more than one
  learnt = new Conversion(inputs.size());
  Conversion& conversion = *learnt;
  std::vector<size_t> order;
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (same_as[i] == i && is_header_name(inputs[i].name)) order.push_back(i);
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (same_as[i] == i && !is_header_name(inputs[i].name)) order.push_back(i);
  }
  for (size_t i : order) {
    int fd = open_for_reading(inputs[i]);
    if (fd < 0) return fail_on_input(inputs[i].name, errno);
    struct stat status;
    if (fd != inputs[i].fd && fstat(fd, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
      // Read once, into memory, for both readings; in place, there is no file to rewrite.
      if (in_place) {
        close(fd);
        fprintf(stderr, "%s: not a regular file\n", inputs[i].name);
        return 1;
      }
      int copy = copy_input(fd);
      int error = errno;
      close(fd);
      if (copy < 0) return fail_on_input(inputs[i].name, error);
      inputs[i].fd = copy;
      fd = open_for_reading(inputs[i]);  // from its start
      if (fd < 0) return fail_on_input(inputs[i].name, errno);
    }
    int error = conversion.learn(i, inputs[i].named ? inputs[i].name : "", fd, input_buffer, INPUT_BUFFER_SIZE);
    close_after_reading(inputs[i], fd);
    if (error != 0) return fail_on_input(inputs[i].name, error);
  }
  conversion.plan();
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (in_place) {
      if (same_as[i] == i && convert_in_place(conversion, i, inputs[i].name) != 0) return 1;
      continue;
    }
    const ConversionInput& input = inputs[same_as[i]];  // the file its first name reads
    int fd = open_for_reading(input);
    if (fd < 0) return fail_on_input(inputs[i].name, errno);
    int error = conversion.write(same_as[i], fd, inputs[i].name, stderr, input_buffer, INPUT_BUFFER_SIZE, true,
                                 last_named[same_as[i]] != i);
    close_after_reading(inputs[i], fd);
    if (error != 0) return fail_on_input(inputs[i].name, error);
  }
  flush_output();
  return 0;
}

// Reads the named file for the typedef names it defines. Returns the errno of a failed open or
// read, or 0.
int learn_type_names(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = scan_input(fd, ScanSettings{}, nullptr);
  close(fd);
  return error;
}

}  // namespace

int run_declmine(int argc, char** argv) {
  reset_options();
  if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') options.invocation_name = argv[0];
  if (argc == 0 || (argc == 1 && isatty(STDIN_FILENO))) return report_usage();
  // The long options, each only as the first argument.
  if (argc > 1 && strcmp(argv[1], "--help") == 0) {
    report_usage(stdout);
    return fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc > 1 && strcmp(argv[1], "--version") == 0) {
    printf("declmine %s\n", DECLMINE_VERSION);
    return fflush(stdout) == 0 ? 0 : 1;
  }
  // The conversion reads every arm, as without a configuration, and learns no type names.
  macro_table.clear();
  conditions_configured = false;
  narrow_types.clear();
  if (argc > 1 && strcmp(argv[1], "--convert") == 0) return run_conversion(argc, argv);

  int first_file = argc;
  if (!read_options(argc, argv, first_file)) return report_usage();

  // The configuration that conditionals are evaluated by, when -D or -U asks for it: the command
  // line's macros in order, then what the -T files define.
  conditions_configured = !options.macro_options.empty();
  for (const Options::MacroOption& option : options.macro_options) {
    if (option.define) {
      apply_define_argument(option.argument);
    } else {
      apply_undefine_argument(option.argument);
    }
  }
  // The typedef names of the whole run: those of the -T files, then those of each input in turn.
  for (const char* name : options.type_files) {
    if (int error = learn_type_names(name)) return fail_on_input(name, error);
  }
  macro_table.configuring = false;

  // Each room is given what it needs of the options.
  PrototypeStyle style;
  style.extern_keyword = options.opt_extern;
  style.line_numbers = options.opt_line_numbers;
  style.omit_names = options.opt_omit_names;
  style.macro_definition = options.opt_macro_definition;
  style.use_macro = options.opt_use_macro;
  style.macro = options.prototype_macro;
  ScanSettings settings;
  settings.static_functions = options.opt_static;
  DefinitionConsumer printer = prototype_printer(style);

  print_macro_header(style);
  if (first_file == argc) {
    if (int error = scan_input(STDIN_FILENO, settings, &printer)) {
      return fail_on_input("standard input", error);
    }
  }
  for (int i = first_file; i < argc; ++i) {
    const char* name = argv[i];
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail_on_input(name, errno);
    print_file_banner(name);
    int error = scan_input(fd, settings, &printer);
    close(fd);
    if (error != 0) return fail_on_input(name, error);
  }

  print_macro_trailer(style);
  flush_output();
  return 0;
}
