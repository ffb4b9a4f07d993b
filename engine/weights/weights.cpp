#include "engine/weights/weights.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/io/input_files.h"
#include "engine/io/line_reader.h"
#include "engine/io/printable_text.h"
#include "engine/weights/dendrogram_reader.h"
#include "engine/weights/gerstein_weights.h"
#include "engine/weights/newick_reader.h"
#include "engine/weights/user_weights.h"

namespace tarvelin {
namespace {

constexpr const char* kNoUserFile = "Unable to open user weight file";
constexpr const char* kNoFigureFile = "Unable to open figure info file";
constexpr const char* kUnmatched = "Names in figure/user and alignment files cannot be matched";
constexpr const char* kNoMatch = "%s\n(no name in %s %s matches sequence %s)";
constexpr const char* kNamedTwice = "The name %s is given twice in %s %s";
constexpr const char* kMatchedTwice =
    "Sequences %s and %s of alignment file %s both match the name %s of %s %s\n"
    "(names are compared without regard to case)";
constexpr const char* kZeroWeights =
    "The sequence weights add up to 0, so they cannot weigh the base probabilities";

constexpr const char* kLeafTwice =
    "Cannot read nodes\nLeaf %ld is the foot of two legs, of the nodes at %9.6f and %9.6f\n"
    "(each leaf, at x = 1 to %ld, stands under exactly one leg)";
constexpr const char* kCloseHeights =
    "Cannot read nodes\nThe nodes at %9.6f and %9.6f are less than 0.01 apart in height,\n"
    "so the legs drawn down to them cannot be told apart\n"
    "(node heights must differ by at least 0.01)";
constexpr const char* kNodeTwice =
    "Cannot read nodes\nThe nodes at %9.6f and %9.6f both stand on the node at %9.6f\n"
    "(every node but the top one stands under exactly one leg;\n"
    "node heights must differ by at least 0.01)";

bool readUserFile(RunState& st, RunHost& host) {
  st.fin = openInput(st.userfile);
  if (st.fin == nullptr) {
    showError(host, kNoUserFile, fileDetail(st.userfile, errno));
    return false;
  }
  std::fprintf(st.fout, "Weightings from file %s\n", st.userfile.c_str());
  ReadingHost reading(host, *st.fin, st.userfile);
  const bool read = readUserWeights(st, reading);
  const bool intact = reading.intact();
  closeStream(st.fin);
  return intact && read;
}

// The reader matches a foot to the first node within 0.01 of its height, so
// two nodes closer than that make a drawing that reads, but is no tree: both
// parents stand on the earlier node and the later one hangs loose. The
// weights of such a drawing would be silently wrong.
bool isTree(RunState& st, RunHost& host, long n_nodes) {
  constexpr long kNone = -1;
  std::vector<long> leaf_parent(static_cast<std::size_t>(st.nseq) + 1, kNone);
  std::vector<long> node_parent(static_cast<std::size_t>(n_nodes), kNone);
  auto parentOf = [&](long leg) -> long& {
    return leg > 0 ? leaf_parent[static_cast<std::size_t>(leg)]
                   : node_parent[static_cast<std::size_t>(-leg)];
  };
  // The whole table is looked at before the first foot used twice is
  // reported, so that the message can point at the node left loose.
  long twice = 0;
  long first_parent = kNone;
  long second_parent = kNone;
  for (long i = 0; i < n_nodes; ++i) {
    for (const long leg : {st.nodes[i].left, st.nodes[i].right}) {
      long& parent = parentOf(leg);
      if (parent == kNone) {
        parent = i;
      } else if (second_parent == kNone) {
        twice = leg;
        first_parent = parent;
        second_parent = i;
      }
    }
  }
  // With nseq - 1 nodes and no foot used twice, the 2 (nseq - 1) legs stand
  // on the nseq - 2 nodes below the top one and on nseq distinct leaves:
  // every leaf is in the tree.
  if (second_parent == kNone) return true;

  auto height = [&](long node) { return static_cast<double>(st.nodes[node].y); };
  if (twice > 0) {
    showError(host,
              format(kLeafTwice, twice, height(first_parent), height(second_parent), st.nseq));
    return false;
  }
  const long node = -twice;
  // The top node is the last one and never has a parent.
  for (long k = 0; k + 1 < n_nodes; ++k) {
    if (k != node && node_parent[static_cast<std::size_t>(k)] == kNone &&
        std::fabs(st.nodes[k].y - st.nodes[node].y) < 0.01) {
      showError(host, format(kCloseHeights, height(node), height(k)));
      return false;
    }
  }
  showError(host, format(kNodeTwice, height(first_parent), height(second_parent), height(node)));
  return false;
}

bool readDrawnTree(RunState& st, ReadingHost& host) {
  long n_nodes = 0;
  bool ok = read_nodes(st, host, st.fin, n_nodes) != 0;
  ok = host.intact() && ok;
  if (ok && n_nodes != st.nseq - 1) {
    showError(host, kNodeCountMismatch);
    ok = false;
  }
  ok = ok && isTree(st, host, n_nodes) && getwt(st, host, n_nodes) != 0;
  st.nodes.release();
  return ok;
}

bool readNewickTree(RunState& st, ReadingHost& host) {
  NewickTree tree;
  const bool read = readNewick(st, host, tree);
  if (!host.intact() || !read) return false;
  if (tree.negative_lengths > 0) {
    std::fprintf(st.fout, "Negative branch lengths counted as 0: %ld\n", tree.negative_lengths);
  }
  return branchWeights(st, host, tree.branches);
}

// The dendrogram button and flag take a drawing or a Newick tree, told
// apart by what the file holds.
bool readFigureFile(RunState& st, RunHost& host) {
  st.fin = openInput(st.figfile);
  if (st.fin == nullptr) {
    showError(host, kNoFigureFile, fileDetail(st.figfile, errno));
    return false;
  }
  std::fputs("Weights by Gerstein algorithm (J Mol Biol (1994) 236 1067-1078)\n", st.fout);
  std::fprintf(st.fout, "Tree data from %s\n", st.figfile.c_str());
  ReadingHost reading(host, *st.fin, st.figfile);
  const bool ok = isNewick(st.fin) ? readNewickTree(st, reading) : readDrawnTree(st, reading);
  closeStream(st.fin);
  return ok;
}

// A name of a weights or tree file as the messages show it: the part that
// is compared (a drawing's leaf names keep their line end).
std::string shownName(const std::string& name) {
  std::size_t end = 0;
  while (end < name.size() && name[end] != '\0' && !isBlank(name[end])) ++end;
  return printableText(std::string_view(name).substr(0, end));
}

// Each alignment name takes the weight of the one line (or leaf) of the
// file that carries its name. The matching is one to one: a name given twice
// in the file, or two sequences that match one name, would hand a weight to
// the wrong sequence.
bool matchNames(RunState& st, RunHost& host) {
  const std::string& file = st.TheMode == USER ? st.userfile : st.figfile;
  const char* kind = st.TheMode == USER ? "user weights file" : "tree file";
  std::unordered_map<std::string, long> leaf_of_key;
  for (long k = 0; k < st.nseq; ++k) {
    const std::string key = upstring(st.leaf_names[k]);
    if (key.empty() || leaf_of_key.emplace(key, k).second) continue;
    const std::string shown = shownName(st.leaf_names[k]);
    showError(host, format(kNamedTwice, shown.c_str(), kind, file.c_str()), file);
    return false;
  }
  std::vector<long> matched_by(static_cast<std::size_t>(st.nseq), -1);
  for (long i = 0; i < st.nseq; ++i) {
    const auto found = leaf_of_key.find(upstring(st.names[i]));
    if (found == leaf_of_key.end()) {
      showError(host, format(kNoMatch, kUnmatched, kind, file.c_str(), st.names[i].c_str()), file);
      return false;
    }
    long& by = matched_by[static_cast<std::size_t>(found->second)];
    if (by >= 0) {
      const std::string shown = shownName(st.leaf_names[found->second]);
      showError(host,
                format(kMatchedTwice, st.names[by].c_str(), st.names[i].c_str(), st.msffile.c_str(),
                       shown.c_str(), kind, file.c_str()),
                file);
      return false;
    }
    by = i;
    st.wts[i] = st.temp[found->second];
  }
  return true;
}

}  // namespace

std::string upstring(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if (c == '\0' || isBlank(c)) break;
    key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return key;
}

int GetWeights(RunState& st, RunHost& host) {
  for (long i = 0; i < st.nseq; ++i) st.wts[i] = 1;
  switch (st.TheMode) {
    case NONE:
      return 1;
    case USER:
      if (!readUserFile(st, host)) return 0;
      break;
    case GERS:
      if (!readFigureFile(st, host)) return 0;
      break;
  }
  // The run driver sets IgnoreCase for every run, so names are always
  // compared by their upstring keys.
  std::fputs("Ignoring case when comparing names in weight/figure file and alignment file\n",
             st.fout);
  if (!matchNames(st, host)) return 0;
  std::fputs("\nWeightings used:\n", st.fout);
  for (long i = 0; i < st.nseq; ++i) {
    std::fprintf(st.fout, "%s %9.6f\n", st.names[i].c_str(), static_cast<double>(st.wts[i]));
  }
  if (weighsProbabilities(st)) {
    // Every probability would be a division by 0.
    if (totalWeight(st) == 0) {
      showError(host, kZeroWeights);
      return 0;
    }
    std::fputs("Base probabilities use these weights\n", st.fout);
  }
  std::fputs("\n", st.fout);
  return 1;
}

bool weighsProbabilities(const RunState& st) { return st.WeighProbs == 1 && st.TheMode != NONE; }

double totalWeight(const RunState& st) {
  double sum = 0;
  for (long i = 0; i < st.nseq; ++i) sum += static_cast<double>(st.wts[i]);
  return sum;
}

}  // namespace tarvelin
