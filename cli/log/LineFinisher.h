// The file-copied lines of an install's log: the bytes of each copy are handed over as it is made
// and digested on the way, and the copy's event, digest and all, is handed to be written once the
// copy is made. All of it happens on the copying thread, between one copy and the next. A second
// thread that digests while this one copies does not pay here: every copy must wait for the line
// before it (a killed run lacks at most the line of the change in flight), so the two threads would
// meet once a file, and on a busy machine each meeting waits for the other thread's turn on a core.
#pragma once

#include "cli/log/LogEvents.h"
#include "cli/log/Sha256.h"
#include "platform/CopiedBytes.h"

#include <cstddef>
#include <functional>

class LineFinisher : public CopiedBytes {
public:
    // write takes each copy's event with its digest, to write its line.
    explicit LineFinisher(std::function<void(const FileCopiedEvent&)> write);

    // The copy is about to be made: false when copies are to stop (StopCopiesWhen).
    bool BeforeCopy() override { return !(m_stop && m_stop()); }
    // stop says, before each copy, whether copies are to stop (the log has failed).
    void StopCopiesWhen(std::function<bool()> stop) { m_stop = std::move(stop); }
    // The bytes of the copy being made, in order.
    void Take(const void* data, std::size_t size) override { m_hash.Update(data, size); }
    void Lost() override { m_lost = true; }

    // The copy was made: its event gets the digest (Lost when its bytes were lost on the way) and
    // is handed to write. The digest goes into copy's own room, which an earlier copy's left.
    void Finish(FileCopiedEvent& copy);
    // The copy failed: the bytes it handed over are forgotten.
    void Drop();

private:
    std::function<void(const FileCopiedEvent&)> m_write;
    std::function<bool()> m_stop;
    Sha256 m_hash;
    bool m_lost = false; // Lost() for the copy being made
};
