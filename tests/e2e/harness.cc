/*
 * Runs the program as a real child process and compares what it leaves behind with what a test
 * expects. run_binary fills a fresh directory, forks, wires the child's standard streams to files
 * there and executes the binary; once the child has ended, it gathers the streams, the exit status
 * and the remaining files into an Outcome, all before the directory is removed. The parameterised
 * test at the end feeds table rows through it, and the text helpers build input and expected
 * output.
 */
#include "e2e/harness.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty string. run_binary depends on this when output is
// closed or sent to /dev/full, as no .stdout file exists then.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes `content` to `path`, making the directories on the way that are not there yet.
void write_file(const std::string& path, const std::string& content) {
  // Starting at 1 skips the leading slash of an absolute path. For "/tmp/d/sub/a.c" this tries
  // /tmp, /tmp/d and /tmp/d/sub; mkdir simply fails on those that exist.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A fresh working directory for one run, removed afterwards.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/declmine-e2e-XXXXXX";
    if (mkdtemp(name) == nullptr) abort();
    path = name;
  }
  ~TempDir() {
    std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0) {
      // Left behind in /tmp; nothing else depends on it.
    }
  }
};

[[noreturn]] void child_fail(const char* what) {
  perror(what);
  // _exit, not exit: the forked child holds a copy of the test runner's unflushed output, which
  // exit would write a second time.
  _exit(127);
}

}  // namespace

const std::string MACRO_BLOCK =
    "#if defined(__STDC__) || defined(__cplusplus)\n"
    "# define _P(s) s\n"
    "#else\n"
    "# define _P(s) ()\n"
    "#endif\n"
    "\n";
const std::string MACRO_TRAILER = "\n#undef _P\n";

std::string with_macro_block(const std::string& lines) { return MACRO_BLOCK + lines + MACRO_TRAILER; }

std::string repeated(const std::string& piece, size_t count) {
  std::string text;
  // One allocation up front matters for the large inputs: a million pieces of 20 bytes make 20 MB.
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

std::string usage_text() {
  return std::string("\nUsage: ") + DECLMINE_BINARY +
         " [-e][-n][-p sym][-s][-x][-z][-A][-T file][-D name[=val]][-U name][files ...]\n"
         "       " + DECLMINE_BINARY + " --convert [-i][files ...]\n\n"
         "   -e      put an explicit \"extern\" keyword in declarations\n"
         "   -n      put line numbers of declarations as comments\n"
         "   -p nm   use \"nm\" as the prototype macro (default \"_P\")\n"
         "   -s      include declarations for static functions\n"
         "   -x      omit parameter names in prototypes\n"
         "   -z      omit prototype macro definition\n"
         "   -A      omit prototype macro, header files are strict ANSI\n"
         "   -T fn   read file fn first, for its typedef names only\n"
         "   -D nm   define macro nm (nm=v: as v); conditionals are then evaluated\n"
         "   -U nm   undefine macro nm; conditionals are then evaluated\n"
         "   --convert  write the files with old-style definitions in prototype form\n"
         "   -i      with --convert: rewrite each file in place\n"
         "   --help  show this text; --version: show the version\n";
}

Outcome run_binary(const Invocation& run) {
  TempDir dir;
  for (const InputFile& file : run.files) write_file(dir.path + "/" + file.name, file.content);
  const std::string in_path = dir.path + "/.stdin";
  const std::string out_path = dir.path + "/.stdout";
  const std::string err_path = dir.path + "/.stderr";
  write_file(in_path, run.input);
  // Runs after the input files are written, so it can alter them; its counterpart restore runs
  // just before the directory is removed.
  if (run.prepare) run.prepare(dir.path);

  std::vector<std::string> words{run.program_name};
  words.insert(words.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must not be changed or resized before
  // execv.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int terminal = -1;
  // forkpty makes the terminal the child's standard input, output and error, so the redirection of
  // input below is skipped in that case.
  pid_t pid = run.terminal_input ? forkpty(&terminal, nullptr, nullptr, nullptr) : fork();
  if (pid < 0) abort();
  if (pid == 0) {
    // An ignored signal stays ignored across execv, so the default is set here whatever the test
    // runner uses.
    signal(SIGPIPE, SIG_DFL);
    if (chdir(dir.path.c_str()) != 0) child_fail("chdir");
    if (!run.terminal_input) {
      int in = open(run.input_path ? run.input_path : in_path.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, 0) < 0) child_fail("stdin");
      close(in);
    }
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || dup2(err, 2) < 0) child_fail("stderr");
    close(err);
    int out = -1;
    if (run.output == StandardOutput::Capture) out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (run.output == StandardOutput::DevFull) out = open("/dev/full", O_WRONLY);
    // Output is handled last because open returns the lowest free descriptor: a file opened after
    // close(1) would itself become standard output.
    if (run.output == StandardOutput::Closed) {
      close(1);
    } else if (out < 0 || dup2(out, 1) < 0) {
      child_fail("stdout");
    } else {
      close(out);
    }
    execv(DECLMINE_BINARY, argv.data());
    child_fail("execv");
  }

  if (run.terminal_input) {
    // Type the text and an end of input (control-D at a line start), then keep the terminal open
    // until the program is done with it.
    std::string keys = run.typed.empty() ? "" : run.typed + "\n\x04";
    if (!keys.empty() && write(terminal, keys.data(), keys.size()) < 0) abort();
    char discard[256];
    // Draining the echoed text keeps the child from blocking on a full terminal; read stops
    // succeeding once the child's side is closed.
    while (read(terminal, discard, sizeof discard) > 0) {
    }
  }
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (terminal >= 0) close(terminal);

  Outcome outcome;
  outcome.out = read_file(out_path);
  outcome.err = read_file(err_path);
  // Death by a signal is reported as a shell does it: SIGPIPE, 13, gives 141.
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  if (DIR* listing = opendir(dir.path.c_str())) {
    while (dirent* entry = readdir(listing)) {
      std::string name = entry->d_name;
      if (name == "." || name == ".." || name == ".stdin" || name == ".stdout" || name == ".stderr") continue;
      std::string path = dir.path + "/" + name;
      // lstat describes a symbolic link itself and not its target; only regular files get their
      // content read.
      struct stat status;
      if (lstat(path.c_str(), &status) != 0) continue;
      FileAfter& after = outcome.files[name];
      after.mode = status.st_mode & 07777;
      after.inode = status.st_ino;
      if (S_ISREG(status.st_mode)) after.content = read_file(path);
    }
    closedir(listing);
  }
  if (run.restore) run.restore(dir.path);
  return outcome;
}

std::string case_name(const testing::TestParamInfo<Case>& info) { return info.param.name; }

// Only arguments, input and files come from the row. Tests that need a terminal or a failing
// output call run_binary directly.
TEST_P(EndToEnd, Matches) {
  const Case& c = GetParam();
  Outcome outcome = run_binary(Invocation{.args = c.args, .input = c.input, .files = c.files});
  EXPECT_EQ(outcome.out, c.out) << "standard output of " << c.name;
  EXPECT_EQ(outcome.err, c.err) << "standard error of " << c.name;
  EXPECT_EQ(outcome.status, c.status) << "exit status of " << c.name;
}
