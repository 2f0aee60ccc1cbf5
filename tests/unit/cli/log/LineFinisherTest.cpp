#include "cli/log/LineFinisher.h"
#include "cli/log/Sha256.h"
#include "platform/MachineChanges.h"

#include "RandomBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Hands over the line of a copy to name, as the install does: from one event whose texts are
// written again for each copy.
void Finish(LineFinisher& finisher, const std::string& name, std::string backup = {})
{
    static FileCopiedEvent copy;
    copy.time = {};
    copy.from = "from";
    copy.to = name;
    copy.bytes = name.size();
    copy.backup = std::move(backup);
    finisher.Finish(copy);
}

// The line of what the finisher hands back.
std::string LineOf(const FileCopiedEvent& copy)
{
    return copy.Line().Text();
}

std::string Expected(const std::string& name, const std::string& digest, const std::string& backup = {})
{
    std::string text = "{\"event\":\"file-copied\",\"time\":\"1970-01-01T00:00:00.000Z\",\"from\":\"from\","
                       "\"to\":\""
        + name + "\",\"bytes\":" + std::to_string(name.size())
        + ",\"replaced\":false,\"sha256\":" + (digest.empty() ? "null" : "\"" + digest + "\"");
    if (!backup.empty())
        text += ",\"backup\":\"" + backup + "\"";
    return text + "}";
}

class LineFinisherTest : public testing::Test {
protected:
    std::vector<std::string> m_lines;
    LineFinisher m_finisher { [this](const FileCopiedEvent& copy) { m_lines.push_back(LineOf(copy)); } };
};

// The digest the install log records is taken while the platform copies; it must be the digest of
// the copy as it lies on disk, whatever the size (blocks larger than the hand-over go in pieces),
// and the copy must be whole.
TEST_F(LineFinisherTest, RecordsTheDigestOfEachCopyOnDisk)
{
    const TempFolder folder;
    MachineChanges platform;
    std::vector<std::string> expected;
    for (const std::size_t size : { 0u, 1u, 4500u, 65535u, 65536u, 65537u, 3u * 65536u + 17u }) {
        const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 3);
        const std::string name = "to" + std::to_string(size) + ".bin";
        folder.Write("from.bin", bytes);
        ASSERT_TRUE(platform.CopyFileSeeing(folder.Path("from.bin"), folder.Path(name), m_finisher));
        Finish(m_finisher, name);
        EXPECT_EQ(bytes, folder.Read(name)) << size << " bytes";
        expected.push_back(Expected(name, Sha256Hex(bytes)));
    }
    EXPECT_EQ(expected, m_lines);
}

TEST_F(LineFinisherTest, AFailedCopyFailsAsCopyFileDoesAndLeavesNoBytesBehind)
{
    const TempFolder folder;
    MachineChanges platform;
    m_finisher.Take("stale", 5); // as if a copy had failed half-way
    SetLastError(0);
    EXPECT_FALSE(platform.CopyFileSeeing(folder.Path("missing.bin"), folder.Path("to.bin"), m_finisher));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(std::filesystem::exists(folder.Host("to.bin")));
    m_finisher.Drop();

    folder.Write("from.bin", "abc");
    ASSERT_TRUE(platform.CopyFileSeeing(folder.Path("from.bin"), folder.Path("to.bin"), m_finisher));
    Finish(m_finisher, "to.bin");
    EXPECT_EQ(std::vector<std::string> { Expected("to.bin", Sha256Hex("abc")) }, m_lines);
}

// A copy whose bytes could not all be seen gets no digest rather than a wrong one, and only that
// copy; the backup goes after the digest, as undo reads it.
TEST_F(LineFinisherTest, LostBytesAndBackupsShowInTheirOwnLineOnly)
{
    m_finisher.Take("ab", 2);
    m_finisher.Lost();
    Finish(m_finisher, "a", "C:\\backup\\00001-a");
    m_finisher.Take("abc", 3);
    Finish(m_finisher, "b");
    Finish(m_finisher, "empty");
    EXPECT_EQ((std::vector<std::string> { Expected("a", "", "C:\\\\backup\\\\00001-a"),
                  Expected("b", Sha256Hex("abc")), Expected("empty", Sha256Hex("")) }),
        m_lines);
}

// Pieces of any size, handed over in blocks of their own size: what crosses a block is digested in
// order, whether it comes with the line or before it.
TEST_F(LineFinisherTest, PiecesThatStraddleBlocksAreDigestedInOrder)
{
    const std::string bytes = RandomBytes(1 + 65535 + 65537 + 40000 + 200000, 11);
    std::size_t at = 0;
    for (const std::size_t piece : { 1u, 65535u, 65537u, 40000u, 200000u }) {
        m_finisher.Take(bytes.data() + at, piece);
        at += piece;
    }
    Finish(m_finisher, "big");
    m_finisher.Take(bytes.data(), 65536);
    Finish(m_finisher, "block");
    EXPECT_EQ((std::vector<std::string> {
                  Expected("big", Sha256Hex(bytes)), Expected("block", Sha256Hex(bytes.substr(0, 65536))) }),
        m_lines);
}

} // namespace
