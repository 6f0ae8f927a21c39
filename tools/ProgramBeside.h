#pragma once
// Handing a run over to another program installed beside this one.

namespace vesperin {

// Replaces this process with the program `name` from this program's own
// folder, given this program's arguments (argv as main has it). Returns
// only when that program cannot be started: "<command>: cannot start ..."
// on standard error, and the exit status, 1.
int RunProgramBeside(const char* command, const char* name, char** argv);

}  // namespace vesperin
