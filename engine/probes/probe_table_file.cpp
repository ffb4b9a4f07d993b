#include "engine/probes/probe_table_file.h"

#include <cerrno>
#include <new>
#include <optional>
#include <string>

#include "engine/core/file_stream.h"
#include "engine/io/output_files.h"
#include "engine/probes/coding_sequences.h"
#include "engine/probes/probe_table_json.h"
#include "engine/probes/probe_table_tsv.h"

namespace tarvelin {
namespace {

// The rows go out in pieces of about this size: the table is never held
// whole, whatever its length.
constexpr std::size_t kPiece = 1 << 16;

// Writes the table into the replacement `file`; false when a write failed
// (errno tells why).
bool writeRows(const RunState& st, const ProbeTableOptions& options, const CodingSequences* cds,
               ProbeTableFormat format, std::FILE* file) {
  const ProbeTable head = probeTableHead(st, options, cds);
  const bool json = format == ProbeTableFormat::Json;
  std::string piece = json ? probeTableJsonHead(head) : probeTableTsvHead(head);
  auto flush = [&] {
    const bool written = std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    piece.clear();
    return written;
  };
  bool first = true;
  const bool all = forEachProbeTableRow(st, options, cds, [&](const ProbeTableRow& row) {
    if (json) {
      appendProbeTableJsonRow(piece, row, first);
    } else {
      appendProbeTableTsvRow(piece, row);
    }
    first = false;
    return piece.size() < kPiece || flush();
  });
  if (json) piece += probeTableJsonTail(!first);
  return all && flush();
}

}  // namespace

bool writeProbeTable(const RunState& st, const ProbeTableOptions& options, const std::string& path,
                     RunHost& host) {
  const ProbeTableFormat format = probeTableFormat(path).value_or(ProbeTableFormat::Tsv);
  std::optional<CodingSequences> cds;
  try {
    if (options.cds) {
      cds = readCodingSequences(st, *options.cds, host);
      if (!cds) return false;
    }
  } catch (const std::bad_alloc&) {
    MemoryFail(host, "the probe table");
    return false;
  }
  FileStream file;
  if (!file.replace(path)) {
    showCreateFailed(host, path, errno);
    return false;
  }
  try {
    errno = 0;
    if (!writeRows(st, options, cds ? &*cds : nullptr, format, file.get()) || !file.commit()) {
      showWriteFailed(host, path, errno != 0 ? errno : EIO);
      return false;
    }
  } catch (const std::bad_alloc&) {
    // The replacement goes with `file`: nothing of the table is left.
    MemoryFail(host, "the probe table");
    return false;
  }
  return true;
}

}  // namespace tarvelin
