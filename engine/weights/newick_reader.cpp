#include "engine/weights/newick_reader.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/line_reader.h"
#include "engine/io/number_fields.h"
#include "engine/io/printable_text.h"
#include "engine/weights/dendrogram_reader.h"

namespace tarvelin {
namespace {

constexpr const char* kMoreLeaves =
    "Cannot read tree\nTree file %s holds more leaves than the alignment's %ld sequences\n"
    "(the tree has one leaf for each sequence)";
constexpr const char* kFewerLeaves =
    "Cannot read tree\nTree file %s holds %ld leaves, fewer than the alignment's %ld "
    "sequences\n(the tree has one leaf for each sequence)";
constexpr const char* kEndsEarly =
    "Cannot read tree\nTree file %s ends before the ';' that ends the tree";
constexpr const char* kInComment =
    "Cannot read tree\nTree file %s ends inside the comment that begins on line %ld";
constexpr const char* kInQuote =
    "Cannot read tree\nTree file %s ends inside the quoted label that begins on line %ld";
constexpr const char* kUnexpected =
    "Cannot read tree\nLine %ld of tree file %s holds %s at column %ld where %s was expected\n%s";
constexpr const char* kNoLabel =
    "Cannot read tree\nLine %ld of tree file %s has a leaf without a label at column %ld\n%s";
constexpr const char* kLeafNoLength =
    "Cannot read tree\nLine %ld of tree file %s holds %s at column %ld where leaf %s needs ':' "
    "and its branch length\n%s";
constexpr const char* kNodeNoLength =
    "Cannot read tree\nLine %ld of tree file %s holds %s at column %ld where the node closed on "
    "line %ld needs ':' and its branch length\n%s";
constexpr const char* kOneChild =
    "Cannot read tree\nLine %ld of tree file %s closes a node of only one child at column %ld\n"
    "(every node of the tree joins two or more)\n%s";
constexpr const char* kBadLength =
    "Cannot read tree\nLine %ld of tree file %s holds a branch length that is not a number at "
    "column %ld: %s\n%s";
constexpr const char* kNotFinite =
    "Cannot read tree\nLine %ld of tree file %s holds a branch length that is not a finite "
    "number at column %ld: %s\n%s";

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// A tree often stands on one line of megabytes; a message quotes this much
// of it around the place it is about.
constexpr std::size_t kQuotedSpan = 60;

// A character that may stand in an unquoted label or a length.
bool isLabelChar(char c) {
  switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '\'':
    case ':':
    case ';':
    case ',':
      return false;
    default:
      return !isBlank(c);
  }
}

// The tokens' characters, line by line, with white space and comments
// passed over on request.
class Scanner {
 public:
  explicit Scanner(ByteSource* fin) : in_(fin) {}

  // Moves to the next character that is neither white space nor inside a
  // comment. False at the end of the file; commentLine() then tells whether
  // it came inside a comment.
  bool skipSpace();
  long commentLine() const { return comment_line_; }

  char peek() const { return in_.text()[pos_]; }
  // The current character as messages name it: in quotes, a character of
  // several bytes whole.
  std::string named() const;
  void advance() { ++pos_; }
  long line() const { return in_.number(); }
  long column() const { return static_cast<long>(pos_) + 1; }

  // The run of label characters from the current one on.
  std::string_view word();
  // The quoted label that begins at the current quote. False when the file
  // ends inside it.
  bool quoted(std::string& label);

  // The current line as messages quote it: whole, or the part of it around
  // `column` (by default the current one) when it is long.
  std::string quote() const { return quote(column()); }
  std::string quote(long column) const;

 private:
  bool nextLine();

  LineReader in_;
  std::size_t pos_ = 0;
  bool started_ = false;
  long comment_line_ = 0;
};

bool Scanner::nextLine() {
  if (!in_.read()) return false;
  pos_ = 0;
  if (!started_ && startsWith(in_.text(), kByteOrderMark)) pos_ = kByteOrderMark.size();
  started_ = true;
  return true;
}

bool Scanner::skipSpace() {
  for (;;) {
    if (!started_ || pos_ >= in_.text().size()) {
      if (!nextLine()) return false;
      continue;
    }
    const char c = peek();
    if (isBlank(c)) {
      ++pos_;
    } else if (c == '[') {
      comment_line_ = line();
      std::size_t end = in_.text().find(']', pos_ + 1);
      while (end == std::string_view::npos) {
        if (!nextLine()) return false;
        end = in_.text().find(']');
      }
      pos_ = end + 1;
      comment_line_ = 0;
    } else {
      return true;
    }
  }
}

std::string_view Scanner::word() {
  const std::string_view text = in_.text();
  const std::size_t begin = pos_;
  while (pos_ < text.size() && isLabelChar(text[pos_])) ++pos_;
  return text.substr(begin, pos_ - begin);
}

bool Scanner::quoted(std::string& label) {
  label.clear();
  ++pos_;
  for (;;) {
    const std::string_view text = in_.text();
    const std::size_t end = text.find('\'', pos_);
    if (end == std::string_view::npos) {
      label.append(text.substr(pos_));
      label += '\n';
      if (!nextLine()) return false;
      continue;
    }
    label.append(text.substr(pos_, end - pos_));
    pos_ = end + 1;
    if (pos_ < text.size() && text[pos_] == '\'') {
      label += '\'';
      ++pos_;
      continue;
    }
    return true;
  }
}

std::string Scanner::named() const {
  const std::string_view rest = in_.text().substr(pos_);
  std::string quoted = "'";
  quoted += printableText(rest.substr(0, characterLength(rest)));
  quoted += '\'';
  return quoted;
}

std::string Scanner::quote(long column) const {
  const std::string_view text = in_.text();
  if (text.size() <= kQuotedSpan) return in_.asRead();
  const auto at = static_cast<std::size_t>(column - 1);
  const std::size_t begin = at > kQuotedSpan / 2 ? at - kQuotedSpan / 2 : 0;
  const std::size_t end = std::min(text.size(), begin + kQuotedSpan);
  std::string excerpt = begin > 0 ? "..." : "";
  excerpt += printableText(text.substr(begin, end - begin));
  if (end < text.size()) {
    excerpt += "...";
  } else if (in_.endedWithNewline()) {
    excerpt += '\n';
  }
  return excerpt;
}

class NewickReader {
 public:
  NewickReader(RunState& st, RunHost& host, NewickTree& tree)
      : st_(st), host_(host), in_(st.fin), tree_(tree) {}

  bool run();

 private:
  // A node whose children are still being read.
  struct Open {
    long first_leaf = 0;
    long children = 0;
  };

  bool fail(const std::string& text) { return fail(text, in_.line()); }
  bool fail(const std::string& text, long line) {
    showError(host_, text, lineDetail(st_.figfile, line));
    return false;
  }
  const char* file() const { return st_.figfile.c_str(); }
  bool endedEarly();
  bool unexpected(const char* expected);

  bool readLeaf();
  bool closeNode();
  bool skipNodeLabel();
  bool readLength(float& length);
  bool endBranch();

  RunState& st_;
  RunHost& host_;
  Scanner in_;
  NewickTree& tree_;
  std::vector<Open> open_;
  Branch ended_;  // of the node just ended, still waiting for its length
  long leaves_ = 0;
};

bool NewickReader::endedEarly() {
  if (in_.commentLine() > 0) {
    return fail(format(kInComment, file(), in_.commentLine()), in_.commentLine());
  }
  return fail(format(kEndsEarly, file()));
}

bool NewickReader::unexpected(const char* expected) {
  return fail(format(kUnexpected, in_.line(), file(), in_.named().c_str(), in_.column(), expected,
                     in_.quote().c_str()));
}

// The nesting is kept in open_ rather than on the call stack: a tree of
// 100,000 leaves may well be 100,000 nodes deep.
bool NewickReader::run() {
  tree_ = NewickTree{};
  if (!in_.skipSpace()) return endedEarly();
  if (in_.peek() != '(') return unexpected("'('");
  enum class Next { Node, Length, Sibling };
  Next next = Next::Node;
  for (;;) {
    if (!in_.skipSpace()) return endedEarly();
    const char c = in_.peek();
    switch (next) {
      case Next::Node:
        if (c == '(') {
          open_.push_back({leaves_, 0});
          in_.advance();
          break;
        }
        if (!readLeaf()) return false;
        next = Next::Length;
        break;
      case Next::Length:
        if (c == ':') {
          if (!endBranch()) return false;
          next = Next::Sibling;
          break;
        }
        if (open_.empty()) {
          next = Next::Sibling;
          break;
        }
        if (c != ',' && c != ')' && c != ';') return unexpected("':' and a branch length");
        if (ended_.leaf) {
          const std::string& label = st_.leaf_names[ended_.first_leaf];
          return fail(format(kLeafNoLength, in_.line(), file(), in_.named().c_str(), in_.column(),
                             printableText(label).c_str(), in_.quote().c_str()));
        }
        return fail(format(kNodeNoLength, in_.line(), file(), in_.named().c_str(), in_.column(),
                           ended_.line, in_.quote().c_str()));
      case Next::Sibling:
        if (open_.empty()) {
          if (c != ';') return unexpected("';'");
          if (leaves_ != st_.nseq) {
            return fail(format(kFewerLeaves, file(), leaves_, st_.nseq));
          }
          return true;
        }
        ++open_.back().children;
        if (c == ',') {
          in_.advance();
          next = Next::Node;
          break;
        }
        if (c != ')') return unexpected("',' or ')'");
        if (!closeNode()) return false;
        next = Next::Length;
        break;
    }
  }
}

bool NewickReader::readLeaf() {
  const char c = in_.peek();
  const long line = in_.line();
  const long column = in_.column();
  std::string label;
  if (c == '\'') {
    if (!in_.quoted(label)) return fail(format(kInQuote, file(), line), line);
  } else if (isLabelChar(c)) {
    label = in_.word();
  } else if (c != ',' && c != ')' && c != ':' && c != ';') {
    return unexpected("a label or '('");
  }
  // An empty quoted label stands on one line, so the current line is the
  // label's.
  if (label.empty()) {
    return fail(format(kNoLabel, line, file(), column, in_.quote(column).c_str()), line);
  }
  // Stopping here keeps every leaf within st.leaf_names.
  if (leaves_ == st_.nseq) return fail(format(kMoreLeaves, file(), st_.nseq), line);
  st_.leaf_names[leaves_] = std::move(label);
  ended_ = {true, leaves_, 1, 0, line};
  ++leaves_;
  return true;
}

bool NewickReader::closeNode() {
  const Open node = open_.back();
  if (node.children < 2) {
    return fail(format(kOneChild, in_.line(), file(), in_.column(), in_.quote().c_str()));
  }
  open_.pop_back();
  ended_ = {false, node.first_leaf, leaves_ - node.first_leaf, 0, in_.line()};
  in_.advance();
  return skipNodeLabel();
}

// An inner node's label, a name or a support value, says nothing the
// weights need.
bool NewickReader::skipNodeLabel() {
  if (!in_.skipSpace()) return endedEarly();
  const char c = in_.peek();
  if (c == '\'') {
    const long line = in_.line();
    std::string label;
    if (!in_.quoted(label)) return fail(format(kInQuote, file(), line), line);
  } else if (isLabelChar(c)) {
    in_.word();
  }
  return true;
}

// The current character is the ':' before the length.
bool NewickReader::readLength(float& length) {
  in_.advance();
  if (!in_.skipSpace()) return endedEarly();
  const long number_column = in_.column();
  const std::string number(in_.word());
  if (number.empty()) return unexpected("a branch length");
  const std::optional<float> read = floatField(number);
  if (!read) {
    return fail(format(kBadLength, in_.line(), file(), number_column, printableText(number).c_str(),
                       in_.quote(number_column).c_str()));
  }
  length = *read;
  if (!std::isfinite(length)) {
    return fail(format(kNotFinite, in_.line(), file(), number_column, printableText(number).c_str(),
                       in_.quote(number_column).c_str()));
  }
  return true;
}

// The current character is the ':' of the node just ended.
bool NewickReader::endBranch() {
  float length = 0;
  if (!readLength(length)) return false;
  if (open_.empty()) return true;
  if (length < 0) {
    ++tree_.negative_lengths;
    length = 0;
  }
  // -0 is 0, and is printed so.
  if (length == 0) length = 0;
  ended_.length = length;
  tree_.branches.push_back(ended_);
  return true;
}

}  // namespace

bool isNewick(ByteSource* fin) {
  char first = '\0';
  {
    LineReader in(fin);
    while (first == '\0' && in.read()) {
      std::string_view line = in.text();
      if (in.number() == 1 && startsWith(line, "\xef\xbb\xbf")) line.remove_prefix(3);
      for (const char c : line) {
        if (!isBlank(c)) {
          first = c;
          break;
        }
      }
    }
  }
  fin->rewind();
  // A comment opens a tree only: a drawing begins with a letter or '%'. So a
  // tree whose comment never closes is still read as a tree, and told so.
  return first == '(' || first == '[';
}

bool readNewick(RunState& st, RunHost& host, NewickTree& tree) {
  NewickReader reader(st, host, tree);
  return reader.run();
}

}  // namespace tarvelin
