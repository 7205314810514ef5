// Removing the temporary file being written when SIGTERM, SIGINT or SIGHUP
// ends the process, so that an interrupted write leaves nothing behind.
//
// One file at a time, the last one watched: a result is written by one
// thread, one file after the other. Only signals whose action is the default
// one are caught, and only while a file is watched: a signal the process
// ignores (nohup) stays ignored, one that has a handler of its own keeps it,
// and nothing is left installed between writes.
#pragma once

#include <string>

// Watches hostPath, which is about to be created: a signal from now until
// ForgetTemporaryFile ends the process as the signal would, removing the file
// once TemporaryFileCreated has said it exists. False (nothing watched) when
// the path does not fit the handler's buffer.
bool WatchTemporaryFile(const std::string& hostPath);

// The watched file exists now. A signal that came while it was being created
// is acted on here, so none is lost and the file does not outlive it.
void TemporaryFileCreated();

// hostPath was moved, deleted or never created: stops watching it (no effect
// when another file is watched) and restores the signals' earlier actions.
void ForgetTemporaryFile(const std::string& hostPath);
