// Removing the temporary file being written when SIGTERM, SIGINT or SIGHUP
// ends the process, so that an interrupted write leaves nothing behind.
//
// Several files at once, one for each thread writing a result (colorop-batch
// --out-dir writes from several). Only signals whose action is the default
// one are caught, and only while a file is watched: a signal the process
// ignores (nohup) stays ignored, one that has a handler of its own keeps it,
// and nothing is left installed between writes.
#pragma once

#include <cstddef>
#include <string>

// How many files may be watched at once: one for each thread writing a
// single result, and colorop-batch --out-dir's batches (files written, then
// synced together, then renamed) from each of its threads.
constexpr size_t kWatchedFilesCapacity = 1024;

// Watches hostPath, which is about to be created: a signal from now until
// ForgetTemporaryFile ends the process as the signal would, removing the file
// (and every other one watched) once TemporaryFileCreated has said it exists. False (nothing watched) when
// the path does not fit the handler's buffer.
bool WatchTemporaryFile(const std::string& hostPath);

// The file this thread watched last exists now. A signal that came while it was being created
// is acted on here, so none is lost and the file does not outlive it.
void TemporaryFileCreated();

// hostPath was moved, deleted or never created: stops watching it (no effect
// when it is not watched) and, when no file is watched any more, restores the
// signals' earlier actions.
void ForgetTemporaryFile(const std::string& hostPath);

// While a file without a name is written (true until the matching false),
// the signals stay caught as while a file is watched: its commit, watched
// for a moment, then neither installs nor removes the handler (5,000 files
// over earlier outputs: the threads queued for that, on the lock it is done
// under, longer than for any system call).
void KeepSignalsCaught(bool keep);

// Once a signal has begun to end the process, the calling thread waits here
// for the end: what it would report now may be false (a rename that failed
// because the handler removed its file). Returns at once otherwise.
void AwaitEndAfterSignal();
