#pragma once
// What the process puts right before it does anything else: descriptors 0-2 open, so no file
// of the game's ever takes their place, and the signals that would kill it on a failed write
// turned into errors the writer reports.

namespace app {

/// Opens /dev/null on each of stdin, stdout and stderr that is closed. Call first thing: a
/// file opened while one is closed would get its number, and output meant for the terminal
/// would land in it.
void OpenClosedStandardStreams();

/// Ignores SIGPIPE (output to a reader that has gone) and SIGXFSZ (a write past the file
/// size limit): the write fails with EPIPE or EFBIG instead, and the writer says so.
void IgnoreWriteSignals();

}  // namespace app
