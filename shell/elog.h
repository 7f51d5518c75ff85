// The error log: one line at a time appended to "Error.LOG" in the current directory (the
// shell's), the file opened and closed again around every line so that each one is on disk
// even when the shell stops abruptly.
//
// The log is a DOS text file: the line end written is CR LF. The log is created only when it is
// not there (the open fails with "file not found"): a log that exists but will not open (no
// free handle, no access) is never emptied by a create, and one that opens but cannot be
// positioned at its end is left untouched rather than overwritten from its start. Nothing is
// reported: a line that cannot be written is lost.
#pragma once

// The log file's name.
constexpr const char* kErrorLogFile = "Error.LOG";

// Appends t1 and a line end to the error log (a null t1 writes an empty line).
void elog(const char* t1);
