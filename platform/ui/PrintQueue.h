#pragma once
// PrintQueue: what the desktop's print server (CUPS) says of a printer's queue. The toolkit
// prints through the same server but does not tell whether the queue took the job.
#include "CString.h"

class PrintQueue {
public:
    // Why the queue would not print a job now: it is stopped (a job would only wait in it) or
    // it refuses jobs, or the print server cannot be reached; empty when it takes them.
    static CString ProblemOf(const CString& printer);
    // Why the server refused the last request of this thread (the toolkit's hand-over of a job
    // included), in the program's words when the server could not be reached; empty when it
    // took it.
    static CString LastError();
    // Why no printer can be had: the print server cannot be reached, or it has no printer.
    static CString NoPrinterReason();
};
