#include "engine/weights/dendrogram_reader.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/io/line_reader.h"

namespace tarvelin {
namespace {

constexpr const char* kNoMemory = "Unable to allocate memory to read\nfigure file";
constexpr const char* kNodeNotFound = "Cannot read nodes\nNode expected at %9.6f not found";
constexpr const char* kBadLeftLeg = "Cannot read nodes\nNode at %9.6f has incorrect left leg";
constexpr const char* kNoVerticalLink =
    "Cannot read nodes\nNode at %9.6f does not have vertical link";
// Shown for a right leg that is not vertical. Its text, "left" and the two
// spaces included, is the one the program's users know, so it stays as it is.
constexpr const char* kBadRightLeg = "Cannot read nodes\nNode at %9.6f  has incorrect left leg";
constexpr const char* kNoNameData = "No name data in figure file";
constexpr const char* kLeafUnnamed = "Name for 'leaf' %ld not found\n";

constexpr const char* kNoTree =
    "Cannot read nodes\nFigure file %s ends before the first node of the tree\n"
    "(a node is drawn as a move line followed by three draw lines)";
constexpr const char* kNoNumbers =
    "Cannot read nodes\nLine %ld of figure file %s does not hold two numbers x and y "
    "from column 3\n%s";
constexpr const char* kNotFinite =
    "Cannot read nodes\nLine %ld of figure file %s holds a coordinate that is not a finite "
    "number\n%s";
constexpr const char* kLeafOutside =
    "Cannot read nodes\nLine %ld of figure file %s puts a leaf at x = %g\n"
    "(the leaves stand at x = 1 to %ld, one for each sequence of the alignment)";
constexpr const char* kBadLabelNumber =
    "Line %ld of figure file %s does not begin a label with a leaf number from 1 to %ld\n%s";

// Tolerances of the drawing, as decimal values: float coordinates and their
// float differences are compared with them exactly.
constexpr double kLeftFootOnAxis = 0.01;
constexpr double kRightFootOnAxis = 0.001;
constexpr double kLeftLegSlant = 0.1;
constexpr double kLevel = 0.01;
constexpr double kRightLegSlant = 0.01;
constexpr double kSameHeight = 0.01;

struct SavedLine {
  std::string text;     // without its line end
  std::string as_read;  // as messages quote it
  long number = 0;
};

// A node group: the move line and its three draw lines.
using Group = std::array<SavedLine, 4>;

class DendrogramReader {
 public:
  DendrogramReader(RunState& st, RunHost& host, ByteSource* fin) : st_(st), host_(host), in_(fin) {}

  bool run(long& n_nodes);

 private:
  // Shows `text` with the line it is about: by default the last line read.
  bool fail(const std::string& text) { return fail(text, in_.number()); }
  bool fail(const std::string& text, long line) {
    showError(host_, text, lineDetail(st_.figfile, line));
    return false;
  }
  const char* file() const { return st_.figfile.c_str(); }

  bool has(char command) const { return in_.text().size() >= 2 && in_.text()[1] == command; }
  bool hasText() const { return in_.text().size() >= 3 && in_.text().substr(1, 2) == "pt"; }
  SavedLine saved() const { return {std::string(in_.text()), in_.asRead(), in_.number()}; }

  bool findFirstGroup(Group& group);
  bool continueGroup(Group& group);
  bool nextGroup(Group& group);
  bool storeNode(long count, const Group& group);
  bool coordinates(const SavedLine& line, float& x, float& y);
  bool findNode(long count, float y, long& leg) const;
  bool leafAt(const SavedLine& line, float x, long& leaf);
  bool readLabels();
  bool storeLabel(const SavedLine& move);

  RunState& st_;
  RunHost& host_;
  LineReader in_;
};

bool DendrogramReader::run(long& n_nodes) {
  if (!st_.nodes.allocate(st_.nseq, st_.allocation_hook)) return fail(kNoMemory);
  Group group;
  if (!findFirstGroup(group)) return fail(format(kNoTree, file()));
  long count = 0;
  do {
    if (count == st_.nseq) return fail(kNodeCountMismatch, group[0].number);
    if (!storeNode(count, group)) return false;
    ++count;
  } while (nextGroup(group));

  for (long k = 0; k < st_.nseq; ++k) st_.leaf_names[k].clear();
  if (!readLabels()) return false;
  // A tree has one leaf more than nodes; a missing label of that last leaf is
  // left to the name matching, which cannot match it.
  for (long k = 1; k <= count; ++k) {
    if (st_.leaf_names[k - 1].empty()) return fail(format(kLeafUnnamed, k));
  }
  n_nodes = count;
  return true;
}

// Lines before the tree are skipped, but a line that breaks off a group that
// had begun is used up: it cannot begin the first group itself.
bool DendrogramReader::findFirstGroup(Group& group) {
  for (;;) {
    do {
      if (!in_.read()) return false;
    } while (!has('m'));
    if (continueGroup(group)) return true;
  }
}

// The current line is a move: reads the three draw lines that make it a group.
bool DendrogramReader::continueGroup(Group& group) {
  group[0] = saved();
  for (std::size_t i = 1; i < group.size(); ++i) {
    if (!in_.read() || !has('d')) return false;
    group[i] = saved();
  }
  return true;
}

// Groups follow one another directly; the lines that end the tree are used up.
bool DendrogramReader::nextGroup(Group& group) {
  return in_.read() && has('m') && continueGroup(group);
}

bool DendrogramReader::coordinates(const SavedLine& line, float& x, float& y) {
  if (std::sscanf(line.text.c_str() + 2, "%g %g", &x, &y) != 2) {
    return fail(format(kNoNumbers, line.number, file(), line.as_read.c_str()), line.number);
  }
  // Every comparison with a nan is false, so a nan (or the difference of two
  // infinities) would slip through the checks that reject a leg too far off.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return fail(format(kNotFinite, line.number, file(), line.as_read.c_str()), line.number);
  }
  return true;
}

bool DendrogramReader::findNode(long count, float y, long& leg) const {
  for (long j = 0; j < count; ++j) {
    if (std::fabs(st_.nodes[j].y - y) < kSameHeight) {
      leg = -j;
      return true;
    }
  }
  return false;
}

// The range is checked on the float, so that no x converts outside a long.
bool DendrogramReader::leafAt(const SavedLine& line, float x, long& leaf) {
  if (x >= 1.0 && x < static_cast<double>(st_.nseq) + 1.0) {
    leaf = static_cast<long>(x);
    return true;
  }
  return fail(format(kLeafOutside, line.number, file(), static_cast<double>(x), st_.nseq),
              line.number);
}

bool DendrogramReader::storeNode(long count, const Group& group) {
  NODE& node = st_.nodes[count];
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;

  if (!coordinates(group[0], x1, y1)) return false;
  const bool left_is_leaf = std::fabs(y1) < kLeftFootOnAxis;
  if (!left_is_leaf && !findNode(count, y1, node.left)) {
    return fail(format(kNodeNotFound, static_cast<double>(y1)), group[0].number);
  }
  if (!coordinates(group[1], x2, y2)) return false;
  if (std::fabs(x1 - x2) > kLeftLegSlant) {
    return fail(format(kBadLeftLeg, static_cast<double>(y2)), group[1].number);
  }
  node.y = y2;
  if (!coordinates(group[2], x3, y3) || !coordinates(group[3], x4, y4)) return false;
  if (std::fabs(y3 - node.y) > kLevel) {
    return fail(format(kNoVerticalLink, static_cast<double>(y3)), group[2].number);
  }
  if (std::fabs(x3 - x4) > kRightLegSlant) {
    return fail(format(kBadRightLeg, static_cast<double>(y4)), group[3].number);
  }
  const bool right_is_leaf = std::fabs(y4) < kRightFootOnAxis;
  if (!right_is_leaf && !findNode(count, y4, node.right)) {
    return fail(format(kNodeNotFound, static_cast<double>(y4)), group[3].number);
  }
  // Leaf numbers are checked only now, so that a drawing error of the group
  // is reported as such rather than as a leaf out of place.
  if (left_is_leaf && !leafAt(group[0], x1, node.left)) return false;
  if (right_is_leaf && !leafAt(group[2], x3, node.right)) return false;
  return true;
}

bool DendrogramReader::readLabels() {
  do {
    if (!in_.read()) return fail(kNoNameData);
  } while (!has('m'));
  SavedLine move = saved();
  if (!in_.read() || !hasText()) return fail(kNoNameData);
  for (;;) {
    if (!storeLabel(move)) return false;
    if (!in_.read() || !has('m')) return true;
    move = saved();
    if (!in_.read() || !hasText()) return true;
  }
}

// The current line is the label of the leaf that `move` names. The number is
// read as "%d" would read it, but without its undefined overflow.
bool DendrogramReader::storeLabel(const SavedLine& move) {
  const char* digits = move.text.c_str() + 2;
  char* end = nullptr;
  errno = 0;
  const long leaf = std::strtol(digits, &end, 10);
  if (end == digits || errno == ERANGE || leaf < 1 || leaf > st_.nseq) {
    return fail(format(kBadLabelNumber, move.number, file(), st_.nseq, move.as_read.c_str()),
                move.number);
  }
  // Kept with a line end, also after a last line that had none: an empty
  // label still marks its leaf as named.
  st_.leaf_names[leaf - 1] = std::string(in_.text().substr(3)) + "\n";
  return true;
}

}  // namespace

int read_nodes(RunState& st, RunHost& host, ByteSource* fin, long& n_nodes) {
  DendrogramReader reader(st, host, fin);
  return reader.run(n_nodes) ? 1 : 0;
}

}  // namespace tarvelin
