#pragma once

// One whole run of the program, as from the command line: reads the options, writes the macro
// block, the prototypes of standard input or of each named file, and the trailer. Returns the exit
// status: 0 after a complete run, 1 after the usage text or an input that could not be opened or
// read. Every piece of process-wide state a run uses is set afresh by it, so runs can follow one
// another in one process.
int run_declmine(int argc, char** argv);
