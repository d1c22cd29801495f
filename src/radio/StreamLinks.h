#pragma once

#include <QString>

namespace sonarch {

struct ProgramState;
class FileDetails;

// The stream link named on the command line: when a playing stream-link clip is stopped while
// the link is still pending, the user may keep a copy of it as an .ASX file; the offer is made
// once, whatever the answer.
class StreamLinks {
public:
    StreamLinks(ProgramState& state, FileDetails& details) : state_(state), details_(details) {}

    void SaveLink();
    // The name the dialog held from its previous use (the dialog's own memory).
    QString lastName() const { return lastName_; }

private:
    ProgramState& state_;
    FileDetails& details_;
    QString lastName_;
};

} // namespace sonarch
