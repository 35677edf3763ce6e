#pragma once

#include <QWidget>

class QLabel;

namespace galvista {

class Form1;

/// Page 5: the run's progress and its result.
class RunPage : public QWidget {
    Q_OBJECT
  public:
    RunPage(Form1& form, QWidget* parent);

    QLabel* lblInformation = nullptr;
    QLabel* lblInstructions = nullptr;
    QLabel* lblWorking = nullptr;
    QWidget* picProgress = nullptr;
    QLabel* lblProgress = nullptr;

    static constexpr const char* kInstructionsStart = "Select FINISH to write file(s).";
    static constexpr const char* kInformationStart =
        "Galvista has finished collecting properties to create HTML document(s).";

  private:
    Form1& form_;
};

}  // namespace galvista
