#pragma once
// Periods, pauses and switches of the fire panel link. The defaults are the link's own; tests shorten
// them. Modbus time-outs are not here: they come with each panel's connection parameters.

struct TFireLinkOptions {
    // A poller's wait after a "no change" answer, an unanswered change register and a full read.
    int PollPeriodMs = 3000;
    // A poller's wait after a failed connect and after a failed cycle.
    int ReconnectPauseMs = 500;
    // A poller's wait after a connect that found no descriptor left for it: one comes free only when
    // another connection closes, and every try counts the program's descriptors.
    int NoDescriptorPauseMs = 5000;
    // How long a panel back from offline stays "returning" after its first full read.
    int ReturnFromOfflineMs = 5000;
    // Pause before asking again for a block of registers that was not answered.
    int BlockRetryPauseMs = 20;
    // Pause between the two attempts of a read on a lent connection.
    int ReadRetryPauseMs = 200;
    // Pause between the attempts of a write on a connection of its own.
    int WriteRetryPauseMs = 500;
    // An executor's pause between two operations of one job.
    int OperationPauseMs = 200;
    // An executor's pause after a pass over its queues that ran a job (an idle executor sleeps until a
    // job comes or its processing is switched on).
    int ExecutorPassMs = 300;
    // The reply decoder's pause between the cameras of a zone in fire.
    int CameraSpacingMs = 350;
    // Extra diagnostic lines in the link's logs (the monitor's DEBUG_MODE).
    bool DebugMode = false;
};
