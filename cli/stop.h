// Ctrl-C (SIGINT) and a script's kill (SIGTERM) end vialu-render at once, whatever it is
// doing: loading the map, waiting on a FIFO given as its parameter file, tracing,
// exporting. The exports write through temporary files put in place only once whole, so
// a stop leaves nothing half-written under the output's name. The exit code is 128 + the
// signal's number, as shells count it: 130 for SIGINT, 143 for SIGTERM.
#pragma once
#include <QString>

// Installs the stop, before anything else is done. A signal ignored on start stays
// ignored (a script's background job is not meant to stop on the terminal's Ctrl-C).
// terminal: stderr is a terminal, where the progress line is cleared first.
void StopOnSignals(bool terminal);

// The line a stop says (in French until this is called).
void SayOnStop(const QString& line);

// From now on the output lands: a sequence's files take their names one after the other,
// and a stop would leave part of them. The run ends as if no signal had come.
void FinishDespiteSignals();
