// A RunHost for tests: records every message box, answers questions from a
// script, and supplies fixed start/stop values.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/run_host.h"

namespace tarvelin::testing {

class RecordingHost : public RunHost {
 public:
  Answer showMessage(const Message& message) override {
    messages.push_back(message);
    if (!answers.empty()) {
      const Answer next = answers.front();
      answers.pop_front();
      return next;
    }
    return message.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
  }

  bool askStartStop(long columns, long& start, long& stop, long& window) override {
    asked_columns = columns;
    if (cancel_start_stop) return false;
    start = start_value;
    stop = stop_value > 0 ? stop_value : columns;
    window = window_value;
    return true;
  }

  void progressShow() override { ++progress_shown; }
  void progressRepaint() override { ++progress_repaints; }
  void progressClose() override { ++progress_closed; }

  // The texts of the messages shown, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (const Message& m : messages) result.push_back(m.text);
    return result;
  }

  std::vector<Message> messages;
  std::deque<Answer> answers;
  long start_value = 1;
  long stop_value = 0;  // 0: the last column
  long window_value = 20;
  bool cancel_start_stop = false;
  long asked_columns = -1;
  int progress_shown = 0;
  int progress_repaints = 0;
  int progress_closed = 0;
};

}  // namespace tarvelin::testing
