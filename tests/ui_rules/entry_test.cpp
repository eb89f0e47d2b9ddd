/*
 * Checks the order in which RunMainWindow drives an application, and that an error in one step
 * ends the sequence, is shown unless it is silent, and still gives 0. The four start-up steps of
 * the fake pass through Step, which logs first and then may throw, so the log that a test compares
 * includes the step that failed.
 */
#include "ui/entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"

namespace quorvane::ui {
namespace {

// The virtual destructor lets a unique_ptr<Window> delete a MainWindow, and makes the type
// polymorphic, as the dynamic_cast in the first test needs.
struct Window {
  virtual ~Window() = default;
};

struct MainWindow : Window {};

// An application that records the steps of the entry and can fail in one.
class FakeApplication {
 public:
  std::vector<std::string> steps;
  std::string failingStep;
  std::function<void()> failure;
  std::unique_ptr<Window> owned;

  void Initialize() { Step("Initialize"); }
  void SetTitle(std::string_view title) { Step("SetTitle " + std::string(title)); }
  template <class Form, class Reference>
  void CreateForm(Reference*& reference) {
    // Comes before the form is built, so a failure here leaves both owned and the caller's
    // reference unset.
    Step("CreateForm");
    owned = std::make_unique<Form>();
    reference = owned.get();
  }
  void Run() { Step("Run"); }
  // Bypasses Step, so that showing the error cannot set off the planned failure again.
  void ShowErrorText(std::string_view message) { steps.push_back("Error " + std::string(message)); }

 private:
  void Step(const std::string& step) {
    steps.push_back(step);
    // A prefix is enough: "SetTitle" matches the logged "SetTitle Quorvane". An empty failingStep
    // matches every step, and then only the empty failure keeps the fake from failing.
    if (step.starts_with(failingStep) && failure) {
      failure();
    }
  }
};

TEST(RunMainWindow, InitialisesTitlesCreatesAndRuns) {
  FakeApplication application;
  Window* mainForm = nullptr;
  EXPECT_EQ(RunMainWindow<MainWindow>(application, mainForm), 0);
  EXPECT_EQ(application.steps,
            (std::vector<std::string>{"Initialize", "SetTitle Quorvane", "CreateForm", "Run"}));
  EXPECT_NE(dynamic_cast<MainWindow*>(mainForm), nullptr);
}

TEST(RunMainWindow, StopsAtAFailingStepReportsItAndReturnsZero) {
  const struct {
    const char* step;
    void (*failure)();
    std::vector<std::string> steps;
  } cases[] = {
      {"Initialize",
       [] { throw EConvertError("Start nicht möglich"); },
       {"Initialize", "Error Start nicht möglich"}},
      {"SetTitle",
       [] { throw std::bad_alloc(); },
       {"Initialize", "SetTitle Quorvane", "Error Zu wenig Arbeitsspeicher"}},
      {"CreateForm",
       [] { throw std::runtime_error("Fenster nicht erstellt"); },
       {"Initialize", "SetTitle Quorvane", "CreateForm", "Error Fenster nicht erstellt"}},
      {"Run",
       [] { throw 7; },
       {"Initialize", "SetTitle Quorvane", "CreateForm", "Run", "Error Unbekannter Fehler"}},
      {"Initialize", [] { throw EAbort("still"); }, {"Initialize"}},
  };
  for (const auto& c : cases) {
    FakeApplication application;
    application.failingStep = c.step;
    application.failure = c.failure;
    Window* mainForm = nullptr;
    EXPECT_EQ(RunMainWindow<MainWindow>(application, mainForm), 0) << c.step;
    EXPECT_EQ(application.steps, c.steps) << c.step;
  }
}

}  // namespace
}  // namespace quorvane::ui
