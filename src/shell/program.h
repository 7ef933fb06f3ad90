// The main routine: start-up, the main loop and shutdown.
#pragma once

// Runs the whole program with the given command line on the active backend
// and returns the exit code.
int RunTorvelix(int argc, char** argv);
