/*
 * Stands in for the window's dialogs in tests. Every call is first recorded in its vector.
 * Question boxes and file dialogs then take the front of their queue. An empty queue marks the
 * test failed but still returns no, or a cancel, so the code under test runs on.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace vantorel {

void ScriptedDialogs::ShowMessage(const Text& message) { messages.push_back(message); }

bool ScriptedDialogs::Confirm(const Text& question) {
  questions.push_back(question);
  if (questionAnswers.empty()) {
    ADD_FAILURE() << "a question box opened that the test did not expect";
    return false;
  }
  // Answers are used up in the order they were queued; each box takes one.
  const bool answer = questionAnswers.front();
  questionAnswers.pop_front();
  return answer;
}

std::optional<std::filesystem::path> ScriptedDialogs::ChooseFileToOpen(const std::string& startFolder) {
  startFolders.push_back(startFolder);
  if (fileAnswers.empty()) {
    ADD_FAILURE() << "a file dialog opened that the test did not expect";
    return std::nullopt;
  }
  auto answer = std::move(fileAnswers.front());
  fileAnswers.pop_front();
  return answer;
}

}  // namespace vantorel
