#pragma once
// What the operator sees of a fire command that was not carried out: an error row naming the panel, the
// command and why, and the command error callout at the panel's row of the panels tree (the sink's
// MsgError: the panel's GUID, "|" and the language key of why), as the intruder commands show theirs.
#include "fire_link/modbus_client.h"

#include <QString>

class TBulkCommand;
class TFireLinkSink;

// Why an operator's fire command was not carried out.
enum class TFireCommandFailure {
    NotAnswered, // sent, and the panel did not answer it
    Unreachable, // no connection came about: not sent
    Refused, // the panel answered it with an exception
    ConnectionRefused, // the panel's address refused the connection: not sent
    NoDescriptor, // the program could open no further connection: not sent
    Offline, // the panel's link is down: dropped before it was sent
};

class TFireCommandErrors {
public:
    TFireCommandErrors() = delete;

    // The reason of a write that failed as the client reports it.
    static TFireCommandFailure FromClient(TModbusClient::TFailure failure);
    // The language key of why, and its English text.
    static QString Key(TFireCommandFailure why);
    static QString Fallback(TFireCommandFailure why);
    // The row and the callout of the job's failure; nothing for a job that is no operator's command or
    // that names no panel. Any thread.
    static void Report(TFireLinkSink& sink, const TBulkCommand& job, TFireCommandFailure why);
};
