/*
 * Digests each copy's bytes as they arrive, hands the event with its digest to write, then starts
 * afresh.
 */
#include "cli/log/LineFinisher.h"

LineFinisher::LineFinisher(std::function<void(const FileCopiedEvent&)> write)
    : m_write(std::move(write))
{
}

void LineFinisher::Finish(FileCopiedEvent& copy)
{
    m_hash.HexDigest(copy.sha256);
    copy.digest = m_lost ? Digest::Lost : Digest::Taken;
    m_write(copy);
    Drop();
}

void LineFinisher::Drop()
{
    m_hash = Sha256();
    m_lost = false;
}
