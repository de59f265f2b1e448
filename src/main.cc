/*
 * The program's entry: RunTool's result becomes the exit status.
 */
#include "cli/dispatcher.h"

int main(int argc, char** argv) { return talvo::RunTool(argc, argv); }
