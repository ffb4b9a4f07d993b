// The engine's only line to whoever runs it: message boxes, the question for
// the stretch and window length, and progress. The desktop program answers
// with its dialogs, the batch front end with standard error and its flags,
// tests with a recorder. The engine includes no user-interface header.
#pragma once

#include <string>

namespace tarvelin {

enum class Icon { None, Stop, Question };
enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

// Who owns a message box: the main window, or nobody (then it is modal for
// the whole program).
enum class Owner { MainWindow, None };

// The steps of a run that report how far they are.
enum class RunStep { Reading, Probabilities, Scoring, Table };

// What a progress display calls the step: "Reading the input files", ...
const char* stepText(RunStep step);

struct Message {
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  Owner owner = Owner::MainWindow;
  // Where and why, beside the program's own text: a path and the system's
  // reason, or a file and line number. Empty when there is nothing to add.
  std::string detail = {};
};

class RunHost {
 public:
  virtual ~RunHost() = default;

  // Shows a message box and returns the button pressed.
  virtual Answer showMessage(const Message& message) = 0;

  // Asks for the first and last alignment column (1-based, inclusive) and the
  // window length of a run over `columns` columns. Returns true with the three
  // values accepted by the start/stop rules, false when the user cancelled.
  virtual bool askStartStop(long columns, long& start, long& stop, long& window) = 0;

  // Asks whether the existing report `path` may be overwritten: by default
  // the question "Output file already exists\nOverwrite?" with Yes/No.
  virtual bool confirmOverwrite(const std::string& path);

  // The progress window of the probability model: shown at its start,
  // repainted at once every 20 columns, closed at its end.
  virtual void progressShow() {}
  virtual void progressRepaint() {}
  virtual void progressClose() {}

  // How far the run is: `step` has done `done` of `total` units (columns,
  // windows; total >= 1), reported as each step starts and then every 20
  // columns or windows, and always before a repaint of the progress window.
  // Returns false when the user has asked to cancel: the engine then stops
  // the step and abandons the run as a failed run, without a message of its
  // own. By default nothing is shown and the run goes on.
  virtual bool progress(RunStep /*step*/, long /*done*/, long /*total*/) { return true; }
};

// The caption of the program's message boxes.
inline constexpr const char* kProgramCaption = "Tarvelin";

// The program's usual error box: caption "Tarvelin", stop icon, OK button,
// owned by the main window.
void showError(RunHost& host, const std::string& text, const std::string& detail = {});

// Shows "Out of memory for " followed by the noun of the failed allocation.
void MemoryFail(RunHost& host, const std::string& noun);

// The detail of a file that could not be opened, created or read: the path
// and the system's reason for `error` (an errno value).
std::string fileDetail(const std::string& path, int error);

// The detail of a reader's failure: the file and the number of the line the
// reader stopped at; only the file when it had read no line (line 0).
std::string lineDetail(const std::string& path, long line);

// printf-style formatting into a std::string, for composing message texts.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tarvelin
