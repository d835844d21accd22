#pragma once
// Ctrl-C for the command-line programs: the first asks the work to stop
// after the item at hand; a second ends the program at once.
namespace vantorel {

// Takes over SIGINT from now on.
void StopAfterCurrentItemOnInterrupt();
// Whether Ctrl-C was pressed since.
bool StopRequested();

}  // namespace vantorel
