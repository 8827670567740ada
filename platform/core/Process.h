#pragma once
// Starting outside programs: always with an argument vector, never through a shell, so a value
// taken from a card file reaches the program as exactly one argument whatever it holds. The
// started program inherits no file descriptor of ours beyond standard input, output and error.
//
// Results are as the shell's start function gives them: above 32 counts as started, 32 or less
// names the reason it was not.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

constexpr INT_PTR PROGRAM_STARTED = 33;
constexpr INT_PTR SE_ERR_OOM = 0;           // out of memory or resources
constexpr INT_PTR SE_ERR_FNF = 2;           // no such program (or an empty name)
constexpr INT_PTR SE_ERR_PNF = 3;           // a folder of the path does not exist
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;  // not executable, or no permission
constexpr INT_PTR SE_ERR_BADFORMAT = 11;    // not a program the system can run
// Our own: the program name or an argument holds a zero byte or bytes that are no code page 932
// text, so it cannot be passed unchanged.
constexpr INT_PTR SE_ERR_BADARGUMENT = 12;
// Our own: the desktop's opener reported that it could not open the target.
constexpr INT_PTR SE_ERR_OPENFAILED = 13;
// Our own: the desktop's opener (xdg-open) is not installed.
constexpr INT_PTR SE_ERR_NOOPENER = 14;
constexpr INT_PTR SE_ERR_NOASSOC = 31;  // no application is set up for the target

// Why a program did not start, as a sentence for the user.
CString ShellErrorText(INT_PTR result);

// Starts the program (looked up on PATH unless the name holds a '/') with the arguments, and
// does not wait for it.
INT_PTR StartProgram(const CString& program, const std::vector<CString>& args);

// Starts a launcher: a program that hands the work to another program and ends (gio launch
// with a desktop entry). It is watched for a moment: one that ends at once with a failure gives
// SE_ERR_OPENFAILED and, in why, the first line of what it wrote to its standard error (UTF-8);
// one that ends well, or is still at work by then, counts as started.
INT_PTR StartLauncher(const CString& program, const std::vector<CString>& args, std::string& why);

// Starts a program (a path) that this process owns, and gives the caller the id of the process
// that stands for it, which the caller stops and waits for (it is not reaped here): a small
// guard (a shell, not a copy of this program) that leads the program's process group, ends with
// the program's exit code when the program ends, and kills the whole group when the thread that
// started it ends (the main thread: when this program ends, however it ends), also when the
// program has changed its user (which clears a parent-death signal of its own). Killing the
// group (-id) stops the program, the processes it starts and the guard. outFd >= 0 becomes its
// standard output and error.
INT_PTR StartOwnedProgram(const CString& program, const std::vector<CString>& args, pid_t& pid,
                          int outFd = -1);

// Starts the program and waits for it to end. When it started, exitCode receives its exit
// status (128 + the signal number when a signal ended it; -1 when the status could not be
// learned).
INT_PTR RunProgram(const CString& program, const std::vector<CString>& args, int& exitCode);
// The same, keeping what the program writes to its standard output (at most maxOutput bytes;
// the rest is read and dropped).
INT_PTR RunProgram(const CString& program, const std::vector<CString>& args, int& exitCode,
                   std::string& output, std::size_t maxOutput = 65536);

// Opens a file, folder or address with the desktop's opener (xdg-open, one argument). A
// relative name beginning with '-' is passed as "./name" so that it cannot read as an option.
// An empty target starts nothing and gives SE_ERR_FNF. The opener is watched for a moment: one
// that ends at once saying that the file is missing gives SE_ERR_FNF, that no application is set
// up for it SE_ERR_NOASSOC, any other failure SE_ERR_OPENFAILED; a missing opener gives
// SE_ERR_NOOPENER.
INT_PTR OpenWithDesktop(const CString& target);
// The same, and an opener still at work when the call returns (it counts as started) is watched
// on: when it then ends without having opened the target, PollDesktopOpeners calls late with the
// reason.
INT_PTR OpenWithDesktop(const CString& target, std::function<void(INT_PTR reason)> late);
// Looks at the openers watched: calls the late answer of each that has ended without opening its
// target, and stops watching one that has run for long (it has handed the target over). True
// while some are still watched.
bool PollDesktopOpeners();

namespace platform_testing {
// OpenWithDesktop asks this instead of starting the opener (null: the desktop's again).
void SetDesktopOpener(std::function<INT_PTR(const CString& target)> opener);
// StartProgram asks this instead of starting the program (null: programs start again).
void SetProgramStarter(std::function<INT_PTR(const CString& program, const std::vector<CString>& args)> starter);
}  // namespace platform_testing
