// The program's entry point: start-up, dispatch of argument 1, exit code.
#pragma once

namespace talvo {

// Runs one command and returns the process exit code (0, or 1 after the
// uncaught-error report).
int RunTool(int argc, char** argv);

}  // namespace talvo
