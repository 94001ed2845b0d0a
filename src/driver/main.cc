#include <cstdio>
#include <cstdlib>
#include <new>

#include "driver/options.h"
#include "driver/run.h"

namespace {

// Running out of memory ends the run like any other failure: a message and status 1.
void report_out_of_memory() {
  fprintf(stderr, "%s: out of memory\n", options.invocation_name);
  exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(report_out_of_memory);
  return run_declmine(argc, argv);
}
