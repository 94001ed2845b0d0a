// A hostile environment: output that cannot be written, input that cannot be read.

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/harness.h"

namespace {

TEST(Faults, FullOutputDevice) {
  Outcome outcome = run_binary(Invocation{.input = "int f(int a) { }\n", .output = StandardOutput::DevFull});
  EXPECT_EQ(outcome.err, "standard output: No space left on device\n");
  EXPECT_EQ(outcome.status, 1);
}

TEST(Faults, FullOutputDeviceWithLargeOutput) {
  // Enough output to fill the buffer many times over: the first failed write ends the run.
  std::string input;
  for (int i = 0; i < 20000; ++i) input += "int f" + std::to_string(i) + "(int a) { }\n";
  Outcome outcome = run_binary(Invocation{.input = input, .output = StandardOutput::DevFull});
  EXPECT_EQ(outcome.err, "standard output: No space left on device\n");
  EXPECT_EQ(outcome.status, 1);
}

TEST(Faults, ClosedOutput) {
  for (auto files : {std::vector<std::string>{}, std::vector<std::string>{"a.c"}}) {
    Outcome outcome = run_binary(Invocation{.args = files,
                                     .input = "int f(int a) { }\n",
                                     .files = {{"a.c", "int g(void) { }\n"}},
                                     .output = StandardOutput::Closed});
    EXPECT_EQ(outcome.err, "standard output: Bad file descriptor\n");
    EXPECT_EQ(outcome.status, 1);
  }
}

TEST(Faults, StandardInputIsADirectory) {
  Outcome outcome = run_binary(Invocation{.input_path = "/"});
  EXPECT_EQ(outcome.out, MACRO_BLOCK);
  EXPECT_EQ(outcome.err, "standard input: Is a directory\n");
  EXPECT_EQ(outcome.status, 1);
}

TEST(Faults, PipeClosedEarly) {
  // Like "declmine big.c | head -1": the reader of the output goes away after one line, and the
  // program ends promptly, killed by the closed pipe as a filter is.
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "int f" + std::to_string(i) + "(int a, char *b) { return a; }\n";
  char dir[] = "/tmp/declmine-pipe-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/big.c";
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fwrite(big.data(), 1, big.size(), file);
  fclose(file);

  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    execl(DECLMINE_BINARY, DECLMINE_BINARY, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  std::string line;
  char c;
  while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  unlink(path.c_str());
  rmdir(dir);

  EXPECT_EQ(line, "#if defined(__STDC__) || defined(__cplusplus)");
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  EXPECT_LT(seconds, 30.0);  // a bound against a hang, not a speed test
}

}  // namespace
