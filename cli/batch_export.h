// Running a command of the command line outside the desktop program: help, version, usage
// errors and the batch export (--html, --rtf, --ansi). Needs no GUI toolkit, opens no window and
// never writes the settings file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace tintwell {

// Prints help, version or the usage error, or runs the export; returns the process exit code: 0
// all written, 1 a file could not be read or written (the others are still done), 2 a usage
// error. StartDesktop is the caller's to run: given here, it only returns 1.
int RunCommand(const Command& command);

// Where an export's texts for standard output and its messages go.
struct BatchStreams {
    // Each false when not all of it was written; the run then ends with 1.
    std::function<bool(std::string_view)> output;
    std::function<bool(std::string_view)> errors;
};

// Exports every file of the job with the colour scheme start-up would choose (asking nothing):
// 0 when every file was written, 1 when one was not, 2 for -r where no FILE is a folder (a usage
// error). Files are exported side by side on job.jobs threads (0: one per processor); what each
// prints is held until every file before it has printed, so the texts, messages and exit status
// are those of a run of one file after another in argument order. Two files that could touch one
// file (an output of one the source or output of another, by any name or link) are done one after
// the other, so a refused or earlier output is decided exactly as then.
int RunExport(const ExportJob& job, const BatchStreams& streams);
// The same with standard output and standard error.
int RunExport(const ExportJob& job);

// "tintwell: <what>: <culprit>" and a line break, as printed to standard error. A culprit that
// holds a control character (C0, DEL, C1 in UTF-8, or a byte from 0x80 to 0x9F that is not part
// of a UTF-8 character: a raw 0x9B is an 8-bit CSI) or a double quote is shown in double quotes
// with C escapes (\n, \t, \r, \", \\, \xHH), so that no name can forge a line or send a
// terminal sequence; any other culprit is shown as it is.
std::string MessageLine(std::string_view what, std::string_view culprit);

}  // namespace tintwell
