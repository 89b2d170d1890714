#pragma once
// Limits of the process that a large site reaches: the number of open files. A desktop session starts
// programs with a soft limit of 1024 open files, far below the hard limit it allows; a monitor of a few
// hundred panels needs more (a socket per fire panel, connections to the intruder panels, logs, the
// database), so the program raises its soft limit to the hard one when it starts.
class TProcessLimits {
public:
    TProcessLimits() = delete;

    // Raises the soft open-files limit to the hard one. Returns the soft limit in force afterwards (the
    // old one when it could not be raised, which is logged).
    static long RaiseOpenFilesLimit();
    static long OpenFilesLimit();
};
