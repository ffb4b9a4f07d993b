#include "engine/weights/gerstein_weights.h"

#include <cmath>
#include <vector>

namespace tarvelin {
namespace {

constexpr const char* kNoWorkList = "Unable to assign memory when getting weights";
constexpr const char* kFlatSubtree =
    "Unable to compute the weights from the tree\n"
    "The leaves below the node at %9.6f have no weight\n"
    "(that part of the tree is drawn with no height)";
constexpr const char* kFlatTree =
    "Unable to compute the weights from the tree\n"
    "The weights of the leaves add up to 0\n"
    "(the tree is drawn with no height)";
// The same for a tree of branch lengths.
constexpr const char* kFlatBranches =
    "Unable to compute the weights from the tree\n"
    "The leaves below the node that ends on line %ld have no weight\n"
    "(every branch below that node has length 0)";
constexpr const char* kFlatLengths =
    "Unable to compute the weights from the tree\n"
    "The weights of the leaves add up to 0\n"
    "(every branch of the tree has length 0)";
constexpr const char* kNotANumber =
    "Unable to compute the weights from the tree\n"
    "Its node heights give weights that are too large or not numbers";

// Scales st.temp to an average of 1, the sum taken in leaf order. The sum
// is a double: in a float, 100,000 equal weights come out 1.000144 each.
// `flat` is the message for weights that add up to 0.
bool normalise(RunState& st, RunHost& host, const char* flat) {
  float* temp = st.temp.data();
  double total = 0;
  for (long k = 0; k < st.nseq; ++k) total = total + static_cast<double>(temp[k]);
  const double mean = total / static_cast<double>(st.nseq);
  if (!std::isfinite(mean) || !std::isfinite(static_cast<float>(mean))) {
    showError(host, kNotANumber);
    return false;
  }
  if (mean == 0) {
    showError(host, flat);
    return false;
  }
  for (long k = 0; k < st.nseq; ++k) {
    temp[k] = static_cast<float>(static_cast<double>(temp[k]) / mean);
    if (!std::isfinite(temp[k])) {
      showError(host, kNotANumber);
      return false;
    }
  }
  return true;
}

}  // namespace

void get_list(const RunState& st, long node, long& n, long* list) {
  // A tree can be as deep as it has nodes, too deep to recurse safely. The
  // legs still to visit wait here, the next one last.
  std::vector<long> pending{-node};
  while (!pending.empty()) {
    const long leg = pending.back();
    pending.pop_back();
    if (leg > 0) {
      if (n < st.nseq) list[n++] = leg;
      continue;
    }
    const NODE& child = st.nodes[-leg];
    pending.push_back(child.right);
    pending.push_back(child.left);
  }
}

int getwt(RunState& st, RunHost& host, long n_nodes) {
  RunArray<long> list;
  if (!list.allocate(st.nseq, st.allocation_hook)) {
    showError(host, kNoWorkList);
    return 0;
  }
  float* temp = st.temp.data();
  for (long k = 0; k < st.nseq; ++k) temp[k] = 0;

  // Children precede their parents, so a child's leaves carry their final
  // weights below it by the time its parent shares out the branch between.
  for (long i = 0; i < n_nodes; ++i) {
    const NODE& node = st.nodes[i];
    for (const long leg : {node.left, node.right}) {
      if (leg > 0) {
        temp[leg - 1] = node.y;
        continue;
      }
      const NODE& child = st.nodes[-leg];
      long n = 0;
      get_list(st, -leg, n, list.data());
      const float delta = node.y - child.y;
      // Summed in double, as in normalise.
      double sigma = 0;
      for (long m = 0; m < n; ++m) sigma = sigma + static_cast<double>(temp[list[m] - 1]);
      if (sigma == 0) {
        showError(host, format(kFlatSubtree, static_cast<double>(child.y)));
        return 0;
      }
      for (long m = 0; m < n; ++m) {
        float& w = temp[list[m] - 1];
        w = w + static_cast<float>(static_cast<double>(w * delta) / sigma);
      }
    }
  }

  return normalise(st, host, kFlatTree) ? 1 : 0;
}

bool branchWeights(RunState& st, RunHost& host, const std::vector<Branch>& branches) {
  // Lengths are never negative, so the leaves below a branch weigh 0 together
  // exactly when none of their own branches has a length; counting those
  // tells it without a sum, which a branch of length 0 then need not compute.
  RunArray<long> with_length;
  if (!with_length.allocate(st.nseq + 1, st.allocation_hook)) {
    showError(host, kNoWorkList);
    return false;
  }
  float* temp = st.temp.data();
  for (long k = 0; k < st.nseq; ++k) temp[k] = 0;
  // Every leaf starts with its own branch before anything is shared: a
  // branch is shared only among the leaves below it, whose own branches come
  // before it, so this gives the starts getwt gives them one by one.
  for (const Branch& branch : branches) {
    if (branch.leaf) temp[branch.first_leaf] = branch.length;
  }
  for (long k = 0; k < st.nseq; ++k) {
    with_length[k + 1] = with_length[k] + (temp[k] != 0 ? 1 : 0);
  }

  for (const Branch& branch : branches) {
    if (branch.leaf) continue;
    const long first = branch.first_leaf;
    const long end = first + branch.leaves;
    if (with_length[end] == with_length[first]) {
      // Every branch below has length 0.
      showError(host, format(kFlatBranches, branch.line), lineDetail(st.figfile, branch.line));
      return false;
    }
    // Sharing out nothing leaves every finite weight as it is; one that has
    // overflowed fails the normalising whether or not it is touched again.
    if (branch.length == 0) continue;
    double sigma = 0;  // in double, as in normalise
    for (long m = first; m < end; ++m) sigma = sigma + static_cast<double>(temp[m]);
    for (long m = first; m < end; ++m) {
      float& w = temp[m];
      w = w + static_cast<float>(static_cast<double>(w * branch.length) / sigma);
    }
  }
  return normalise(st, host, kFlatLengths);
}

}  // namespace tarvelin
